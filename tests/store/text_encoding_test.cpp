/*
 * Checks the recognition of UTF-16 and UTF-32 logs, the note that tells the user how to convert
 * one, the conversion between UTF-8 and UTF-16, and the escaping of control characters in
 * messages. Inputs are spelled out byte by byte, many with NULs inside, so the `s` suffix is
 * needed to keep their full length.
 */
#include "store/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "base/message_text.h"

namespace tallyrig {
namespace {

using namespace std::string_literals;

// Places each character at offset `at` of a unit filled with zeros. Unit 4 with offset 3 turns `A`
// into 00 00 00 41, which is UTF-32 big-endian; offset 0 gives the little-endian form.
std::string wide(std::string_view ascii, std::size_t unit, std::size_t at) {
    std::string out;
    for (const char c : ascii) {
        std::string u(unit, '\0');
        u[at] = c;
        out += u;
    }
    return out;
}

TEST(TextEncoding, RecognisesUtf16AndUtf32ByMarkOrByTheirNulBytes) {
    const std::string adif = "Log export<ADIF_VER:5>3.1.4<EOH>\r\n<CALL:3>QA1<EOR>\r\n";
    const struct {
        std::string text;
        TextEncoding want;
        const char* what;
    } cases[] = {
        {"\xFF\xFE" + wide(adif, 2, 0), TextEncoding::Utf16Le, "UTF-16LE with mark"},
        {"\xFE\xFF" + wide(adif, 2, 1), TextEncoding::Utf16Be, "UTF-16BE with mark"},
        {wide(adif, 2, 0), TextEncoding::Utf16Le, "UTF-16LE without mark"},
        {wide(adif, 2, 1), TextEncoding::Utf16Be, "UTF-16BE without mark"},
        {"\xFF\xFE\0\0"s + wide(adif, 4, 0), TextEncoding::Utf32Le, "UTF-32LE with mark"},
        {"\0\0\xFE\xFF"s + wide(adif, 4, 3), TextEncoding::Utf32Be, "UTF-32BE with mark"},
        {wide(adif, 4, 0), TextEncoding::Utf32Le, "UTF-32LE without mark"},
        {wide(adif, 4, 3), TextEncoding::Utf32Be, "UTF-32BE without mark"},
        {"\xFF\xFE", TextEncoding::Utf16Le, "a mark alone"},
    };
    for (const auto& c : cases) EXPECT_EQ(recogniseEncoding(c.text), c.want) << c.what;

    // Logs the counters read, odd bytes and all, stay bytes.
    const std::string bytes[] = {
        "",
        adif,
        "\xEF\xBB\xBF" + adif,
        "head\0er<EOH>\r\n<CA\0LL:3>QA1"s,
        std::string(100, '\0'),
        "\xE9t\xE9 Latin-1 <CALL:3>QA1",
        "A\0"s,
        std::string("Q\0A\0") + std::string(60, 'x'),
    };
    for (const std::string& b : bytes) EXPECT_EQ(recogniseEncoding(b), TextEncoding::Bytes) << b;
}

TEST(TextEncoding, NoteNamesTheEncodingTheFileAndWhatToDo) {
    const std::string note = foreignEncodingNote("/logs/my\nlog.adi", TextEncoding::Utf16Le);
    EXPECT_NE(note.find("\"/logs/my\\nlog.adi\" is UTF-16LE text"), std::string::npos) << note;
    EXPECT_NE(note.find("iconv -f UTF-16LE -t UTF-8"), std::string::npos) << note;
    // The line feed in the file name is shown as `\n`, so the note stays on one line.
    EXPECT_EQ(note.find('\n'), std::string::npos);
    EXPECT_EQ(foreignEncodingNote("x.adi", TextEncoding::Bytes), "");
}

TEST(TextEncoding, Utf16RoundTrip) {
    // The literal is broken after `\x9C` because the following `b` and `e` are hex digits and
    // would join the escape. The four-byte character needs a surrogate pair, D83D DCFB.
    const std::string texts[] = {"", "/home/qa/log.adi",
                                 "/home/qa/\xC3\x9C"
                                 "bersicht/\xD0\xB6.adi",
                                 "\xF0\x9F\x93\xBB radio", "a\r\nb"};
    for (const bool big : {false, true}) {
        for (const std::string& t : texts) {
            std::string units;
            ASSERT_TRUE(utf8ToUtf16(t, big, units)) << t;
            EXPECT_EQ(units.size() % 2, 0u);
            EXPECT_EQ(utf16ToUtf8(units, big), t);
        }
    }
    std::string units = "unchanged";
    // In order: a byte that cannot start a character, a sequence cut short, an overlong `/`, the
    // surrogate D800, and 110000, just above the last code point. The output must stay untouched
    // on failure.
    for (const std::string& bad :
         {"\xFF"s, "\xC3"s, "\xC0\xAF"s, "\xED\xA0\x80"s, "\xF4\x90\x80\x80"s}) {
        EXPECT_FALSE(utf8ToUtf16(bad, false, units)) << "not UTF-8";
        EXPECT_EQ(units, "unchanged");
    }
    // A lone surrogate is no character; a last odd byte is dropped.
    EXPECT_EQ(utf16ToUtf8("\x00\xD8\x41\x00"s, false),
              "\xEF\xBF\xBD"
              "A");
    EXPECT_EQ(utf16ToUtf8("A\0B"s, false), "A");
}

TEST(MessageText, ControlCharactersAreEscapedAndTheRestKept) {
    const std::pair<std::string, std::string> cases[] = {
        {"/logs/plain.adi", "/logs/plain.adi"}, {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},    {"C:\\logs\\\"q\".adi", "C:\\logs\\\"q\".adi"},
        {"\xC3\x9C\xFF", "\xC3\x9C\xFF"},
    };
    // Backslashes and quotes pass unchanged, so the result is for display and cannot be turned
    // back: a real line feed and a typed `\n` look alike.
    for (const auto& [in, out] : cases) EXPECT_EQ(oneLine(in), out) << in;
    EXPECT_EQ(quotedName("a\nb"), "\"a\\nb\"");
}

}  // namespace
}  // namespace tallyrig
