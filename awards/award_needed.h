#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "awards/award_count.h"
#include "awards/more_awards.h"
#include "store/log_store.h"
#include "store/progress.h"
#include "store/record_sink.h"
#include "store/selection.h"

namespace tallyrig {

class CountryFile;

/// What one more QSO would bring to a slot, the most valuable first.
enum class NeededStatus : std::uint8_t {
    NewOne,              ///< the award does not hold the value at all
    NewBand,             ///< held, not on this band
    NewMode,             ///< held, not in this mode group
    NewBandAndMode,      ///< held, neither on this band nor in this mode group
    WorkedNotConfirmed,  ///< the slot is worked, not confirmed
    Confirmed,           ///< nothing new
};

/// "new one", "new band", "new mode", "new band and mode", "worked, not confirmed",
/// "confirmed".
std::string_view neededStatusText(NeededStatus status);

/// The mode groups a QSO can be checked for, as the award table's categories know them.
enum class QsoModeGroup : std::uint8_t { Cw, Phone, Digital, Sat };

/// CW, PHONE, DIGITAL or SAT in any case, and the words loggers and contest logs write for
/// them (SSB, PH, FM, RTTY, RY, DG, FT8, ...); nothing for any other text. AM is no phone
/// mode for DXCC here, so it names no group.
std::optional<QsoModeGroup> modeGroupOf(std::string_view text);
/// "CW", "PHONE", "DIGITAL", "SAT".
std::string_view modeGroupName(QsoModeGroup group);

/// A band written as ADIF writes one ("20m", "70cm", "1.25m", any case), lower-cased;
/// nothing for other text.
std::optional<std::string> bandName(std::string_view text);

/// The longest callsign the check takes.
inline constexpr std::size_t kLongestCallsign = 20;
/// Why text is no callsign to check (empty, too long, a character outside letters, digits
/// and '/'), in one line; empty for a callsign.
std::string callsignProblem(std::string_view text);

/// The entity a callsign resolves to, as tallyrig-convert would fill it.
struct NeededEntity {
    int dxcc = 0;
    std::string name;
    std::string continent;
    int cqZone = 0;
    int ituZone = 0;
};

/// One slot of one award: the award and column as the progress names them ("DXCC
/// all-time", "CW"; "DXCC Challenge", "20m").
struct NeededItem {
    std::string award;
    std::string column;
    NeededStatus status = NeededStatus::NewOne;
    /// The award count's number of the slot's Worked tally (tallyAt), whose records are
    /// the QSOs behind a slot worked and not confirmed.
    std::size_t tally = 0;
    /// A slot of the awards beside the award table (WPX, WITUZ, 5BDXCC, 5BWAZ): tally is
    /// none of the award count's.
    bool beside = false;
};

enum class CallResolution : std::uint8_t {
    Found,
    MobileAtSea,  ///< /MM or /AM: no entity
    Unknown,      ///< no exact call and no prefix of the country file fits
};

struct NeededAnswer {
    std::string call;  ///< as asked, upper-cased
    CallResolution resolution = CallResolution::Unknown;
    NeededEntity entity;
    /// Ranked: the most valuable status first; award order within a status.
    std::vector<NeededItem> needed;
};

/// Answers what a QSO with a callsign would bring, read from the tallies of one award count
/// (the award table's, for the operator it was counted for). Both must outlive the check.
class NeededCheck {
public:
    /// more, when given, holds the awards counted beside the table for the same records:
    /// the answer then has WPX (the call's prefix), WITUZ (the ITU zone), 5BDXCC and 5BWAZ
    /// too. WAS and VUCC ask for a state and a grid square, which no callsign gives.
    NeededCheck(const AwardTally& tally, const CountryFile& countries,
                const MoreAwardsTally* more = nullptr);

    /// One award beside the table, its values found by their row.
    struct MoreRows {
        const MoreAwardCount* count = nullptr;
        std::unordered_map<std::string, std::size_t> rows;
    };

    /// call must pass callsignProblem. band: an ADIF band (bandName), empty when not known;
    /// a band outside the award table's ten has no band slot. mode: the QSO's mode group.
    NeededAnswer check(std::string_view call, std::string_view band = {},
                       std::optional<QsoModeGroup> mode = std::nullopt) const;

private:
    void climbMore(const NeededAnswer& answer, std::string_view call,
                   std::optional<std::size_t> band, std::optional<std::size_t> modeColumn,
                   std::vector<NeededItem>& out) const;

    const AwardTally& m_tally;
    const CountryFile& m_countries;
    std::array<MoreRows, kMoreAwardCount> m_more;
    bool m_haveMore = false;
};

/// The values under which the item's tallies may hold the answer's entity, continent or
/// zone (a zone 5 also as "05").
std::vector<std::string> neededValues(const NeededAnswer& answer, const NeededItem& item);

/// The records behind the Worked tallies of an award walk, for the QSOs behind a needed
/// answer: hand it to countAwards as its sink.
class NeededQsos : public RecordSink {
public:
    void take(std::size_t tally, std::uint32_t record, std::string_view value) override;
    /// The records the tally took with any of values, in record order, each once.
    std::vector<std::uint32_t> records(std::size_t tally,
                                       const std::vector<std::string>& values) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::vector<std::uint32_t>, Hash, std::equal_to<>> m_records;
    std::string m_key;
};

/// What the needed box answers from: the award count for a selection, the awards beside
/// it, and the records behind its Worked tallies, all from the same start.
struct NeededCount {
    AwardTally awards;
    MoreAwardsTally more;
    NeededQsos behind;
};
/// `after` is the award count's, as the award table leaves it.
Walked<NeededCount> countNeeded(const LogStore& store, const Selection& selection,
                                const WalkState& before, const Progress& progress = {});

/// The award table's index of a band (0 for 6m .. 9 for 160m); nothing for another band.
std::optional<std::size_t> awardBandIndex(std::string_view band);

/// The answer as lines of text: the entity, then one line per slot ("DXCC all-time  20m
/// new band"); an unresolved call says why in its one line.
std::vector<std::string> neededLines(const NeededAnswer& answer);

}  // namespace tallyrig
