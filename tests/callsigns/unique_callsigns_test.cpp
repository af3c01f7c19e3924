/*
 * Checks the count of distinct callsigns, from raw CALL fields to the message text. Small helpers
 * build ADIF records, scanLogText stores them, and countUniqueCallsigns walks the store, reporting
 * progress and the records it met if asked. Callsigns are compared whole and by case, and those
 * with an unreadable length are counted apart. A large random run compares the result with a
 * simple list that is searched in full.
 */
#include "callsigns/unique_callsigns.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/log_scanner.h"
#include "tests/support/heard_records.h"

namespace tallyrig {
namespace {

// One record of allQso with the given CALL field.
std::string record(const std::string& callField) {
    return callField + "<DXCC:3>291<QSO_DATE:8:D>20230101<EOR>\r\n";
}

// Takes the stated length from the text itself; cases that need a wrong or odd length write the
// tag out by hand.
std::string field(const std::string& call) {
    return "<CALL:" + std::to_string(call.size()) + ">" + call;
}

// Puts a header in front, so an empty list gives a text without records and thus an empty store.
LogStore storeOf(const std::vector<std::string>& callFields) {
    std::string text = "ADIF export<EOH>\r\n";
    for (const auto& f : callFields) text += record(f);
    LogStore store;
    scanLogText(store, text);
    return store;
}

TEST(UniqueCallsigns, CountsWholeCaseSensitiveCallsigns) {
    // Each row lists the fields of one store and the number of distinct values read from them. In
    // the last row the first and third fields both read as ">QA1" and the second as "QA1A", hence
    // 2.
    const struct {
        std::vector<std::string> fields;
        std::int64_t unique;
        const char* why;
    } cases[] = {
        {{}, 0, "empty store"},
        {{field("QA1A"), field("QA1A"), field("QA1A")}, 1, "same call on many records"},
        {{field("QA1A"), field("qa1a")}, 2, "case counts"},
        {{field("QA1A"), field("QA1A/P")}, 2, "plain call first"},
        {{field("QA1A/P"), field("QA1A")}, 2, "suffixed call first"},
        {{field("QA1AB"), field("QA1A"), field("A1AB")}, 3, "calls inside a longer one"},
        {{field("QA1ABC/QRP"), "<CALL:10>QA1ABC/QRPX"}, 1, "two-digit length"},
        {{"<CALL:12>QA1ABC/QRP/M", field("QA1ABC/QRP/M")}, 1, "two-digit length"},
        {{"<CALL:4>QA1A/P"}, 1, "the stated length is read, not the rest"},
        {{"<CALL:0>", "<CALL:0>X"}, 1, "empty callsign is one value"},
        // Two length characters are read whenever the second is not ">", and the value
        // starts after them without a test: "4:" is 4, the value ">QA1".
        {{"<CALL:4:S>QA1A", "<CALL:4>QA1A", "<CALL:4>>QA1"}, 2, "type indicator"},
    };
    for (const auto& c : cases) {
        const LogStore store = storeOf(c.fields);
        const UniqueCallsigns r = countUniqueCallsigns(store);
        EXPECT_EQ(r.uniqueCount, c.unique) << c.why;
        EXPECT_EQ(r.unreadableCount, 0) << c.why;
    }
}

TEST(UniqueCallsigns, OnlyRecordsOfAllQsoCount) {
    LogStore store;
    scanLogText(store,
                "<CALL:4>QZ9Z<EOR>\r\n"                           // no DXCC: unknown
                "<CALL:4>QZ9Y<DXCC:1>0<EOR>\r\n"                  // entity 0: unknown
                "<OPERATOR:4>QZ9X<DXCC:3>291<EOR>\r\n"            // no CALL: stored nowhere
                "<CALL:4>QA1A<DXCC:2>93<OPERATOR:3>QB1<EOR>\r\n"  // deleted entity: in allQso
                "<CALL:4>QA1B<DXCC:3>291<OPERATOR:3>QB2<EOR>\r\n");
    // The two records with no entity or entity 0 are the unknown ones. The one without a CALL is
    // not among them, and the deleted entity 93 still counts, which leaves QA1A and QA1B.
    ASSERT_EQ(store.unknownQsoCount, 2);
    EXPECT_EQ(countUniqueCallsigns(store).uniqueCount, 2);
    EXPECT_EQ(uniqueCallsignMessage(store), " 2 unique callsign");
}

// A negative length cannot be read: such a record is left out and counted apart.
TEST(UniqueCallsigns, NegativeLengthIsReportedNotCounted) {
    const LogStore store = storeOf({"<CALL:-3>QA1", field("QA1A"), "<CALL:-1>X"});
    const UniqueCallsigns r = countUniqueCallsigns(store);
    EXPECT_EQ(r.uniqueCount, 1);
    EXPECT_EQ(r.unreadableCount, 2);
}

TEST(UniqueCallsigns, MessageText) {
    // A blank stands where a minus sign would go: 42 gives " 42" and -1 gives "-1".
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, " 0 unique callsign"},
        {42, " 42 unique callsign"},
        {100000, " 100000 unique callsign"},
        {-1, "-1 unique callsign"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(uniqueCallsignText(n), text);
    EXPECT_EQ(uniqueCallsignMessage(LogStore{}), " 0 unique callsign");
}

TEST(UniqueCallsigns, ProgressRunsFromZeroToTheLastRecord) {
    std::vector<std::string> fields;
    for (int i = 0; i < 10000; ++i) fields.push_back(field("QA" + std::to_string(i % 300)));
    const LogStore store = storeOf(fields);
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    const auto r = countUniqueCallsigns(
        store, [&](std::int64_t done, std::int64_t total) { calls.emplace_back(done, total); });
    EXPECT_EQ(r.uniqueCount, 300);
    // Two full steps fit below 10000, and the final call reports the total itself instead of a
    // third step. The first call comes before any record is done.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {0, 10000}, {kProgressStep, 10000}, {2 * kProgressStep, 10000}, {10000, 10000}};
    EXPECT_EQ(calls, expected);

    calls.clear();
    countUniqueCallsigns(LogStore{},
                         [&](std::int64_t d, std::int64_t t) { calls.emplace_back(d, t); });
    // An empty store still reports once, so a progress display gets set even when there is nothing
    // to walk.
    EXPECT_EQ(calls, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 0}}));
}

