#include "timeline/first_qso.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tallyrig {

namespace {

constexpr std::size_t kPackedBytes = 7;
/// Every packed key is at least this; a long value's key is below it.
constexpr std::uint64_t kLeastPacked = std::uint64_t{1} << 56;

std::uint32_t load32(const char* p) {
    std::uint32_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return word;
}

/// The value's bytes (byte i at bits 8i on) and its length in one number, never 0; 0 when
/// it is too long.
std::uint64_t packed(std::string_view value) {
    const std::size_t n = value.size();
    if (n > kPackedBytes) return 0;
    std::uint64_t key = std::uint64_t{n + 1} << 56;
    const char* p = value.data();
    if constexpr (std::endian::native == std::endian::little) {
        // Two loads that overlap (or three bytes that may repeat) put each byte in its
        // place: what overlaps is the same byte twice.
        if (n >= 4) {
            return key | load32(p) | (std::uint64_t{load32(p + n - 4)} << (8 * (n - 4)));
        }
        if (n == 0) return key;
        auto byteAt = [&](std::size_t i) {
            return std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        };
        return key | byteAt(0) | byteAt(n / 2) | byteAt(n - 1);
    }
    for (std::size_t i = 0; i < n; ++i) {
        key |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    return key;
}

std::size_t slotOf(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

/// The entry of key in an open-addressing table whose free entries have key 0: its own,
/// or the free one it goes in.
template <typename Entry>
std::size_t entryFor(const std::vector<Entry>& table, std::uint64_t key) {
    const std::size_t mask = table.size() - 1;
    std::size_t s = slotOf(key, mask);
    while (table[s].key != 0 && table[s].key != key) s = (s + 1) & mask;
    return s;
}

/// The year of a packedStamp.
std::uint32_t yearOf(std::uint64_t packedStamp) {
    return static_cast<std::uint32_t>(packedStamp / (std::uint64_t{2} * 1000000 * 10000));
}

}  // namespace

std::uint64_t FirstQsoSink::longKey(std::string_view value) {
    // Looked for before a string is made: most values have been met.
    auto it = m_longIds.find(value);
    if (it == m_longIds.end()) {
        it = m_longIds.emplace(value, static_cast<std::uint32_t>(m_valueTexts.size())).first;
        m_valueTexts.emplace_back(value);
    }
    return std::uint64_t{it->second} + 1;
}

std::uint64_t FirstQsoSink::keyOf(std::string_view value) {
    const std::uint64_t key = packed(value);
    return key != 0 ? key : longKey(value);
}

std::uint32_t FirstQsoSink::valueId(std::string_view value) {
    const std::uint64_t key = packed(value);
    if (key == 0) return static_cast<std::uint32_t>(longKey(value) - 1);
    if ((m_packedCount + 1) * 2 > m_packedIds.size()) {
        std::vector<PackedId> bigger(m_packedIds.empty() ? 256 : m_packedIds.size() * 2);
        for (const PackedId& e : m_packedIds) {
            if (e.key != 0) bigger[entryFor(bigger, e.key)] = e;
        }
        m_packedIds.swap(bigger);
    }
    PackedId& e = m_packedIds[entryFor(m_packedIds, key)];
    if (e.key == 0) {
        e = {key, static_cast<std::uint32_t>(m_valueTexts.size())};
        ++m_packedCount;
        m_valueTexts.emplace_back(value);
    }
    return e.id;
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

std::uint32_t FirstQsoSink::Group::findEntry(std::uint64_t key) const {
    if (table.empty()) return kNoRow;
    const std::size_t s = entryFor(table, key);
    return table[s].key == 0 ? kNoRow : static_cast<std::uint32_t>(s);
}

inline FirstQsoSink::Row& FirstQsoSink::rowIn(Group& g, std::uint64_t key, std::uint32_t id,
                                              std::string_view value) {
    // A table is empty (mask 0) or has a free entry: the lookup ends.
    if (g.mask != 0) {
        for (std::size_t s = slotOf(key, g.mask);; s = (s + 1) & g.mask) {
            Row& row = g.table[s];
            if (row.key == key) return row;
            if (row.key == 0) break;
        }
    }
    return newRow(g, key, id, value);
}

void FirstQsoSink::Group::noteYear(std::uint64_t bits, std::uint32_t recordYear) {
    const auto year = static_cast<std::uint16_t>(recordYear);
    for (std::uint64_t rest = bits; rest != 0; rest &= rest - 1) {
        std::uint16_t& last = lastYears[static_cast<std::size_t>(std::countr_zero(rest))];
        last = std::max(last, year);
    }
    if (recordYear > topYear) {
        topYear = recordYear;
        topBits = bits;
    } else if (recordYear == topYear) {
        topBits |= bits;
    }
    if (recordYear == recentYear) {
        recentBits |= bits;
        return;
    }
    // The walk has moved to another year: the bits that need no more of it are found
    // once, so that the records after it cost nothing. A record out of time order that
    // moves it costs this again when the walk goes on.
    recentYear = recordYear;
    recentBits = 0;
    for (std::size_t b = 0; b < lastYears.size(); ++b) {
        recentBits |= std::uint64_t{lastYears[b] >= year} << b;
    }
}

void FirstQsoSink::Group::makeRoom(std::size_t rows) {
    std::size_t size = table.empty() ? 16 : table.size();
    while (rows * 2 > size) size *= 2;
    if (size != table.size()) {
        // Rows keep their numbers and cells; only their entries move.
        std::vector<Row> bigger(size);
        for (std::uint32_t& entry : entryOfRow) {
            const std::size_t s = entryFor(bigger, table[entry].key);
            bigger[s] = table[entry];
            entry = static_cast<std::uint32_t>(s);
        }
        table.swap(bigger);
        mask = table.size() - 1;
    }
    entryOfRow.reserve(rows);
    valueOfRow.reserve(rows);
    heard.reserve(rows);
    cells.reserve(rows * width);
}

FirstQsoSink::Row& FirstQsoSink::newRow(Group& g, std::uint64_t key, std::uint32_t id,
                                        std::string_view value) {
    if ((g.entryOfRow.size() + 1) * 2 > g.table.size()) g.makeRoom(g.entryOfRow.size() + 1);
    const std::size_t s = entryFor(g.table, key);
    Row& row = g.table[s];
    row.key = key;
    row.row = static_cast<std::uint32_t>(g.entryOfRow.size());
    g.entryOfRow.push_back(static_cast<std::uint32_t>(s));
    g.valueOfRow.push_back(id != kNoRecord ? id : valueId(value));
    g.heard.push_back(0);
    g.cells.resize(g.cells.size() + g.width);
    return row;
}

inline FirstQsoSink::Group& FirstQsoSink::groupOf(const TallyNumbers& tallies) {
    SourceCache::Entry& known = m_sourceCache.of(&tallies);
    return known.source == &tallies ? *known.group : newSource(tallies);
}

FirstQsoSink::Group& FirstQsoSink::newSource(const TallyNumbers& tallies) {
    std::size_t k = 0;
    while (k < m_sources.size() && m_sources[k].first != &tallies) ++k;
    std::size_t g = k < m_sources.size() ? m_sources[k].second : m_groups.size();
    if (g == m_groups.size()) {
        m_sources.emplace_back(&tallies, g);
        Group& group = m_groups.emplace_back();
        group.number = static_cast<std::uint32_t>(g);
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
    m_sourceCache.of(&tallies) = {&tallies, &m_groups[g]};
    return m_groups[g];
}

const FirstQsoSink::Place* FirstQsoSink::findPlace(std::size_t tally) const {
    if (tally >= m_places.size() || m_places[tally].group == kNoRow) return nullptr;
    return &m_places[tally];
}

FirstQsoSink::Place FirstQsoSink::placeOf(std::size_t tally) {
    if (const Place* p = findPlace(tally)) return *p;
    if (tally >= m_places.size()) m_places.resize(tally + 1);
    Group& group = m_groups.emplace_back();
    group.number = static_cast<std::uint32_t>(m_groups.size() - 1);
    group.width = 1;
    group.tallies[0] = static_cast<std::uint16_t>(tally);
    group.known = group.own = 1;
    m_places[tally] = {static_cast<std::uint32_t>(m_groups.size() - 1), 0};
    return m_places[tally];
}

void FirstQsoSink::stampOf(std::uint32_t record) {
    // A record brings its values to many tallies one after the other: its stamp is read once.
    // A record the stamps do not reach is taken as one without a date: counted, not dropped.
    if (record != m_lastRecord) {
        m_lastRecord = record;
        m_lastPacked = m_stamps->packedAt(record);
        m_lastYear = yearOf(m_lastPacked);
    }
}

inline void FirstQsoSink::keep(Group& g, Row& row, std::uint64_t bits) {
    // The usual record: dated, in bits that have a first already, all earlier than it,
    // and in a year they have had. It changes nothing, and no cell is looked at.
    if (m_lastPacked != 0 && (bits & ~row.dated) == 0 && (m_lastPacked >> 1) > row.latestFirst &&
        g.yearsKnown(bits, m_lastYear)) {
        return;
    }
    keepNew(g, row, bits);
}

void FirstQsoSink::keepNew(Group& g, Row& row, std::uint64_t bits) {
    const std::uint64_t packed = m_lastPacked;
    const std::uint64_t key = packed >> 1;
    const bool newYear = !g.yearsKnown(bits, m_lastYear);
    g.heard[row.row] |= bits;
    Cell* cells = g.cells.data() + std::size_t{row.row} * g.width;
    if (packed == 0) {
        for (; bits != 0; bits &= bits - 1) ++cells[g.slot[std::countr_zero(bits)]].undated;
        return;
    }
    if (newYear) g.noteYear(bits, m_lastYear);
    const std::uint64_t fresh = bits & ~row.dated;
    row.dated |= bits;
    if (key > row.latestFirst) {
        // Later than every first of the row: only the bits without one take it, into
        // cells that are empty.
        if (fresh == 0) return;
        row.latestFirst = key;
        for (bits = fresh; bits != 0; bits &= bits - 1) {
            Cell& cell = cells[g.slot[static_cast<std::size_t>(std::countr_zero(bits))]];
            cell.record = m_lastRecord;
            cell.stamp = packed;
        }
        return;
    }
    bool moved = false;
    for (; bits != 0; bits &= bits - 1) {
        Cell& cell = cells[g.slot[static_cast<std::size_t>(std::countr_zero(bits))]];
        // The earlier stamp, and of two at the same time the earlier record.
        const std::uint64_t firstKey = cell.stamp >> 1;
        if (key < firstKey || (key == firstKey && m_lastRecord < cell.record)) {
            if (cell.record == kNoRecord) row.latestFirst = std::max(row.latestFirst, key);
            moved = moved || cell.record != kNoRecord;
            cell.record = m_lastRecord;
            cell.stamp = packed;
        }
    }
    if (moved) {
        // A first came earlier (after a record out of time order): the row's latest first
        // may be earlier too, and the records after it need look at no cell again.
        std::uint64_t latest = 0;
        for (std::uint64_t rest = row.dated; rest != 0; rest &= rest - 1) {
            const Cell& cell = cells[g.slot[static_cast<std::size_t>(std::countr_zero(rest))]];
            latest = std::max(latest, cell.stamp >> 1);
        }
        row.latestFirst = latest;
    }
}

void FirstQsoSink::keepIn(std::size_t tally, std::uint64_t key, std::string_view value) {
    const Place p = placeOf(tally);
    Group& g = m_groups[p.group];
    keep(g, rowIn(g, key, kNoRecord, value), std::uint64_t{1} << p.bit);
}

void FirstQsoSink::take(std::size_t tally, std::uint32_t record, std::string_view value) {
    stampOf(record);
    keepIn(tally + m_tallyOffset, keyOf(value), value);
}

void FirstQsoSink::takeEach(std::uint64_t bits, const TallyNumbers& tallies, std::uint32_t record,
                            std::string_view value) {
    Group& group = groupOf(tallies);
    stampOf(record);
    const std::uint64_t key = keyOf(value);
    if (const std::uint64_t fresh = bits & ~group.known; fresh != 0) {
        // A tally first heard here is kept here, unless it is kept elsewhere already.
        const std::uint32_t g = group.number;
        for (std::uint64_t rest = fresh; rest != 0; rest &= rest - 1) {
            const auto b = static_cast<std::uint32_t>(std::countr_zero(rest));
            const std::size_t tally = group.tallies[b];
            if (tally == kNoTally || findPlace(tally) != nullptr) continue;
            if (tally >= m_places.size()) m_places.resize(tally + 1);
            m_places[tally] = {g, b};
            group.own |= std::uint64_t{1} << b;
        }
        group.known |= fresh;
    }
    if (const std::uint64_t elsewhere = bits & ~group.own; elsewhere != 0) {
        for (std::uint64_t rest = elsewhere; rest != 0; rest &= rest - 1) {
            keepIn(group.tallies[static_cast<std::size_t>(std::countr_zero(rest))], key, value);
        }
        bits &= group.own;
    }
    keep(group, rowIn(group, key, kNoRecord, value), bits);
}

void FirstQsoSink::merge(const FirstQsoSink& later) {
    // Their value numbers as mine, each looked up once.
    std::vector<std::uint32_t> idOf(later.m_valueTexts.size(), kNoRecord);
    auto mine = [&](std::uint32_t theirs) {
        if (idOf[theirs] == kNoRecord) idOf[theirs] = valueId(later.m_valueTexts[theirs]);
        return idOf[theirs];
    };
    auto mergeCell = [](Group& g, Row& row, Cell& cell, std::uint64_t bit, const Cell& theirs) {
        g.heard[row.row] |= bit;
        cell.undated += theirs.undated;
        if (theirs.record == kNoRecord) return;
        row.dated |= bit;
        const std::uint64_t key = theirs.stamp >> 1;
        const std::uint64_t firstKey = cell.stamp >> 1;
        if (key < firstKey || (key == firstKey && theirs.record < cell.record)) {
            if (cell.record == kNoRecord) row.latestFirst = std::max(row.latestFirst, key);
            cell.record = theirs.record;
            cell.stamp = theirs.stamp;
        }
    };
    for (const Group& theirs : later.m_groups) {
        // Mine of the same walk kind, or a new one: a tally new to this sink keeps its group
        // and bit.
        std::size_t same = 0;
        while (same < m_groups.size() &&
               (m_groups[same].width != theirs.width || m_groups[same].tallies != theirs.tallies)) {
            ++same;
        }
        const bool made = same == m_groups.size();
        if (made) {
            Group& copy = m_groups.emplace_back();
            copy.number = static_cast<std::uint32_t>(same);
            copy.tallies = theirs.tallies;
            copy.width = theirs.width;
            copy.slot = theirs.slot;
        }
        std::array<Place, 64> to{};
        std::uint64_t inPlace = 0;  // the bits kept in the same group at the same bit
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
            if (to[b].group == same && to[b].bit == b) inPlace |= std::uint64_t{1} << b;
            // A later last year only: the recent bits stay what they say.
            std::uint16_t& last = m_groups[to[b].group].lastYears[to[b].bit];
            last = std::max(last, theirs.lastYears[b]);
        }
        Group& sameGroup = m_groups[same];
        if (made && inPlace == theirs.own) {
            // A kind of group this sink had none of, every tally new here (another walk's):
            // taken whole, its rows given this sink's value numbers and keys.
            sameGroup.cells = theirs.cells;
            sameGroup.entryOfRow = theirs.entryOfRow;
            sameGroup.valueOfRow = theirs.valueOfRow;
            sameGroup.heard = theirs.heard;
            sameGroup.lastYears = theirs.lastYears;
            sameGroup.topYear = theirs.topYear;
            sameGroup.topBits = theirs.topBits;
            sameGroup.recentYear = theirs.recentYear;
            sameGroup.recentBits = theirs.recentBits;
            sameGroup.table.assign(theirs.table.size(), Row{});
            sameGroup.mask = theirs.mask;
            for (std::uint32_t r = 0; r < sameGroup.entryOfRow.size(); ++r) {
                std::uint32_t& entry = sameGroup.entryOfRow[r];
                std::uint32_t& id = sameGroup.valueOfRow[r];
                Row row = theirs.table[entry];
                id = mine(id);
                if (row.key < kLeastPacked) row.key = std::uint64_t{id} + 1;
                entry = static_cast<std::uint32_t>(entryFor(sameGroup.table, row.key));
                sameGroup.table[entry] = row;
            }
            continue;
        }
        // Room for every row at once: the most there can be.
        sameGroup.makeRoom(sameGroup.entryOfRow.size() + theirs.entryOfRow.size());
        constexpr std::uint32_t kAhead = 8;
        const auto rows = static_cast<std::uint32_t>(theirs.entryOfRow.size());
        for (std::uint32_t r = 0; r < rows; ++r) {
            // Their rows and mine lie anywhere in the tables: asked for a few rows ahead.
            if (r + kAhead < rows) {
                const Row& ahead = theirs.rowAt(r + kAhead);
                __builtin_prefetch(&ahead);
                if (r + kAhead / 2 < rows && !sameGroup.table.empty()) {
                    const Row& soon = theirs.rowAt(r + kAhead / 2);
                    __builtin_prefetch(&sameGroup.table[slotOf(soon.key, sameGroup.mask)]);
                }
            }
            const std::uint64_t bits = theirs.heard[r] & theirs.own;
            if (bits == 0) continue;
            const Row& their = theirs.rowAt(r);
            const std::uint32_t id = mine(theirs.valueOfRow[r]);
            const std::uint64_t key = their.key >= kLeastPacked ? their.key : std::uint64_t{id} + 1;
            const Cell* theirCells = theirs.cells.data() + std::size_t{their.row} * theirs.width;
            if (const std::uint64_t here = bits & inPlace; here != 0) {
                // One row for every bit kept alike: the usual case.
                Row& row = rowIn(sameGroup, key, id, {});
                Cell* cells = sameGroup.cells.data() + std::size_t{row.row} * sameGroup.width;
                for (std::uint64_t rest = here; rest != 0; rest &= rest - 1) {
                    const auto b = static_cast<std::size_t>(std::countr_zero(rest));
                    mergeCell(sameGroup, row, cells[sameGroup.slot[b]], std::uint64_t{1} << b,
                              theirCells[theirs.slot[b]]);
                }
            }
            for (std::uint64_t rest = bits & ~inPlace; rest != 0; rest &= rest - 1) {
                const auto b = static_cast<std::size_t>(std::countr_zero(rest));
                Group& g = m_groups[to[b].group];
                Row& row = rowIn(g, key, id, {});
                mergeCell(g, row, g.cells[std::size_t{row.row} * g.width + g.slot[to[b].bit]],
                          std::uint64_t{1} << to[b].bit, theirCells[theirs.slot[b]]);
            }
        }
    }
}

FirstQsoSink::FirstOf FirstQsoSink::firstAt(const Group& g, std::uint32_t row,
                                            std::uint32_t bit) const {
    FirstOf f;
    f.value = g.valueOfRow[row];
    const Cell& cell = g.cells[std::size_t{row} * g.width + g.slot[bit]];
    f.record = cell.record;
    if (f.dated()) f.packed = cell.stamp;
    f.undated = cell.undated;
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
        for (const Cell& cell : g.cells) {
            const std::uint32_t record = cell.record;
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
    return p == nullptr ? 0 : m_groups[p->group].lastYears[p->bit];
}

std::optional<FirstQsoSink::FirstOf> FirstQsoSink::firstOfKey(std::size_t tally,
                                                              std::uint64_t key) const {
    const Place* p = findPlace(tally);
    if (p == nullptr) return std::nullopt;
    const Group& g = m_groups[p->group];
    const std::uint32_t entry = g.findEntry(key);
    if (entry == kNoRow) return std::nullopt;
    const std::uint32_t row = g.table[entry].row;
    if (((g.heard[row] >> p->bit) & 1) == 0) return std::nullopt;
    return firstAt(g, row, p->bit);
}

std::optional<FirstQsoSink::ValueFirst> FirstQsoSink::find(std::size_t tally,
                                                           std::string_view value) const {
    std::uint64_t key = packed(value);
    if (key == 0) {
        const auto it = m_longIds.find(value);
        if (it == m_longIds.end()) return std::nullopt;
        key = std::uint64_t{it->second} + 1;
    }
    const std::optional<FirstOf> f = firstOfKey(tally, key);
    return f ? std::optional<ValueFirst>(valueFirst(*f)) : std::nullopt;
}

void FirstQsoSink::firstsOf(std::size_t tally, std::vector<FirstOf>& out) const {
    out.clear();
    const Place* p = findPlace(tally);
    if (p == nullptr) return;
    const Group& g = m_groups[p->group];
    for (std::uint32_t r = 0; r < g.heard.size(); ++r) {
        if (((g.heard[r] >> p->bit) & 1) != 0) out.push_back(firstAt(g, r, p->bit));
    }
}

std::optional<FirstQsoSink::FirstOf> FirstQsoSink::firstOf(std::size_t tally,
                                                           std::uint32_t value) const {
    // A value's key is its packed bytes, or its number plus one.
    const std::uint64_t key = packed(m_valueTexts[value]);
    return firstOfKey(tally, key != 0 ? key : std::uint64_t{value} + 1);
}

std::size_t FirstQsoSink::valuesBeside(std::size_t tally) const {
    const Place* p = findPlace(tally);
    return p == nullptr ? 0 : m_groups[p->group].entryOfRow.size();
}

}  // namespace tallyrig
