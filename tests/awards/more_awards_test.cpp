/*
 * Checks the counting of WAS, VUCC, WPX, WITUZ and the 5-band awards, from single records up to
 * the finished report. Short logs go through countText and cellsOf, which turn a tally into a set
 * of readable cells. Larger generated logs are counted a second time by referenceCount, a plain
 * loop over the records, and the two results are compared in one common form. Recording sinks then
 * show that a walk cut into pieces, or run for one award alone, tells the same contacts in the
 * same order. The last test holds the report's counts against its own progress rows.
 */
#include "awards/more_awards.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "awards/award_fields.h"
#include "awards/wpx_prefix.h"
#include "base/ascii.h"
#include "report/report.h"
#include "store/log_scanner.h"
#include "store/records.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

using Cells = std::set<std::string>;

// The order is fixed as W, C, G, so expected cells must spell it that way: worked and granted
// without a confirmation reads WG.
std::string letters(std::uint8_t s) {
    std::string l;
    if (s & MoreAwardCount::kWorked) l += 'W';
    if (s & MoreAwardCount::kConfirmed) l += 'C';
    if (s & MoreAwardCount::kGranted) l += 'G';
    return l;
}

/// Every cell of the named awards that holds a status: "WAS MIXED OH WCG"; and the lines:
/// "WAS line 1".
Cells cellsOf(const MoreAwardsTally& t, const std::string& awards) {
    Cells cells;
    std::istringstream in(awards);
    std::string name;
    // Names are split at blanks, so one call can gather several awards. A name that matches no
    // award adds nothing, and a misspelt one would therefore pass in a case that expects no cells.
    while (in >> name) {
        for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
            const auto award = static_cast<MoreAward>(a);
            if (moreAwardName(award) != name) continue;
            const MoreAwardCount& count = t[award];
            const auto& columns = moreAwardColumns(award);
            for (std::size_t r = 0; r < count.values.size(); ++r) {
                for (std::size_t c = 0; c < count.columns; ++c) {
                    // A row exists as soon as one of its columns holds a status, so its other
                    // columns can be zero and are left out.
                    if (count.statusAt(r, c) == 0) continue;
                    cells.insert(name + " " + columns[c] + " " + count.values[r] + " " +
                                 letters(count.statusAt(r, c)));
                }
            }
            // The line count is added once for the award, outside the row and column loops,
            // because those contacts belong to no cell.
            if (count.lineQsos != 0) cells.insert(name + " line " + std::to_string(count.lineQsos));
        }
    }
    return cells;
}

std::string describe(const Cells& cells) {
    std::string out;
    for (const std::string& c : cells) out += "\n  " + c;
    return out;
}

Walked<MoreAwardsTally> countText(LogStore& store, const std::string& records,
                                  const Selection& selection = {}, const WalkState& before = {}) {
    // The records need a header in front of them, and the caller hands in a fresh store so that
    // the tally covers this text alone.
    scanLogText(store, "header<EOH>\n" + records);
    return countMoreAwards(store, selection, before);
}

// The expected set has to be complete for the awards named, since the comparison also fails on an
// extra cell. Awards left out of the second field are not looked at, even though the record may
// count for them.
struct RecordCase {
    const char* fields;  // after "<CALL:5>N8BJQ"; "<DXCC:3>291" in front unless they hold one
    const char* awards;  // the awards looked at
    Cells expected;
};

