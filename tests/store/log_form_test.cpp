/*
 * Checks checkLogForm, which looks at the start of a log's text and tells whether its records
 * stand in the expected form: one record a line, names in capitals, typed dates. A text that fails
 * gives a status, a reason for the user and, where one can be named, a line. The table pairs small
 * texts with all three; the later tests cover faults far into a log, very long lines and cut-off
 * input.
 */
#include "store/log_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyrig {
namespace {

const std::string kHeader = "Export of a test log <ADIF_VER:5>3.1.4 <EOH>\r\n";
const std::string kRecord =
    "<CALL:4>QA1A <QSO_DATE:8:D>20240101 <BAND:3>20m <MODE:2>CW <DXCC:3>291 <EOR>\r\n";

std::string records(int n, const std::string& line = kRecord) {
    std::string out;
    for (int i = 0; i < n; ++i) out += line;
    return out;
}

struct FormCase {
    const char* name;
    // A std::string, since the UTF-16 and UTF-32 cases hold zero bytes; they are built with an
    // explicit length, as a plain literal would end at its first zero.
    std::string text;
    FormStatus status;
    const char* inReason;  // a part of the reason the user reads
    // Counted from 1; 0 where no line is named, as for a missing CALL or a wrong encoding.
    std::size_t line;
};

TEST(LogFormTest, TellsEachReason) {
    const std::vector<FormCase> cases = {
        {"in the form", kHeader + records(3), FormStatus::InForm, "", 0},
        {"no header, no <EOR>", "<CALL:4>QA1A<DXCC:3>291\n<CALL:4>QA1B<DXCC:3>291\n",
         FormStatus::InForm, "", 0},
        {"CR only", "h<EOH>\r<CALL:4>QA1A<QSO_DATE:8:D>20240101<EOR>\r<CALL:4>QA1B<EOR>\r",
         FormStatus::InForm, "", 0},
        {"empty", "", FormStatus::InForm, "", 0},
        {"header only", kHeader, FormStatus::InForm, "", 0},
        {"blank lines between records", kHeader + records(2, kRecord + "\r\n"),
         FormStatus::InForm, "", 0},
        {"text with a < in the header", "By A <a@b.c>\n<EOH>\n" + records(2), FormStatus::InForm, "", 0},
        {"a few untyped dates among typed ones",
         kHeader + records(3) + "<CALL:4>QA1B <QSO_DATE:8>20240101 <BAND:3>20M <EOR>\r\n",
         FormStatus::InForm, "", 0},
        {"EQSL in capitals, as the counters leave it",
         kHeader + "<CALL:4>QA1A <QSO_DATE:8:D>20240101 <EQSL_QSL_RCVD:1>Y <EOR>\r\n",
         FormStatus::InForm, "", 0},
        {"lower-case names", "WSJT-X ADIF Export<eoh>\n<call:4>QA1A <qso_date:8>20240101 <eor>\n",
         FormStatus::NamesNotUpperCase, "<call:4> where Tallyrig reads <CALL:4>", 2},
        {"mixed-case names", kHeader + "<Call:4>QA1A <QSO_Date:8:D>20240101 <EOR>\r\n",
         FormStatus::NamesNotUpperCase, "<Call:4>", 2},
        {"one field a line", kHeader + "<CALL:4>QA1A\r\n<QSO_DATE:8:D>20240101\r\n<EOR>\r\n",
         FormStatus::RecordOverLines, "spread over several lines", 4},
        {"a line break inside a value",
         kHeader + "<CALL:4>QA1A <NOTES:3>a\nb <EOR>\r\n" + records(1),
         FormStatus::RecordOverLines, "spread over several lines", 2},
        {"two records on a line", kHeader + "<CALL:4>QA1A <EOR><CALL:4>QA1B <EOR>\r\n",
         FormStatus::SeveralRecordsOnALine, "several records on a line", 2},
        {"records but no <CALL:", kHeader + "<QSO_DATE:8:D>20240101 <BAND:3>20m <EOR>\r\n",
         FormStatus::NoCallField, "<CALL:", 0},
        {"dates without their type",
         kHeader + records(3, "<CALL:4>QA1A <QSO_DATE:8>20240101 <BAND:3>20m <EOR>\r\n"),
         FormStatus::DatesWithoutType, "<QSO_DATE:8>, not <QSO_DATE:8:D>", 2},
        {"bands in capitals",
         kHeader + records(3, "<CALL:4>QA1A <QSO_DATE:8:D>20240101 <BAND:3>20M <EOR>\r\n"),
         FormStatus::BandsInCapitals, "<BAND:3>20M", 2},
        {"UTF-16 with its mark", std::string("\xff\xfe<\0C\0", 6), FormStatus::Utf16, "UTF-16", 0},
        {"UTF-16 without a mark", std::string("<\0C\0A\0L\0", 8), FormStatus::Utf16, "UTF-16LE", 0},
        {"UTF-16 big-endian without a mark", std::string("\0<\0C\0A\0L", 8), FormStatus::Utf16,
         "UTF-16BE", 0},
        {"UTF-32", std::string("\xff\xfe\0\0<\0\0\0", 8), FormStatus::Utf32, "UTF-32", 0},
        // A line end inside what looks like a tag makes it no tag: lines stay counted.
        {"a line end in a type", kHeader + "<CALL:4>QA1A<QSO_DATE:8:D\n>20230101<EOR>\r\n" + records(1),
         FormStatus::RecordOverLines, "spread", 3},
        {"a band value with a control byte",
         kHeader + records(3, "<CALL:4>QA1A <QSO_DATE:8:D>20240101 <BAND:4>20M\x01 <EOR>\r\n"),
         FormStatus::BandsInCapitals, "<BAND:4>20M ", 2},
        // The fields before <EOH> are the header's, whatever their form.
        {"a header one field a line", "<adif_ver:5>3.1.4\n<programid:3>abc\n<EOH>\n" + records(2),
         FormStatus::InForm, "", 0},
    };
    for (const FormCase& c : cases) {
        const LogForm form = checkLogForm(c.text);
        EXPECT_EQ(form.status, c.status) << c.name << ": " << form.reason;
        // An empty inReason is found in any string, so for texts in the form the check that counts
        // is the one for an empty reason below.
        EXPECT_NE(form.reason.find(c.inReason), std::string::npos) << c.name << ": " << form.reason;
        if (c.status != FormStatus::InForm) {
            EXPECT_EQ(form.line, c.line) << c.name;
            EXPECT_EQ(form.reason.find('\n'), std::string::npos) << c.name;
        } else {
            EXPECT_TRUE(form.reason.empty()) << c.name;
        }
    }
}

TEST(LogFormTest, ReadsOnlyTheStartOfABigLog) {
    // A fault past the records looked at is not seen: the start has decided.
    const std::string late = "<CALL:4>QA1A\r\n<EOR>\r\n";
    EXPECT_TRUE(checkLogForm(kHeader + records(kFormRecords) + late).ok());
    // The same two-line record after only ten good ones is within the part that is read.
    EXPECT_EQ(checkLogForm(kHeader + records(10) + late).status, FormStatus::RecordOverLines);
}

TEST(LogFormTest, VeryLongLine) {
    // The stated length, 50 << 20 or 52,428,800, is exactly that of the value added next, so the
    // record is well formed and only its size is unusual.
    std::string text = kHeader + "<CALL:4>QA1A <COMMENT:" + std::to_string(50 << 20) + ">";
    text += std::string(50 << 20, 'x');
    text += " <EOR>\r\n" + records(2);
    EXPECT_EQ(checkLogForm(text).status, FormStatus::InForm);
    // Nor does a line of 50 MB without a single tag decide anything.
    EXPECT_EQ(checkLogForm(std::string(50 << 20, '<')).status, FormStatus::InForm);
}

TEST(LogFormTest, CutTagsAndLengthsPastTheEndAreNoFault) {
    const std::string full = kHeader + records(2);
    for (std::size_t n = 0; n <= full.size(); ++n) {
        const LogForm form = checkLogForm(std::string_view(full).substr(0, n));
        // A cut inside <EOH> leaves the ADIF_VER field without a header end or a CALL, so
        // NoCallField is accepted as well.
        EXPECT_TRUE(form.ok() || form.status == FormStatus::NoCallField) << n << ": " << form.reason;
    }
    EXPECT_TRUE(checkLogForm(kHeader + "<CALL:99999999999999>QA").ok());
}

}  // namespace
}  // namespace tallyrig
