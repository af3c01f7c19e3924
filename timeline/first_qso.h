#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/record_sink.h"
#include "timeline/qso_stamp.h"

namespace tallyrig {

/// What a walk's sink is told, kept per tally and value as the earliest dated record: the
/// first QSO that put the value in the tally. Records without a usable date are counted.
// Aligned to a cache line: the sinks of a walk's ranges sit side by side, one a thread.
class alignas(64) FirstQsoSink : public RecordSink {
public:
    static constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;

    struct ValueFirst {
        std::string value;
        /// The earliest dated record (the earlier one of two at the same time), or kNoRecord.
        std::uint32_t record = kNoRecord;
        QsoStamp stamp;
        /// Records taken for the value without a usable date.
        std::uint32_t undated = 0;
        bool dated() const { return record != kNoRecord; }
    };

    /// stamps: of the log the walk counts, indexed as the sink's records. Sinks of one
    /// walk's ranges share them. tallyOffset: added to every tally number heard, for a walk
    /// that numbers its tallies from 0 beside another's. wanted: by tally number (the
    /// offset added), whether to hear the tally; null, or a tally past its end: heard.
    explicit FirstQsoSink(std::shared_ptr<QsoStampCache> stamps, std::size_t tallyOffset = 0,
                          std::shared_ptr<const std::vector<bool>> wanted = nullptr);
    explicit FirstQsoSink(std::vector<QsoStamp> stamps);

    /// Takes in what later heard, as if this sink had heard it after its own records: the
    /// sink of the range that follows this one's.
    void merge(const FirstQsoSink& later);

    void take(std::size_t tally, std::uint32_t record, std::string_view value) override;
    void takeEach(std::uint64_t bits, const TallyNumbers& tallies, std::uint32_t record,
                  std::string_view value) override;
    bool wants(std::size_t tally) const override;

    /// The tally's values, each once; empty for a tally that took nothing.
    std::vector<ValueFirst> values(std::size_t tally) const;
    /// The value's entry in values(tally), or nothing.
    std::optional<ValueFirst> find(std::size_t tally, std::string_view value) const;
    /// The year of the latest dated record the tally took; 0 when it took none.
    int lastYear(std::size_t tally) const;
    /// Every record that is the first of a value in a tally, each once, rising.
    std::vector<std::uint32_t> firstRecords() const;

    /// A value's entry in a tally with the value's number in place of its text: what a
    /// reader of every column needs without a copy of each text.
    struct FirstOf {
        std::uint32_t value = 0;  // valueText(value) is the value
        std::uint32_t record = kNoRecord;
        std::uint64_t packed = 0;  // packedStamp of the record's stamp; 0 without a first
        std::uint32_t undated = 0;
        bool dated() const { return record != kNoRecord; }
    };
    /// values(tally) as FirstOf, in the same order, into out.
    void firstsOf(std::size_t tally, std::vector<FirstOf>& out) const;
    /// find(), by the value's number.
    std::optional<FirstOf> firstOf(std::size_t tally, std::uint32_t value) const;
    std::string_view valueText(std::uint32_t value) const { return m_valueTexts[value]; }
    /// At least as many as the tally's values, found at once: the values heard in the
    /// tallies kept beside it.
    std::size_t valuesBeside(std::size_t tally) const;

private:
    static constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;
    static constexpr std::uint64_t kNoStamp = ~std::uint64_t{0};  // later than any stamp

    /// The key of a value too long to pack: its value number (given when new) plus one,
    /// below any packed key.
    std::uint64_t longKey(std::string_view value);
    /// The number of value among every value heard, met or new.
    std::uint32_t valueId(std::string_view value);

    /// One tally's first of a value: the earliest dated record, and the undated ones.
    struct Cell {
        std::uint64_t stamp = kNoStamp;  // packedStamp of record, kNoStamp for none
        std::uint32_t record = kNoRecord;
        std::uint32_t undated = 0;
    };
    /// A value of a group, found in its table by the value's key: what a record tests
    /// before it looks at any cell, in half a cache line.
    struct Row {
        std::uint64_t key = 0;    // 0: a free entry
        std::uint64_t dated = 0;  // the bits that have a first
        /// No first of the row is later (a packedStamp shifted right by one).
        std::uint64_t latestFirst = 0;
        std::uint32_t row = 0;  // its number: its cells row * width on
    };

