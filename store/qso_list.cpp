#include "store/qso_list.h"

#include <algorithm>
#include <numeric>

#include "store/log_store.h"

namespace tallyrig {

QsoCollector::QsoCollector(QsoListKind kind, std::vector<std::size_t> tallies)
    : m_tallies(std::move(tallies)), m_valueIndex(1) {
    m_list.kind = kind;
    // Walks number their tallies from 0 up to a few hundred: a table finds them at once.
    const std::size_t size =
        m_tallies.empty() ? 0 : *std::max_element(m_tallies.begin(), m_tallies.end()) + 1;
    m_placeOf.assign(size, -1);
    for (std::size_t i = 0; i < m_tallies.size(); ++i) {
        if (m_placeOf[m_tallies[i]] < 0) m_placeOf[m_tallies[i]] = static_cast<std::int32_t>(i);
    }
}

void QsoCollector::nameValuesByTally(std::vector<std::string> names) {
    names.resize(m_tallies.size());
    m_tallyNames = std::move(names);
    m_valueIndex.assign(m_tallies.size(), {});
}

void QsoCollector::take(std::size_t tally, std::uint32_t record, std::string_view value) {
    if (tally >= m_placeOf.size() || m_placeOf[tally] < 0) return;
    const auto place = static_cast<std::size_t>(m_placeOf[tally]);
    if (m_filtered && value != m_onlyValue) return;
    if (!m_list.records.empty() && record <= m_list.records.back()) m_inOrder = false;
    m_list.records.push_back(record);
    if (m_list.kind == QsoListKind::Qsos) {
        if (m_tallies.size() > 1) m_tallyOf.push_back(static_cast<std::uint32_t>(place));
        return;
    }
    const bool named = !m_tallyNames.empty();
    ValueIndex& index = m_valueIndex[named ? place : 0];
    auto at = index.find(value);
    if (at == index.end()) {
        at = index.emplace(std::string(value), static_cast<std::uint32_t>(m_list.values.size()))
                 .first;
        m_list.values.push_back(named ? m_tallyNames[place] + " " + std::string(value)
                                      : std::string(value));
    }
    m_list.valueOf.push_back(at->second);
}

QsoList QsoCollector::finish() {
    QsoList list = std::move(m_list);
    m_list = QsoList();
    m_list.kind = list.kind;
    for (ValueIndex& index : m_valueIndex) index.clear();
    if (!m_inOrder) {
        // Several tallies, or a second pass: order by record and drop the repeats.
        std::vector<std::size_t> order(list.records.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        const bool distinct = list.kind == QsoListKind::Distinct;
        auto key = [&](std::size_t i) {
            return std::pair(list.records[i], distinct            ? list.valueOf[i]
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