TEST(MoreAwardsTest, EachRecordReachesExactlyItsCells) {
    // Worth knowing when adding cases: DC counts as MD, and a satellite contact gets the SAT
    // column but no band column. ITU zones are numbers, so 08 becomes 8, while CQ zones keep their
    // text, so 05 stays 05. A VUCC list with one bad grid, FN42,X1, gives the cell for FN42 and
    // also one on the line.
    const RecordCase cases[] = {
        // WAS: modes by the award table's tests, the band by its band test.
        {"<STATE:2>OH<MODE:3>SSB<BAND:3>20m<QSL_RCVD:1>Y", "WAS",
         {"WAS MIXED OH WC", "WAS PHO OH WC", "WAS 20m OH WC"}},
        {"<STATE:2>oh<MODE:2>CW<BAND:3>40m<LOTW_QSL_RCVD:1>Y", "WAS",
         {"WAS MIXED OH WC", "WAS CW OH WC", "WAS 40m OH WC"}},
        // eQSL confirms nothing here.
        {"<STATE:2>OH<MODE:3>FT8<BAND:3>80m<eQSL_QSL_RCVD:1>Y", "WAS",
         {"WAS MIXED OH W", "WAS DIG OH W", "WAS 80m OH W"}},
        {"<STATE:2>DC<BAND:2>6m", "WAS", {"WAS MIXED MD W", "WAS 6m MD W"}},
        {"<STATE:2>VA<PROP_MODE:3>SAT<BAND:2>2m", "WAS", {"WAS MIXED VA W", "WAS SAT VA W"}},
        // Alaska and Hawaii by their entities, with or without STATE.
        {"<DXCC:1>6<BAND:3>20m", "WAS", {"WAS MIXED AK W", "WAS 20m AK W"}},
        {"<DXCC:3>110<STATE:2>CA", "WAS", {"WAS MIXED HI W"}},
        // A US record without a usable state: the line only.
        {"<BAND:3>20m", "WAS", {"WAS line 1"}},
        {"<STATE:2>PR", "WAS", {"WAS line 1"}},
        {"<DXCC:3>230<STATE:2>BY", "WAS", {}},
        // Granted: the column's own credit, any case, with media; not confirmed is fine.
        {"<STATE:2>OH<MODE:2>CW<BAND:3>20m<CREDIT_GRANTED:26>was:card,WAS_MODE,Was_Band",
         "WAS", {"WAS MIXED OH WG", "WAS CW OH WG", "WAS 20m OH WG"}},
        {"<STATE:2>OH<MODE:2>CW<CREDIT_GRANTED:8>WAS_BAND", "WAS",
         {"WAS MIXED OH W", "WAS CW OH W"}},
        {"<STATE:2>OH<PROP_MODE:3>SAT<CREDIT_GRANTED:18>WAS_SATELLITE:LOTW", "WAS",
         {"WAS MIXED OH W", "WAS SAT OH WG"}},
        {"<STATE:2>OH<CREDIT_GRANTED:11>DXCC_MIXED", "WAS", {"WAS MIXED OH W"}},
        // VUCC: BAND in any case, from 6m up; satellite in SAT only.
        {"<BAND:2>2M<GRIDSQUARE:6>FN42aa<QSL_RCVD:1>Y", "VUCC", {"VUCC 2m FN42 WC"}},
        {"<BAND:5>1.25m<GRIDSQUARE:4>FN42", "VUCC", {"VUCC 1.25m FN42 W"}},
        {"<BAND:2>2m<PROP_MODE:3>SAT<GRIDSQUARE:4>FN42<CREDIT_GRANTED:14>VUCC_SATELLITE", "VUCC",
         {"VUCC SAT FN42 WG"}},
        {"<BAND:2>6m<VUCC_GRIDS:19>EN98,FN08,EN99,FN09<GRIDSQUARE:4>EN98"
         "<CREDIT_GRANTED:9>vucc_band", "VUCC",
         {"VUCC 6m EN98 WG", "VUCC 6m FN08 WG", "VUCC 6m EN99 WG", "VUCC 6m FN09 WG"}},
        {"<BAND:3>20m<GRIDSQUARE:4>FN42", "VUCC", {}},
        {"<BAND:4>70cm<GRIDSQUARE:4>ZZ42", "VUCC", {"VUCC line 1"}},
        {"<BAND:4>70cm<VUCC_GRIDS:7>FN42,X1", "VUCC", {"VUCC 70cm FN42 W", "VUCC line 1"}},
        // WPX: the prefix of CALL, columns as WAS's.
        {"<DXCC:3>230<MODE:2>CW<BAND:3>15m<CREDIT_GRANTED:16>CQWPX,CQWPX_BAND", "WPX",
         {"WPX MIXED N8 WG", "WPX CW N8 W", "WPX 15m N8 WG"}},
        // ITU zones.
        {"<ITUZ:2>08<BAND:3>10m<QSL_RCVD:1>Y<CREDIT_GRANTED:16>WITUZ,WITUZ_BAND", "WITUZ",
         {"WITUZ MIXED 8 WCG", "WITUZ 10m 8 WCG"}},
        {"<ITUZ:2>91", "WITUZ", {}},
        {"<ITUZ:1>8<MODE:2>CW<CREDIT_GRANTED:8>WAS_MODE", "WITUZ",
         {"WITUZ MIXED 8 W", "WITUZ CW 8 W"}},
        // 5-band awards: the five bands only, zones as the award table reads CQZ.
        {"<CQZ:1>5<BAND:3>40m<LOTW_QSL_RCVD:1>Y<CREDIT_GRANTED:10>CQWAZ_BAND", "5BWAZ",
         {"5BWAZ 40m 5 WCG"}},
        {"<CQZ:2>05<BAND:3>80m", "5BWAZ", {"5BWAZ 80m 05 W"}},
        {"<CQZ:1>?<BAND:3>80m", "5BWAZ", {}},
        {"<CQZ:1>5<BAND:2>6m", "5BWAZ", {}},
        {"<STATE:2>OH<BAND:3>10m<CREDIT_GRANTED:8>WAS_BAND", "5BWAS", {"5BWAS 10m OH WG"}},
    };
    for (const RecordCase& c : cases) {
        std::string fields = c.fields;
        // The search includes the opening bracket and the colon, so a credit such as DXCC_MIXED is
        // not taken for an entity and the record still gets 291.
        if (fields.find("<DXCC:") == std::string::npos) fields = "<DXCC:3>291" + fields;
        LogStore store;
        const auto walked = countText(store, "<CALL:5>N8BJQ" + fields + "<EOR>\n");
        const Cells got = cellsOf(walked.tally, c.awards);
        EXPECT_EQ(got, c.expected) << c.fields << "\ngot:" << describe(got);
    }
}

