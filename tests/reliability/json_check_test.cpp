// The strict JSON reader the tests and fuzzers judge the report by.
#include "tests/support/json_check.h"

#include <gtest/gtest.h>

#include <string>

#include "report/json_value.h"

namespace tallyrig {
namespace {

// Feeds fixed texts to parseJsonStrict, first ones it must take and then ones it must refuse, and
// checks how escapes are decoded. It then pins down singleByteReading with byte sequences worked
// out by hand. The last test relies on both: it quotes text with jsonQuote, parses the result and
// expects what singleByteReading gives for the same text.
TEST(JsonCheck, AcceptsDocumentsAndDecodesStrings) {
    const std::string good[] = {
        "{}",
        "[]",
        "0",
        "-0",
        "1E5",
        "-12.5e-3",
        " \t\r\n\"s\" \n",
        "null",
        "true",
        "false",
        "{\"a\": [1, -0.5e+3, \"x\"], \"b\": null, \"c\": {\"d\": []}}",
        std::string(200, '[') + std::string(200, ']'),
    };
    for (const std::string& text : good) {
        JsonNode node;
        std::string error;
        EXPECT_TRUE(parseJsonStrict(text, node, error)) << text << ": " << error;
    }
    JsonNode node;
    std::string error;
    ASSERT_TRUE(
        parseJsonStrict("{\"k\": \"\\u00e9\\ud83d\\ude00\\n\\/\\\\\xc3\xa9\"}", node, error))
        << error;
    ASSERT_NE(node.find("k"), nullptr);
    EXPECT_EQ(node.find("k")->text, "\xc3\xa9\xf0\x9f\x98\x80\n/\\\xc3\xa9");
    EXPECT_EQ(node.find("missing"), nullptr);
}

TEST(JsonCheck, RefusesWhatAStrictReaderRefuses) {
    // The byte cases near the end are an overlong NUL (c0 80), an encoded surrogate (ed a0 80), a
    // value past U+10FFFF (f4 90 80 80) and a sequence cut short (e2 82). Nesting 300 deep is
    // refused while 200 is accepted above, so the depth limit lies between.
    const std::string bad[] = {
        "",
        " ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "[1 2]",
        "{\"a\" 1}",
        "{1:2}",
        "[1] 2",
        "{}{}",
        "01",
        "1.",
        ".5",
        "+1",
        "-",
        "1e",
        "NaN",
        "nul",
        "True",
        "'a'",
        "// c\n1",
        "\"abc",
        "\"\\x41\"",
        "\"\\u12\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        std::string("\"\x01\""),
        "\"\t\"",
        "\"\xff\"",
        "\"\xc0\x80\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xe2\x82\"",
        "{\"a\":1,\"a\":2}",
        std::string(300, '[') + std::string(300, ']'),
    };
    for (const std::string& text : bad) {
        JsonNode node;
        std::string error;
        EXPECT_FALSE(parseJsonStrict(text, node, error)) << "accepted: " << text;
    }
}

TEST(JsonCheck, SingleByteReadingKeepsUtf8AndWidensOtherBytes) {
    // A whole valid UTF-8 sequence stays as it is; otherwise each byte becomes the code point of
    // the same value. So e2 82 ac is kept, but e2 82 alone turns into c3 a2 c2 82.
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
TEST(JsonCheck, ReportStringsReadBackForEveryByte) {
    std::string every;
    for (int b = 0; b < 256; ++b) {
        // Built by count and not from a C string, so that b = 0 gives one NUL byte and not an
        // empty string.
        const std::string one(1, static_cast<char>(b));
        every += one;
        JsonNode node;
        std::string error;
        ASSERT_TRUE(parseJsonStrict(jsonQuote(one), node, error)) << b << ": " << error;
        EXPECT_EQ(node.text, singleByteReading(one)) << b;
    }
    for (const std::string& text :
         {every, std::string("Q\xc3\x89\xff\xed\xa0\x80\xf0\x9f\x98\x80\"\\")}) {
        JsonNode node;
        std::string error;
        ASSERT_TRUE(parseJsonStrict(jsonQuote(text), node, error)) << error;
        EXPECT_EQ(node.text, singleByteReading(text));
    }
}

}  // namespace
}  // namespace tallyrig
