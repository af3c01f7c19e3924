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

/// An open-addressing table of keys (0 a free slot) and their numbers, twice as big (or
/// `first` big), every key where a lookup from its slot finds it.
template <typename Key>
void grow(std::vector<Key>& keys, std::vector<std::uint32_t>& numbers, std::size_t first) {
    const std::size_t size = keys.empty() ? first : keys.size() * 2;
    std::vector<Key> newKeys(size, 0);
    std::vector<std::uint32_t> newNumbers(size, 0);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == 0) continue;
        std::size_t s = slotOf(keys[i], size - 1);
        while (newKeys[s] != 0) s = (s + 1) & (size - 1);
        newKeys[s] = keys[i];
        newNumbers[s] = numbers[i];
    }
    keys.swap(newKeys);
    numbers.swap(newNumbers);
}

}  // namespace

FirstQsoSink::FirstQsoSink(std::shared_ptr<QsoStampCache> stamps) : m_stamps(std::move(stamps)) {}

FirstQsoSink::FirstQsoSink(std::vector<QsoStamp> stamps)
    : m_stamps(std::make_shared<QsoStampCache>(std::move(stamps))) {}

std::uint32_t FirstQsoSink::valueId(std::string_view value) {
    const std::uint64_t key = packed(value);
    if (key != 0 && key == m_lastKey) return m_lastId;
    const auto next = static_cast<std::uint32_t>(m_valueTexts.size());
    if (key == 0) {
        const auto [it, added] = m_longIds.try_emplace(std::string(value), next);
        if (added) m_valueTexts.emplace_back(value);
        return it->second;
    }
    if ((m_packedCount + 1) * 2 > m_packedKeys.size()) grow(m_packedKeys, m_packedIds, 256);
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

FirstQsoSink::Entry& FirstQsoSink::TallyFirsts::entry(std::uint32_t id) {
    if ((entries.size() + 1) * 2 > slotIds.size()) grow(slotIds, slotEntries, 16);
    const std::size_t mask = slotIds.size() - 1;
    std::size_t s = slotOf(id + 1u, mask);
    while (slotIds[s] != 0) {
        if (slotIds[s] == id + 1u) return entries[slotEntries[s]];
        s = (s + 1) & mask;
    }
    slotIds[s] = id + 1u;
    slotEntries[s] = static_cast<std::uint32_t>(entries.size());
    entries.emplace_back().id = id;
    return entries.back();
}

const FirstQsoSink::Entry* FirstQsoSink::TallyFirsts::find(std::uint32_t id) const {
    if (slotIds.empty()) return nullptr;
    const std::size_t mask = slotIds.size() - 1;
    for (std::size_t s = slotOf(id + 1u, mask); slotIds[s] != 0; s = (s + 1) & mask) {
        if (slotIds[s] == id + 1u) return &entries[slotEntries[s]];
    }
    return nullptr;
}

FirstQsoSink::Entry& FirstQsoSink::entry(std::size_t tally, std::string_view value) {
    if (tally >= m_tallies.size()) m_tallies.resize(tally + 1);
    return m_tallies[tally].entry(valueId(value));
}

FirstQsoSink::ValueFirst FirstQsoSink::valueFirst(const Entry& e) const {
    ValueFirst v;
    v.value = m_valueTexts[e.id];
    v.record = e.record;
    v.stamp = e.stamp;
    v.undated = e.undated;
    return v;
}

void FirstQsoSink::keepEarlier(Entry& first, std::uint32_t record, const QsoStamp& stamp) {
    const std::uint64_t key = stamp.key();
    if (first.record == kNoRecord || key < first.stamp.key() ||
        (key == first.stamp.key() && record < first.record)) {
        first.record = record;
        first.stamp = stamp;
    }
}

void FirstQsoSink::take(std::size_t tally, std::uint32_t record, std::string_view value) {
    Entry& first = entry(tally, value);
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
        for (const Entry& e : theirs.entries) {
            Entry& mine = entry(t, later.m_valueTexts[e.id]);
            mine.undated += e.undated;
            if (e.record != kNoRecord) keepEarlier(mine, e.record, e.stamp);
        }
        if (t < m_tallies.size()) {
            m_tallies[t].lastDate = std::max(m_tallies[t].lastDate, theirs.lastDate);
        }
    }
}

std::vector<FirstQsoSink::ValueFirst> FirstQsoSink::values(std::size_t tally) const {
    std::vector<ValueFirst> out;
    if (tally >= m_tallies.size()) return out;
    out.reserve(m_tallies[tally].entries.size());
    for (const Entry& e : m_tallies[tally].entries) out.push_back(valueFirst(e));
    return out;
}

int FirstQsoSink::lastYear(std::size_t tally) const {
    return tally < m_tallies.size() ? static_cast<int>(m_tallies[tally].lastDate / 10000) : 0;
}

std::optional<FirstQsoSink::ValueFirst> FirstQsoSink::find(std::size_t tally,
                                                           std::string_view value) const {
    if (tally >= m_tallies.size()) return std::nullopt;
    const std::uint32_t id = findValueId(value);
    if (id == kNoRecord) return std::nullopt;
    const Entry* e = m_tallies[tally].find(id);
    if (e == nullptr) return std::nullopt;
    return valueFirst(*e);
}

}  // namespace tallyrig