TEST(MoreAwardsTest, FiveBandsHoldWhatEveryBandHolds) {
    std::string log;
    // OH confirmed on all five bands, granted on four; KY worked on four.
    for (const char* band : {"80m", "40m", "20m", "15m", "10m"}) {
        // 10m is the one band without the credit, so OH is confirmed on five bands but granted on
        // four, and the combined column must not call it granted.
        const std::string credit =
            std::string(band) == "10m" ? "" : "<CREDIT_GRANTED:8>WAS_BAND";
        log += std::string("<CALL:4>W8AA<DXCC:3>291<STATE:2>OH<QSL_RCVD:1>Y<BAND:3>") + band +
               credit + "<EOR>\n";
        if (std::string(band) != "10m") {
            log += std::string("<CALL:4>W4AA<DXCC:3>291<STATE:2>KY<BAND:3>") + band + "<EOR>\n";
        }
    }
    LogStore store;
    const MoreAwardsTally t = countText(store, log).tally;
    // Columns 0 to 4 are single bands and column 5 asks for all of them at once. OH reaches it as
    // worked and confirmed, but KY lacks 10m and does not. Column 4 holds one worked state, which
    // makes it 10m; column 0 holds both.
    const MoreAwardCount& five = t[MoreAward::FiveBandWas];
    EXPECT_EQ(five.count(5, MoreAwardCount::kWorked), 1);
    EXPECT_EQ(five.count(5, MoreAwardCount::kConfirmed), 1);
    EXPECT_EQ(five.count(5, MoreAwardCount::kGranted), 0);
    EXPECT_EQ(five.count(0, MoreAwardCount::kGranted), 1);
    EXPECT_EQ(five.count(0, MoreAwardCount::kWorked), 2);
    EXPECT_EQ(five.count(4, MoreAwardCount::kWorked), 1);
}

TEST(MoreAwardsTest, FiveBandDxccIsTheChallengesBands) {
    LogStore store;
    scanLogText(store,
                "h<EOH>\n"
                "<CALL:4>DL1A<DXCC:3>230<BAND:3>20m<QSL_RCVD:1>Y<EOR>\n"
                "<CALL:4>DL1A<DXCC:3>230<BAND:3>80m<EOR>\n"
                "<CALL:4>Y21A<DXCC:3>229<BAND:3>20m<EOR>\n"      // deleted: not current
                "<CALL:4>DL1A<DXCC:3>230<BAND:2>6m<EOR>\n");    // not one of the five
    const AwardTally awards = countAwards(store, {}, {}).tally;
    // Not const, because the 5BDXCC cells are filled in afterwards from the award tally by
    // withFiveBandDxcc. Both counts have to come from the same store and the same selection for
    // the result to make sense.
    MoreAwardsTally t = countMoreAwards(store, {}, {}).tally;
    withFiveBandDxcc(t, awards);
    const Cells got = cellsOf(t, "5BDXCC");
    EXPECT_EQ(got, (Cells{"5BDXCC 20m 230 WC", "5BDXCC 80m 230 W"})) << describe(got);
}

TEST(MoreAwardsTest, OneOperatorStartsFromTheCarriedSlot) {
    // OPERATOR stays in force until the next one appears. The records therefore belong to the
    // carried operator, K1, K1 and K2 in turn, and the walk ends with K2 in the slot.
    const std::string log =
        "<CALL:4>W8AA<DXCC:3>291<STATE:2>OH<EOR>\n"           // no OPERATOR: the carried one
        "<CALL:4>W4AA<DXCC:3>291<STATE:2>KY<OPERATOR:2>K1<EOR>\n"
        "<CALL:4>W5AA<DXCC:3>291<STATE:2>TX<EOR>\n"           // K1 still
        "<CALL:4>W6AA<DXCC:3>291<STATE:2>CA<OPERATOR:2>K2<EOR>\n";
    struct Case {
        const char* op;
        const char* carried;
        std::vector<std::string> states;
        const char* after;
    };
    // Carrying K1 in gives it OH as well as KY and TX, while an empty slot leaves OH to nobody.
    // Carrying K2 gives it OH from the start and CA from its own OPERATOR, with K1's two records
    // left out between them.
    const Case cases[] = {
        {"K1", "K1", {"OH", "KY", "TX"}, "K2"},
        {"K1", "", {"KY", "TX"}, "K2"},
        {"K2", "K2", {"OH", "CA"}, "K2"},
    };
    for (const Case& c : cases) {
        LogStore store;
        Selection one;
        one.op = c.op;
        WalkState before;
        before.recordOperator = c.carried;
        const auto walked = countText(store, log, one, before);
        // Compares the values with their order, which is the order in which the counted records
        // first bring them up.
        EXPECT_EQ(walked.tally[MoreAward::Was].values, c.states) << c.op << " from " << c.carried;
        EXPECT_EQ(walked.after.recordOperator, c.after);
    }
    LogStore store;
    const auto all = countText(store, log, {}, WalkState{"K9", "", ""});
    EXPECT_EQ(all.tally[MoreAward::Was].values.size(), 4u);
    EXPECT_EQ(all.after.recordOperator, "K9");  // all operators: the slot is not read
}

TEST(MoreAwardsTest, SharedOutWalkKeepsTheOperatorOfEachStretch) {
    // Long stretches without OPERATOR, each record with a prefix of its own: every range of
    // a shared-out walk has to start with the operator in force before it.
    constexpr int kRecords = 70000;
    // Operator A is carried in and holds records 0 to 4999, B holds 5000 to 29999, A holds 30000
    // to 49999 and B the rest. The changes lie far apart, so a range beginning inside a stretch
    // finds no OPERATOR of its own nearby.
    std::string log = "h<EOH>\n";
    for (int i = 0; i < kRecords; ++i) {
        std::string call;
        // Writes the record number as three letters in base 26, lowest place first, and the digit
        // after them tells apart the rounds of 26 * 26 * 26 = 17576. No two records then share a
        // prefix, and the digit stays at 3 or below for 70000 records.
        for (int v = i % 17576, k = 0; k < 3; ++k, v /= 26) call += static_cast<char>('A' + v % 26);
        call += std::to_string(i / 17576) + "A";
        log += "<CALL:" + std::to_string(call.size()) + ">" + call + "<DXCC:3>230";
        if (i == 5000 || i == 50000) log += "<OPERATOR:1>B";
        if (i == 30000) log += "<OPERATOR:1>A";
        log += "<EOR>\n";
    }
    LogStore store;
    scanLogText(store, log);
    Selection a;
    a.op = "A";
    const auto walked = countMoreAwards(store, a, WalkState{"A", "", ""});
    // A's two stretches give 5000 + 20000 prefixes. Since none repeats, a range that started with
    // the wrong operator would change this number.
    EXPECT_EQ(walked.tally[MoreAward::Wpx].values.size(), 5000u + 20000u);
    // After the first 5000 values comes record 30000: 30000 - 17576 = 12424, which is 22 + 26 * (9
    // + 26 * 18), so the letters are W, J, S and the digit is 1. A merge of the ranges in another
    // order would put a different value here.
    EXPECT_EQ(walked.tally[MoreAward::Wpx].values[5000], "WJS1");  // record 30000, in order
    EXPECT_EQ(walked.after.recordOperator, "B");
}

