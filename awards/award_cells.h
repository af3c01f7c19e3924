#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "awards/award_count.h"
#include "awards/award_progress.h"
#include "store/qso_list.h"

namespace tallyrig {

/// What a count cell of the award table counts, grid 0 for MSFlexGrid1 .. 6 for
/// MSFlexGrid7, row and column as in the grid; none for a header cell.
std::optional<QsoCellTallies> awardCellTallies(std::size_t grid, std::size_t row,
                                               std::size_t column);
/// "DXCC all-time · CW · Confirmed", "DXCC current · 20m · Granted", "DXCC Challenge · Worked".
std::string awardCellCaption(std::size_t grid, std::size_t row, std::size_t column);

/// What a progress cell lists: the records that bring its value to the Worked tallies of
/// column, or of every column of the award when there is none, in the numbering of the walk
/// that counts the award. Keep only the value's records (QsoCollector::keepOnlyValue).
QsoCellTallies progressCellTallies(const AwardProgress& award, std::optional<std::size_t> column);
/// The QSOs of the value of row in column (every column when none): the award's walk (the
/// award count, or the More awards' walk) again from before, for selection.
QsoList collectProgressQsos(const LogStore& store, const Selection& selection,
                            const WalkState& before, const AwardProgress& award, std::size_t row,
                            std::optional<std::size_t> column);
/// The QSLs to chase: every QSO of the values the "not confirmed" filter keeps in column (worked
/// there, not confirmed), from the same walk as collectProgressQsos.
QsoList collectNotConfirmedQsos(const LogStore& store, const Selection& selection,
                                const WalkState& before, const AwardProgress& award,
                                std::size_t column);

/// "291 United States · 20m", "291 United States" for the whole row.
std::string progressCellCaption(const AwardProgress& progress, std::size_t row,
                                std::optional<std::size_t> column);

/// The award count again, from the same walk state, with collector hearing its records.
QsoList collectAwardQsos(const LogStore& store, const Selection& selection, const WalkState& before,
                         QsoCollector collector);

}  // namespace tallyrig
