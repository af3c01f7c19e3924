/*
 * Checks that NumberRuns gives back the numbers pushed into it as a plain vector would: by index,
 * as a whole, over a stretch and by lower bound. Each case fills one NumberRuns and compares it
 * with the vector it came from; the lists differ mainly in where their gaps lie and whether they
 * start again lower.
 */
#include "store/number_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tallyrig {
namespace {

using Numbers = std::vector<std::uint32_t>;

/// Every number from first counting up, less those that `skip` says.
template <typename Skip>
Numbers countingUp(std::uint32_t first, std::uint32_t count, Skip skip) {
    Numbers numbers;
    // count is how many numbers are kept, not how many are tried, so the loop goes on past skipped
    // values. skip must let enough through, or the loop does not end.
    for (std::uint32_t n = first; numbers.size() < count; ++n)
        if (!skip(n)) numbers.push_back(n);
    return numbers;
}

struct RunsCase {
    std::string name;
    Numbers numbers;
};

TEST(NumberRuns, HoldsEveryListAsAVectorWould) {
    // 300 numbers without the multiples of 7 end at 349; the second text then starts again at 1,
    // so the list is not ascending.
    Numbers restarting = countingUp(1, 300, [](std::uint32_t n) { return n % 7 == 0; });
    const Numbers second = countingUp(1, 200, [](std::uint32_t) { return false; });
    restarting.insert(restarting.end(), second.begin(), second.end());  // a second text
    const std::vector<RunsCase> cases = {
        {"empty", {}},
        {"one number", {5}},
        {"from zero, no gap", countingUp(0, 1000, [](std::uint32_t) { return false; })},
        {"a few gaps", countingUp(2, 1000, [](std::uint32_t n) { return n % 97 == 0; })},
        {"a gap at every other number",
         countingUp(0, 1000, [](std::uint32_t n) { return n % 2 == 1; })},
        {"gaps at first, then none",
         countingUp(0, 2000, [](std::uint32_t n) { return n < 400 && n % 2 == 1; })},
        {"starting again lower", restarting},
        {"the largest numbers", {0xFFFFFFFDu, 0xFFFFFFFEu, 0xFFFFFFFFu}},
    };
    for (const RunsCase& c : cases) {
        NumberRuns runs;
        for (std::uint32_t n : c.numbers) runs.push_back(n);
        ASSERT_EQ(runs.size(), c.numbers.size()) << c.name;
        EXPECT_EQ(runs.empty(), c.numbers.empty()) << c.name;
        EXPECT_EQ(runs.toVector(), c.numbers) << c.name;
        for (std::size_t i = 0; i < c.numbers.size(); ++i)
            ASSERT_EQ(runs[i], c.numbers[i]) << c.name << ", at " << i;
        // Any stretch visited alone gives the same numbers.
        const std::size_t n = c.numbers.size();
        for (std::size_t from : {std::size_t{0}, n / 3, n / 2, n}) {
            for (std::size_t to : {from, from + 1, n / 2 + 3, n}) {
                // In short lists these ends can lie before from or past the last number, and such
                // pairs are no stretch.
                if (to < from || to > n) continue;
                Numbers visited;
                runs.forEach(from, to, [&](std::uint32_t v) { visited.push_back(v); });
                EXPECT_EQ(visited, Numbers(c.numbers.begin() + static_cast<std::ptrdiff_t>(from),
                                           c.numbers.begin() + static_cast<std::ptrdiff_t>(to)))
                    << c.name << ", from " << from << " to " << to;
            }
        }
        // A lower bound has a meaning only in ascending numbers, so the restarting list stops
        // here.
        if (!std::is_sorted(c.numbers.begin(), c.numbers.end())) continue;
        // One past the last number, capped so that 0xFFFFFFFF does not wrap to 0: there top is
        // 0xFFFFFFFF itself, found at index 2.
        const std::uint32_t top = c.numbers.empty() ? 3 : std::min(c.numbers.back(), 0xFFFFFFFEu) + 1;
        for (std::uint32_t v : {0u, 1u, 2u, 7u, 8u, 97u, 98u, 500u, 1999u, top}) {
            const auto expected = static_cast<std::size_t>(
                std::lower_bound(c.numbers.begin(), c.numbers.end(), v) - c.numbers.begin());
            EXPECT_EQ(runs.lowerBound(v), expected) << c.name << ", " << v;
        }
    }
}

}  // namespace
}  // namespace tallyrig
