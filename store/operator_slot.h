#pragma once

#include <string>
#include <string_view>

#include "store/log_store.h"

namespace tallyrig {

/// The store's recordOperator as one walk sees it: each record's operator extraction may
/// change it, a record without a usable OPERATOR field keeps the value before it. The
/// value left at the end of the walk goes back into the store, where the next walk starts.
class OperatorSlot {
public:
    explicit OperatorSlot(LogStore& store) : m_store(store), m_value(store.recordOperator) {}
    ~OperatorSlot() { m_store.recordOperator = std::string(m_value); }
    OperatorSlot(const OperatorSlot&) = delete;
    OperatorSlot& operator=(const OperatorSlot&) = delete;

    /// Runs the operator extraction on r; returns the operator r is counted for.
    std::string_view update(const Record& r) {
        if (const auto op = r.operatorValue()) m_value = *op;
        return m_value;
    }

private:
    LogStore& m_store;
    // Views the store's slot or a record's text, both alive for the whole walk.
    std::string_view m_value;
};

}  // namespace tallyrig
