#include "convert/line_log.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/convert_command.h"
#include "store/log_scanner.h"
#include "store/log_store.h"

namespace tallyrig {
namespace {

// The converted text after its header line.
std::string convertedRecords(const std::string& in) {
    std::string out;
    const ConvertResult r = convertAdiText(in, out);
    EXPECT_TRUE(r.ok()) << "[" << in << "] line " << r.line << ": " << r.problem;
    const std::string header = lineLogHeader();
    EXPECT_EQ(out.substr(0, header.size()), header);
    return out.substr(std::min(header.size(), out.size()));
}

struct Case {
    const char* what;
    std::string in;
    std::string out;  // records only, each line ending in CR LF
};

TEST(LineLogTest, WritesEveryRecordOnOneLineInTheFormTheProgramTests) {
    const Case cases[] = {
        {"lower-case names", "<call:4>QB1A<band:3>20m<eor>", "<CALL:4>QB1A<BAND:3>20m<EOR>\r\n"},
        {"record over several lines", "<CALL:4>QB1A\r\n<BAND:3>20m\r\n<EOR>\r\n",
         "<CALL:4>QB1A<BAND:3>20m<EOR>\r\n"},
        {"two records on a line", "<CALL:4>QB1A <EOR> <CALL:4>QB1B <EOR>\n",
         "<CALL:4>QB1A<EOR>\r\n<CALL:4>QB1B<EOR>\r\n"},
        {"UTF-8 length in bytes", "<NAME:5>Jos\xC3\xA9<CALL:1>A<EOR>",
         "<NAME:5>Jos\xC3\xA9<CALL:1>A<EOR>\r\n"},
        {"UTF-8 length in characters", "<NAME:4>Jos\xC3\xA9 <CALL:1>A<EOR>",
         "<NAME:5>Jos\xC3\xA9<CALL:1>A<EOR>\r\n"},
        {"no header", "<CALL:1>A<EOR>", "<CALL:1>A<EOR>\r\n"},
        {"header ended by lower-case eoh", "Exported\n<adif_ver:5>3.1.1\n<eoh>\n<call:1>A<eor>\n",
         "<CALL:1>A<EOR>\r\n"},
        {"header of fields only", "<ADIF_VER:5>3.1.4<EOH><CALL:1>A<EOR>", "<CALL:1>A<EOR>\r\n"},
        {"date without D", "<qso_date:8>20240315<EOR>", "<QSO_DATE:8:D>20240315<EOR>\r\n"},
        {"date with lower-case d", "<QSO_DATE:8:d>20240315<EOR>",
         "<QSO_DATE:8:D>20240315<EOR>\r\n"},
        {"other type indicators dropped",
         "<FREQ:6:N>14.074<APP_X_DATE:8:D>20240315<QSO_DATE_OFF:8:D>20240316<EOR>",
         "<FREQ:6>14.074<APP_X_DATE:8>20240315<QSO_DATE_OFF:8>20240316<EOR>\r\n"},
        {"band units lower-case",
         "<BAND:3>20M<BAND:4>70CM<BAND:5>1.25M<BAND:3>6MM<BAND:5>SubMM<EOR>",
         "<BAND:3>20m<BAND:4>70cm<BAND:5>1.25m<BAND:3>6mm<BAND:5>submm<EOR>\r\n"},
        {"band SAT and unknown values as written", "<BAND:3>SAT<BAND:3>sat<BAND:4>20 M<EOR>",
         "<BAND:3>SAT<BAND:3>sat<BAND:4>20 M<EOR>\r\n"},
        {"mode, submode, propagation, continent upper-case",
         "<mode:2>cw<submode:3>ft4<prop_mode:3>sat<cont:2>eu<EOR>",
         "<MODE:2>CW<SUBMODE:3>FT4<PROP_MODE:3>SAT<CONT:2>EU<EOR>\r\n"},
        {"QSL flags",
         "<qsl_sent:1>y<qsl_rcvd:1>n<lotw_qsl_sent:1>r<lotw_qsl_rcvd:1>y<eqsl_qsl_sent:1>y"
         "<EQSL_QSL_RCVD:1>y<EOR>",
         "<QSL_SENT:1>Y<QSL_RCVD:1>N<LOTW_QSL_SENT:1>R<LOTW_QSL_RCVD:1>Y<eQSL_QSL_SENT:1>Y"
         "<eQSL_QSL_RCVD:1>Y<EOR>\r\n"},
        {"other values byte for byte",
         "<name:4>john<gridsquare:6>FN31pr<qsl_sent_via:1>e<comment:9>a<b>c \xC3\xA9t<EOR>",
         "<NAME:4>john<GRIDSQUARE:6>FN31pr<QSL_SENT_VIA:1>e<COMMENT:9>a<b>c \xC3\xA9t<EOR>\r\n"},
        {"line breaks become blanks", "<COMMENT:11>ab\r\ncd\nef\rg<EOR>",
         "<COMMENT:10>ab cd ef g<EOR>\r\n"},
        {"empty value", "<RST_RCVD:0><CALL:1>A<EOR>", "<RST_RCVD:0><CALL:1>A<EOR>\r\n"},
        {"name with a blank", "<Seq (S):3>001<EOR>", "<SEQ (S):3>001<EOR>\r\n"},
        {"remarks and marks outside fields", "r<EOH><CALL:1>A // QB1A\n<EOR>\n<APP_LoTW_EOF>\n",
         "<CALL:1>A<EOR>\r\n"},
        {"empty records dropped", "<EOR><CALL:1>A<EOR><EOR>", "<CALL:1>A<EOR>\r\n"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(convertedRecords(c.in), c.out) << c.what;
}

TEST(LineLogTest, HeaderLineCarriesTheProgramAndEndsTheHeader) {
    const std::string h = lineLogHeader();
    EXPECT_EQ(h.find("<ADIF_VER:5>3.1.4<PROGRAMID:16>tallyrig-convert<PROGRAMVERSION:"),
              h.find('<'));
    EXPECT_NE(h.front(), '<');  // text first, so that readers see a header
    EXPECT_EQ(h.substr(h.size() - 7), "<EOH>\r\n");
    EXPECT_EQ(h.find('\n'), h.size() - 1);
}

TEST(LineLogTest, CountsRecordsAndLineBreaks) {
    std::string out;
    const ConvertResult r = convertAdiText("<EOR><COMMENT:4>a\r\nb<EOR><COMMENT:3>a\n\n<EOR>", out);
    ASSERT_TRUE(r.ok()) << r.problem;
    EXPECT_EQ(r.stats.records, 2);
    EXPECT_EQ(r.stats.lineBreaks, 3);
    EXPECT_EQ(r.emptyRecords, 1);
}

const std::string kMixedLog =
    "Log of QA1ABC\r\n<adif_ver:5>3.0.5\r\n<eoh>\r\n"
    "<call:4>QB1A <qso_date:8>20230101 <band:3>20M <mode:2>cw <cont:2>eu <dxcc:3>291\r\n"
    "<operator:6>QA1ABC <qsl_rcvd:1>y <eqsl_qsl_rcvd:1>Y <lotw_qsl_rcvd:1>y\r\n"
    "<comment:13>first\r\nsecond\r\n<eor>\r\n"
    "<CALL:4>QB1B<QSO_DATE:8:D>20240105<BAND:4>160M<MODE:3>ssb<DXCC:2>93<OPERATOR:6>QA1XYZ"
    "<NAME:4>Jos\xC3\xA9<EOR><CALL:4>QB1C<QSO_DATE:8>20240106<BAND:3>sat<PROP_MODE:3>sat"
    "<DXCC:1>0<EOR>\r\n";

TEST(LineLogTest, ConvertingAConvertedLogChangesNothing) {
    std::string once;
    ASSERT_TRUE(convertAdiText(kMixedLog, once).ok());
    std::string twice;
    const ConvertResult r = convertAdiText(once, twice);
    ASSERT_TRUE(r.ok()) << r.problem;
    EXPECT_EQ(twice, once);
    EXPECT_EQ(r.stats.lineBreaks, 0);
    EXPECT_FALSE(r.lengthsInCharacters);
}

TEST(LineLogTest, ConvertedLogLoadsWithTheLiteralsTheProgramTests) {
    std::string out;
    ASSERT_TRUE(convertAdiText(kMixedLog, out).ok());
    LogStore store;
    scanLogText(store, out);
    ASSERT_EQ(store.allQsoCount(), 2);
    EXPECT_EQ(store.unknownQsoCount, 1);
    EXPECT_EQ(store.currentQsoCount(), 1);  // 093 is a deleted entity

    const Record& first = store.allQso[0];
    for (Lit lit : {Lit::Call, Lit::QsoDate, Lit::Band20m, Lit::ModeCw, Lit::ContEu, Lit::Dxcc291,
                    Lit::Operator, Lit::QslRcvd, Lit::EqslRcvd, Lit::LotwRcvd}) {
        EXPECT_TRUE(first.has(lit)) << literalText(lit) << " in " << first.text();
    }
    EXPECT_EQ(first.operatorValue(), "QA1ABC");
    const Record& second = store.allQso[1];
    EXPECT_TRUE(second.has(Lit::Band160m)) << second.text();
    EXPECT_TRUE(second.has(Lit::ModeSsb)) << second.text();
    EXPECT_NE(store.unknownQsoText.find("<PROP_MODE:3>SAT"), std::string::npos);

    // The header line leaves entry 0 empty, so the first record's operator and year are offered.
    EXPECT_EQ(operatorItems(store), (std::vector<std::string>{"All", "QA1ABC", "QA1XYZ"}));
    EXPECT_EQ(yearItems(store), (std::vector<std::string>{"Year", "2023", "2024"}));
}

}  // namespace
}  // namespace tallyrig
