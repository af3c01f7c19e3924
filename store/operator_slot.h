#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/log_store.h"

namespace tallyrig {

/// The store's recordOperator as one walk sees it: each record's operator extraction may
/// change it, a record without a usable OPERATOR field keeps the value before it. The
/// value left at the end of the walk goes back into the store, where the next walk starts.
/// Operators are compared by their index in the store's operator list where they have one,
/// so a walk need not read each record's text.
class OperatorSlot {
public:
    /// selected: the operator the walk counts (exact, case-sensitive), if it filters.
    explicit OperatorSlot(LogStore& store, std::string_view selected = {});
    ~OperatorSlot();
    OperatorSlot(const OperatorSlot&) = delete;
    OperatorSlot& operator=(const OperatorSlot&) = delete;

    /// Runs the operator extraction on r; true when r then counts for the selected operator.
    bool update(const Record& r);
    /// The operator r was attributed to by the last update.
    std::string_view value() const;

private:
    bool isSelected() const;

    LogStore& m_store;
    std::string_view m_selected;
    std::int64_t m_selectedId;
    std::int64_t m_id;         // index in operatorList, or -1: then m_text holds the value
    std::string_view m_text;   // views the store's slot or a record's text
};

}  // namespace tallyrig
