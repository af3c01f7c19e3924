#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "awards/award_count.h"
#include "store/log_store.h"
#include "store/selection.h"

namespace tallyrig {

class CountryFile;

/// Which DXCC slots a submission list shows: an entity for mixed and each mode group; an
/// entity and band for every band, or for the five bands of 5-band DXCC.
enum class SubmissionScope : std::uint8_t { Mixed, Cw, Phone, Digital, Sat, Bands, FiveBand };

/// "mixed", "cw", "phone", "digital", "sat", "bands", "5band" (any case); nothing else.
std::optional<SubmissionScope> submissionScopeOf(std::string_view word);
std::string_view submissionScopeName(SubmissionScope scope);

/// The QSO a slot is submitted with.
struct SubmissionQso {
    std::uint32_t record = 0;  ///< index in LogStore::allQso
    std::string call;
    std::string date;  ///< QSO_DATE as written, YYYYMMDD
    std::string band;
    std::string mode;
    bool lotw = false;   ///< confirmed by LoTW
    bool paper = false;  ///< confirmed by a card
};

/// The fields of the record a list shows.
SubmissionQso recordQso(const LogStore& store, std::uint32_t record);

enum class SubmissionStatus : std::uint8_t {
    Ready,      ///< no QSO of the slot has the slot's credit in CREDIT_SUBMITTED
    Submitted,  ///< one has
};
/// "ready", "submitted".
std::string_view submissionStatusText(SubmissionStatus status);

struct SubmissionSlot {
    std::string value;  ///< the DXCC code as the tallies hold it
    std::string name;   ///< "" where the country file does not name it
    SubmissionStatus status = SubmissionStatus::Ready;
    SubmissionQso qso;
};

/// One column of the award table's all-time grids: its slots confirmed and not granted, in
/// the order the Confirmed tally holds them, and its counts.
struct SubmissionColumn {
    std::string column;  ///< "MIXED", "CW", ..., "20m", as the progress heads it
    std::int64_t granted = 0;
    std::int64_t submitted = 0;
    std::int64_t ready = 0;
    std::vector<SubmissionSlot> slotList;
};

struct SubmissionList {
    SubmissionScope scope = SubmissionScope::Mixed;
    std::vector<SubmissionColumn> columns;
};

/// The award count for selection from before, with the submission list of scope read from
/// the same walk: the slots its all-time tallies hold as Confirmed and not as Granted.
/// Each slot's QSOs are the records its Worked tally takes; the best of them (LoTW first,
/// then a card, then the most recent) stands for it, and its status is taken over all of
/// them. names (may be null) names the entities.
Walked<SubmissionList> dxccSubmission(const LogStore& store, const Selection& selection,
                                      const WalkState& before, SubmissionScope scope,
                                      const CountryFile* names, AwardTally* counted = nullptr);

/// "granted N, submitted N, ready N" over every column.
std::string submissionTotals(const SubmissionList& list);

/// An ADIF file of the best QSOs of the list, each record once, as the log writes them: a
/// header line, then the record lines in log order, each ending in <EOR> and CR LF.
std::string submissionAdif(const LogStore& store, const SubmissionList& list);

/// Whether a CREDIT_SUBMITTED list names the credit of the slot column (0..4 the
/// categories, 5..14 the bands): the award table's credit name by substring, as it reads
/// CREDIT_GRANTED, or the ADIF item of the column's facet (DXCC, DXCC_MODE, DXCC_BAND,
/// DXCC_SATELLITE, in any case, with or without ":" and media).
bool submittedFor(std::string_view list, std::size_t column);

}  // namespace tallyrig