// ---- One walk against each award counted on its own ----

/// A generated log with the fields the awards read put in: states, grids on VHF bands,
/// VUCC_GRIDS now and then, ITU zones, and credits of these awards.
std::string logWithAwardFields(std::int64_t records, std::uint64_t seed) {
    LogOptions options;
    options.records = records;
    options.seed = seed;
    const std::string text = generateLogText(options);
    // The added fields draw from their own generator, seeded from the argument, so the same
    // arguments add the same fields again.
    SplitMix64 rng(seed * 7 + 1);
    // Mixes usable values with lower case, with DC and with PR, which is no state, so that the
    // rejecting paths are taken too. The sizes of these four arrays are repeated as 9, 6, 7 and 7
    // in the below() calls, and the two must change together.
    static const char* const kStates[] = {"OH", "oh", "DC", "KY", "TX", "ak", "PR", "", "CA"};
    static const char* const kGrids[] = {"FN42", "fn42aa", "EN98", "JO31", "ZZ99", "FN4"};
    static const char* const kVhf[] = {"2m", "2M", "70CM", "1.25m", "6m", "23cm", "20m"};
    static const char* const kCredits[] = {"WAS", "was_band:card", "WAS_MODE,CQWPX",
                                           "CQWPX_BAND,WITUZ_BAND", "VUCC_BAND",
                                           "VUCC_SATELLITE,WAS_SATELLITE", "CQWAZ_BAND:LOTW"};
    // The length in the tag is taken from the value itself, so a value of another size can be put
    // in the arrays without breaking the record.
    auto field = [](const std::string& name, const std::string& value) {
        return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
    };
    std::string out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t eor = line.find("<EOR>");
        // A line without the end mark, such as one of the header, passes through unchanged.
        if (eor == std::string::npos) {
            out += line + "\n";
            continue;
        }
        std::string extra;
        if (rng.chance(600)) extra += field("STATE", kStates[rng.below(9)]);
        if (rng.chance(300)) extra += field("GRIDSQUARE", kGrids[rng.below(6)]);
        if (rng.chance(50)) extra += field("VUCC_GRIDS", "FN42,FN43,fn52,XX");
        // The additions go in just before the end mark, behind what the generator wrote. A record
        // that already has a BAND then holds two, and the walk and the reference have to read such
        // a record alike.
        if (rng.chance(200)) extra = field("BAND", kVhf[rng.below(7)]) + extra;
        // Numbers from 0 to 94 reach past zone 90, the last one, so zones that must be refused
        // come up as well.
        if (rng.chance(300)) extra += field("ITUZ", std::to_string(rng.below(95)));
        if (rng.chance(200)) extra = field("CREDIT_GRANTED", kCredits[rng.below(7)]) + extra;
        out += line.substr(0, eor) + extra + line.substr(eor) + "\n";
    }
    return out;
}

/// Per award, "column value" to status bits, counted award by award with the per-field
/// rules alone, as plainly as they read.
using Cells64 = std::map<std::string, std::int64_t>;
using Reference = std::map<std::string, Cells64>;

