#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "awards/award_tally_index.h"
#include "store/log_store.h"
#include "store/record_sink.h"

// The award walk over one contiguous range of allQso, with the lists of its own that the
// driver joins range by range.

namespace tallyrig::award_index {

/// What the current pass needs of a record, noted while the all-time pass reads it, so that
/// the current pass rarely reads the line again.
struct RecordFacts {
    std::int16_t number;  // DxccCode::number(), -1 when the code has to be read again
    std::uint8_t flags;
    std::uint8_t unused;
    std::uint16_t taken;    // dxccSlots() of the record: its DXCC categories and band
    std::uint16_t credits;  // CreditNames::of() of the credit list, once kCreditsKnown
};

/// The count of one range into lists of its own. The operator slot the range starts with,
/// in each pass, is worked out before from the records in front.
class RangeCounter {
public:
    /// Counts allQso[first, end). selected: the operator counted, none for every operator.
    /// startOperator: the operator in force before the range; it must outlive the counter.
    /// countTallies false: only sink's wanted tallies matter, lists stay empty and the
    /// work no wanted tally needs is skipped.
    RangeCounter(const LogStore& store, TallyLists& lists, std::optional<std::string_view> selected,
                 std::size_t first, std::size_t end, std::string_view startOperator,
                 RecordSink* sink, bool countTallies = true);

    RangeCounter(const RangeCounter&) = delete;
    RangeCounter& operator=(const RangeCounter&) = delete;

    /// allQso[from, to) in the all-time pass, within the range and after what came before.
    void allTime(std::size_t from, std::size_t to);

    /// Between the passes. matches: whether the operator in force before the range's first
    /// current record is the selected one.
    void startCurrentPass(bool matches) { m_currentMatches = matches; }

    /// currentIndex[from, to) in the current pass, whose records fall in the range.
    void current(std::size_t from, std::size_t to);

private:
    void allTimeRecord(std::size_t i);
    void currentRecord(std::size_t i);
    void countDxcc(const Record& r, std::uint32_t record, RecordFacts& f, TallyGroup& group,
                   bool currentPass);
    std::uint64_t grantedBits(const Record& r, RecordFacts& f, const TallyGroup& group,
                              std::uint32_t open, bool currentPass);
    /// WAC and WAZ: value in the tallies of its categories, Confirmed by paper QSL.
    void countWorkedConfirmed(const Record& r, std::uint32_t record, TallyGroup& group,
                              std::string_view value, std::uint32_t categories);
    void countWac(const Record& r, std::uint32_t record);
    void countWaz(const Record& r, std::uint32_t record);
    template <std::size_t N>
    void countWithAppCredit(const Record& r, std::uint32_t record, TallyGroup& group,
                            std::string_view value,
                            const std::array<std::string_view, N>& grantNames);
    void countIota(const Record& r, std::uint32_t record);
    void countUsaca(const Record& r, std::uint32_t record);
    /// Whether the count has to walk group at all.
    bool needs(const TallyGroup& group) const { return m_counting || group.told() != 0; }

    const LogStore& m_store;
    const bool m_oneOperator;
    const std::string_view m_selected;
    const std::size_t m_first;
    const std::size_t m_end;
    RecordSink* const m_sink;
    const bool m_counting;
    // Views the walk state's slot or the text of a record, both alive for the whole count.
    std::string_view m_operator;
    std::vector<RecordFacts> m_facts;  // by allQso index less m_first, all zero at first
    bool m_currentMatches = false;
    TallyGroup m_dxccAllTime;
    TallyGroup m_dxccCurrent;
    award_rules::CreditNames m_creditNames;
    TallyGroup m_wac;
    TallyGroup m_waz;
    TallyGroup m_iota;
    TallyGroup m_usaca;
    bool m_allTimeNeeded = true;
    bool m_currentNeeded = true;
};

}  // namespace tallyrig::award_index
