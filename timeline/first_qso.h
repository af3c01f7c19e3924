#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    /// walk's ranges share them.
    explicit FirstQsoSink(std::shared_ptr<QsoStampCache> stamps);
    explicit FirstQsoSink(std::vector<QsoStamp> stamps);

    /// Takes in what later heard, as if this sink had heard it after its own records: the
    /// sink of the range that follows this one's.
    void merge(const FirstQsoSink& later);

    void take(std::size_t tally, std::uint32_t record, std::string_view value) override;

    /// The tally's values in the order the walk first reported them; empty for a tally
    /// that took nothing.
    std::vector<ValueFirst> values(std::size_t tally) const;
    /// The value's entry in values(tally), or nothing.
    std::optional<ValueFirst> find(std::size_t tally, std::string_view value) const;
    /// The year of the latest dated record the tally took; 0 when it took none.
    int lastYear(std::size_t tally) const;

private:
    /// The number of value among every value heard, met or new. Short values (most award
    /// values: DXCC codes, continents, zones, islands) are found by their bytes packed into
    /// a number, and the value of the call before is found at once: a record brings the same
    /// value to many tallies.
    std::uint32_t valueId(std::string_view value);
    std::uint32_t findValueId(std::string_view value) const;  // kNoRecord when never heard

    /// A value's first in one tally, small: a walk keeps one for every value of every
    /// tally, and looks at one for every record a tally takes.
    struct Entry {
        QsoStamp stamp;
        std::uint32_t record = kNoRecord;
        std::uint32_t undated = 0;
        std::uint32_t id = 0;  // the value's number
    };

    /// One tally's entries, in the order first heard, found by value number through a
    /// table as big as the tally's own values need.
    struct TallyFirsts {
        std::vector<Entry> entries;
        std::vector<std::uint32_t> slotIds;  // open addressing: 1 + value number, 0 free
        std::vector<std::uint32_t> slotEntries;
        std::uint32_t lastDate = 0;

        Entry& entry(std::uint32_t id);
        const Entry* find(std::uint32_t id) const;
    };

    /// The entry of value in tally t, new or met before.
    Entry& entry(std::size_t tally, std::string_view value);
    ValueFirst valueFirst(const Entry& e) const;
    /// Keeps the earlier of first's record and (record, stamp).
    static void keepEarlier(Entry& first, std::uint32_t record, const QsoStamp& stamp);

    std::shared_ptr<QsoStampCache> m_stamps;
    std::vector<TallyFirsts> m_tallies;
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
    QsoStamp m_lastStamp;
};

}  // namespace tallyrig
