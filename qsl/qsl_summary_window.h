#pragma once

#include <QWidget>

#include "qsl/qsl_summary.h"

namespace tallyrig {

class GridView;

/// Form8: paper QSL, LoTW and eQSL sent and received, with two ratios each, counted once
/// while it opens for the operator chosen at that moment.
class QslSummaryWindow : public QWidget {
    Q_OBJECT

public:
    /// Lays out summary, counted by its opener.
    explicit QslSummaryWindow(const QslSummary& summary, QWidget* parent = nullptr);

    /// Lets the counts list their QSOs (double click, Enter, "Show QSOs"): the count again
    /// on store, for selection, from before, the walk state the shown count started from.
    /// store must outlive the window.
    void listQsosFrom(const LogStore& store, const Selection& selection, const WalkState& before);

    /// The counts shown.
    QslTally tally;

private:
    void layOut();
    void showSummary(const QslSummary& summary);

    GridView* m_qslGrid = nullptr;  // MSFlexGrid1
};

}  // namespace tallyrig
