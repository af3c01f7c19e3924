#pragma once

#include <QWidget>

#include "qsl/qsl_summary.h"
#include "store/log_store.h"
#include "store/progress.h"

namespace tallyrig {

class GridView;

/// Form8: paper QSL, LoTW and eQSL sent and received, with two ratios each, counted once
/// while it opens for the operator chosen at that moment.
class QslSummaryWindow : public QWidget {
    Q_OBJECT

public:
    /// progress follows the walk over every record when all operators are counted.
    QslSummaryWindow(LogStore& store, const Progress& progress, QWidget* parent = nullptr);

    /// The counts shown.
    QslTally tally;

private:
    void layOut();
    void CheckQSLShow(const QslSummary& summary);

    GridView* m_qslGrid = nullptr;  // MSFlexGrid1
};

}  // namespace tallyrig
