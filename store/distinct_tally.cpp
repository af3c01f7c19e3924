/*
 * Keeps each text once in a vector, in order of arrival, with a hash map from text to vector
 * position for lookups.
 */
#include "store/distinct_tally.h"

namespace tallyrig {

bool DistinctTally::add(std::string_view value) {
    if (m_index.find(value) != m_index.end()) return false;
    // Taken before the append, so the size is the new entry's index.
    m_index.emplace(value, static_cast<std::int64_t>(m_entries.size()));
    m_entries.emplace_back(value);
    return true;
}

bool DistinctTally::contains(std::string_view value) const {
    return m_index.find(value) != m_index.end();
}

std::int64_t DistinctTally::indexOf(std::string_view value) const {
    const auto it = m_index.find(value);
    return it == m_index.end() ? -1 : it->second;
}

void DistinctTally::clear() {
    m_entries.clear();
    m_index.clear();
}

}  // namespace tallyrig
