#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "awards/award_count.h"
#include "awards/award_summary.h"
#include "store/log_store.h"
#include "store/progress.h"

class QLabel;

namespace tallyrig {

class GridView;

/// Form5: DXCC by category and by band for all-time and current entities, WAC, WAZ, IOTA,
/// USA-CA and the DXCC Challenge, counted once while it opens for the operator chosen at
/// that moment.
class AwardTableWindow : public QWidget {
    Q_OBJECT

public:
    /// progress follows both passes of the count.
    AwardTableWindow(LogStore& store, const Progress& progress, QWidget* parent = nullptr);

    /// The counts shown.
    AwardTally tally;

private:
    // The Load handler's steps, in order.
    void createLabels();
    void placeLabels();
    void setUpGrids();

    // The count for all operators or for selectedOperator; either ends in CheckShow.
    void Check(LogStore& store, const Progress& progress);
    void Check_2(LogStore& store, const Progress& progress);
    void CheckShow();

    std::string m_operator;

    std::array<GridView*, kAwardGridCount> m_grids{};           // MSFlexGrid1 .. MSFlexGrid7
    std::array<QLabel*, kAwardLabelLayouts.size()> m_labels{};  // Label1 .. Label5
};

}  // namespace tallyrig