// Takes the records one after another on a single thread and shares the field helpers with the
// walk, but not its way of counting. The state is a copy, so the operator can be carried along
// without touching the caller's.
Reference referenceCount(const LogStore& store, const Selection& selection, WalkState state) {
    Reference ref;
    const auto& modeBand = moreAwardColumns(MoreAward::Was);
    for (const Record& r : store.allQso) {
        // The operator must be updated before the comparison, because a record that names a new
        // operator already belongs to it. With no operator selected the field is not read at all.
        if (selection.op) {
            if (const auto op = r.operatorValue()) state.recordOperator = std::string(*op);
            if (state.recordOperator != *selection.op) continue;
        }
        const AwardFields f(r.text());
        const std::string_view line = r.text();
        std::vector<std::string> columns = {"MIXED"};
        if (r.has(Lit::ModeCw)) columns.push_back("CW");
        if (r.has(Lit::ModeSsb) || r.has(Lit::ModeFm)) columns.push_back("PHO");
        // The break keeps DIG to a single entry when a record matches several of these modes. CW,
        // PHO and DIG are tested apart from each other, so one record can stand in more than one
        // of them.
        for (Lit l : {Lit::ModeRtty, Lit::ModeFt8, Lit::ModePsk, Lit::ModeMfsk, Lit::ModeJt9,
                      Lit::ModeJt65}) {
            if (r.has(l)) {
                columns.push_back("DIG");
                break;
            }
        }
        const bool sat = r.has(Lit::PropSat);
        if (sat) columns.push_back("SAT");
        // The order must follow the WAS columns, where the bands begin after the five mode
        // columns. Band20m is at place 5 here and so takes column 10. The first match wins, which
        // settles a record holding two bands.
        const Lit bands[] = {Lit::Band6m,  Lit::Band10m, Lit::Band12m, Lit::Band15m,
                             Lit::Band17m, Lit::Band20m, Lit::Band30m, Lit::Band40m,
                             Lit::Band80m, Lit::Band160m};
        std::string band;
        for (std::size_t b = 0; b < 10; ++b) {
            if (r.has(bands[b])) {
                band = modeBand[5 + b];
                break;
            }
        }
        if (!band.empty()) columns.push_back(band);
        // Bit 1 is worked, 2 confirmed and 4 granted, the same bits the tally keeps. A paper or
        // LoTW confirmation gives 1 | 2 = 3; an eQSL confirmation is not asked about.
        const std::uint8_t status = 1 | (r.has(Lit::QslRcvd) || r.has(Lit::LotwRcvd) ? 2 : 0);
        const std::string_view credits = f[AwardField::CreditGranted];
        // A null credit means the column can't be granted for this award, as with WPX by
        // satellite, and it must not reach the list search.
        auto granted = [&](const char* credit) {
            return credit != nullptr && creditListHolds(credits, credit) ? 4 : 0;
        };
        auto add = [&](const char* award, const std::string& column, const std::string& value,
                       const char* credit) {
            // The map starts a new cell at zero and the bits are collected over all records. One
            // contact confirmed (3) and another worked with credit (5) leave 7, so the grant and
            // the confirmation may come from different contacts.
            ref[award][column + " " + value] |= status | granted(credit);
        };
        auto addModeBand = [&](const char* award, const std::string& value, const char* mixed,
                               const char* mode, const char* satellite, const char* bandCredit) {
            for (const std::string& c : columns) {
                // Whatever is not MIXED, SAT or a mode is a band, so the band credit comes last as
                // the remaining case.
                const char* credit = c == "MIXED" ? mixed
                                     : c == "SAT" ? satellite
                                     : (c == "CW" || c == "PHO" || c == "DIG") ? mode
                                                                               : bandCredit;
                add(award, c, value, credit);
            }
        };
        // In <DXCC:3>291 the length digit stands 6 places after the opening bracket and the value
        // 8 places after it. A character that is no digit sets the number to -1 and it stays
        // there, so 2A1 does not end up as 21 or 1.
        const std::size_t p = r.pos(Prefix::Dxcc);
        int dxcc = 0;
        const std::string_view length = midText(line, p + 6, 1);
        for (char d : midText(line, p + 8, length.empty() ? 0 : length[0] - '0')) {
            dxcc = d >= '0' && d <= '9' && dxcc >= 0 ? dxcc * 10 + (d - '0') : -1;
        }
        const bool five = band == "80m" || band == "40m" || band == "20m" || band == "15m" ||
                          band == "10m";
        // The entity decides first: a United States contact whose state can't be used goes to the
        // line count, and a contact with Germany's 230 counts nowhere, even with a STATE.
        if (const std::string_view st = wasStateOf(dxcc, f[AwardField::State]); !st.empty()) {
            addModeBand("WAS", std::string(st), "WAS", "WAS_MODE", "WAS_SATELLITE", "WAS_BAND");
            if (five) add("5BWAS", band, std::string(st), "WAS_BAND");
        } else if (isWasEntity(dxcc)) {
            ++ref["WAS"]["line"];
        }
        if (const auto prefix = wpxPrefix(f[AwardField::Call])) {
            addModeBand("WPX", *prefix, "CQWPX", "CQWPX_MODE", nullptr, "CQWPX_BAND");
        } else {
            ++ref["WPX"]["line"];
        }
        // Zero means no usable zone, and unlike WAS and WPX this award then keeps no line count.
        if (const int z = ituZoneOf(f[AwardField::Ituz]); z != 0) {
            addModeBand("WITUZ", std::to_string(z), "WITUZ", nullptr, nullptr, "WITUZ_BAND");
        }
        const std::string vuccBand = ascii::upperCopy(f[AwardField::Band]);
        // Position ties each upper-case band to its VUCC column, so the list must keep the order
        // of the columns. The column's own spelling goes into the cell, so 2M and 2m meet in one.
        const std::vector<std::string> vuccBands = {"6M",   "2M",   "1.25M", "70CM", "33CM",
                                                    "23CM", "13CM", "9CM",   "6CM",  "3CM"};
        std::string vuccColumn;
        const char* vuccCredit = "VUCC_BAND";
        // A satellite contact goes to SAT whatever its band, and it needs the satellite credit in
        // place of the band credit.
        if (sat) {
            vuccColumn = "SAT";
            vuccCredit = "VUCC_SATELLITE";
        } else {
            for (std::size_t b = 0; b < vuccBands.size(); ++b) {
                if (vuccBands[b] == vuccBand) vuccColumn = moreAwardColumns(MoreAward::Vucc)[b];
            }
        }
        if (!vuccColumn.empty()) {
            const VuccGrids grids =
                vuccGridsOf(f[AwardField::VuccGrids], f[AwardField::Gridsquare]);
            for (const std::string& g : grids.valid) add("VUCC", vuccColumn, g, vuccCredit);
            // Adds one for the record, not one for each bad grid, and the valid grids of the same
            // record have already been counted.
            if (grids.invalid) ++ref["VUCC"]["line"];
        }
        if (five && r.has(Lit::Cqz)) {
            // The offsets are one less than for DXCC, as the name is a letter shorter. Lengths 1
            // and 2 are accepted, and the zone stays text, so 5 and 05 become separate cells just
            // as they do in the walk.
            const std::size_t z = r.pos(Prefix::Cqz);
            const std::string_view length = midText(line, z + 5, 1);
            const char n = length.empty() ? ' ' : length[0];
            if (n == '1' || n == '2') {
                const std::string zone(midText(line, z + 7, n - '0'));
                if (zone != "?" && zone != "0" && zone != "??") add("5BWAZ", band, zone, "CQWAZ_BAND");
            }
        }
    }
    return ref;
}

