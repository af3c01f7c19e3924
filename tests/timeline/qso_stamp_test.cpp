/*
 * Checks how a QSO's date and time are read out of one ADIF log line. adifField finds a field by
 * name and cuts its value by the stated length; readQsoStamp turns a line into a numeric date, a
 * time and a flag for seconds; dateText, timeText and key() turn that stamp into display text and
 * a sortable value. The first two tests run tables of lines and print the failing line, and the
 * last one compares stamps with each other.
 */
#include "timeline/qso_stamp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "store/qso_fields.h"

namespace tallyrig {
namespace {

// A stated length past the end of the line gives what is left (10 stated, W1AW read), and length 0
// gives a present but empty value, which is not the same as no field.
TEST(AdifFieldTest, ReadsByNameWithoutLetterCaseAndByLength) {
    struct Case {
        const char* line;
        const char* name;
        std::optional<std::string> value;
    } cases[] = {
        {"<CALL:4>W1AW<BAND:3>20m", "CALL", "W1AW"},
        {"<call:4>W1AW", "CALL", "W1AW"},
        {"<Call:4>W1AW", "call", "W1AW"},
        {"<QSO_DATE:8:D>20240309", "QSO_DATE", "20240309"},
        {"<QSO_DATE:8:d>20240309", "qso_date", "20240309"},
        // The stated length decides, not the next tag.
        {"<CALL:3>W1AW<BAND:3>20m", "CALL", "W1A"},
        {"<CALL:10>W1AW", "CALL", "W1AW"},
        {"<CALL:0><BAND:3>20m", "CALL", ""},
        // A longer name that starts the same is another field.
        {"<QSO_DATE_OFF:8>20240310<QSO_DATE:8>20240309", "QSO_DATE", "20240309"},
        // A tag inside a value is part of the value.
        {"<COMMENT:16>was <CALL:4>K1XX<CALL:4>W1AW", "CALL", "W1AW"},
        // The first of two fields of the same name.
        {"<BAND:3>20m<band:3>40m", "BAND", "20m"},
        // Not fields: no length, no closing bracket, no name.
        {"<CALL:>W1AW", "CALL", std::nullopt},
        {"<CALL:x>W1AW", "CALL", std::nullopt},
        {"<CALL:4", "CALL", std::nullopt},
        {"<BAND:3>20m", "CALL", std::nullopt},
        {"", "CALL", std::nullopt},
        {"<<CALL:4>W1AW", "CALL", "W1AW"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string_view> got = adifField(c.line, c.name);
        // This has to stop the test on a mismatch: the check below dereferences c.value, which is
        // empty for the rows that expect no field.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.line;
        if (got) {
            EXPECT_EQ(std::string(*got), *c.value) << c.line;
        }
    }
}

// Dates are held as the number YYYYMMDD and times as HHMMSS, so a four-digit 1305 becomes 130500
// with seconds false. A bad time only clears the time, while a bad date clears the time and the
// seconds flag too.
TEST(QsoStampTest, DateAndTimeAsWritten) {
    struct Case {
        const char* line;
        std::uint32_t date;
        std::uint32_t time;
        bool seconds;
    } cases[] = {
        {"<QSO_DATE:8:D>20230115<TIME_ON:4>1305", 20230115, 130500, false},
        {"<qso_date:8>20230115<time_on:6>130542", 20230115, 130542, true},
        {"<TIME_ON:6>235959<QSO_DATE:8>19991231", 19991231, 235959, true},
        // A missing or unusable time is 0000.
        {"<QSO_DATE:8>20230115", 20230115, 0, false},
        {"<QSO_DATE:8>20230115<TIME_ON:5>13054", 20230115, 0, false},
        {"<QSO_DATE:8>20230115<TIME_ON:4>2460", 20230115, 0, false},
        {"<QSO_DATE:8>20230115<TIME_ON:4>12h5", 20230115, 0, false},
        {"<QSO_DATE:8>20230115<TIME_ON:6>125960", 20230115, 0, false},
        {"<QSO_DATE:8>20230115<TIME_ON:6>12:5:0", 20230115, 0, false},
        {"<QSO_DATE:8>20230115<TIME_ON:4>1/05", 20230115, 0, false},
        {"<QSO_DATE:8>20230115<TIME_ON:6>000001", 20230115, 1, true},
        {"<QSO_DATE:8>19000101<TIME_ON:4>2359", 19000101, 235900, false},
        // The first TIME_ON decides, even when it is unusable.
        {"<QSO_DATE:8>20230115<TIME_ON:3>130<TIME_ON:4>1305", 20230115, 0, false},
        // No usable date: the whole stamp is empty.
        {"<TIME_ON:4>1305", 0, 0, false},
        {"<QSO_DATE:7>2023011<TIME_ON:4>1305", 0, 0, false},
        {"<QSO_DATE:8>2023-1-5<TIME_ON:4>1305", 0, 0, false},
        {"<QSO_DATE:8>20231301", 0, 0, false},
        {"<QSO_DATE:8>20230132", 0, 0, false},
        {"<QSO_DATE:8>20230100", 0, 0, false},
        {"<QSO_DATE:8>18991231", 0, 0, false},
        {"<QSO_DATE:8>2023/115", 0, 0, false},
        {"<QSO_DATE:8>2023\xb0" "115", 0, 0, false},
        {"<QSO_DATE:8>1x230115<QSO_DATE:8>20230115", 0, 0, false},
        {"<QSO_DATE:8>202301", 0, 0, false},  // the line ends first
        {"<QSO_DATE_OFF:8>20230115", 0, 0, false},
    };
    for (const Case& c : cases) {
        const QsoStamp s = readQsoStamp(c.line);
        EXPECT_EQ(s.date, c.date) << c.line;
        EXPECT_EQ(s.time, c.time) << c.line;
        EXPECT_EQ(s.seconds, c.seconds) << c.line;
        // An undated stamp is known by its date being 0, so a dated QSO at midnight still counts
        // as dated.
        EXPECT_EQ(s.dated(), c.date != 0) << c.line;
    }
}

TEST(QsoStampTest, TextsAndOrder) {
    // Four digits stand for second 00, so this stamp sorts one second before the next one.
    const QsoStamp early = readQsoStamp("<QSO_DATE:8>20240309<TIME_ON:4>0905");
    const QsoStamp late = readQsoStamp("<QSO_DATE:8>20240309<TIME_ON:6>090501");
    EXPECT_EQ(dateText(early), "2024-03-09");
    EXPECT_EQ(timeText(early), "09:05");
    EXPECT_EQ(timeText(late), "09:05:01");
    EXPECT_LT(early.key(), late.key());
    // The date outweighs the time in the key: the 10th with no time, held as 0, still comes after
    // 09:05:01 on the 9th.
    EXPECT_LT(late.key(), readQsoStamp("<QSO_DATE:8>20240310").key());
    EXPECT_EQ(dateText(QsoStamp{}), "");
}

}  // namespace
}  // namespace tallyrig
