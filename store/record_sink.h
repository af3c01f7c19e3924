#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tallyrig {

/// The records behind a number. A walk that is handed a sink tells it of every record each
/// of its tallies takes, with the same tests and the same carried walk state as the count
/// itself, so a list of QSOs never comes from a second copy of the rules.
///
/// tally: the counter's own index of the tally (each counter documents its numbering);
/// record: the record's index in LogStore::allQso; value: the award value the record adds
/// to a distinct tally, empty for a tally of QSOs. Calls come in record order for each
/// tally. A walk without a sink costs what it cost before.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void take(std::size_t tally, std::uint32_t record, std::string_view value) = 0;
    /// Whether the sink is to hear tally at all. A walk asks once, before its first record,
    /// and may then skip the work only the other tallies need.
    virtual bool wants(std::size_t tally) const {
        (void)tally;
        return true;
    }
};

}  // namespace tallyrig
