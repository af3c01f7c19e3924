#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "store/qso_list.h"
#include "ui/grid_view.h"

namespace tallyrig {

class CountryFile;
class LogStore;

/// Where a grid finds the QSOs behind its counts.
struct GridQsos {
    /// Must outlive the grid.
    const LogStore* store = nullptr;
    /// What a cell counts; none for a cell that lists nothing.
    std::function<std::optional<QsoCellTallies>(std::size_t row, std::size_t column)> tallies;
    /// The grid's counter walked again, from the walk state and for the selection of the
    /// count shown, telling the collector.
    std::function<QsoList(QsoCollector)> walk;
    /// Put before "row · column" in the list's caption, with a dot after it: "2024".
    std::string captionPrefix;
};

/// Offers Show QSOs on the grid's counting cells: each opens the list of its records, above
/// the grid's window, captioned with the cell's row and column heads.
void offerGridQsos(GridView* grid, GridQsos source,
                   GridView::QsoListOffer offer = GridView::QsoListOffer::MenuAndActivation);

/// The country file that names the entities of a list, read at the first call; null when
/// it cannot be read.
const CountryFile* listCountryFile();

}  // namespace tallyrig
