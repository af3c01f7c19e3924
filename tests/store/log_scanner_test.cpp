#include "store/log_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/walk_checks.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

using Items = std::vector<std::string>;

TEST(LogScanner, WorkedExampleOfFourLines) {
    const std::string text =
        "ADIF export<EOH>\r\n"
        "<CALL:4>QB1A<QSO_DATE:8:D>20230101<DXCC:3>291<OPERATOR:6>QA1ABC<EOR>\r\n"
        "<CALL:4>QB1B<QSO_DATE:8:D>20240105<DXCC:2>93<EOR>\r\n"
        "<CALL:4>QB1C<DXCC:1>0<OPERATOR:6>QA1XYZ<EOR>\r\n";
    LogStore store;
    scanLogText(store, text);
    EXPECT_EQ(store.allQsoCount(), 2);
    EXPECT_EQ(store.currentQsoCount(), 1);
    EXPECT_EQ(store.unknownQsoCount, 1);
    EXPECT_EQ(store.operatorCount(), 3);
    EXPECT_EQ(store.yearCount(), 3);
    EXPECT_EQ(store.currentQso(1).text(), store.allQso[0].text());
    EXPECT_EQ(store.unknownQsoText(), "<CALL:4>QB1C<DXCC:1>0<OPERATOR:6>QA1XYZ<EOR>\r\n");
    EXPECT_EQ(operatorItems(store), (Items{"All", "QA1ABC", "QA1XYZ"}));
    EXPECT_EQ(yearItems(store), (Items{"Year", "2023", "2024"}));
}

TEST(LogScanner, EveryLineEndEndsALine) {
    LogStore store;
    scanLogText(store, "h\r<CALL:1>A<DXCC:1>1\n<CALL:1>B<DXCC:1>1\r\n<CALL:1>C<DXCC:1>1");
    ASSERT_EQ(store.allQsoCount(), 3);
    EXPECT_EQ(store.allQso[2].text(), "<CALL:1>C<DXCC:1>1");
}

TEST(LogScanner, FirstRecordIsOfferedWhenTheFileHasNoHeader) {
    LogStore store;
    scanLogText(store, "<CALL:1>A<DXCC:1>1<QSO_DATE:8:D>20200101<OPERATOR:2>Q1\n");
    EXPECT_EQ(operatorItems(store), (Items{"All", "Q1"}));
    EXPECT_EQ(yearItems(store), (Items{"Year", "2020"}));
}

