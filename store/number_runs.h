#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tallyrig {

/// A list of numbers held as runs of consecutive ones, for lists that mostly count up by
/// one: the lines of the records (a log skips few lines) and the records of the current
/// pass (a log holds few deleted entities). It then takes eight bytes a gap, not four a
/// number; where the gaps are many it holds the numbers themselves.
class NumberRuns {
public:
    void push_back(std::uint32_t n) {
        if (m_dense) {
            m_numbers.push_back(n);
        } else if (m_size == 0 || n != last() + 1) {
            m_runs.push_back({static_cast<std::uint32_t>(m_size), n});
            // Past one run in two numbers the numbers themselves take less room.
            if (m_runs.size() > m_size / 2 + kFewRuns) makeDense();
        }
        ++m_size;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    std::uint32_t operator[](std::size_t i) const {
        if (m_dense) return m_numbers[i];
        const Run& run = m_runs[runOf(i)];
        return run.first + static_cast<std::uint32_t>(i - run.at);
    }

    /// The position of the first number not below n, size() when there is none.
    /// REQUIRES: the numbers rise.
    std::size_t lowerBound(std::uint32_t n) const {
        if (m_dense)
            return static_cast<std::size_t>(std::lower_bound(m_numbers.begin(), m_numbers.end(), n) -
                                            m_numbers.begin());
        // The first run whose last number is not below n holds the answer.
        std::size_t lo = 0, hi = m_runs.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (lastOfRun(mid) < n) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        if (lo == m_runs.size()) return m_size;
        const Run& run = m_runs[lo];
        return n <= run.first ? run.at : run.at + (n - run.first);
    }

    /// visit(number) for the numbers at positions [from, to), in order.
    template <typename Visit>
    void forEach(std::size_t from, std::size_t to, Visit visit) const {
        if (from >= to) return;
        if (m_dense) {
            for (std::size_t i = from; i < to; ++i) visit(m_numbers[i]);
            return;
        }
        for (std::size_t k = runOf(from), i = from; i < to; ++k) {
            const std::size_t runEnd = std::min(to, runEndOf(k));
            std::uint32_t n = m_runs[k].first + static_cast<std::uint32_t>(i - m_runs[k].at);
            for (; i < runEnd; ++i) visit(n++);
        }
    }

    std::vector<std::uint32_t> toVector() const {
        std::vector<std::uint32_t> numbers;
        numbers.reserve(m_size);
        forEach(0, m_size, [&numbers](std::uint32_t n) { numbers.push_back(n); });
        return numbers;
    }

    friend bool operator==(const NumberRuns& a, const NumberRuns& b) {
        return a.toVector() == b.toVector();
    }

private:
    struct Run {
        std::uint32_t at;     // the position of its first number
        std::uint32_t first;  // that number
    };
    static constexpr std::size_t kFewRuns = 64;

    // The last run's end, not a search for the run holding the last position: push_back
    // asks for it at every number.
    std::uint32_t last() const {
        if (m_dense) return m_numbers.back();
        return m_runs.back().first + static_cast<std::uint32_t>(m_size - 1 - m_runs.back().at);
    }
    std::size_t runEndOf(std::size_t k) const {
        return k + 1 < m_runs.size() ? m_runs[k + 1].at : m_size;
    }
    std::uint32_t lastOfRun(std::size_t k) const {
        return m_runs[k].first + static_cast<std::uint32_t>(runEndOf(k) - 1 - m_runs[k].at);
    }
    /// The run holding position i < size().
    std::size_t runOf(std::size_t i) const {
        const auto after = std::upper_bound(
            m_runs.begin(), m_runs.end(), i,
            [](std::size_t at, const Run& run) { return at < run.at; });
        return static_cast<std::size_t>(after - m_runs.begin()) - 1;
    }

    void makeDense() {
        // The run just added stands for the number being pushed, not yet counted.
        const Run fresh = m_runs.back();
        m_runs.pop_back();
        std::vector<std::uint32_t> numbers = toVector();
        numbers.push_back(fresh.first);
        m_numbers = std::move(numbers);
        m_runs = {};
        m_dense = true;
    }

    std::vector<Run> m_runs;
    std::vector<std::uint32_t> m_numbers;
    std::size_t m_size = 0;
    bool m_dense = false;
};

}  // namespace tallyrig
