/*
 * Checks the path from a log line to an exported QSO list. The field readers take a record's text
 * apart and must agree with each other. QsoCollector hears takes of tally, record and value;
 * finish() turns them into a list in record order, and join() does so for collectors that each
 * heard a part. The list holds record indexes and not text, so writing it as ADIF needs the
 * LogStore it was made from.
 */
#include "store/qso_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/atomic_file.h"
#include "store/log_scanner.h"
#include "store/qso_adif.h"
#include "store/qso_fields.h"
#include "tests/scoped_dir.h"

namespace tallyrig {
namespace {

TEST(QsoFieldsTest, ReadsEachShownFieldByItsStatedLength) {
    // Some names are in lower or mixed case, and <EQSL_QSL_RCVD:0> is present with an empty value,
    // which must read as an empty field and not as an absent one.
    const std::string line =
        "<call:5>K1ABC<QSO_DATE:8:D>20240102 <Time_On:4>1234<BAND:3>20m<MODE:4>MFSK"
        "<SUBMODE:3>FT4<DXCC:3>291<CONT:2>NA<CQZ:1>5<QSL_SENT:1>Y<QSL_RCVD:1>N"
        "<LOTW_QSL_SENT:1>Y<LOTW_QSL_RCVD:1>Y<eQSL_QSL_SENT:1>Q<EQSL_QSL_RCVD:0>"
        "<OPERATOR:4>K1XY<EOR>";
    const QsoFields f = readQsoFields(line);
    const std::vector<std::pair<QsoColumn, std::string>> cases = {
        {QsoColumn::Call, "K1ABC"},    {QsoColumn::Date, "20240102"}, {QsoColumn::Time, "1234"},
        {QsoColumn::Band, "20m"},      {QsoColumn::Mode, "MFSK"},     {QsoColumn::Submode, "FT4"},
        {QsoColumn::Dxcc, "291"},      {QsoColumn::Cont, "NA"},       {QsoColumn::Cqz, "5"},
        {QsoColumn::QslSent, "Y"},     {QsoColumn::QslRcvd, "N"},     {QsoColumn::LotwSent, "Y"},
        {QsoColumn::LotwRcvd, "Y"},    {QsoColumn::EqslSent, "Q"},    {QsoColumn::EqslRcvd, ""},
        {QsoColumn::Operator, "K1XY"},
    };
    // A column added without a case here fails at this line.
    ASSERT_EQ(cases.size(), kQsoColumnCount);
    for (const auto& [column, want] : cases) {
        ASSERT_TRUE(f[column].has_value()) << qsoFieldName(column);
        EXPECT_EQ(*f[column], want) << qsoFieldName(column);
    }
    EXPECT_EQ(modeText(f), "MFSK FT4");
}

TEST(QsoFieldsTest, OddLinesGiveWhatIsThereAndNoMore) {
    struct Case {
        const char* line;
        const char* field;
        std::optional<std::string> want;
    };
    // A length past the line's end is cut to what is there, as with <CALL:9>, but the length of
    // twenty digits gives no field at all. In the COMMENT case the nine bytes of the value are
    // <CALL:3>X, so the search goes on behind the X and finds K1A.
    const std::vector<Case> cases = {
        {"<CALL:3>K1A", "CALL", "K1A"},
        {"<CALL:9>K1A", "CALL", "K1A"},                      // cut at the line's end
        {"<COMMENT:9><CALL:3>X<CALL:3>K1A", "CALL", "K1A"},  // a tag inside a value is text
        {"<CALL>K1A<CALL:3>K2B", "CALL", "K2B"},             // a tag without length is skipped
        {"<CALL:x>K1A", "CALL", std::nullopt},
        {"<CALL:3:S>K1A", "CALL", "K1A"},
        {"<CALL:3>K1A<CALL:3>K2B", "CALL", "K1A"},  // the first one wins
        {"<MY_CALL:3>K1A", "CALL", std::nullopt},
        {"<:3>K1A<", "CALL", std::nullopt},
        {"", "CALL", std::nullopt},
        {"<CALL:99999999999999999999>K1A", "CALL", std::nullopt},
        {"<CALL:2>\xff\xfe", "CALL", "\xff\xfe"},  // bytes kept as they are
    };
    for (const Case& c : cases) {
        // Both readers are put to the same line, so a change to the tag rules in one of them alone
        // shows up here.
        EXPECT_EQ(adifField(c.line, c.field), c.want) << c.line;
        EXPECT_EQ(readQsoFields(c.line)[QsoColumn::Call], c.want) << c.line;
    }
}

/// The same field of the same line: both absent, or the same bytes of it.
bool sameField(const std::optional<std::string_view>& a, const std::optional<std::string_view>& b) {
    // The addresses are compared, not just the characters, since an equal value from another tag
    // in the line would otherwise pass.
    return a.has_value() == b.has_value() &&
           (!a || (a->data() == b->data() && a->size() == b->size()));
}

TEST(QsoFieldsTest, DateAndTimeAloneAreTheFieldsEveryReaderFinds) {
    struct Case {
        std::string line;
        std::optional<std::string> date;
        std::optional<std::string> time;
    };
    const std::optional<std::string> none;
    // Setting bit 0x20 to fold case also turns '_' (0x5F) into 0x7F and 0x1A into ':' (0x3A), so a
    // reader that does only this would take the names with \x7F and \x1A for real ones.
    // <COMMENT:21> covers the x, the 12 bytes of the date's tag and its 8 digits, so only the time
    // is left; <COMMENT:3> ends inside the tag, which is then no tag either.
    const std::vector<Case> cases = {
        {"<CALL:4>W1AW <QSO_DATE:8:D>20240309 <TIME_ON:4>1305 <EOR>", "20240309", "1305"},
        {"<TIME_ON:6>130542<qso_date:8>20240309", "20240309", "130542"},
        {"<Qso_Date:8>20240309<tIME_oN:5>13054", "20240309", "13054"},
        // Names one byte off, by case folding that would also fold '_' and ':'.
        {"<QSO\x7F" "DATE:8>20240309<TIME\x7FON:4>1305", none, none},
        {"<QSO_DATE\x1A" "8>20240309<TIME_ON\x1A" "4>1305", none, none},
        {"<QSO_DAT:7>2024030<QSO_DATES:8>20240309<TIME_O:4>1305<XTIME_ON:4>1305", none, none},
        {"<QSO_DATE_OFF:8>20240310<TIME_ON_X:4>1306<QSO_DATE:8>20240309", "20240309", none},
        // A tag inside a value is text of the value.
        {"<COMMENT:21>x<QSO_DATE:8>20000101<TIME_ON:4>0000", none, "0000"},
        {"<COMMENT:3>x<QSO_DATE:8>20000101<TIME_ON:4>0000", none, "0000"},
        {"<COMMENT:1>x<QSO_DATE:8>20000101<TIME_ON:4>0000", "20000101", "0000"},
        // Malformed tags are read past a byte at a time.
        {"<QSO_DATE:x>20000101<QSO_DATE:>20000102<QSO_DATE:8>20240309", "20240309", none},
        {"<QSO_DATE:8 20000101<QSO_DATE:8>20240309", "20240309", none},
        {"<<QSO_DATE:8>20240309<TIME_ON<TIME_ON:4>1305", "20240309", "1305"},
        {"<QSO_DATE:8:D<TIME_ON:4:T>1305<:8>20240309", none, "1305"},
        {"<QSO_DATE:00000000008>20240309<TIME_ON:000000000004>1305", "20240309", none},
        // Cut off at the line's end.
        {"<QSO_DATE:8>2024", "2024", none},
        {"<QSO_DATE:8>20240309<TIME_ON:4>", "20240309", ""},
        {"<QSO_DATE:8>20240309<TIME_ON:4", "20240309", none},
        {"<QSO_DATE:8>20240309<TIME_ON:", "20240309", none},
        {"<QSO_DATE:8>20240309<TIME_ON", "20240309", none},
        // The first of each name wins.
        {"<QSO_DATE:8>20240309<qso_date:8>20250101<TIME_ON:4>1305<TIME_ON:4>1306", "20240309",
         "1305"},
        // Far apart, over blanks, text and line ends.
        {"<CALL:4>W1AW" + std::string(70, ' ') + "x\r\n\t<QSO_DATE:8>20240309" +
             std::string(300, 'x') + "<TIME_ON:4>1305",
         "20240309", "1305"},
        {"", none, none},
        {"no tags at all", none, none},
    };
    for (const Case& c : cases) {
        const DateAndTimeFields got = readDateAndTimeFields(c.line);
        EXPECT_EQ(got.date, c.date) << c.line;
        EXPECT_EQ(got.time, c.time) << c.line;
        const QsoFields all = readQsoFields(c.line);
        EXPECT_TRUE(sameField(got.date, all[QsoColumn::Date])) << c.line;
        EXPECT_TRUE(sameField(got.time, all[QsoColumn::Time])) << c.line;
        // Asking for two columns must not change where a tag is taken to start: fields not asked
        // for, such as COMMENT, still have to be skipped by their length.
        const QsoFields two = readQsoFields(c.line, {QsoColumn::Date, QsoColumn::Time});
        EXPECT_TRUE(sameField(got.date, two[QsoColumn::Date])) << c.line;
        EXPECT_TRUE(sameField(got.time, two[QsoColumn::Time])) << c.line;
        EXPECT_TRUE(sameField(got.time, adifField(c.line, "time_on"))) << c.line;
    }
}

TEST(QsoCollectorTest, KeepsTheCellsTalliesInRecordOrderOnce) {
    // A total counts a record once for each of its tallies that takes it, and so lists it;
    // a tally hearing a record again (a second pass) adds nothing.
    QsoCollector qsos(QsoListKind::Qsos, std::vector<std::size_t>{2, 5});
    // Tallies 3 and 7 are not among the collector's, so their takes drop out. Tally 2 keeps
    // records 1 and 4, tally 5 keeps 0 and 1, and the last take repeats record 1 for tally 2; that
    // leaves 0, 1, 1, 4.
    for (const auto& [tally, record] : std::vector<std::pair<std::size_t, std::uint32_t>>{
             {2, 1}, {3, 2}, {5, 0}, {5, 1}, {2, 4}, {7, 9}, {2, 1}}) {
        qsos.take(tally, record, "");
    }
    const QsoList list = qsos.finish();
    EXPECT_EQ(list.records, (std::vector<std::uint32_t>{0, 1, 1, 4}));
    EXPECT_EQ(list.count(), 4u);
    EXPECT_TRUE(list.valueOf.empty());

    // A second pass over the same records adds nothing; each value of a record is kept.
    QsoCollector distinct(QsoListKind::Distinct, 0);
    for (int pass = 0; pass < 2; ++pass) {
        distinct.take(0, 3, "291");
        distinct.take(0, 4, "230");
        distinct.take(0, 4, "291");
        distinct.take(0, 6, "291");
    }
    const QsoList d = distinct.finish();
    EXPECT_EQ(d.records, (std::vector<std::uint32_t>{3, 4, 4, 6}));
    // Record 4 is listed twice, once for each value, while the count is that of the different
    // values, 291 and 230.
    EXPECT_EQ(d.count(), 2u);
    EXPECT_EQ(d.value(0), "291");
    EXPECT_EQ(d.value(2), "230");

    // Tallies that count apart: one entity on two bands is two values.
    QsoCollector apart(QsoListKind::Distinct, std::vector<std::size_t>{7, 8});
    // The names go by position in the list of tallies: 7 is 20m and 8 is 40m. The take for tally 8
    // comes first, so "40m 291" is the first value.
    apart.nameValuesByTally({"20m", "40m"});
    apart.take(8, 1, "291");
    apart.take(7, 2, "291");
    apart.take(8, 3, "291");
    const QsoList a = apart.finish();
    EXPECT_EQ(a.values, (std::vector<std::string>{"40m 291", "20m 291"}));
    EXPECT_EQ(a.count(), 2u);

    QsoCollector one(QsoListKind::Distinct, 0);
    one.keepOnlyValue("291");
    for (std::uint32_t r = 0; r < 4; ++r) one.take(0, r, r % 2 ? "291" : "230");
    EXPECT_EQ(one.finish().records, (std::vector<std::uint32_t>{1, 3}));
}

TEST(QsoCollectorTest, JoinedPartsListWhatOneCollectorHeard) {
    struct Take {
        std::size_t tally;
        std::uint32_t record;
        const char* value;
    };
    struct Case {
        const char* what;
        QsoListKind kind;
        std::vector<std::size_t> tallies;
        std::vector<std::string> names;  // empty: values alone
        const char* only;                // nullptr: every value
        std::vector<Take> takes;
    };
    // Short values (digits, two capitals) and others, repeated within and across parts.
    const std::vector<Take> mixed = {
        {0, 1, "291"}, {1, 1, "291"}, {0, 2, "NA-001"}, {1, 3, "1"},      {0, 3, "01"},
        {0, 4, "EU"},  {1, 4, "291"}, {0, 5, "eu"},     {1, 6, "NA-001"}, {0, 7, "230"}};
    std::vector<Take> twoPasses = mixed;
    twoPasses.insert(twoPasses.end(), mixed.begin(), mixed.end());
    // Each pass in record order: only the join sees that the second goes back.
    const std::vector<Take> rising = {{0, 2, "291"}, {0, 5, "230"}, {0, 8, "291"}};
    std::vector<Take> risingTwice = rising;
    risingTwice.insert(risingTwice.end(), rising.begin(), rising.end());
    const std::vector<Case> cases = {
        {"qsos of two tallies", QsoListKind::Qsos, {0, 1}, {}, nullptr, mixed},
        {"qsos heard twice", QsoListKind::Qsos, {0, 1}, {}, nullptr, twoPasses},
        {"distinct values", QsoListKind::Distinct, {0, 1}, {}, nullptr, mixed},
        {"distinct, heard twice", QsoListKind::Distinct, {1, 0}, {}, nullptr, twoPasses},
        {"values by tally", QsoListKind::Distinct, {0, 1}, {"20m", "40m"}, nullptr, twoPasses},
        {"one value", QsoListKind::Distinct, {0, 1}, {}, "291", twoPasses},
        {"qsos of two rising passes", QsoListKind::Qsos, {0}, {}, nullptr, risingTwice},
        {"values of two rising passes", QsoListKind::Distinct, {0}, {}, nullptr, risingTwice},
    };
    auto fresh = [](const Case& c) {
        QsoCollector collector(c.kind, c.tallies);
        if (!c.names.empty()) collector.nameValuesByTally(c.names);
        if (c.only != nullptr) collector.keepOnlyValue(c.only);
        return collector;
    };
    for (const Case& c : cases) {
        QsoCollector whole = fresh(c);
        for (const Take& t : c.takes) whole.take(t.tally, t.record, t.value);
        const QsoList expected = whole.finish();
        // Cut into three parts at every pair of places, empty parts among them.
        for (std::size_t cut1 = 0; cut1 <= c.takes.size(); ++cut1) {
            // Starting at cut1 keeps the parts in order and lets the middle one be empty. The 20
            // takes of two mixed passes give 231 pairs of cuts.
            for (std::size_t cut2 = cut1; cut2 <= c.takes.size(); ++cut2) {
                // The parts are copies of one collector that is set up but has heard nothing, so
                // each has the names and the single value of the case.
                std::vector<QsoCollector> parts(3, fresh(c));
                for (std::size_t i = 0; i < c.takes.size(); ++i) {
                    const Take& t = c.takes[i];
                    parts[i < cut1 ? 0 : i < cut2 ? 1 : 2].take(t.tally, t.record, t.value);
                }
                const QsoList joined = QsoCollector::join(std::move(parts));
                const std::string what = std::string(c.what) + ", cut at " + std::to_string(cut1) +
                                         ", " + std::to_string(cut2);
                EXPECT_EQ(joined.kind, expected.kind) << what;
                EXPECT_EQ(joined.records, expected.records) << what;
                EXPECT_EQ(joined.valueOf, expected.valueOf) << what;
                // The order counts here: the join has to put the values in the order the single
                // collector did, not just find the same ones.
                EXPECT_EQ(joined.values, expected.values) << what;
            }
        }
    }
}

TEST(QsoStoreTest, EveryQsoKnowsItsLineWhateverEndsTheLines) {
    LogStore store;
    // A header, CR LF, a line without CALL, LF, CR, an unknown entity, a blank line, CR LF.
    scanLogText(store,
                "head<EOH>\r\n<CALL:1>A<DXCC:3>291\r\n<BAND:3>20m\n<CALL:1>B<DXCC:1>1\r"
                "<CALL:1>C\n\n<CALL:1>D<DXCC:3>230\r\n<CALL:1>E<DXCC:3>230",
                7);
    EXPECT_EQ(store.allQsoLine.toVector(), (std::vector<std::uint32_t>{2, 4, 7, 8}));
    store.discardLog();
    EXPECT_TRUE(store.allQsoLine.empty());
}

// Gives each ADIF test a store of three records, a list and a folder of its own. The list holds
// indexes into m_store, so the store must stay as scanned while the list is in use.
class QsoAdifTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The byte \xff is not valid UTF-8, and the three records end in LF, in CR and at the end
        // of the text; the export has to keep the byte and make the line ends alike.
        scanLogText(m_store,
                    "h<EOH>\r\n<CALL:1>A<DXCC:3>291 \xff\n<CALL:1>B<DXCC:3>230\r"
                    "<CALL:1>C<DXCC:3>291<BAND:3>20m");
        m_list.records = {0, 2};
    }
    LogStore m_store;
    QsoList m_list;
    testing::ScopedDir m_dir;
};

