// The strict JSON reading the tests and fuzzers judge the report by.
#include "tests/support/json_read.h"

#include <gtest/gtest.h>

#include <string>

#include "report/json_value.h"

namespace tallyrig {
namespace {

// The report's tests lean on these refusals: a raw byte that is not UTF-8, or a key
// written twice, must fail the reading rather than pass unseen.
TEST(JsonRead, RefusesWhatTheReportMustNeverWrite) {
    const std::string bad[] = {
        "",
        "[1,]",
        "{\"a\":1,}",
        "[1] 2",
        "01",
        "// c\n1",
        "\"\\ud800\"",
        "\"\\ud800\\u0041\"",
        std::string("\"\x01\""),
        "\"\xff\"",
        "\"\xc0\x80\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xe2\x82\"",
        "{\"a\":1,\"a\":2}",
        "{\"a\":{\"b\":[{\"c\":1,\"c\":1}]}}",
    };
    for (const std::string& text : bad) {
        std::string error;
        EXPECT_TRUE(readJsonStrict(text, error).is_discarded()) << "accepted: " << text;
        EXPECT_NE(error, "") << text;
    }
}

TEST(JsonRead, AcceptsDocumentsAndDecodesStrings) {
    std::string error;
    const nlohmann::json doc = readJsonStrict(
        "{\"k\": \"\\u00e9\\ud83d\\ude00\\n\\/\\\\\xc3\xa9\", \"a\": {\"k\": [{\"k\": 1}]}}",
        error);
    ASSERT_FALSE(doc.is_discarded()) << error;
    EXPECT_EQ(doc["k"], "\xc3\xa9\xf0\x9f\x98\x80\n/\\\xc3\xa9");
    EXPECT_EQ(doc["a"]["k"][0]["k"], 1) << "one key in several objects is no repeat";
}

TEST(JsonRead, SingleByteReadingKeepsUtf8AndWidensOtherBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc"},
        {"\xe9", "\xc3\xa9"},
        {"\xc3\xa9", "\xc3\xa9"},
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
        {"\xe2\x82", "\xc3\xa2\xc2\x82"},
        {"\xe2\x82\xac", "\xe2\x82\xac"},
    };
    for (const auto& [bytes, utf8] : cases) EXPECT_EQ(singleByteReading(bytes), utf8);
}

// What the report writes for any text reads back as that text taken single-byte.
TEST(JsonRead, ReportStringsReadBackForEveryByte) {
    std::string every;
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        every += one;
        std::string error;
        const nlohmann::json node = readJsonStrict(jsonQuote(one), error);
        ASSERT_TRUE(node.is_string()) << b << ": " << error;
        EXPECT_EQ(node.get<std::string>(), singleByteReading(one)) << b;
    }
    for (const std::string& text :
         {every, std::string("Q\xc3\x89\xff\xed\xa0\x80\xf0\x9f\x98\x80\"\\")}) {
        std::string error;
        const nlohmann::json node = readJsonStrict(jsonQuote(text), error);
        ASSERT_TRUE(node.is_string()) << error;
        EXPECT_EQ(node.get<std::string>(), singleByteReading(text));
    }
}

}  // namespace
}  // namespace tallyrig