/// The walk's tally in the reference's form; the "5 bands" column is left out.
Reference referenceForm(const MoreAwardsTally& t) {
    Reference ref;
    for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
        const auto award = static_cast<MoreAward>(a);
        // 5BDXCC is filled from the award tally and not by this walk, so the reference has nothing
        // to compare it with.
        if (award == MoreAward::FiveBandDxcc) continue;
        const std::string name(moreAwardName(award));
        const MoreAwardCount& count = t[award];
        const auto& columns = moreAwardColumns(award);
        for (std::size_t r = 0; r < count.values.size(); ++r) {
            for (std::size_t c = 0; c < count.columns; ++c) {
                // The combined column is worked out from the five bands and not from single
                // records, so the plain loop never produces it. Zero cells go too, since the
                // reference creates a cell only when it sets a bit.
                if (count.statusAt(r, c) == 0 || columns[c] == "5 bands") continue;
                ref[name][columns[c] + " " + count.values[r]] = count.statusAt(r, c);
            }
        }
        if (count.lineQsos != 0) ref[name]["line"] = count.lineQsos;
    }
    return ref;
}

// Keeps how often every tally was told of a contact, so that the calls to a sink can be compared
// with the numbers in the walk's result.
class RecordCounter : public RecordSink {
public:
    void take(std::size_t tally, std::uint32_t record, std::string_view) override {
        ++taken[tally];
        last = record;
    }
    std::map<std::size_t, std::int64_t> taken;
    std::uint32_t last = 0;
};

TEST(MoreAwardsTest, OneWalkCountsWhatEachAwardCountsOnItsOwn) {
    // Big enough for the walk to share the log out over threads where there are several.
    const std::string text = logWithAwardFields(70000, 3);
    LogStore store;
    scanLogText(store, text);
    // Guards the purpose of the test: with a smaller log it could pass without ever sharing out
    // the work.
    ASSERT_GT(store.allQso.size(), 65536u);
    // The empty entry selects all operators. QA1ABC is also the operator carried in, so it gets
    // the records ahead of the first OPERATOR, whereas QQ1ABC has to wait for a record that names
    // it.
    for (const char* op : {"", "QA1ABC", "QQ1ABC"}) {
        Selection selection;
        if (*op != '\0') selection.op = op;
        const WalkState before{"QA1ABC", "", ""};
        const auto walked = countMoreAwards(store, selection, before);
        const Reference expected = referenceCount(store, selection, before);
        const Reference got = referenceForm(walked.tally);
        // Makes sure that the log really reaches all of these awards, since two empty results
        // would agree as well.
        for (const char* award : {"WAS", "VUCC", "WPX", "WITUZ", "5BWAZ", "5BWAS"}) {
            EXPECT_GT(expected.count(award) ? expected.at(award).size() : 0, 5u) << award;
        }
        // Equal sizes rule out an award that the walk alone has found. The loop after it then
        // compares award by award, so a failure prints one award and not the whole map.
        EXPECT_EQ(got.size(), expected.size()) << op;
        for (const auto& [award, cells] : expected) {
            EXPECT_EQ(got.count(award) ? got.at(award) : Cells64{}, cells)
                << award << " for " << op;
        }
        // With a sink the walk runs on one thread and must count the same.
        RecordCounter sink;
        const auto told = countMoreAwards(store, selection, before, &sink);
        EXPECT_EQ(referenceForm(told.tally), got) << op;
        EXPECT_EQ(told.after, walked.after) << op;
        // Every contact on the line has to be told to the sink once. A tally never heard of reads
        // as 0 here, which is right when the line is empty.
        EXPECT_EQ(sink.taken[moreAwardsLineTally(MoreAward::Was)],
                  walked.tally[MoreAward::Was].lineQsos);
    }
}

/// Every take, in the order heard, tally by tally.
class TakeLog : public RecordSink {
public:
    void take(std::size_t tally, std::uint32_t record, std::string_view value) override {
        // The value is copied into a string, so the log does not depend on how long the viewed
        // text lives.
        heard[tally].emplace_back(record, std::string(value));
    }
    std::map<std::size_t, std::vector<std::pair<std::uint32_t, std::string>>> heard;
};