    /// The tallies a walk tells of together (or one tally told of alone), each value's
    /// firsts in them side by side: a record costs one lookup of its value per group, then a
    /// look at the cells only when it brings something new.
    struct Group {
        TallyNumbers tallies{};               // by bit, with the offset
        std::array<std::uint8_t, 64> slot{};  // a row's cell of each bit the walk tells of
        std::size_t width = 64;               // cells a row has
        std::uint64_t known = 0;              // bits heard so far
        std::uint64_t own = 0;                // of those, the bits whose tally is kept here
        std::vector<Row> table;               // open addressing by key
        std::size_t mask = 0;                 // table.size() - 1
        /// By row, in the order values came: its entry, its value number, the bits the
        /// value was heard in.
        std::vector<std::uint32_t> entryOfRow;
        std::vector<std::uint32_t> valueOfRow;
        std::vector<std::uint64_t> heard;
        std::vector<Cell> cells;  // row * width + slot
        /// By bit: the year of the latest dated record.
        std::array<std::uint16_t, 64> lastYears{};
        /// Two years, each with bits whose last year is at least it: a record of that year
        /// or before in those bits changes no last year. The latest year of all, and the
        /// year the walk is at (the same, but for a log not in time order).
        std::uint32_t topYear = 0;
        std::uint64_t topBits = 0;
        std::uint32_t recentYear = 0;
        std::uint64_t recentBits = 0;
        bool yearsKnown(std::uint64_t bits, std::uint32_t recordYear) const {
            return (recordYear <= topYear && (bits & ~topBits) == 0) ||
                   (recordYear <= recentYear && (bits & ~recentBits) == 0);
        }
        std::uint32_t number = 0;  // in m_groups

        std::uint32_t findEntry(std::uint64_t key) const;  // kNoRow for none
        const Row& rowAt(std::uint32_t row) const { return table[entryOfRow[row]]; }
        void noteYear(std::uint64_t bits, std::uint32_t recordYear);
        /// Makes the table and cells big enough for rows rows.
        void makeRoom(std::size_t rows);
    };
    /// Where a tally is kept: its group and bit there.
    struct Place {
        std::uint32_t group = kNoRow;
        std::uint32_t bit = 0;
    };

    /// The row of key in g, made when new; id: the value's number, kNoRecord when not yet
    /// known (a short value: value tells it).
    Row& rowIn(Group& g, std::uint64_t key, std::uint32_t id, std::string_view value);
    Row& newRow(Group& g, std::uint64_t key, std::uint32_t id, std::string_view value);
    /// The key of value in a group's table: a short value's bytes packed into a number
    /// (most award values: DXCC codes, continents, zones, islands), else longKey.
    std::uint64_t keyOf(std::string_view value);
    /// The group of the walk's tallies, made when first heard.
    Group& groupOf(const TallyNumbers& tallies);
    Group& newSource(const TallyNumbers& tallies);
    /// The place of a tally, made (a group of its own) when it has none.
    Place placeOf(std::size_t tally);
    const Place* findPlace(std::size_t tally) const;
    /// Takes the current record (m_lastRecord, its stamp and year) in the bits of g at row.
    void keep(Group& g, Row& row, std::uint64_t bits);
    void keepNew(Group& g, Row& row, std::uint64_t bits);
    /// The same for one tally, wherever it is kept.
    void keepIn(std::size_t tally, std::uint64_t key, std::string_view value);
    /// Reads the record's stamp and year into m_lastPacked and m_lastYear.
    void stampOf(std::uint32_t record);
    ValueFirst valueFirst(const FirstOf& f) const;
    FirstOf firstAt(const Group& g, std::uint32_t row, std::uint32_t bit) const;
    /// The entry of the value's key in the tally's group, or nothing.
    std::optional<FirstOf> firstOfKey(std::size_t tally, std::uint64_t key) const;

    std::shared_ptr<QsoStampCache> m_stamps;
    std::size_t m_tallyOffset = 0;
    std::shared_ptr<const std::vector<bool>> m_wanted;
    std::deque<Group> m_groups;   // never moves its elements
    std::vector<Place> m_places;  // by tally
    /// The walk's arrays, each with its group.
    std::vector<std::pair<const TallyNumbers*, std::size_t>> m_sources;
    /// A record goes from group to group: each array's group, found at once. A copy of the
    /// sink starts it anew, as it points into the sink's own groups.
    struct SourceCache {
        struct Entry {
            const TallyNumbers* source = nullptr;
            Group* group = nullptr;
        };
        std::array<Entry, 64> entries{};
        SourceCache() = default;
        SourceCache(const SourceCache&) {}
        SourceCache& operator=(const SourceCache&) {
            entries = {};
            return *this;
        }
        Entry& of(const TallyNumbers* source) {
            const auto bits = reinterpret_cast<std::uintptr_t>(source);
            return entries[((bits >> 7) ^ (bits >> 13)) & 63];
        }
    };
    SourceCache m_sourceCache;
    std::vector<std::string> m_valueTexts;  // by value number
    struct PackedId {
        std::uint64_t key = 0;  // 0: a free entry
        std::uint32_t id = 0;
    };
    std::vector<PackedId> m_packedIds;  // open addressing
    std::size_t m_packedCount = 0;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> m_longIds;
    std::uint32_t m_lastRecord = kNoRecord;
    std::uint64_t m_lastPacked = 0;
    std::uint32_t m_lastYear = 0;
};

}  // namespace tallyrig
