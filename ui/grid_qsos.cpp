/*
 * Links the count cells of a grid to the QSOs behind them. The grid gets a test that tells which
 * cells have a list, and a handler for its request signal. The handler fetches the cell's tallies,
 * has the counter walked again with their collector and opens a window on the result.
 */
#include "ui/grid_qsos.h"

#include <algorithm>

#include "store/country_file.h"
#include "ui/qso_list_window.h"

namespace tallyrig {

void offerGridQsos(GridView* grid, GridQsos source, GridView::QsoListOffer offer) {
    auto tallies = source.tallies;
    grid->offerQsoLists(
        [grid, tallies](int row, int column) {
            // A cell not counted yet, or showing a share or a text, has nothing to list.
            const QString text = grid->cellText(row, column).trimmed();
            // "12" passes; "12%", "1.5" and an empty text do not.
            const bool count = !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                                              [](QChar c) { return c.isDigit(); });
            return count && tallies(static_cast<std::size_t>(row), static_cast<std::size_t>(column))
                                .has_value();
        },
        offer);
    // Each call adds a connection, so call this once per grid, or one request would open two
    // lists. With the grid as context, the connection ends with it.
    QObject::connect(grid, &GridView::qsosRequested, grid, [grid, source](int row, int column) {
        const auto cell =
            source.tallies(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
        if (!cell || source.store == nullptr) return;
        std::string caption =
            source.captionPrefix.empty() ? "" : source.captionPrefix + " \xc2\xb7 ";
        // Heads are read when the list is asked for: prefix 2024, row DL and column CW give "2024
        // · DL · CW".
        const QByteArray rowHead = grid->cellText(row, 0).toUtf8();
        const QByteArray columnHead = grid->cellText(0, column).toUtf8();
        caption += rowHead.toStdString() + " \xc2\xb7 " + columnHead.toStdString();
        QsoListWindow::open(grid->window(), *source.store, source.walk(cell->collector()),
                            listCountryFile(), {std::move(caption), cell->noun});
    });
}

const CountryFile* listCountryFile() {
    // Loaded once. A failure is kept as well, as an empty optional, and not tried again.
    static const std::optional<CountryFile> file = []() -> std::optional<CountryFile> {
        Result<CountryFile> loaded = CountryFile::load(std::string(kDefaultCountryFile));
        if (!loaded.ok()) return std::nullopt;
        return std::move(loaded).value();
    }();
    return file ? &*file : nullptr;
}

}  // namespace tallyrig
