/*
 * Turns two included tables of text rows into typed tables of states and DXCC entities. Each is
 * built once, on first use, and kept in a function-local static, so the span and pointers handed
 * out stay valid. States keep their row order and are searched one by one; entities are sorted by
 * code for a binary search.
 */
#include "awards/award_facts.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tallyrig {

namespace {

struct StateRow {
    std::string_view code;
    std::string_view name;
    std::string_view dxcc;
};
constexpr StateRow kStateRows[] = {
#include "awards/us_states_table.inc"
};

struct EntityRow {
    std::string_view code;
    std::string_view name;
    std::string_view deleted;
};
constexpr EntityRow kEntityRows[] = {
#include "awards/dxcc_entities_table.inc"
};

// Leading zeros do not matter ("006" gives 6); -1 stays when no number can be read.
int numberOf(std::string_view digits) {
    int n = -1;
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return n;
}

template <typename Row, std::size_t N, typename Make>
auto tableOf(const Row (&rows)[N], Make make) {
    std::array<decltype(make(rows[0])), N> table{};
    for (std::size_t i = 0; i < N; ++i) table[i] = make(rows[i]);
    return table;
}

const auto& stateTable() {
    static const auto table = tableOf(kStateRows, [](const StateRow& r) {
        return UsState{r.code, r.name, numberOf(r.dxcc)};
    });
    return table;
}

const auto& entityTable() {
    static const auto table = [] {
        auto t = tableOf(kEntityRows, [](const EntityRow& r) {
            return AdifEntity{numberOf(r.code), r.name, r.deleted == "deleted"};
        });
        // adifEntity's lower_bound needs ascending codes, whatever order the rows come in.
        std::sort(t.begin(), t.end(),
                  [](const AdifEntity& a, const AdifEntity& b) { return a.dxcc < b.dxcc; });
        return t;
    }();
    return table;
}

}  // namespace

std::span<const UsState> usStates() {
    return stateTable();
}

const UsState* usState(std::string_view code) {
    for (const UsState& s : stateTable()) {
        if (s.code == code) return &s;
    }
    return nullptr;
}

const AdifEntity* adifEntity(int dxcc) {
    const auto& table = entityTable();
    const auto it = std::lower_bound(table.begin(), table.end(), dxcc,
                                     [](const AdifEntity& e, int code) { return e.dxcc < code; });
    // A code the table lacks lands on the next higher entity or the end, so the match is checked
    // before its address is given.
    return it != table.end() && it->dxcc == dxcc ? &*it : nullptr;
}

}  // namespace tallyrig
