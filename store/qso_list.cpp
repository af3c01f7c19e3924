#include "store/qso_list.h"

#include <algorithm>
#include <numeric>

#include "store/log_store.h"

namespace tallyrig {

QsoCollector::QsoCollector(QsoListKind kind, std::vector<std::size_t> tallies)
    : m_tallies(std::move(tallies)) {
    m_list.kind = kind;
}

void QsoCollector::nameValuesByTally(std::vector<std::string> names) {
    names.resize(m_tallies.size());
    m_tallyNames = std::move(names);
}

void QsoCollector::take(std::size_t tally, std::uint32_t record, std::string_view value) {
    // A handful of tallies at most: a linear look beats a set.
    const auto at = std::find(m_tallies.begin(), m_tallies.end(), tally);
    if (at == m_tallies.end()) return;
    if (m_filtered && value != m_onlyValue) return;
    if (!m_list.records.empty() && record <= m_list.records.back()) m_inOrder = false;
    m_list.records.push_back(record);
    if (m_list.kind == QsoListKind::Qsos) {
        if (m_tallies.size() > 1)
            m_tallyOf.push_back(static_cast<std::uint32_t>(at - m_tallies.begin()));
        return;
    }
    std::string key;
    if (!m_tallyNames.empty()) {
        key = m_tallyNames[static_cast<std::size_t>(at - m_tallies.begin())];
        key += ' ';
    }
    key.append(value);
    auto [entry, added] =
        m_valueIndex.try_emplace(key, static_cast<std::uint32_t>(m_list.values.size()));
    if (added) m_list.values.push_back(std::move(key));
    m_list.valueOf.push_back(entry->second);
}

QsoList QsoCollector::finish() {
    QsoList list = std::move(m_list);
    m_list = QsoList();
    m_list.kind = list.kind;
    m_valueIndex.clear();
    if (!m_inOrder) {
        // Several tallies, or a second pass: order by record and drop the repeats.
        std::vector<std::size_t> order(list.records.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        const bool distinct = list.kind == QsoListKind::Distinct;
        auto key = [&](std::size_t i) {
            return std::pair(list.records[i], distinct           ? list.valueOf[i]
                                              : m_tallyOf.empty() ? 0u
                                                                  : m_tallyOf[i]);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
        order.erase(std::unique(order.begin(), order.end(),
                                [&](std::size_t a, std::size_t b) { return key(a) == key(b); }),
                    order.end());
        QsoList sorted;
        sorted.kind = list.kind;
        sorted.values = std::move(list.values);
        sorted.records.reserve(order.size());
        for (std::size_t i : order) {
            sorted.records.push_back(list.records[i]);
            if (distinct) sorted.valueOf.push_back(list.valueOf[i]);
        }
        list = std::move(sorted);
    }
    m_inOrder = true;
    m_tallyOf.clear();
    return list;
}

QsoList allRecordsList(const LogStore& store) {
    QsoList list;
    list.records.resize(store.allQso.size());
    std::iota(list.records.begin(), list.records.end(), std::uint32_t{0});
    return list;
}

}  // namespace tallyrig