TEST_F(QsoAdifTest, WritesTheHeaderThenTheRecordsOwnLines) {
    const std::string caption = "291 <CALL:3>X\r\nstates \xc2\xb7 20m";
    const std::string header = qsoListAdifHeader(caption);
    // A tag from the caption left in the header could be read as a field, so the text <CALL: must
    // not survive.
    EXPECT_EQ(header.find("<CALL:"), std::string::npos);
    // The first line break is the CR LF that ends the header, so the break inside the caption is
    // gone and the header is one line.
    EXPECT_EQ(header.find_first_of("\r\n"), header.size() - 2);
    EXPECT_NE(header.find("Tallyrig"), std::string::npos);
    EXPECT_NE(header.find("states \xc2\xb7 20m"), std::string::npos);  // UTF-8 kept
    // Each record keeps its own bytes, \xff included, but ends in CR LF whatever ended it in the
    // log.
    EXPECT_EQ(qsoListAdif(m_store, m_list, caption),
              header + "<CALL:1>A<DXCC:3>291 \xff\r\n<CALL:1>C<DXCC:3>291<BAND:3>20m\r\n");

    const std::string path = m_dir.file("list.adi");
    ASSERT_EQ(saveQsoListAdif(path, m_store, m_list, caption).code(), StatusCode::Ok);
    LogStore back;
    ASSERT_TRUE(loadLog(back, path).ok());
    EXPECT_EQ(back.allQsoCount(), 2);
    EXPECT_EQ(back.allQso[1].text(), m_store.allQso[2].text());
    EXPECT_EQ(back.allQsoLine.toVector(), (std::vector<std::uint32_t>{2, 3}));
}

TEST_F(QsoAdifTest, AFolderThatCannotBeWrittenChangesNothing) {
    // A "folder" that is a file refuses root as well as anyone else.
    const std::string blocker = m_dir.file("notes.txt");
    ASSERT_EQ(writeFileAtomically(blocker, "old").code(), StatusCode::Ok);
    const Status r = saveQsoListAdif(blocker + "/list.adi", m_store, m_list, "20m");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find("list.adi"), std::string::npos) << r.message();
    std::string text;
    ASSERT_TRUE(readWholeFile(blocker, text).ok());
    EXPECT_EQ(text, "old");
    // Nothing else may be left in the folder, such as a partly written temporary file.
    EXPECT_EQ(m_dir.names(), std::vector<std::string>{"notes.txt"});
}

}  // namespace
}  // namespace tallyrig
