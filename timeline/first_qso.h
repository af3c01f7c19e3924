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

    /// The number of value among every value heard, met or new. Short values (most award
    /// values: DXCC codes, continents, zones, islands) are found by their bytes packed into
    /// a number, and the value of the call before is found at once: a record brings the same
    /// value to many tallies.
    std::uint32_t valueId(std::string_view value);
    std::uint32_t findValueId(std::string_view value) const;  // kNoRecord when never heard

    /// The tallies a walk tells of together (or one tally told of alone), each value's
    /// firsts in them side by side: a record costs one lookup of its value per group, then a
    /// comparison per tally.
    struct Group {
        TallyNumbers tallies{};                 // by bit, with the offset
        std::array<std::uint8_t, 64> slot{};    // a row's entry of each bit the walk tells of
        std::size_t width = 64;                 // entries a row has
        std::uint64_t known = 0;                // bits heard so far
        std::uint64_t own = 0;                  // of those, the bits whose tally is kept here
        std::vector<std::uint32_t> rowOfValue;  // by value number, kNoRow for none
        std::vector<std::uint32_t> valueOfRow;
        std::vector<std::uint64_t> heard;  // by row: the bits the value was heard in
        std::vector<std::uint64_t> dated;  // by row: the bits that have a first
        /// By row: no first of the row is later (a packedStamp, shifted right by one).
        std::vector<std::uint64_t> latestFirst;
        std::vector<std::uint32_t> firsts;       // row * width + slot: the first or kNoRecord
        std::vector<std::uint64_t> firstStamps;  // as firsts: packedStamp, kNoStamp for none
        std::array<std::uint32_t, 64> lastDate{};
        std::vector<std::uint32_t> undated;  // as firsts, once an undated record is heard

        std::uint32_t row(std::uint32_t id);
        std::uint32_t findRow(std::uint32_t id) const;
    };
    /// Where a tally is kept: its group and bit there.
    struct Place {
        std::uint32_t group = kNoRow;
        std::uint32_t bit = 0;
    };

    /// The number of the group of the walk's tallies, made when first heard.
    std::size_t groupOf(const TallyNumbers& tallies);
    /// The place of a tally, made (a group of its own) when it has none.
    Place placeOf(std::size_t tally);
    const Place* findPlace(std::size_t tally) const;
    /// Takes record (packed: its stamp) for value number id in the bits of g at row.
    void keep(Group& g, std::uint32_t row, std::uint64_t bits, std::uint32_t record,
              std::uint64_t packed);
    /// The same for one tally, wherever it is kept.
    void keepIn(std::size_t tally, std::uint32_t id, std::uint32_t record, std::uint64_t packed);
    std::uint64_t stampOf(std::uint32_t record);
    ValueFirst valueFirst(const FirstOf& f) const;
    FirstOf firstAt(const Group& g, std::uint32_t row, std::uint32_t bit) const;

    std::shared_ptr<QsoStampCache> m_stamps;
    std::size_t m_tallyOffset = 0;
    std::shared_ptr<const std::vector<bool>> m_wanted;
    std::deque<Group> m_groups;   // never moves its elements
    std::vector<Place> m_places;  // by tally
    /// The walk's arrays, each with its group.
    std::vector<std::pair<const TallyNumbers*, std::size_t>> m_sources;
    const TallyNumbers* m_lastSource = nullptr;
    std::size_t m_lastGroup = 0;
    std::vector<std::string> m_valueTexts;    // by value number
    std::vector<std::uint64_t> m_packedKeys;  // open addressing; 0 is a free slot
    std::vector<std::uint32_t> m_packedIds;
    std::size_t m_packedCount = 0;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> m_longIds;
    std::uint64_t m_lastKey = 0;
    std::uint32_t m_lastId = 0;
    std::uint32_t m_lastRecord = kNoRecord;
    std::uint64_t m_lastPacked = 0;
};

}  // namespace tallyrig
