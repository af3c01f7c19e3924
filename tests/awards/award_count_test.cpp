#include "awards/award_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "store/log_scanner.h"

namespace tallyrig {
namespace {

using Names = std::set<std::string>;

const char* const kCategoryNames[] = {"MIXED", "CW", "PHONE", "DIGITAL", "SAT"};
const char* const kWazNames[] = {"MIXED", "CW", "PHONE", "RTTY", "DIGITAL", "SAT"};
const char* const kBandNames[] = {"6m",  "10m", "12m", "15m", "17m",
                                  "20m", "30m", "40m", "80m", "160m"};
const char* const kStatusNames[] = {"W", "C", "G"};

// Every tally of a count by name: "A.<category or band>.<status>" for the all-time DXCC
// tallies, "C...." for the current ones, "WAC.<category>.<status>", "WAZ....",
// "IOTA.<status>" and "USACA.<status>".
std::map<std::string, std::int64_t> tallyCounts(const AwardTally& t) {
    std::map<std::string, std::int64_t> counts;
    for (std::size_t s = 0; s < 3; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        const std::string st = kStatusNames[s];
        for (std::size_t c = 0; c < 5; ++c) {
            const auto cat = static_cast<AwardCategory>(c);
            counts["A." + std::string(kCategoryNames[c]) + "." + st] =
                t.dxccAllTime[cat][status].count();
            counts["C." + std::string(kCategoryNames[c]) + "." + st] =
                t.dxccCurrent[cat][status].count();
        }
        for (std::size_t b = 0; b < kAwardBandCount; ++b) {
            counts["A." + std::string(kBandNames[b]) + "." + st] = t.bandAllTime[b][status].count();
            counts["C." + std::string(kBandNames[b]) + "." + st] = t.bandCurrent[b][status].count();
        }
        counts["IOTA." + st] = t.iotaTally[status].count();
        counts["USACA." + st] = t.usacaTally[status].count();
    }
    for (std::size_t s = 0; s < 2; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        const std::string st = kStatusNames[s];
        for (std::size_t c = 0; c < 5; ++c) {
            counts["WAC." + std::string(kCategoryNames[c]) + "." + st] =
                t.wacTally[static_cast<AwardCategory>(c)][status].count();
        }
        for (std::size_t c = 0; c < 6; ++c) {
            counts["WAZ." + std::string(kWazNames[c]) + "." + st] =
                t.wazTally[static_cast<WazCategory>(c)][status].count();
        }
    }
    return counts;
}

Names nonZero(const AwardTally& t) {
    Names names;
    for (const auto& [name, count] : tallyCounts(t)) {
        if (count != 0) names.insert(name);
    }
    return names;
}

// Short notation for the tallies a case expects: "AC PHONE WCG" stands for Worked,
// Confirmed and Granted of PHONE in both the all-time (A) and the current (C) tallies;
// "WAZ RTTY W" for one WAZ tally; "IOTA WC" for two IOTA tallies.
Names expand(std::initializer_list<const char*> specs) {
    Names names;
    for (const char* spec : specs) {
        std::istringstream in(spec);
        std::string head, index, statuses;
        in >> head >> index >> statuses;
        if (head == "IOTA" || head == "USACA") {
            for (char s : index) names.insert(head + "." + s);
            continue;
        }
        const std::vector<std::string> prefixes =
            head == "AC" ? std::vector<std::string>{"A", "C"} : std::vector<std::string>{head};
        for (const std::string& p : prefixes) {
            for (char s : statuses) names.insert(p + "." + index + "." + s);
        }
    }
    return names;
}

std::string describe(const Names& names) {
    std::string out;
    for (const std::string& n : names) out += n + " ";
    return out;
}

/// The count for the operator selector's item selected ("All" or one operator), from the
/// operator slot in slot; slot then holds the one the walk leaves.
AwardTally countFor(const LogStore& store, const std::string& selected, std::string& slot,
                    const Progress& progress = {}) {
    WalkState before;
    before.recordOperator = slot;
    Walked<AwardTally> counted =
        countAwards(store, Selection::fromOperatorItem(selected), before, progress);
    EXPECT_EQ(counted.after.recordYear, before.recordYear);
    EXPECT_EQ(counted.after.recordDxcc, before.recordDxcc);
    slot = counted.after.recordOperator;
    return std::move(counted.tally);
}

/// Scans text (a header line, then the records) and runs the count for selected from the
/// store's operator slot, leaving the walk's slot there.
AwardTally countLog(LogStore& store, const std::string& records, const std::string& selected) {
    scanLogText(store, "export header<EOH>\n" + records);
    return countFor(store, selected, store.scanEnd.recordOperator);
}

AwardTally countLog(const std::string& records, const std::string& selected = "All") {
    LogStore store;
    return countLog(store, records, selected);
}

struct RecordCase {
    const char* fields;  // appended to a record of entity 291 by default
    bool oneOperator;    // count for the record's own operator only
    Names expected;      // the tallies that hold the record's value; all others stay empty
};

// One record each. The record line is "<CALL:4>QA1A" + fields, with "<DXCC:3>291" put in
// front unless the fields state a DXCC field themselves.
TEST(AwardCount, EachRecordReachesExactlyItsTallies) {
    const RecordCase cases[] = {
        // DXCC categories and their status rules.
        {"<MODE:3>SSB<BAND:3>20m<QSL_RCVD:1>Y<CREDIT_GRANTED:21>DXCC_MIXED,DXCC_PHONE", false,
         expand({"AC MIXED WCG", "AC PHONE WCG", "AC 20m WC"})},
        {"<MODE:2>FM<BAND:2>6m<CREDIT_GRANTED:7>DXCC_6m", false,
         expand({"AC MIXED W", "AC PHONE W", "AC 6m WG"})},
        {"<MODE:2>AM<BAND:3>40m", false, expand({"AC MIXED W", "AC 40m W"})},
        {"<MODE:2>CW<BAND:4>160m<LOTW_QSL_RCVD:1>Y", false,
         expand({"AC MIXED WC", "AC CW WC", "AC 160m WC"})},
        {"<EQSL_RCVD:1>Y<eQSL_QSL_RCVD:1>Y<MODE:4>RTTY", false,
         expand({"AC MIXED W", "AC DIGITAL W"})},
        {"<MODE:3>FT8", false, expand({"AC MIXED W", "AC DIGITAL W"})},
        {"<MODE:3>PSK", false, expand({"AC MIXED W", "AC DIGITAL W"})},
        {"<MODE:4>MFSK", false, expand({"AC MIXED W", "AC DIGITAL W"})},
        {"<MODE:3>JT9", false, expand({"AC MIXED W", "AC DIGITAL W"})},
        {"<MODE:4>JT65", false, expand({"AC MIXED W", "AC DIGITAL W"})},
        // A quoted literal counts wherever it stands; two modes give two categories.
        {"<MODE:3>FT8<COMMENT:10><MODE:2>CW", false,
         expand({"AC MIXED W", "AC CW W", "AC DIGITAL W"})},
        // The band is the first of the table the line holds; unknown spellings count for none.
        {"<BAND:3>80m<BAND:2>6m", false, expand({"AC MIXED W", "AC 6m W"})},
        {"<BAND:3>10M<MODE:2>CW", false, expand({"AC MIXED W", "AC CW W"})},
        {"<BAND:2>2m<BAND:3>60m", false, expand({"AC MIXED W"})},
        // Granted is independent of Confirmed; credit field lengths.
        {"<CREDIT_GRANTED:10>DXCC_MIXED", false, expand({"AC MIXED WG"})},
        {"<CREDIT_GRANTED:9>DXCC_MIXED", false, expand({"AC MIXED W"})},
        {"<CREDIT_GRANTED:010>DXCC_MIXED", false, expand({"AC MIXED W"})},
        {"<CREDIT_GRANTED:10:S>DXCC_MIXED", false, expand({"AC MIXED W"})},
        {"<COMMENT:10>DXCC_MIXED", false, expand({"AC MIXED W"})},
        // CW is granted from 1975 on only, in both passes, by each record's own year.
        {"<MODE:2>CW<QSO_DATE:8:D>19741231<CREDIT_GRANTED:7>DXCC_CW", false,
         expand({"AC MIXED W", "AC CW W"})},
        {"<MODE:2>CW<QSO_DATE:8:D>19750101<CREDIT_GRANTED:7>DXCC_CW", false,
         expand({"AC MIXED W", "AC CW WG"})},
        {"<MODE:2>CW<CREDIT_GRANTED:7>DXCC_CW", false, expand({"AC MIXED W", "AC CW W"})},
        {"<MODE:2>CW<QSO_DATE:8>20200101<CREDIT_GRANTED:7>DXCC_CW", false,
         expand({"AC MIXED W", "AC CW W"})},
        // SAT: "DXCC_SAT" grants all-time only, "DXCC_SATELLITE" both.
        {"<PROP_MODE:3>SAT<CREDIT_GRANTED:8>DXCC_SAT", false,
         expand({"AC MIXED W", "A SAT WG", "C SAT W"})},
        {"<PROP_MODE:3>SAT<CREDIT_GRANTED:14>DXCC_SATELLITE", false,
         expand({"AC MIXED W", "AC SAT WG"})},
        // Deleted entities count all-time only.
        {"<DXCC:2>93<MODE:2>CW<BAND:3>20m<QSL_RCVD:1>Y", false,
         expand({"A MIXED WC", "A CW WC", "A 20m WC"})},
        // WAC: continent by paper QSL only, its own mode literals, SAT by the band field.
        {"<CONT:2>EU<MODE:2>CW<QSL_RCVD:1>Y", false,
         expand({"AC MIXED WC", "AC CW WC", "WAC MIXED WC", "WAC CW WC"})},
        {"<CONT:2>EU<LOTW_QSL_RCVD:1>Y", false, expand({"AC MIXED WC", "WAC MIXED W"})},
        {"<CONT:2>\?\?<MODE:2>CW", false, expand({"AC MIXED W", "AC CW W"})},
        {"<CONT:2>AF<MODE:2>AM", false, expand({"AC MIXED W", "WAC MIXED W", "WAC PHONE W"})},
        {"<CONT:2>AS<PROP_MODE:3>SAT", false, expand({"AC MIXED W", "AC SAT W", "WAC MIXED W"})},
        {"<CONT:2>AS<BAND:3>SAT", false, expand({"AC MIXED W", "WAC MIXED W", "WAC SAT W"})},
        {"<MODE:3>FT8", false, expand({"AC MIXED W", "AC DIGITAL W"})},
        // "MODE:3>PSK" without "<" also stands inside SUBMODE: digital for WAC when all
        // operators are counted, not when one is, and never for DXCC.
        {"<CONT:2>OC<SUBMODE:3>PSK", false, expand({"AC MIXED W", "WAC MIXED W", "WAC DIGITAL W"})},
        {"<CONT:2>OC<SUBMODE:3>PSK", true, expand({"AC MIXED W", "WAC MIXED W"})},
        {"<CONT:2>OC<MODE:3>PSK", true,
         expand({"AC MIXED W", "AC DIGITAL W", "WAC MIXED W", "WAC DIGITAL W"})},
        // WAZ: zone texts, PHONE is SSB only, RTTY digital only when all operators count.
        {"<CQZ:2>14<MODE:3>SSB<QSL_RCVD:1>Y", false,
         expand({"AC MIXED WC", "AC PHONE WC", "WAZ MIXED WC", "WAZ PHONE WC"})},
        {"<CQZ:1>5<MODE:2>AM", false, expand({"AC MIXED W", "WAZ MIXED W"})},
        {"<CQZ:1>5<MODE:4>RTTY", false,
         expand({"AC MIXED W", "AC DIGITAL W", "WAZ MIXED W", "WAZ RTTY W", "WAZ DIGITAL W"})},
        {"<CQZ:1>5<MODE:4>RTTY", true,
         expand({"AC MIXED W", "AC DIGITAL W", "WAZ MIXED W", "WAZ RTTY W"})},
        {"<CQZ:1>5<MODE:4>MFSK", true,
         expand({"AC MIXED W", "AC DIGITAL W", "WAZ MIXED W", "WAZ DIGITAL W"})},
        {"<CQZ:1>5<PROP_MODE:3>SAT", false,
         expand({"AC MIXED W", "AC SAT W", "WAZ MIXED W", "WAZ SAT W"})},
        {"<CQZ:1>5<LOTW_QSL_RCVD:1>Y", false, expand({"AC MIXED WC", "WAZ MIXED W"})},
        {"<CQZ:1>?<MODE:2>CW", false, expand({"AC MIXED W", "AC CW W"})},
        {"<CQZ:1>0", false, expand({"AC MIXED W"})},
        {"<CQZ:2>??", false, expand({"AC MIXED W"})},
        {"<CQZ:3>005", false, expand({"AC MIXED W"})},
        {"<CQZ:2>00", false, expand({"AC MIXED W", "WAZ MIXED W"})},
        {"<MODE:3>FT8<QSL_RCVD:1>Y", false, expand({"AC MIXED WC", "AC DIGITAL WC"})},
        // IOTA: granted through the application's credit field only.
        {"<IOTA:6>EU-005<QSL_RCVD:1>Y<APP_LOGGER32_CREDIT_GRANTED:8>QSL_IOTA", false,
         expand({"AC MIXED WC", "IOTA WCG"})},
        {"<IOTA:6>EU-005<APP_LOGGER32_CREDIT_GRANTED:12>Special_IOTA", false,
         expand({"AC MIXED W", "IOTA WG"})},
        {"<IOTA:6>EU-005<LOTW_QSL_RCVD:1>Y<CREDIT_GRANTED:8>QSL_IOTA", false,
         expand({"AC MIXED WC", "IOTA W"})},
        {"<APP_LOGGER32_CREDIT_GRANTED:8>QSL_IOTA", false, expand({"AC MIXED W"})},
        {"<IOTA:6>EU-005<APP_LOGGER32_CREDIT_GRANTED:008>QSL_IOTA", false,
         expand({"AC MIXED W", "IOTA W"})},
        // USA-CA: the three entity literals as written, and the county reader.
        {"<CNTY:8>MA,Essex<QSL_RCVD:1>Y", false, expand({"AC MIXED WC", "USACA WC"})},
        {"<CNTY:12>MA,Middlesex<APP_LOGGER32_CREDIT_GRANTED:9>QSL_USACA", false,
         expand({"AC MIXED W", "USACA WG"})},
        {"<DXCC:1>6<CNTY:9>AK,Sitka", false, expand({"AC MIXED W", "USACA W"})},
        {"<DXCC:3>110<CNTY:11>HI,Honolulu", false, expand({"AC MIXED W", "USACA W"})},
        {"<DXCC:3>006<CNTY:9>AK,Sitka", false, expand({"AC MIXED W"})},
        {"<DXCC:3>230<CNTY:8>MA,Essex", false, expand({"AC MIXED W"})},
        {"<CNTY:008>MA,Essex", false, expand({"AC MIXED W"})},
        {"<CNTY:8:S>MA,Essex", false, expand({"AC MIXED W"})},
    };
    for (const RecordCase& c : cases) {
        const std::string fields = c.fields;
        std::string line = "<CALL:4>QA1A";
        if (fields.find("<DXCC:") == std::string::npos) line += "<DXCC:3>291";
        line += fields;
        if (c.oneOperator) line += "<OPERATOR:3>QA9";
        const AwardTally t = countLog(line + "\n", c.oneOperator ? "QA9" : "All");
        EXPECT_EQ(nonZero(t), c.expected)
            << (c.oneOperator ? "one operator " : "all operators ") << fields
            << "\n  got: " << describe(nonZero(t)) << "\n  expected: " << describe(c.expected);
        for (const auto& [name, count] : tallyCounts(t))
            EXPECT_LE(count, 1) << name << " " << fields;
    }
}

TEST(AwardCount, ValuesAreDistinctTextsAsTheyStand) {
    // 1 written with length 1 and 001 with length 3 are one entity; zones 5 and 05 are two;
    // a county that begins another county's text is a county of its own.
    const AwardTally t = countLog(
        "<CALL:2>A1<DXCC:1>1<CQZ:1>5\n"
        "<CALL:2>A2<DXCC:3>001<CQZ:2>05\n"
        "<CALL:2>A3<DXCC:3>291<CNTY:5>MA,Es<CQZ:2>15\n"
        "<CALL:2>A4<DXCC:3>291<CNTY:8>MA,Essex\n");
    EXPECT_EQ(t.dxccAllTime[AwardCategory::Mixed][AwardStatus::Worked].entries(),
              (std::vector<std::string>{"001", "291"}));
    EXPECT_EQ(t.wazTally[WazCategory::Mixed][AwardStatus::Worked].entries(),
              (std::vector<std::string>{"5", "05", "15"}));
    EXPECT_EQ(t.usacaTally[AwardStatus::Worked].entries(),
              (std::vector<std::string>{"MA,Es", "MA,Essex"}));
}

TEST(AwardCount, OddDxccFieldsKeepTheirText) {
    // Codes that are not one to three digits still count, each by its own text.
    const AwardTally t = countLog(
        "<CALL:2>A1<DXCC:4>1234\n"
        "<CALL:2>A2<DXCC:2>9X\n"
        "<CALL:2>A3<DXCC:3>29\n"
        "<CALL:2>A4<DXCC:1>7\n"
        "<CALL:2>A5<DXCC:2>07\n");
    EXPECT_EQ(t.dxccAllTime[AwardCategory::Mixed][AwardStatus::Worked].entries(),
              (std::vector<std::string>{"1234", "09X", "29", "007"}));
}

TEST(AwardCount, OneCurrentEntityOnTwoBands) {
    const AwardTally t = countLog(
        "<CALL:2>A1<DXCC:3>291<BAND:3>20m<QSL_RCVD:1>Y\n"
        "<CALL:2>A2<DXCC:3>291<BAND:3>40m\n"
        "<CALL:2>A3<DXCC:2>93<BAND:3>40m\n");
    const auto mixed = t.dxccCurrent[AwardCategory::Mixed];
    EXPECT_EQ(mixed[AwardStatus::Worked].count(), 1);
    EXPECT_EQ(t.dxccAllTime[AwardCategory::Mixed][AwardStatus::Worked].count(), 2);
    EXPECT_EQ(t.bandCurrent[5][AwardStatus::Worked].count(), 1);
    EXPECT_EQ(t.bandCurrent[7][AwardStatus::Worked].count(), 1);
    EXPECT_EQ(t.bandAllTime[7][AwardStatus::Worked].count(), 2);
    EXPECT_EQ(t.bandCurrent[5][AwardStatus::Confirmed].count(), 1);
    EXPECT_EQ(t.bandCurrent[7][AwardStatus::Confirmed].count(), 0);
}

TEST(AwardCount, OnlyDeletedEntitiesLeaveTheCurrentTalliesEmpty) {
    const AwardTally t = countLog(
        "<CALL:2>A1<DXCC:3>093<BAND:3>20m\n"
        "<CALL:2>A2<DXCC:3>178<BAND:3>20m\n");
    EXPECT_EQ(t.dxccAllTime[AwardCategory::Mixed][AwardStatus::Worked].count(), 2);
    for (const auto& [name, count] : tallyCounts(t)) {
        if (name[0] == 'C') {
            EXPECT_EQ(count, 0) << name;
        }
    }
}

TEST(AwardCount, EmptyLogCountsNothing) {
    LogStore store;
    std::string slot;
    EXPECT_TRUE(nonZero(countFor(store, "All", slot)).empty());
    EXPECT_TRUE(nonZero(countFor(store, "QA1", slot)).empty());
}

TEST(AwardCount, EveryRunStartsFromEmptyTallies) {
    LogStore store;
    AwardTally t = countLog(store, "<CALL:2>A1<DXCC:3>291<OPERATOR:3>QA1\n", "All");
    t = countFor(store, "All", store.scanEnd.recordOperator);
    EXPECT_EQ(t.dxccAllTime[AwardCategory::Mixed][AwardStatus::Worked].count(), 1);
    t = countFor(store, "QA2", store.scanEnd.recordOperator);
    EXPECT_TRUE(nonZero(t).empty());
}

TEST(AwardCount, OperatorMatchIsExactAndTheSlotCarriesOver) {
    LogStore store;
    const AwardTally t = countLog(store,
                                  "<CALL:2>A1<DXCC:3>291<OPERATOR:3>QA1\n"
                                  "<CALL:2>A2<DXCC:3>230\n"  // no operator: still QA1's
                                  "<CALL:2>A3<DXCC:3>281<OPERATOR:3>qa1\n"
                                  "<CALL:2>A4<DXCC:3>227<OPERATOR:4>QA1X\n"
                                  "<CALL:2>A5<DXCC:3>226<OPERATOR:3:S>QA1\n",  // no value
                                  "QA1");
    EXPECT_EQ(t.dxccAllTime[AwardCategory::Mixed][AwardStatus::Worked].entries(),
              (std::vector<std::string>{"291", "230"}));
    // 226 is deleted, so the current pass ends on 227, whose operator the slot keeps.
    EXPECT_EQ(t.dxccCurrent[AwardCategory::Mixed][AwardStatus::Worked].entries(),
              (std::vector<std::string>{"291", "230"}));
    EXPECT_EQ(store.scanEnd.recordOperator, "QA1X");
}

TEST(AwardCount, SlotComesInFromTheWalkBefore) {
    // The first records have no operator: they belong to whoever the last walk left in
    // the slot. The count of every operator neither reads nor changes it.
    LogStore store;
    scanLogText(store,
                "<CALL:2>A1<DXCC:3>291\n"
                "<CALL:2>A2<DXCC:3>230\n"
                "<CALL:2>A3<DXCC:3>093<OPERATOR:3>QB2\n");
    std::string slot = "QB1";
    AwardTally t = countFor(store, "All", slot);
    EXPECT_EQ(slot, "QB1");

    t = countFor(store, "QB1", slot);
    EXPECT_EQ(t.dxccAllTime[AwardCategory::Mixed][AwardStatus::Worked].count(), 2);
    // The all-time pass ended on QB2, which carries into the current pass.
    EXPECT_EQ(t.dxccCurrent[AwardCategory::Mixed][AwardStatus::Worked].count(), 0);
    EXPECT_EQ(slot, "QB2");

    t = countFor(store, "QB2", slot);
    EXPECT_EQ(t.dxccAllTime[AwardCategory::Mixed][AwardStatus::Worked].entries(),
              (std::vector<std::string>{"291", "230", "093"}));
    EXPECT_EQ(t.dxccCurrent[AwardCategory::Mixed][AwardStatus::Worked].count(), 2);
}

TEST(AwardCount, ADeletedRecordBetweenShiftsTheCurrentAttribution) {
    // All-time, A3 follows A2 and is QA2's. The current pass has no A2, so there A3
    // follows A1 and is QA1's: it is counted in the current pass only.
    LogStore store;
    const AwardTally t = countLog(store,
                                  "<CALL:2>A1<DXCC:3>291<OPERATOR:3>QA1\n"
                                  "<CALL:2>A2<DXCC:3>093<OPERATOR:3>QA2\n"
                                  "<CALL:2>A3<DXCC:3>230<MODE:2>CW<BAND:3>20m<QSL_RCVD:1>Y"
                                  "<QSO_DATE:8:D>20200101<CREDIT_GRANTED:7>DXCC_CW\n",
                                  "QA1");
    EXPECT_EQ(nonZero(t), expand({"A MIXED W", "C MIXED WC", "C CW WCG", "C 20m WC"}));
    EXPECT_EQ(store.scanEnd.recordOperator, "QA1");
}

TEST(AwardCount, EntriesKeepTheOrderOfFirstAddition) {
    const AwardTally t = countLog(
        "<CALL:2>A1<DXCC:3>291<CONT:2>NA\n"
        "<CALL:2>A2<DXCC:2>61<CONT:2>SA<QSL_RCVD:1>Y\n"
        "<CALL:2>A3<DXCC:3>291<CONT:2>NA<QSL_RCVD:1>Y\n"
        "<CALL:2>A4<DXCC:3>230<CONT:2>EU\n");
    EXPECT_EQ(t.dxccAllTime[AwardCategory::Mixed][AwardStatus::Worked].entries(),
              (std::vector<std::string>{"291", "061", "230"}));
    EXPECT_EQ(t.dxccAllTime[AwardCategory::Mixed][AwardStatus::Confirmed].entries(),
              (std::vector<std::string>{"061", "291"}));
    EXPECT_EQ(t.wacTally[AwardCategory::Mixed][AwardStatus::Confirmed].entries(),
              (std::vector<std::string>{"SA", "NA"}));
}

TEST(AwardCount, ManyDistinctValuesAreAllCounted) {
    // Far more values than any real log has, beyond 16-bit counts.
    std::string log;
    for (int i = 0; i < 40000; ++i) {
        const std::string county = "ST,County" + std::to_string(i);
        log += "<CALL:2>A1<DXCC:3>291<CNTY:" + std::to_string(county.size()) + ">" + county + "\n";
    }
    const AwardTally t = countLog(log);
    EXPECT_EQ(t.usacaTally[AwardStatus::Worked].count(), 40000);
}

TEST(AwardCount, ProgressRunsThroughBothPasses) {
    LogStore store;
    std::string log;
    for (int i = 0; i < 5000; ++i) log += "<CALL:2>A1<DXCC:3>291\n";
    for (int i = 0; i < 1000; ++i) log += "<CALL:2>A1<DXCC:3>093\n";
    scanLogText(store, log);
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    std::string slot;
    countFor(store, "All", slot,
             [&](std::int64_t done, std::int64_t total) { seen.emplace_back(done, total); });
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {0, 6000}, {4096, 6000}, {6000, 6000}, {0, 5000}, {4096, 5000}, {5000, 5000}, {0, 5000}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace tallyrig
