#include "store/adi_tag.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

namespace tallyrig {
namespace {

// The tag as a reading one byte at a time finds it: where it ends, its colons and whether
// its name holds a control character.
AdiTag tagByBytes(std::string_view text, std::size_t lt, std::size_t longest) {
    constexpr std::size_t npos = std::string_view::npos;
    const std::size_t stop = longest < text.size() - lt ? lt + longest : text.size();
    std::size_t gt = lt + 1;
    std::size_t colon = npos;
    std::size_t colon2 = npos;
    bool control = false;
    for (; gt < stop; ++gt) {
        const char c = text[gt];
        if (c == '>' || c == '<' || c == '\r' || c == '\n') break;
        if (c == ':') {
            (colon == npos ? colon : colon2 == npos ? colon2 : gt) = gt;
        } else if (colon == npos) {
            control |= static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
        }
    }
    AdiTag tag;
    tag.end = gt;
    if (gt >= stop || text[gt] != '>') return tag;
    tag.end = gt + 1;
    tag.inside = text.substr(lt + 1, gt - lt - 1);
    if (colon == npos) {
        tag.kind = isAdiMarkName(tag.inside) ? AdiTag::Kind::Mark : AdiTag::Kind::Bare;
        tag.name = tag.inside;
        return tag;
    }
    tag.name = text.substr(lt + 1, colon - lt - 1);
    const std::size_t lengthEnd = colon2 == npos ? gt : colon2;
    tag.lengthText = text.substr(colon + 1, lengthEnd - colon - 1);
    if (colon2 != npos) tag.type = text.substr(colon2 + 1, gt - colon2 - 1);
    tag.kind = AdiTag::Kind::Field;
    if (control || !isAdiFieldName(tag.name)) {
        tag.kind = AdiTag::Kind::BadName;
    } else if (!readAdiLength(tag.lengthText, tag.length)) {
        tag.kind = AdiTag::Kind::BadLength;
    }
    return tag;
}

// The tag reader takes several bytes at a time where it can: tags of random bytes, the
// ones that matter to it most often, short and long, ending near the end of the text or
// not, read alike whatever bytes share a step with them.
TEST(AdiTagTest, ReadsEveryTagAsAReadingByteByByte) {
    const std::string bytes = "<>:\r\n\x01\x1F\x7F \tAz5\xE9_0:9>";
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text = "<";
        const std::size_t size = random() % 40;
        for (std::size_t i = 0; i < size; ++i) text += bytes[random() % bytes.size()];
        const std::size_t longest = random() % 4 == 0 ? random() % 48 : std::string_view::npos;
        const AdiTag expected = tagByBytes(text, 0, longest);
        const AdiTag tag = readAdiTag(text, 0, longest);
        const std::string where = "round " + std::to_string(round);
        ASSERT_EQ(tag.kind, expected.kind) << where;
        ASSERT_EQ(tag.end, expected.end) << where;
        if (tag.kind == AdiTag::Kind::NotClosed) continue;
        ASSERT_EQ(tag.inside, expected.inside) << where;
        ASSERT_EQ(tag.name, expected.name) << where;
        ASSERT_EQ(tag.lengthText, expected.lengthText) << where;
        ASSERT_EQ(tag.type, expected.type) << where;
        ASSERT_EQ(tag.length, expected.length) << where;
    }
}

TEST(AdiTagTest, LengthsOfManyDigitsAreReadOrRefused) {
    std::size_t n = 0;
    EXPECT_TRUE(readAdiLength("0000000000000000000000012", n));
    EXPECT_EQ(n, 12u);
    const std::string most = std::to_string(std::numeric_limits<std::size_t>::max());
    EXPECT_TRUE(readAdiLength(most, n));
    EXPECT_EQ(n, std::numeric_limits<std::size_t>::max());
    EXPECT_FALSE(readAdiLength(most + "0", n));
    EXPECT_FALSE(readAdiLength("1" + most, n));
    EXPECT_FALSE(readAdiLength("12a", n));
    EXPECT_FALSE(readAdiLength("", n));
}

}  // namespace
}  // namespace tallyrig
