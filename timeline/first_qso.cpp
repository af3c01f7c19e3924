#include "timeline/first_qso.h"

#include <algorithm>

namespace tallyrig {

namespace {

constexpr std::size_t kPackedBytes = 7;

/// The value's bytes and its length in one number, never 0; 0 when it is too long.
std::uint64_t packed(std::string_view value) {
    if (value.size() > kPackedBytes) return 0;
    std::uint64_t key = std::uint64_t{value.size() + 1} << 56;
    for (std::size_t i = 0; i < value.size(); ++i) {
        key |= std::uint64_t{static_cast<unsigned char>(value[i])} << (8 * i);
    }
    return key;
}

std::size_t slotOf(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

const std::vector<FirstQsoSink::ValueFirst> kNoValues;

}  // namespace

FirstQsoSink::FirstQsoSink(std::shared_ptr<QsoStampCache> stamps) : m_stamps(std::move(stamps)) {}

FirstQsoSink::FirstQsoSink(std::vector<QsoStamp> stamps)
    : m_stamps(std::make_shared<QsoStampCache>(std::move(stamps))) {}

void FirstQsoSink::growPacked() {
    const std::size_t size = m_packedKeys.empty() ? 256 : m_packedKeys.size() * 2;
    std::vector<std::uint64_t> keys(size, 0);
    std::vector<std::uint32_t> ids(size, 0);
    for (std::size_t i = 0; i < m_packedKeys.size(); ++i) {
        if (m_packedKeys[i] == 0) continue;
        std::size_t s = slotOf(m_packedKeys[i], size - 1);
        while (keys[s] != 0) s = (s + 1) & (size - 1);
        keys[s] = m_packedKeys[i];
        ids[s] = m_packedIds[i];
    }
    m_packedKeys.swap(keys);
    m_packedIds.swap(ids);
}

std::uint32_t FirstQsoSink::valueId(std::string_view value) {
    const std::uint64_t key = packed(value);
    if (key != 0 && key == m_lastKey) return m_lastId;
    const auto next = static_cast<std::uint32_t>(m_valueTexts.size());
    if (key == 0) {
        const auto [it, added] = m_longIds.try_emplace(std::string(value), next);
        if (added) m_valueTexts.emplace_back(value);
        return it->second;
    }
    if ((m_packedCount + 1) * 2 > m_packedKeys.size()) growPacked();
    const std::size_t mask = m_packedKeys.size() - 1;
    std::size_t s = slotOf(key, mask);
    while (m_packedKeys[s] != 0 && m_packedKeys[s] != key) s = (s + 1) & mask;
    if (m_packedKeys[s] == 0) {
        m_packedKeys[s] = key;
        m_packedIds[s] = next;
        ++m_packedCount;
        m_valueTexts.emplace_back(value);
    }
    m_lastKey = key;
    m_lastId = m_packedIds[s];
    return m_lastId;
}

std::uint32_t FirstQsoSink::findValueId(std::string_view value) const {
    const std::uint64_t key = packed(value);
    if (key == 0) {
        const auto it = m_longIds.find(value);
        return it == m_longIds.end() ? kNoRecord : it->second;
    }
    if (m_packedKeys.empty()) return kNoRecord;
    const std::size_t mask = m_packedKeys.size() - 1;
    for (std::size_t s = slotOf(key, mask); m_packedKeys[s] != 0; s = (s + 1) & mask) {
        if (m_packedKeys[s] == key) return m_packedIds[s];
    }
    return kNoRecord;
}

FirstQsoSink::ValueFirst& FirstQsoSink::entry(std::size_t tally, std::string_view value) {
    if (tally >= m_tallies.size()) m_tallies.resize(tally + 1);
    TallyFirsts& firsts = m_tallies[tally];
    const std::uint32_t id = valueId(value);
    if (id >= firsts.slotOfId.size()) {
        firsts.slotOfId.resize(std::max<std::size_t>(id + 1, 2 * firsts.slotOfId.size()), 0);
    }
    std::uint32_t& slot = firsts.slotOfId[id];
    if (slot == 0) {
        firsts.values.emplace_back().value = m_valueTexts[id];
        slot = static_cast<std::uint32_t>(firsts.values.size());
    }
    return firsts.values[slot - 1];
}

void FirstQsoSink::keepEarlier(ValueFirst& first, std::uint32_t record, const QsoStamp& stamp) {
    const std::uint64_t key = stamp.key();
    if (!first.dated() || key < first.stamp.key() ||
        (key == first.stamp.key() && record < first.record)) {
        first.record = record;
        first.stamp = stamp;
    }
}

void FirstQsoSink::take(std::size_t tally, std::uint32_t record, std::string_view value) {
    ValueFirst& first = entry(tally, value);
    // A record brings its values to many tallies one after the other: its stamp is read once.
    // A record the stamps do not reach is taken as one without a date: counted, not dropped.
    if (record != m_lastRecord) {
        m_lastRecord = record;
        m_lastStamp = m_stamps->at(record);
    }
    const QsoStamp stamp = m_lastStamp;
    if (!stamp.dated()) {
        ++first.undated;
        return;
    }
    TallyFirsts& firsts = m_tallies[tally];
    firsts.lastDate = std::max(firsts.lastDate, stamp.date);
    keepEarlier(first, record, stamp);
}

void FirstQsoSink::merge(const FirstQsoSink& later) {
    for (std::size_t t = 0; t < later.m_tallies.size(); ++t) {
        const TallyFirsts& theirs = later.m_tallies[t];
        for (const ValueFirst& v : theirs.values) {
            ValueFirst& mine = entry(t, v.value);
            mine.undated += v.undated;
            if (v.dated()) keepEarlier(mine, v.record, v.stamp);
        }
        if (t < m_tallies.size()) {
            m_tallies[t].lastDate = std::max(m_tallies[t].lastDate, theirs.lastDate);
        }
    }
}

const std::vector<FirstQsoSink::ValueFirst>& FirstQsoSink::values(std::size_t tally) const {
    return tally < m_tallies.size() ? m_tallies[tally].values : kNoValues;
}

int FirstQsoSink::lastYear(std::size_t tally) const {
    return tally < m_tallies.size() ? static_cast<int>(m_tallies[tally].lastDate / 10000) : 0;
}

const FirstQsoSink::ValueFirst* FirstQsoSink::find(std::size_t tally,
                                                   std::string_view value) const {
    if (tally >= m_tallies.size()) return nullptr;
    const std::uint32_t id = findValueId(value);
    const TallyFirsts& firsts = m_tallies[tally];
    if (id >= firsts.slotOfId.size() || firsts.slotOfId[id] == 0) return nullptr;
    return &firsts.values[firsts.slotOfId[id] - 1];
}

}  // namespace tallyrig
