#include "timeline/first_qso.h"

#include <algorithm>
#include <bit>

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

FirstQsoSink::FirstQsoSink(std::shared_ptr<QsoStampCache> stamps, std::size_t tallyOffset,
                           std::shared_ptr<const std::vector<bool>> wanted)
    : m_stamps(std::move(stamps)), m_tallyOffset(tallyOffset), m_wanted(std::move(wanted)) {}

bool FirstQsoSink::wants(std::size_t tally) const {
    tally += m_tallyOffset;
    return m_wanted == nullptr || tally >= m_wanted->size() || (*m_wanted)[tally];
}

FirstQsoSink::FirstQsoSink(std::vector<QsoStamp> stamps)
    : m_stamps(std::make_shared<QsoStampCache>(std::move(stamps))) {}

std::uint32_t FirstQsoSink::Group::row(std::uint32_t id) {
    if (id >= rowOfValue.size())
        rowOfValue.resize(std::max<std::size_t>(id + 1, rowOfValue.size() * 2), kNoRow);
    std::uint32_t& r = rowOfValue[id];
    if (r == kNoRow) {
        r = static_cast<std::uint32_t>(valueOfRow.size());
        valueOfRow.push_back(id);
        heard.push_back(0);
        dated.push_back(0);
        latestFirst.push_back(0);
        firsts.resize(firsts.size() + width, kNoRecord);
        firstStamps.resize(firsts.size(), kNoStamp);
        if (!undated.empty()) undated.resize(firsts.size(), 0);
    }
    return r;
}

std::uint32_t FirstQsoSink::Group::findRow(std::uint32_t id) const {
    return id < rowOfValue.size() ? rowOfValue[id] : kNoRow;
}

std::size_t FirstQsoSink::groupOf(const TallyNumbers& tallies) {
    if (&tallies == m_lastSource) return m_lastGroup;
    // A record goes from group to group: the walk's few arrays are looked for side by side.
    std::size_t k = 0;
    while (k < m_sources.size() && m_sources[k].first != &tallies) ++k;
    std::size_t g = k < m_sources.size() ? m_sources[k].second : m_groups.size();
    if (g == m_groups.size()) {
        m_sources.emplace_back(&tallies, g);
        Group& group = m_groups.emplace_back();
        // A row has room for the bits the walk tells of only: small rows stay in the cache.
        std::size_t width = 0;
        for (std::size_t b = 0; b < tallies.size(); ++b) {
            if (tallies[b] == kNoTally) {
                group.tallies[b] = kNoTally;
                continue;
            }
            group.tallies[b] = static_cast<std::uint16_t>(tallies[b] + m_tallyOffset);
            group.slot[b] = static_cast<std::uint8_t>(width++);
        }
        group.width = width;
    }
    m_lastSource = &tallies;
    m_lastGroup = g;
    return g;
}

const FirstQsoSink::Place* FirstQsoSink::findPlace(std::size_t tally) const {
    if (tally >= m_places.size() || m_places[tally].group == kNoRow) return nullptr;
    return &m_places[tally];
}

FirstQsoSink::Place FirstQsoSink::placeOf(std::size_t tally) {
    if (const Place* p = findPlace(tally)) return *p;
    if (tally >= m_places.size()) m_places.resize(tally + 1);
    Group& group = m_groups.emplace_back();
    group.width = 1;
    group.tallies[0] = static_cast<std::uint16_t>(tally);
    group.known = group.own = 1;
    m_places[tally] = {static_cast<std::uint32_t>(m_groups.size() - 1), 0};
    return m_places[tally];
}

std::uint64_t FirstQsoSink::stampOf(std::uint32_t record) {
    // A record brings its values to many tallies one after the other: its stamp is read once.
    // A record the stamps do not reach is taken as one without a date: counted, not dropped.
    if (record != m_lastRecord) {
        m_lastRecord = record;
        m_lastPacked = m_stamps->packedAt(record);
    }
    return m_lastPacked;
}