// The set must answer as a plain list of whole entries does: for calls that are
// substrings, case variants and suffixed forms of one another, for calls around the
// length that still fits in a table slot (15), for NUL bytes, and past 16 bits.
TEST(UniqueCallsigns, AgreesWithAPlainListOnManyCalls) {
    // The fixed seed gives the same callsigns on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // The length 8 is passed because the text ends in a NUL of its own, at which the plain
    // constructor would stop and lose it.
    const std::string alphabet("QAaB1/P\0", 8);
    std::vector<std::string> fields;
    std::vector<std::string> plainList;
    for (int i = 0; i < 4000; ++i) {
        std::string call;
        if (i % 4 == 0) {
            // Every fourth callsign is a run of A with a single B, so many have equal length and
            // differ in just the place of that letter.
            call.assign(13 + rng() % 5, 'A');  // 13 to 17 characters
            call[rng() % call.size()] = 'B';
        } else {
            // Lengths run from 0 to 5, so the empty callsign comes up as well.
            const std::size_t len = rng() % 6;
            for (std::size_t k = 0; k < len; ++k) call += alphabet[rng() % alphabet.size()];
        }
        fields.push_back(field(call));
        bool seen = false;
        for (const auto& e : plainList) seen = seen || e == call;
        if (!seen) plainList.push_back(call);
    }
    // The random alphabet has no D, so none of these can equal an earlier callsign and exactly
    // 40000 are added. That takes the count past 32767.
    for (int i = 0; i < 40000; ++i) fields.push_back(field("QD" + std::to_string(i)));
    // Makes sure the random part really produced plenty of distinct callsigns; otherwise the
    // comparison would prove little.
    ASSERT_GT(plainList.size(), 1000u);
    EXPECT_EQ(countUniqueCallsigns(storeOf(fields)).uniqueCount,
              static_cast<std::int64_t>(plainList.size()) + 40000);
}

TEST(UniqueCallsigns, SinkHearsEveryRecordWithItsCallsign) {
    LogStore store;
    scanLogText(store,
                "<CALL:4>QA1A<DXCC:3>291<EOR>\r\n"
                "<CALL:6>QA1A/P<DXCC:3>291<EOR>\r\n"
                "<CALL:-1>QA1C<DXCC:3>291<EOR>\r\n"
                "<CALL:4>QA1A<DXCC:3>291<EOR>\r\n");
    HeardRecords sink;
    const UniqueCallsigns counted = countUniqueCallsigns(store, {}, &sink);
    EXPECT_EQ(static_cast<std::int64_t>(sink.values[kUniqueCallsignTally].size()),
              counted.uniqueCount);
    // Record 2 has a negative length and goes to the unreadable tally. Record 3 repeats QA1A: it
    // is heard as a record but adds no value, so three records stand for two callsigns.
    EXPECT_EQ(sink.records[kUniqueCallsignTally], (std::vector<std::uint32_t>{0, 1, 3}));
    EXPECT_EQ(sink.count(kUnreadableCallTally),
              counted.unreadableCount);
    // Passing a sink must leave the result as it is without one.
    EXPECT_EQ(counted.uniqueCount, countUniqueCallsigns(store).uniqueCount);
}

}  // namespace
}  // namespace tallyrig
