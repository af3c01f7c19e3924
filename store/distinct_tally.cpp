#include "store/distinct_tally.h"

namespace tallyrig {

bool DistinctTally::add(std::string_view value) {
    if (m_index.find(value) != m_index.end()) return false;
    m_index.emplace(value);
    m_entries.emplace_back(value);
    return true;
}

bool DistinctTally::contains(std::string_view value) const {
    return m_index.find(value) != m_index.end();
}

void DistinctTally::clear() {
    m_entries.clear();
    m_index.clear();
}

}  // namespace tallyrig