void FirstQsoSink::keep(Group& g, std::uint32_t row, std::uint64_t bits, std::uint32_t record,
                        std::uint64_t packed) {
    g.heard[row] |= bits;
    const std::size_t at = std::size_t{row} * g.width;
    if (packed == 0) {
        if (g.undated.empty()) g.undated.assign(g.firsts.size(), 0);
        for (; bits != 0; bits &= bits - 1) ++g.undated[at + g.slot[std::countr_zero(bits)]];
        return;
    }
    const std::uint64_t key = packed >> 1;
    const auto date = static_cast<std::uint32_t>(key / 1000000);
    for (std::uint64_t rest = bits; rest != 0; rest &= rest - 1) {
        const auto b = static_cast<std::size_t>(std::countr_zero(rest));
        g.lastDate[b] = std::max(g.lastDate[b], date);
    }
    // Most records come after every first their value has in the group: they need not
    // look at the firsts, spread over several cache lines.
    if ((bits & ~g.dated[row]) == 0 && key > g.latestFirst[row]) return;
    g.dated[row] |= bits;
    std::uint32_t* firsts = g.firsts.data() + at;
    std::uint64_t* stamps = g.firstStamps.data() + at;
    for (; bits != 0; bits &= bits - 1) {
        const std::size_t e = g.slot[static_cast<std::size_t>(std::countr_zero(bits))];
        // The earlier stamp, and of two at the same time the earlier record.
        const std::uint64_t firstKey = stamps[e] >> 1;
        if (key < firstKey || (key == firstKey && record < firsts[e])) {
            if (firsts[e] == kNoRecord) g.latestFirst[row] = std::max(g.latestFirst[row], key);
            firsts[e] = record;
            stamps[e] = packed;
        }
    }
}

void FirstQsoSink::keepIn(std::size_t tally, std::uint32_t id, std::uint32_t record,
                          std::uint64_t packed) {
    const Place p = placeOf(tally);
    Group& g = m_groups[p.group];
    keep(g, g.row(id), std::uint64_t{1} << p.bit, record, packed);
}

void FirstQsoSink::take(std::size_t tally, std::uint32_t record, std::string_view value) {
    keepIn(tally + m_tallyOffset, valueId(value), record, stampOf(record));
}

void FirstQsoSink::takeEach(std::uint64_t bits, const TallyNumbers& tallies, std::uint32_t record,
                            std::string_view value) {
    const std::size_t g = groupOf(tallies);
    const std::uint64_t packed = stampOf(record);
    const std::uint32_t id = valueId(value);
    if (const std::uint64_t fresh = bits & ~m_groups[g].known; fresh != 0) {
        // A tally first heard here is kept here, unless it is kept elsewhere already.
        for (std::uint64_t rest = fresh; rest != 0; rest &= rest - 1) {
            const auto b = static_cast<std::uint32_t>(std::countr_zero(rest));
            const std::size_t tally = m_groups[g].tallies[b];
            if (tally == kNoTally || findPlace(tally) != nullptr) continue;
            if (tally >= m_places.size()) m_places.resize(tally + 1);
            m_places[tally] = {static_cast<std::uint32_t>(g), b};
            m_groups[g].own |= std::uint64_t{1} << b;
        }
        m_groups[g].known |= fresh;
    }
    if (const std::uint64_t elsewhere = bits & ~m_groups[g].own; elsewhere != 0) {
        for (std::uint64_t rest = elsewhere; rest != 0; rest &= rest - 1) {
            keepIn(m_groups[g].tallies[static_cast<std::size_t>(std::countr_zero(rest))], id,
                   record, packed);
        }
        bits &= m_groups[g].own;
    }
    Group& group = m_groups[g];
    keep(group, group.row(id), bits, record, packed);
}

void FirstQsoSink::merge(const FirstQsoSink& later) {
    for (const Group& theirs : later.m_groups) {
        // Mine of the same walk kind, or a new one: a tally new to this sink keeps its group
        // and bit.
        std::size_t same = 0;
        while (same < m_groups.size() &&
               (m_groups[same].width != theirs.width || m_groups[same].tallies != theirs.tallies)) {
            ++same;
        }
        if (same == m_groups.size()) {
            Group& copy = m_groups.emplace_back();
            copy.tallies = theirs.tallies;
            copy.width = theirs.width;
            copy.slot = theirs.slot;
        }
        std::array<Place, 64> to{};
        for (std::uint64_t own = theirs.own; own != 0; own &= own - 1) {
            const auto b = static_cast<std::uint32_t>(std::countr_zero(own));
            const std::size_t tally = theirs.tallies[b];
            if (findPlace(tally) == nullptr) {
                if (tally >= m_places.size()) m_places.resize(tally + 1);
                m_places[tally] = {static_cast<std::uint32_t>(same), b};
                m_groups[same].own |= std::uint64_t{1} << b;
                m_groups[same].known |= std::uint64_t{1} << b;
            }
            to[b] = m_places[tally];
            Group& mine = m_groups[to[b].group];
            mine.lastDate[to[b].bit] = std::max(mine.lastDate[to[b].bit], theirs.lastDate[b]);
        }
        for (std::uint32_t r = 0; r < theirs.valueOfRow.size(); ++r) {
            const std::uint64_t bits = theirs.heard[r] & theirs.own;
            if (bits == 0) continue;
            const std::uint32_t id = valueId(later.m_valueTexts[theirs.valueOfRow[r]]);
            for (std::uint64_t rest = bits; rest != 0; rest &= rest - 1) {
                const auto b = static_cast<std::size_t>(std::countr_zero(rest));
                Group& mine = m_groups[to[b].group];
                const std::uint32_t row = mine.row(id);
                const std::size_t at = std::size_t{r} * theirs.width + theirs.slot[b];
                mine.heard[row] |= std::uint64_t{1} << to[b].bit;
                if (!theirs.undated.empty() && theirs.undated[at] != 0) {
                    if (mine.undated.empty()) mine.undated.assign(mine.firsts.size(), 0);
                    mine.undated[std::size_t{row} * mine.width + mine.slot[to[b].bit]] +=
                        theirs.undated[at];
                }
                if (const std::uint32_t first = theirs.firsts[at]; first != kNoRecord) {
                    keep(mine, row, std::uint64_t{1} << to[b].bit, first, theirs.firstStamps[at]);
                }
            }
        }
    }
}

