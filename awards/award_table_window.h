#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "awards/award_count.h"
#include "awards/award_progress.h"
#include "awards/award_summary.h"
#include "awards/more_awards.h"
#include "store/country_file.h"
#include "store/selection.h"

class QLabel;

namespace tallyrig {

class GridView;

/// Form5: DXCC by category and by band for all-time and current entities, WAC, WAZ, IOTA,
/// USA-CA and the DXCC Challenge, as awardSummary counted them for the operator chosen
/// when it opens. A double click or Enter on a count, or the Progress menu, shows what the
/// counts are made of in its place.
class AwardTableWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Counts the awards beside the table's, over the records it counted.
    using MoreAwardsCount = std::function<MoreAwardsTally(const AwardTally&)>;

    /// Lays out summary, counted for selection. countMore, when given, is asked once, when
    /// the progress first opens: its awards follow the table's own in the progress.
    AwardTableWindow(AwardSummary summary, const Selection& selection,
                     MoreAwardsCount countMore = {}, QWidget* parent = nullptr);

    /// The counts shown.
    const AwardTally& tally() const { return m_summary.tally; }

    /// The country file that names the entities of the progress; read when it first opens.
    std::string countryFilePath{tallyrig::countryFilePath()};

    /// Lets every count list its QSOs ("Show QSOs" in its grid's menu, as a double click
    /// opens the progress): the award count again on store, for the same selection, from
    /// before, the walk state the shown count started from. store must outlive the window.
    void listQsosFrom(const LogStore& store, const WalkState& before);

    /// Shows the progress of the award at place in this window's place, read from tally.
    void openProgress(ProgressPlace place);
    /// The progress window while it is open, else null.
    QWidget* progressWindow() const { return m_progress; }

private:
    // The Load handler's steps, in order.
    void createLabels();
    void placeLabels();
    void setUpGrids();
    void createMenus();
    void showSummary();

    void showQsos(std::size_t grid, int row, int column);

    AwardSummary m_summary;
    MoreAwardsCount m_countMore;
    std::optional<MoreAwardsTally> m_more;
    std::string m_operator;
    Selection m_selection;
    const LogStore* m_store = nullptr;  // set when the counts list their QSOs
    WalkState m_before;
    std::optional<CountryFile> m_countryFile;
    QString m_countryFileProblem;  // why there is no m_countryFile, once it was read
    QPointer<QWidget> m_progress;

    std::array<GridView*, kAwardGridCount> m_grids{};           // MSFlexGrid1 .. MSFlexGrid7
    std::array<QLabel*, kAwardLabelLayouts.size()> m_labels{};  // Label1 .. Label5
};

}  // namespace tallyrig
