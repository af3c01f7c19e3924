/*
 * Carries the operator from record to record as a list index, falling back to text for values the
 * store's list lacks.
 */
#include "store/operator_slot.h"

namespace tallyrig {

OperatorSlot::OperatorSlot(const LogStore& store, std::string_view start,
                           std::string_view selected)
    : m_store(store),
      m_selected(selected),
      m_selectedId(store.operatorList.indexOf(selected)),
      m_id(store.operatorList.indexOf(start)),
      m_text(start) {}

bool OperatorSlot::update(const Record& r) {
    const std::int32_t id = r.operatorId();
    if (id >= 0) {
        // m_text may go stale here; it is read only while m_id is negative.
        m_id = id;
    } else if (id == Record::kNotListed) {
        if (const auto op = r.operatorValue()) {
            m_text = *op;
            m_id = m_store.operatorList.indexOf(*op);
        }
    }
    return isSelected();
}

bool OperatorSlot::isSelected() const {
    // An unlisted selection has m_selectedId -1, so no listed operator matches it.
    if (m_id >= 0) return m_id == m_selectedId;
    return m_text == m_selected;
}

std::string_view OperatorSlot::value() const {
    if (m_id >= 0) return m_store.operatorList.entries()[static_cast<std::size_t>(m_id)];
    return m_text;
}

}  // namespace tallyrig