// A second text goes on from the operator, year and DXCC the first one left, and its
// pieces join the lists the first one built, wherever they are cut.
TEST(LogScanner, SecondScanInPiecesGoesOnFromTheFirst) {
    const std::string first = "<CALL:3>QA1<DXCC:3>291<OPERATOR:3>QB1<QSO_DATE:8:D>20200101\n";
    const std::string second =
        "header\n<CALL:3>QA2<DXCC:2>51\n<CALL:3>QA3<DXCC:3>291<OPERATOR:3>QB2\n"
        "<CALL:3>QA4<DXCC:1>1<QSO_DATE:8:D>20210101<OPERATOR:3>QB1\n<CALL:3>QA5<DXCC:3>291\n";
    LogStore whole;
    scanLogText(whole, first);
    scanLogText(whole, second, second.size() + 1);
    ASSERT_EQ(whole.allQsoCount(), 5);
    EXPECT_EQ(whole.allQsoLine.toVector(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(operatorItems(whole), (Items{"All", "QB1", "QB2"}));
    EXPECT_EQ(yearItems(whole), (Items{"Year", "2020", "2021"}));
    EXPECT_EQ(whole.allQso[1].operatorId(), Record::kNoOperator);
    EXPECT_EQ(whole.allQso[3].operatorId(), 0);
    EXPECT_EQ(whole.scanEnd, (WalkState{"QB1", "2021", "291"}));
    for (const std::size_t piece : {1, 4, 9, 30}) {
        LogStore pieces;
        scanLogText(pieces, first, 3);
        scanLogText(pieces, second, piece);
        EXPECT_EQ(compareStores(whole, pieces), "") << "pieces of " << piece;
    }
}

// The store keeps every text it was given: the records of the first still point into it.
TEST(LogScanner, SecondScanKeepsTheFirstTextsRecords) {
    LogStore store;
    scanLogText(store, "<CALL:3>QA1<DXCC:3>291<OPERATOR:3>QB1\n");
    scanLogText(store, std::string(4096, 'x') + "\n<CALL:3>QA2<DXCC:3>291\n");
    ASSERT_EQ(store.allQsoCount(), 2);
    EXPECT_EQ(store.allQso[0].text(), "<CALL:3>QA1<DXCC:3>291<OPERATOR:3>QB1");
    EXPECT_EQ(store.allQso[0].operatorValue(), "QB1");
    EXPECT_EQ(store.allQso[1].text(), "<CALL:3>QA2<DXCC:3>291");
}

TEST(LogScanner, EmptyFileOffersOnlyTheFirstItems) {
    LogStore store;
    scanLogText(store, "");
    EXPECT_EQ(operatorItems(store), Items{"All"});
    EXPECT_EQ(yearItems(store), Items{"Year"});
    EXPECT_EQ(store.allQsoCount(), 0);
}

// The load shares its work out in pieces that start at a line: pieces of a few bytes cut
// every CR LF, long line and run of line ends somewhere, and must load what one piece does.
TEST(LogScanner, TinyPiecesLoadWhatOnePieceLoads) {
    std::vector<std::pair<std::string, std::string>> inputs;
    LogOptions small;
    small.records = 300;
    small.callsigns = 50;
    inputs.push_back({"generated", generateLogText(small)});
    small.seed = 7;
    small.lineSize = 700;
    inputs.push_back({"generated, long lines", generateLogText(small)});
    const std::string r1 = "<CALL:3>QA1<DXCC:3>291<OPERATOR:3>QB1<QSO_DATE:8:D>20240101<EOR>";
    const std::string r2 = "<CALL:3>QA2<DXCC:1>0<OPERATOR:3>QB2<EOR>";
    const std::string r3 = "<CALL:3>QA3<DXCC:2>51<QSO_DATE:8:D>20230101<EOR>";
    inputs.push_back({"no line ends", r1 + r2 + r3 + r1 + r3});
    inputs.push_back({"line ends only", "\r\n\r\r\n\n\n\r\r\r\n"});
    inputs.push_back({"every kind of line end",
                      r1 + "\r" + r2 + "\n" + r3 + "\r\n\r\n" + r1 + "\n\r" + r2 + "\r\r\n" + r3});
    inputs.push_back({"CR LF at every offset", r1 + "\r\n" + r2 + "x\r\n" + r3 + "xy\r\n" + r1});
    inputs.push_back({"one long line between short ones",
                      r1 + "\n" + std::string(5000, 'x') + r3 + "\n" + r2 + "\r"});
    inputs.push_back({"ends with a lone CR", r1 + "\r"});
    // More distinct operators and years than a piece searches in a line, met again out of
    // order, with lines between that carry the last one on.
    std::string many;
    for (int i = 0; i < 120; ++i) {
        const std::string op = "QB" + std::to_string((i * 7) % 41);
        many += "<CALL:3>QA" + std::to_string(i % 10) + "<DXCC:3>291<OPERATOR:" +
                std::to_string(op.size()) + ">" + op + "<QSO_DATE:8:D>" +
                std::to_string(1990 + (i * 11) % 37) + "0101<EOR>\n" + r3 + "\n" + r2 + "\n";
    }
    inputs.push_back({"many operators and years", many});
    inputs.push_back({"one byte", "\n"});
    inputs.push_back({"empty", ""});
    for (const auto& [name, text] : inputs) {
        LogStore whole;
        scanLogText(whole, text, text.size() + 1);
        for (const std::size_t piece : {1, 2, 3, 5, 16, 61, 1000}) {
            LogStore pieces;
            scanLogText(pieces, text, piece);
            EXPECT_EQ(compareStores(whole, pieces), "") << name << ", pieces of " << piece;
            EXPECT_EQ(checkStore(pieces, true), "") << name << ", pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace tallyrig
