/*
 * Checks how a scanned log becomes a list of DXCC slots that are confirmed but not yet granted,
 * with a status and a chosen QSO for every slot. The fixture log is walked scope by scope and
 * compared as one line of text, the reading of scope words and credit lists is tested apart from
 * any log, and a generated log holds the list's counts against the plain award tally. The last
 * test writes the fixture to disk and runs the report on it, so that the same numbers are seen
 * again as JSON and as text.
 */
#include "awards/dxcc_submission.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "awards/award_summary.h"
#include "report/report.h"
#include "store/log_scanner.h"
#include "tests/awards/submission_fixture.h"
#include "tests/scoped_dir.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

// The scope test and the report test read the same text, so their numbers must agree: CW is 1
// granted, 1 submitted and 1 ready in both.
constexpr const char* kLog = test::kSubmissionLog;

/// "COLUMN g/s/r: value status call, ..." for every column.
std::string shown(const SubmissionList& list) {
    std::string out;
    for (const SubmissionColumn& c : list.columns) {
        if (!out.empty()) out += "; ";
        // Granted values are counted in the heading but have no slot after the colon, which is why
        // MIXED 2/1/2 shows three slots and not five.
        out += c.column + " " + std::to_string(c.granted) + "/" + std::to_string(c.submitted) +
               "/" + std::to_string(c.ready) + ":";
        for (const SubmissionSlot& s : c.slotList)
            out += " " + s.value + " " + std::string(submissionStatusText(s.status)) + " " +
                   s.qso.call;
    }
    return out;
}

TEST(DxccSubmission, SlotsTheirStatusAndTheirBestQso) {
    LogStore store;
    scanLogText(store, kLog);
    // A status belongs to its column, not to the entity: 100 is ready under MIXED but submitted on
    // 15m, while 291 is submitted in CW and ready on 20m. A column with nothing in it still
    // appears, as SAT 0/0/0 does.
    const std::vector<std::pair<SubmissionScope, std::string>> cases = {
        {SubmissionScope::Mixed, "MIXED 2/1/2: 230 submitted QS3 100 ready QS6 339 ready QS7"},
        {SubmissionScope::Cw, "CW 1/1/1: 291 submitted QS1 339 ready QS7"},
        {SubmissionScope::Phone, "PHO 0/0/1: 230 ready QS3"},
        {SubmissionScope::Digital, "DIG 0/0/1: 100 ready QS6"},
        {SubmissionScope::Sat, "SAT 0/0/0:"},
        {SubmissionScope::FiveBand,
         "10m 0/0/1: 339 ready QS7; 15m 0/1/0: 100 submitted QS6; 20m 1/0/1: 291 ready QS1; "
         "40m 0/0/1: 230 ready QS3; 80m 0/0/0:"},
    };
    for (const auto& [scope, expected] : cases) {
        const Walked<SubmissionList> list =
            dxccSubmission(store, Selection{}, WalkState{}, scope, nullptr);
        EXPECT_EQ(shown(list.tally), expected) << submissionScopeName(scope);
    }
    const SubmissionList bands =
        dxccSubmission(store, Selection{}, WalkState{}, SubmissionScope::Bands, nullptr).tally;
    // Has to stop the test when columns are missing, since columns[5] below is not range checked.
    ASSERT_EQ(bands.columns.size(), kAwardBandCount);
    const SubmissionQso& best = bands.columns[5].slotList.at(0).qso;  // 20m, 291: by LoTW
    EXPECT_EQ(best.call, "QS1");
    EXPECT_EQ(best.date, "20200101");
    EXPECT_EQ(best.band, "20m");
    EXPECT_EQ(best.mode, "CW");
    EXPECT_TRUE(best.lotw);
    EXPECT_FALSE(best.paper);
}

TEST(DxccSubmission, ScopesAndSubmittedItems) {
    for (const char* word : {"mixed", "CW", "Phone", "digital", "sat", "bands", "5BAND"})
        EXPECT_TRUE(submissionScopeOf(word)) << word;
    for (const char* word : {"", "all", "5 band", "am"})
        EXPECT_FALSE(submissionScopeOf(word)) << word;

    // Column numbers run through the five categories first and then the bands, so 20m, at place 5
    // among the bands, is 5 + 5 = 10.
    constexpr std::size_t kMixed = 0, kCw = 1, kSat = 4, k20m = 10;
    // The name is found inside other text and in lower case, and blanks or a medium after the
    // colon do not matter. DXCC alone stands for Mixed, but DXCCX does not, and a band must be
    // written as the column is: 20m counts where 20M does not.
    const std::vector<std::tuple<const char*, std::size_t, bool>> cases = {
        {"DXCC_MIXED", kMixed, true},  {"xDXCC_MIXEDx", kMixed, true},
        {"DXCC", kMixed, true},        {"WAS,dxcc:LOTW&CARD", kMixed, true},
        {"DXCC_BAND", kMixed, false},  {"DXCCX", kMixed, false},
        {"DXCC_MODE:CARD", kCw, true}, {"DXCC_CW", kCw, true},
        {"DXCC_PHONE", kCw, false},    {"DXCC_SATELLITE", kSat, true},
        {"DXCC_SAT", kSat, true},      {" DXCC_BAND : LOTW", k20m, true},
        {"DXCC_20m", k20m, true},      {"DXCC_20M", k20m, false},
        {"CQWAZ_BAND", k20m, false},
    };
    for (const auto& [list, column, submitted] : cases)
        EXPECT_EQ(submittedFor(list, column), submitted) << list << " " << column;
}