TEST(MoreAwardsTest, PiecesHearOnePieceAfterAnotherWhatOneWalkHears) {
    LogStore store;
    scanLogText(store, logWithAwardFields(3000, 5));
    for (const char* op : {"", "QA1ABC", "QQ1ABC"}) {
        Selection selection;
        if (*op != '\0') selection.op = op;
        const WalkState before{"QQ1ABC", "", ""};
        TakeLog one;
        const auto walked = countMoreAwards(store, selection, before, &one);
        // An almost silent walk would make the comparisons below pass without showing much.
        ASSERT_GT(one.heard.size(), 20u) << op;
        for (std::size_t pieces : {2u, 3u, 7u}) {
            // The logs are created at full size before their addresses are taken. Adding one later
            // could move them and leave the sinks pointing at freed memory.
            std::vector<TakeLog> logs(pieces);
            std::vector<RecordSink*> sinks;
            for (TakeLog& l : logs) sinks.push_back(&l);
            // The number of sinks sets the number of pieces, and sink 0 hears the earliest stretch
            // of the log. A piece that begins in the middle still needs the operator in force
            // there, which is why selections by operator are tried too.
            const auto apart = countMoreAwardsWithPieceSinks(store, selection, before, sinks);
            EXPECT_EQ(apart.after, walked.after) << op << ", " << pieces << " pieces";
            TakeLog joined;
            for (const TakeLog& l : logs) {
                for (const auto& [tally, takes] : l.heard) {
                    // Appending in the order of the pieces must give back the record order of the
                    // single walk, so this loop may not visit the logs in another order.
                    auto& into = joined.heard[tally];
                    into.insert(into.end(), takes.begin(), takes.end());
                }
            }
            EXPECT_EQ(joined.heard, one.heard) << op << ", " << pieces << " pieces";
        }
    }
}

/// A TakeLog that wants one award's tallies only.
class AwardTakeLog : public TakeLog {
public:
    AwardTakeLog(MoreAward award, const std::set<std::size_t>& tallies)
        : m_award(award), m_tallies(tallies) {}
    // Tells the walk which tallies this sink listens to; from the answers it can see which awards
    // need no counting.
    bool wants(std::size_t tally) const override { return m_tallies.count(tally) != 0; }
    MoreAward award() const { return m_award; }

private:
    MoreAward m_award;
    // A reference, so the set must outlive the log and all its copies. The test below declares the
    // set ahead of the logs for that reason.
    const std::set<std::size_t>& m_tallies;
};

TEST(MoreAwardsTest, AWalkForOneAwardsSinksHearsAndCountsThatAwardAsTheWholeWalk) {
    LogStore store;
    scanLogText(store, logWithAwardFields(3000, 5));
    const WalkState before{"QQ1ABC", "", ""};
    TakeLog one;
    const auto walked = countMoreAwards(store, Selection{}, before, &one);
    for (MoreAward award : {MoreAward::Was, MoreAward::Vucc, MoreAward::Wpx, MoreAward::Wituz,
                            MoreAward::FiveBandWaz, MoreAward::FiveBandWas}) {
        // Together these are all the tallies of one award: its line, and the three statuses of
        // each column.
        std::set<std::size_t> tallies = {moreAwardsLineTally(award)};
        for (std::size_t c = 0; c < walked.tally[award].columns; ++c) {
            for (AwardStatus s : {AwardStatus::Worked, AwardStatus::Confirmed, AwardStatus::Granted})
                tallies.insert(moreAwardsSinkTally(award, c, s));
        }
        // Three copies of one listener, all looking at the same set, make the walk run in three
        // pieces.
        std::vector<AwardTakeLog> logs(3, AwardTakeLog(award, tallies));
        std::vector<RecordSink*> sinks;
        for (AwardTakeLog& l : logs) sinks.push_back(&l);
        // ToldOnly limits the counting to awards that some sink wants, which the empty WPX tally
        // at the end of the loop confirms.
        const auto apart = countMoreAwardsWithPieceSinks(store, Selection{}, before, sinks,
                                                         MoreAwardsRows::ToldOnly);
        TakeLog joined;
        for (const TakeLog& l : logs) {
            for (const auto& [tally, takes] : l.heard) {
                auto& into = joined.heard[tally];
                into.insert(into.end(), takes.begin(), takes.end());
            }
        }
        // The full walk's takes, cut down to this award. An extra tally in the joined log makes
        // the maps differ, so this also shows that nothing unwanted was told.
        std::map<std::size_t, std::vector<std::pair<std::uint32_t, std::string>>> expected;
        for (const auto& [tally, takes] : one.heard) {
            if (tallies.count(tally) != 0) expected[tally] = takes;
        }
        ASSERT_FALSE(expected.empty()) << moreAwardName(award);
        EXPECT_EQ(joined.heard, expected) << moreAwardName(award);
        // The rows must match in value and in order, because the status array below is compared
        // position by position and means nothing if the rows are arranged differently.
        EXPECT_EQ(apart.tally[award].values, walked.tally[award].values) << moreAwardName(award);
        EXPECT_EQ(apart.tally[award].status, walked.tally[award].status) << moreAwardName(award);
        // The awards no sink hears of are not counted.
        if (award != MoreAward::Wpx) {
            EXPECT_TRUE(apart.tally[MoreAward::Wpx].values.empty());
        }
    }
}

