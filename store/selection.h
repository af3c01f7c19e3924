#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallyrig {

/// What the user chose to count: all operators or one, and the year where a summary has one.
struct Selection {
    /// The operator counted (exact, case-sensitive); empty: all operators.
    std::optional<std::string> op;
    /// The year the year summary counts; empty where the summary has none.
    std::optional<std::string> year;

    /// The operator selector's item: exactly "All" is every operator, anything else one.
    static Selection fromOperatorItem(std::string_view item) {
        Selection s;
        if (item != "All") s.op = std::string(item);
        return s;
    }
    bool allOperators() const { return !op.has_value(); }
    /// The operator counted, empty for all operators; views op.
    std::string_view operatorCounted() const {
        return op ? std::string_view(*op) : std::string_view();
    }
    /// The operator selector's text for this choice.
    std::string operatorItem() const { return op.value_or("All"); }
};

/// The values a walk's field readers leave for the next walk: a record without the field
/// takes the value read last, even from an earlier walk. Callers pass it from walk to walk.
struct WalkState {
    std::string recordOperator;
    std::string recordYear;
    std::string recordDxcc;

    bool operator==(const WalkState&) const = default;
};

/// A counter's result: its tally and the walk state it leaves.
template <typename Tally>
struct Walked {
    Tally tally;
    WalkState after;
};

}  // namespace tallyrig