FirstQsoSink::FirstOf FirstQsoSink::firstAt(const Group& g, std::uint32_t row,
                                            std::uint32_t bit) const {
    FirstOf f;
    f.value = g.valueOfRow[row];
    const std::size_t at = std::size_t{row} * g.width + g.slot[bit];
    f.record = g.firsts[at];
    if (f.dated()) f.packed = g.firstStamps[at];
    if (!g.undated.empty()) f.undated = g.undated[at];
    return f;
}

FirstQsoSink::ValueFirst FirstQsoSink::valueFirst(const FirstOf& f) const {
    ValueFirst v;
    v.value = m_valueTexts[f.value];
    v.record = f.record;
    if (v.dated()) v.stamp = unpackedStamp(f.packed);
    v.undated = f.undated;
    return v;
}

std::vector<FirstQsoSink::ValueFirst> FirstQsoSink::values(std::size_t tally) const {
    std::vector<FirstOf> firsts;
    firstsOf(tally, firsts);
    std::vector<ValueFirst> out;
    out.reserve(firsts.size());
    for (const FirstOf& f : firsts) out.push_back(valueFirst(f));
    return out;
}

std::vector<std::uint32_t> FirstQsoSink::firstRecords() const {
    // A bit a record rather than a sort: a group's firsts are many, the records far fewer.
    std::vector<std::uint64_t> bits;
    for (const Group& g : m_groups) {
        for (std::uint32_t record : g.firsts) {
            if (record == kNoRecord) continue;
            if (record / 64 >= bits.size()) {
                bits.resize(std::max<std::size_t>(record / 64 + 1, 2 * bits.size()), 0);
            }
            bits[record / 64] |= std::uint64_t{1} << (record % 64);
        }
    }
    std::vector<std::uint32_t> records;
    for (std::size_t w = 0; w < bits.size(); ++w) {
        for (std::uint64_t rest = bits[w]; rest != 0; rest &= rest - 1) {
            records.push_back(static_cast<std::uint32_t>(w * 64 + std::countr_zero(rest)));
        }
    }
    return records;
}

int FirstQsoSink::lastYear(std::size_t tally) const {
    const Place* p = findPlace(tally);
    return p == nullptr ? 0 : static_cast<int>(m_groups[p->group].lastDate[p->bit] / 10000);
}

std::optional<FirstQsoSink::ValueFirst> FirstQsoSink::find(std::size_t tally,
                                                           std::string_view value) const {
    const std::uint32_t id = findValueId(value);
    if (id == kNoRecord) return std::nullopt;
    const std::optional<FirstOf> f = firstOf(tally, id);
    return f ? std::optional<ValueFirst>(valueFirst(*f)) : std::nullopt;
}

void FirstQsoSink::firstsOf(std::size_t tally, std::vector<FirstOf>& out) const {
    out.clear();
    const Place* p = findPlace(tally);
    if (p == nullptr) return;
    const Group& g = m_groups[p->group];
    for (std::uint32_t r = 0; r < g.valueOfRow.size(); ++r) {
        if (((g.heard[r] >> p->bit) & 1) != 0) out.push_back(firstAt(g, r, p->bit));
    }
}

std::optional<FirstQsoSink::FirstOf> FirstQsoSink::firstOf(std::size_t tally,
                                                           std::uint32_t value) const {
    const Place* p = findPlace(tally);
    if (p == nullptr) return std::nullopt;
    const Group& g = m_groups[p->group];
    const std::uint32_t row = g.findRow(value);
    if (row == kNoRow || ((g.heard[row] >> p->bit) & 1) == 0) return std::nullopt;
    return firstAt(g, row, p->bit);
}

std::size_t FirstQsoSink::valuesBeside(std::size_t tally) const {
    const Place* p = findPlace(tally);
    return p == nullptr ? 0 : m_groups[p->group].valueOfRow.size();
}

}  // namespace tallyrig