TEST(MoreAwardsTest, GridsShowTheCountsAndVuccWhatIsToGo) {
    LogStore store;
    // FN42 is confirmed and FN43 just worked, both on 2m. The second record has no STATE, and
    // neither has an ITU zone.
    const auto walked = countText(store,
                                  "<CALL:4>W1AA<DXCC:3>291<BAND:2>2m<GRIDSQUARE:4>FN42"
                                  "<QSL_RCVD:1>Y<STATE:2>MA<EOR>\n"
                                  "<CALL:4>W1AB<DXCC:3>291<BAND:2>2m<GRIDSQUARE:4>FN43<EOR>\n");
    const GridText vucc = moreAwardGrid(MoreAward::Vucc, walked.tally[MoreAward::Vucc]);
    ASSERT_EQ(vucc.size(), 5u);
    EXPECT_EQ(vucc[0][0], "(VUCC)");
    EXPECT_EQ(vucc[0][2], "2m");
    EXPECT_EQ(vucc[1][0], "Worked");
    EXPECT_EQ(vucc[1][2], "2");
    EXPECT_EQ(vucc[2][2], "1");
    EXPECT_EQ(vucc[3][2], "0");
    EXPECT_EQ(vucc[4][0], "To go");
    // 100 grids are required on 2m and one is confirmed, so 99 remain. Counting worked grids would
    // give 98 and counting granted ones 100.
    EXPECT_EQ(vucc[4][2], "99");
    const std::vector<std::int64_t> toGo = vuccToGo(walked.tally[MoreAward::Vucc]);
    // One number per column, the bands first and SAT last. Apart from 2m nothing is confirmed, so
    // these are the full requirements.
    EXPECT_EQ(toGo, (std::vector<std::int64_t>{100, 99, 50, 50, 25, 25, 10, 10, 10, 10, 100}));
    EXPECT_EQ(moreAwardLine(MoreAward::Was, walked.tally[MoreAward::Was]), "1 QSO with no state");
    // Both contacts lack a zone, yet the text is empty, because WITUZ keeps no count of such
    // contacts.
    EXPECT_EQ(moreAwardLine(MoreAward::Wituz, walked.tally[MoreAward::Wituz]), "");
}

// ---- The report's sections of these awards ----

std::string reportOf(const std::string& path, std::vector<std::string> args) {
    // The list is taken by value, so the path can be added at the end without changing the
    // caller's arguments.
    args.push_back(path);
    std::string out;
    std::string err;
    EXPECT_EQ(runReport(args, out, err), 0) << err;
    return out;
}

TEST(MoreAwardsReportTest, CountsAgreeWithTheProgressRowsAndLeaveTheOtherSectionsAlone) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tallyrig-more-awards-" + std::to_string(::getpid()) + ".adi");
    {
        // The inner block closes the stream, so the whole log is written before the first report
        // reads it. The process number in the name keeps runs at the same time apart.
        std::ofstream out(path, std::ios::binary);
        out << logWithAwardFields(3000, 5);
    }
    for (const char* op : {"All", "QA1ABC", "QQ1ABC"}) {
        const nlohmann::json plain = nlohmann::json::parse(
            reportOf(path.string(), {"--json", "--operator", op}));
        nlohmann::json full = nlohmann::json::parse(reportOf(
            path.string(), {"--json", "--progress", "--more-awards", "--operator", op}));
        const nlohmann::json& more = full["moreAwards"];
        ASSERT_EQ(more.size(), kMoreAwardCount);
        for (const nlohmann::json& award : more) {
            const nlohmann::json* progress = nullptr;
            for (const nlohmann::json& p : full["progress"]) {
                // Rows are matched by award name, so the two sections may list the awards in
                // different orders. The pointer leads into full, which must not change while it is
                // in use.
                if (p["award"] == award["award"]) progress = &p;
            }
            ASSERT_NE(progress, nullptr) << award["award"];
            ASSERT_EQ((*progress)["columns"], award["columns"]);
            for (std::size_t c = 0; c < award["columns"].size(); ++c) {
                for (const char* status : {"worked", "confirmed", "granted"}) {
                    // The first letter of the status word decides which letter to look for in the
                    // progress cells: w gives W, c gives C and the remaining word, granted, gives
                    // G.
                    const char letter = status[0] == 'w' ? 'W' : status[0] == 'c' ? 'C' : 'G';
                    std::int64_t rows = 0;
                    for (const nlohmann::json& row : (*progress)["rows"]) {
                        // The comparison yields 0 or 1, so rows becomes the number of values whose
                        // cell holds the letter. A cell of WC counts under both worked and
                        // confirmed.
                        rows += row["status"][c].get<std::string>().find(letter) != std::string::npos;
                    }
                    EXPECT_EQ(award[status][c].get<std::int64_t>(), rows)
                        << op << " " << award["award"] << " " << award["columns"][c] << " " << status;
                }
            }
            // WAS and WITUZ alone carry a list of values not yet worked, and VUCC alone a number
            // to go. For the others the fields are null.
            const bool lists = award["award"] == "WAS" || award["award"] == "WITUZ";
            EXPECT_EQ((*progress)["notWorked"].is_null(), !lists) << award["award"];
            EXPECT_EQ(award["toGo"].is_null(), award["award"] != "VUCC");
        }
        EXPECT_GT(more[0]["worked"][0].get<int>(), 0) << "WAS MIXED for " << op;
        // Only the two sections are added: every other one is as without them.
        full.erase("progress");
        // The reference more leads into this section, so it can be removed only after its last use
        // above.
        full.erase("moreAwards");
        EXPECT_EQ(full, plain) << op;
    }
    const std::string text = reportOf(path.string(), {"--more-awards"});
    // Pins the start of the text section with its indentation, so a change to the layout has to be
    // made here as well.
    EXPECT_NE(text.find("moreAwards\n  WAS\n    (WAS)      MIXED"), std::string::npos) << text;
    EXPECT_NE(text.find("    To go "), std::string::npos);
    EXPECT_NE(text.find("    no state: "), std::string::npos);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace tallyrig
