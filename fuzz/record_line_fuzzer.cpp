// Any bytes as one record line: the literal answers worked out at load against a plain
// substring search, and every field reader at every prefix.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "store/record.h"
#include "store/records.h"

using namespace tallyrig;

namespace {

// The input being checked, set before the first check because inside() and checkReadersAt()
// measure against it.
std::string_view g_line;

bool inside(std::string_view v) {
    // An empty view passes wherever it points, since a reader with nothing to return need not
    // point into the line.
    return v.empty() ||
           (v.data() >= g_line.data() && v.data() + v.size() <= g_line.data() + g_line.size());
}

bool inside(const std::optional<std::string_view>& v) {
    return !v || inside(*v);
}

// fieldLength as defined, without any cap: only for texts too short to overflow.
std::int64_t referenceLength(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    std::int64_t sign = 1;
    // The sign is read and stepped over at once; " -12x" gives -12, and a sign without digits
    // gives 0.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) sign = t[i++] == '-' ? -1 : 1;
    std::int64_t v = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) v = v * 10 + (t[i] - '0');
    return sign * v;
}

// p is the 1-based position of a prefix, 0 when it was not found, and k is the prefix's length, so
// the length text starts at p + k.
void checkReadersAt(std::size_t p, std::size_t k) {
    const std::string_view one = readOneDigit(g_line, p, k);
    FUZZ_CHECK(inside(one) && one.size() <= 9);
    const auto two = readShortLengthValue(g_line, p, k);
    FUZZ_CHECK(inside(two) && (!two || two->size() <= 99));
    if (p == 0) FUZZ_CHECK(!two);
    const auto call = readCallsign(g_line, p, k);
    FUZZ_CHECK(inside(call) && (!call || call->size() <= 99));
    // Where the two readers look at the same length text they agree.
    if (two && midText(g_line, p + k + 1, 1) == ">") FUZZ_CHECK(call && *call == *two);
    if (p != 0) {
        for (std::size_t w : {2, 4, 6}) {
            const std::string_view fixed = readFixed(g_line, p, k, w);
            FUZZ_CHECK(inside(fixed) && fixed.size() <= w);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    g_line = line;
    const Record r(line);
    // The same address is required, not just equal text: the record views the caller's line, which
    // must outlive it.
    FUZZ_CHECK(r.text().data() == line.data() && r.text().size() == size);
    for (std::size_t i = 0; i < kLitCount; ++i) {
        const Lit lit = static_cast<Lit>(i);
        FUZZ_CHECK(r.has(lit) == (containsText(line, literalText(lit)) != 0));
    }
    for (std::size_t i = 0; i < kPrefixCount; ++i) {
        const Prefix p = static_cast<Prefix>(i);
        const std::size_t at = r.pos(p);
        // Both sides give a 1-based position or 0, and a 0 goes on to the readers too, as the case
        // of a missing prefix.
        FUZZ_CHECK(at == containsText(line, prefixText(p)));
        checkReadersAt(at, prefixText(p).size());
    }
    // 10 is the length of "<OPERATOR:".
    FUZZ_CHECK(r.operatorValue() ==
               readShortLengthValue(line, containsText(line, "<OPERATOR:"), 10));

    // The readers at positions no search would give, past the end included.
    const std::size_t step = size / 32 + 1;
    for (std::size_t p = 0; p <= size + 2; p += step) {
        for (std::size_t k : {0, 1, 5, 6, 8, 10, 14, 16, 29}) checkReadersAt(p, k);
    }

    // Eight characters at most keep the uncapped reference far from overflow.
    for (std::size_t n = 0; n <= 8 && n <= size; ++n) {
        FUZZ_CHECK(fieldLength(line.substr(0, n)) == referenceLength(line.substr(0, n)));
    }
    const std::int64_t any = fieldLength(line);
    // However many digits the line starts with, the result must stay within ten digits.
    FUZZ_CHECK(any > -10000000000 && any < 10000000000);

    for (std::size_t start = 0; start <= size + 1; start += step) {
        // The largest n would wrap around if simply added to start, so midText has to cut it to
        // what is left.
        for (std::size_t n :
             {std::size_t{0}, std::size_t{1}, size, std::numeric_limits<std::size_t>::max()}) {
            const std::string_view m = midText(line, start, n);
            FUZZ_CHECK(inside(m) && m.size() <= n);
            // Only a start within the line and a nonzero n fix where the view begins; otherwise
            // just its bounds and size count.
            if (start >= 1 && start <= size && n > 0)
                FUZZ_CHECK(m.data() == line.data() + start - 1);
        }
    }

    for (std::int64_t n : {-1, 0, 1, 2, 3, 9}) {
        const std::string code = padDxccCode(line.substr(0, 3), n);
        // The zeros depend on n alone, not on the text's real length: "291" with n 1 becomes
        // "00291", and n of 0, -1 or 3 adds nothing.
        const std::string_view head = n == 1 ? "00" : n == 2 ? "0" : "";
        FUZZ_CHECK(code == std::string(head) + std::string(line.substr(0, 3)));
    }
    return 0;
}
