#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "store/literals.h"

namespace tallyrig {

/// One record line as read, with the answers to every literal test of the program
/// worked out once while loading. The answers are exactly those of containsText on
/// the line; the text itself stays the only record of the QSO.
/// The prefixes whose first position a record keeps: those read on most records. The
/// others (IOTA, the two credit fields) are searched for on the few lines that hold them.
inline constexpr std::array<std::int8_t, kPrefixCount> kPrefixSlot = {
    0,   // QsoDate
    1,   // Cont2
    -1,  // Iota6
    2,   // Dxcc
    3,   // Cqz
    4,   // Band
    5,   // Operator
    -1,  // CreditGranted
    -1,  // AppCredit
    6,   // Cnty
    7,   // Call
};
inline constexpr std::size_t kKeptPrefixCount = 8;

class Record {
public:
    Record() = default;
    /// Examines line once. The text must outlive the record. REQUIRES: line.size() < 4 GiB.
    explicit Record(std::string_view line);
    /// Examines only the colons of line at positions [from, to): one part of a long line,
    /// whose parts can be examined at once and then joined with joinLater.
    Record(std::string_view line, std::size_t from, std::size_t to);
    /// Takes the answers of later, a part of the same line after every part joined so far.
    void joinLater(const Record& later);
    /// The longest line a record holds.
    static constexpr std::size_t kMaxLine = 0xFFFFFFFFu;

    std::string_view text() const { return {m_data, m_size}; }

    /// containsText(text(), literalText(lit)) != 0.
    bool has(Lit lit) const { return (m_lits >> idx(lit)) & 1u; }
    /// has() of every literal at once: bit i for the Lit of value i.
    std::uint64_t litBits() const { return m_lits; }

    /// containsText(text(), prefixText(p)): the 1-based first position, or 0.
    /// Cheap for every prefix on a line that lacks it.
    std::size_t pos(Prefix p) const;

    /// The operator extraction: the one-or-two-digit reader at "<OPERATOR:".
    std::optional<std::string_view> operatorValue() const;

    /// Set by the scanner: the index in the store's operatorList of operatorValue(),
    /// kNoOperator when it yields none, kNotListed for a record no scan has seen.
    static constexpr std::int32_t kNoOperator = -1;
    static constexpr std::int32_t kNotListed = -2;
    std::int32_t operatorId() const { return m_operatorId; }
    void setOperatorId(std::int32_t id) { m_operatorId = id; }

private:
    static constexpr std::size_t idx(Lit lit) { return static_cast<std::size_t>(lit); }
    static constexpr std::uint16_t kFar = 0xFFFF;  // position too far for 16 bits: search again

    void setFirst(Lit lit, std::size_t start);

    // 48 bytes a record: a big log holds a few hundred thousand of them.
    const char* m_data = nullptr;
    std::uint32_t m_size = 0;  // lines are shorter than 4 GiB: the scanner refuses others
    std::int32_t m_operatorId = kNotListed;
    std::uint64_t m_lits = 0;
    std::array<std::uint16_t, kKeptPrefixCount> m_prefixPos{};
};

static_assert(kLitCount <= 64, "one bit a literal");
static_assert(sizeof(Record) <= 40);

}  // namespace tallyrig
