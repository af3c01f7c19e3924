/*
 * Gathers, while a walk over the log reports its takes, the records behind a count and the values
 * they add. take filters a report and appends a row, with indexOf giving each distinct value its
 * number. finish hands the rows over, sorting and dropping repeats only if a record came out of
 * order or twice. join merges collectors fed with separate ranges by renumbering their values into
 * the first, and then runs the same finish. Names by tally have to be set before the first take.
 */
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
        // A tally given twice keeps its first place. Tallies {5, 2} make a table of six, with 0 at
        // 5, 1 at 2 and -1 elsewhere.
        if (m_placeOf[m_tallies[i]] < 0) m_placeOf[m_tallies[i]] = static_cast<std::int32_t>(i);
    }
}

void QsoCollector::nameValuesByTally(std::vector<std::string> names) {
    // Padded or cut to one name a tally, since indexOf looks names up by place.
    names.resize(m_tallies.size());
    m_tallyNames = std::move(names);
    m_valueIndex.assign(m_tallies.size(), {});
    m_shortIndex.clear();
}

void QsoCollector::take(std::size_t tally, std::uint32_t record, std::string_view value) {
    if (tally >= m_placeOf.size() || m_placeOf[tally] < 0) return;
    const auto place = static_cast<std::size_t>(m_placeOf[tally]);
    if (m_filtered && value != m_onlyValue) return;
    // An equal record counts as out of order too, as it may be a repeat that finish has to drop.
    if (!m_list.records.empty() && record <= m_list.records.back()) m_inOrder = false;
    m_list.records.push_back(record);
    if (m_list.kind == QsoListKind::Qsos) {
        if (m_tallies.size() > 1) m_tallyOf.push_back(static_cast<std::uint32_t>(place));
        return;
    }
    m_list.valueOf.push_back(indexOf(m_tallyNames.empty() ? 0 : place, value, place));
}

namespace {

// One to three digits, then two capitals, each length apart so that "1" is not "01".
constexpr std::size_t kShortValues = 10 + 100 + 1000 + 26 * 26;

/// The place of a short value in the table, or -1.
int shortValue(std::string_view v) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    int number = 0;
    if (v.empty() || v.size() > 3) return -1;
    if (v.size() == 2 && capital(v[0]) && capital(v[1]))
        return 1110 + (v[0] - 'A') * 26 + (v[1] - 'A');
    for (char c : v) {
        if (!digit(c)) return -1;
        number = number * 10 + (c - '0');
    }
    // Offsets keep the lengths apart: "1" gives 1, "01" gives 11 and "001" gives 111. The pairs of
    // capitals above follow on, from "AA" at 1110 to "ZZ" at 1785, the table's last place.
    return number + (v.size() == 1 ? 0 : v.size() == 2 ? 10 : 110);
}

}  // namespace

std::uint32_t QsoCollector::indexOf(std::size_t map, std::string_view value, std::size_t place) {
    const int shortAt = shortValue(value);
    if (shortAt >= 0) {
        if (m_shortIndex.size() <= map) m_shortIndex.resize(m_valueIndex.size());
        std::vector<std::int32_t>& table = m_shortIndex[map];
        if (table.empty()) table.assign(kShortValues, -1);
        if (table[static_cast<std::size_t>(shortAt)] >= 0)
            return static_cast<std::uint32_t>(table[static_cast<std::size_t>(shortAt)]);
    }
    // The map holds short values as well, since join reads the values back from it; the table is
    // only a shortcut.
    ValueIndex& index = m_valueIndex[map];
    auto at = index.find(value);
    if (at == index.end()) {
        at = index.emplace(std::string(value), static_cast<std::uint32_t>(m_list.values.size()))
                 .first;
        m_list.values.push_back(m_tallyNames.empty()
                                    ? std::string(value)
                                    : m_tallyNames[place] + " " + std::string(value));
    }
    if (shortAt >= 0)
        m_shortIndex[map][static_cast<std::size_t>(shortAt)] =
            static_cast<std::int32_t>(at->second);
    return at->second;
}

QsoList QsoCollector::finish() {
    QsoList list = std::move(m_list);
    m_list = QsoList();
    m_list.kind = list.kind;
    for (ValueIndex& index : m_valueIndex) index.clear();
    m_shortIndex.clear();
    if (!m_inOrder) {
        // Several tallies, or a second pass: order by record and drop the repeats.
        std::vector<std::size_t> order(list.records.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        const bool distinct = list.kind == QsoListKind::Distinct;
        // For QSOs, a record that two tallies count keeps a row for each, while the same tally
        // taking it again adds none: places 0, 1 and 0 for record 7 leave two rows.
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
        // Values keep their order of first take, so the indices in valueOf stay right after the
        // sort.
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

QsoList QsoCollector::join(std::vector<QsoCollector> parts) {
    if (parts.empty()) return QsoList();
    QsoCollector& into = parts.front();
    for (std::size_t k = 1; k < parts.size(); ++k) {
        QsoCollector& part = parts[k];
        QsoList& from = part.m_list;
        if (from.records.empty()) continue;
        // The part's values in its order of first appearance, each found again by its
        // tally's map and the value as the walk gave it, and numbered as into numbers them.
        std::vector<std::pair<std::size_t, const std::string*>> keyOf(from.values.size());
        for (std::size_t place = 0; place < part.m_valueIndex.size(); ++place) {
            for (const auto& [value, local] : part.m_valueIndex[place])
                keyOf[local] = {place, &value};
        }
        std::vector<std::uint32_t> renumbered(from.values.size());
        for (std::size_t local = 0; local < from.values.size(); ++local) {
            ValueIndex& index = into.m_valueIndex[keyOf[local].first];
            const auto next = static_cast<std::uint32_t>(into.m_list.values.size());
            // Keyed by the bare value, without the tally's name, as indexOf keys it. A value that
            // into already has keeps its number there: a part's values {A, B} joined to {B} become
            // 1 and 0.
            auto [at, added] = index.try_emplace(*keyOf[local].second, next);
            if (added) into.m_list.values.push_back(std::move(from.values[local]));
            renumbered[local] = at->second;
        }
        QsoList& list = into.m_list;
        // Rows stay in order only when this part starts past the last record so far; an overlap
        // leaves the sorting to finish.
        if (!part.m_inOrder ||
            (!list.records.empty() && from.records.front() <= list.records.back()))
            into.m_inOrder = false;
        list.records.insert(list.records.end(), from.records.begin(), from.records.end());
        for (std::uint32_t v : from.valueOf) list.valueOf.push_back(renumbered[v]);
        // Stays parallel to records because the parts, as copies of one collector, have the same
        // tallies.
        into.m_tallyOf.insert(into.m_tallyOf.end(), part.m_tallyOf.begin(), part.m_tallyOf.end());
    }
    return into.finish();
}

// The default kind is Qsos, so valueOf and values stay empty.
QsoList allRecordsList(const LogStore& store) {
    QsoList list;
    list.records.resize(store.allQso.size());
    std::iota(list.records.begin(), list.records.end(), std::uint32_t{0});
    return list;
}

}  // namespace tallyrig
