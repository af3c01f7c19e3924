#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/log_store.h"

namespace tallyrig {

/// The carried operator as one walk sees it: each record's operator extraction may change
/// it, a record without a usable OPERATOR field keeps the value before it. The walk starts
/// from the value the caller carries in and hands value() on at its end. Operators are
/// compared by their index in the store's operator list where they have one, so a walk
/// need not read each record's text.
class OperatorSlot {
public:
    /// start: the operator carried in; selected: the operator the walk counts (exact,
    /// case-sensitive), if it filters. Both must outlive the slot.
    OperatorSlot(const LogStore& store, std::string_view start, std::string_view selected = {});

    /// Runs the operator extraction on r; true when r then counts for the selected operator.
    bool update(const Record& r);
    /// The operator r was attributed to by the last update; the start value before any.
    std::string_view value() const;

private:
    bool isSelected() const;

    const LogStore& m_store;
    std::string_view m_selected;
    std::int64_t m_selectedId;
    std::int64_t m_id;         // index in operatorList, or -1: then m_text holds the value
    std::string_view m_text;   // views the start value or a record's text
};

}  // namespace tallyrig
