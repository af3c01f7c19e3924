#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <optional>
#include <string>

#include "awards/award_progress.h"
#include "awards/more_awards.h"
#include "store/country_file.h"
#include "store/selection.h"

class QLabel;

namespace tallyrig {

class GridView;

/// FormMoreAwards: WAS, VUCC, WPX, WITUZ and the 5-band awards, counted once while it
/// opens over the records the award table counts, for the operator chosen at that moment.
/// Per award: its name (Label1 .. Label7), its grid (MSFlexGrid1 .. MSFlexGrid7, in
/// MoreAward order), the rule it counts by (Label8 .. Label14) and, for WAS, VUCC and WPX,
/// the QSOs it could not count (Label15 .. Label17). A double click or Enter on a count
/// shows what it is made of in the progress window, in this window's place.
class MoreAwardsWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Lays out summary, counted for selection.
    MoreAwardsWindow(MoreAwardsSummary summary, const Selection& selection,
                     QWidget* parent = nullptr);

    /// The counts shown.
    const MoreAwardsTally& tally() const { return m_summary.tally; }

    /// The country file that names the entities of the progress; read when it first opens.
    std::string countryFilePath{kDefaultCountryFile};

    /// Shows the progress of award at column in this window's place.
    void openProgress(MoreAward award, std::size_t column);
    /// The progress window while it is open, else null.
    QWidget* progressWindow() const { return m_progress; }

private:
    void createControls();
    void layOut();
    void showCounts();

    MoreAwardsSummary m_summary;
    std::string m_operator;
    std::optional<CountryFile> m_countryFile;
    QString m_countryFileProblem;  // why there is no m_countryFile, once it was read
    QPointer<QWidget> m_progress;
    std::array<QLabel*, kMoreAwardCount> m_titles{};
    std::array<GridView*, kMoreAwardCount> m_grids{};
    std::array<QLabel*, kMoreAwardCount> m_rules{};
    std::array<QLabel*, 3> m_lines{};  // WAS, VUCC, WPX
};

}  // namespace tallyrig