// Per column, ready plus submitted is the number of values Confirmed and not Granted, and
// granted the Granted count, for every operator and scope of a generated log.
TEST(DxccSubmission, AddsUpWithTheAwardTable) {
    LogOptions options;
    options.records = 6000;
    options.seed = 33;
    LogStore store;
    scanLogText(store, generateLogText(options));
    for (const char* op : {"All", "QA1ABC"}) {
        const Selection selection = Selection::fromOperatorItem(op);
        // Both walks start from this state, because records ahead of the first OPERATOR are judged
        // by the operator carried in.
        const WalkState before{"QA2XYZ", "", ""};
        const Walked<AwardTally> count = countAwards(store, selection, before);
        // FiveBand serves as the upper bound, so a scope placed after it in the enum would go
        // untested.
        for (int s = 0; s <= static_cast<int>(SubmissionScope::FiveBand); ++s) {
            AwardTally counted;
            // The last argument receives the award tally of this same walk, which must equal what
            // countAwards finds by itself, whatever the scope.
            const Walked<SubmissionList> list = dxccSubmission(
                store, selection, before, static_cast<SubmissionScope>(s), nullptr, &counted);
            EXPECT_EQ(list.after, count.after);
            EXPECT_EQ(awardGrids(counted), awardGrids(count.tally));
            for (const SubmissionColumn& c : list.tally.columns) {
                // Finds the tallies by column heading, since the position of a column depends on
                // the scope. It returns a reference into count, and an unknown heading throws
                // instead of comparing with the wrong column.
                const auto& t = [&]() -> const StatusTallies& {
                    for (std::size_t b = 0; b < kAwardBandCount; ++b)
                        if (c.column == kAwardBandHeads[b]) return count.tally.bandAllTime[b];
                    for (std::size_t k = 0; k < kAwardCategoryHeads.size(); ++k)
                        if (c.column == kAwardCategoryHeads[k])
                            return count.tally.dxccAllTime[static_cast<AwardCategory>(k)];
                    throw std::logic_error("no column " + c.column);
                }();
                std::int64_t open = 0;
                // Values are looked up one by one because a granted value need not be confirmed.
                // With 230 and 291 confirmed and 291 and 339 granted, one is open; subtracting the
                // counts would give 0.
                for (const std::string& v : t[AwardStatus::Confirmed].entries())
                    open += !t[AwardStatus::Granted].contains(v);
                EXPECT_EQ(c.ready + c.submitted, open) << op << " " << c.column;
                EXPECT_EQ(static_cast<std::int64_t>(c.slotList.size()), open)
                    << op << " " << c.column;
                EXPECT_EQ(c.granted, t[AwardStatus::Granted].count()) << op << " " << c.column;
            }
        }
    }
}

TEST(DxccSubmission, TheReportWritesTheListAsJsonAndText) {
    testing::ScopedDir dir;
    const std::string log = dir.file("log.adi");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // report opens the file.
    std::ofstream(log, std::ios::binary) << kLog;
    const std::string cty = dir.file("cty.csv");
    std::ofstream(cty, std::ios::binary) << "K,United States,291,NA,5,8,0,0,0,K;\n"
                                            "JA,Japan,339,AS,25,45,0,0,0,JA;\n";
    std::string out;
    std::string err;
    ASSERT_EQ(runReport({"--submission", "--scope", "cw", "--json", "--cty", cty, log}, out, err),
              0)
        << err;
    const nlohmann::json doc = nlohmann::json::parse(out);
    EXPECT_EQ(doc["scope"], "cw");
    // The document is const, and indexing a missing element of a const json is undefined, so the
    // size is settled first.
    ASSERT_EQ(doc["columns"].size(), 1u);
    const nlohmann::json& cw = doc["columns"][0];
    EXPECT_EQ(cw["column"], "CW");
    EXPECT_EQ(cw["granted"], 1);
    EXPECT_EQ(cw["submitted"], 1);
    EXPECT_EQ(cw["ready"], 1);
    EXPECT_EQ(cw["slots"][0]["value"], "291");
    EXPECT_EQ(cw["slots"][0]["name"], "United States");
    EXPECT_EQ(cw["slots"][0]["status"], "submitted");
    const nlohmann::json& qso = cw["slots"][0]["qso"];
    EXPECT_EQ(qso["line"], 2);  // below the header line
    EXPECT_EQ(qso["call"], "QS1");
    EXPECT_EQ(qso["date"], "20200101");
    EXPECT_EQ(qso["lotw"], true);
    EXPECT_EQ(qso["paper"], false);
    EXPECT_EQ(cw["slots"][1]["name"], "Japan");

    // The total sums the five band columns of the scope test: granted 1 from 20m, submitted 1 from
    // 15m, ready 3 from 10m, 20m and 40m. The leading line break ties each match to the start of a
    // line.
    ASSERT_EQ(runReport({"--submission", "--scope", "5band", "--cty", cty, log}, out, err), 0);
    EXPECT_NE(out.find("\n15m: granted 0, submitted 1, ready 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\ntotal: granted 1, submitted 1, ready 3\n"), std::string::npos) << out;

    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"--submission", "--scope", "all", log}, "--scope all is none of"},
        {{"--scope", "cw", log}, "--scope goes with --submission"},
        {{"--submission", "--needed", "W1AW", log}, "exclude each other"},
    };
    for (const auto& [args, mention] : bad) {
        // Without this, a message left by an earlier case could satisfy the search below.
        err.clear();
        EXPECT_EQ(runReport(args, out, err), 2) << mention;
        EXPECT_NE(err.find(mention), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace tallyrig
