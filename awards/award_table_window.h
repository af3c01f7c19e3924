#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <optional>
#include <string>

#include "awards/award_count.h"
#include "awards/award_progress.h"
#include "awards/award_summary.h"
#include "awards/more_awards.h"
#include "store/country_file.h"
#include "store/log_store.h"
#include "store/progress.h"

class QLabel;

namespace tallyrig {

class GridView;

/// Form5: DXCC by category and by band for all-time and current entities, WAC, WAZ, IOTA,
/// USA-CA and the DXCC Challenge, counted once while it opens for the operator chosen at
/// that moment. A double click or Enter on a count, or the Progress menu, shows what the
/// counts are made of in its place.
class AwardTableWindow : public QMainWindow {
    Q_OBJECT

public:
    /// progress follows both passes of the count.
    AwardTableWindow(LogStore& store, const Progress& progress, QWidget* parent = nullptr);

    /// The counts shown.
    AwardTally tally;

    /// The country file that names the entities of the progress; read when it first opens.
    std::string countryFilePath{kDefaultCountryFile};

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

    // The count for all operators or for selectedOperator; either ends in CheckShow.
    void Check(LogStore& store, const Progress& progress);
    void Check_2(LogStore& store, const Progress& progress);
    void CheckShow();

    const LogStore& m_store;
    WalkState m_before;  // the slot the count started from, for the awards beside it
    std::optional<MoreAwardsTally> m_more;
    std::string m_operator;
    std::optional<CountryFile> m_countryFile;
    QString m_countryFileProblem;  // why there is no m_countryFile, once it was read
    QPointer<QWidget> m_progress;

    std::array<GridView*, kAwardGridCount> m_grids{};           // MSFlexGrid1 .. MSFlexGrid7
    std::array<QLabel*, kAwardLabelLayouts.size()> m_labels{};  // Label1 .. Label5
};

}  // namespace tallyrig
