#pragma once

#include <QWidget>
#include <string>

#include "continents/continent_counter.h"

namespace tallyrig {

class ChartView;

/// Form4: the continent window's counts as bars, one group per band, one bar per
/// continent. It is drawn once, from the counts as they stand when it opens.
class ContinentChartWindow : public QWidget {
    Q_OBJECT

public:
    ContinentChartWindow(const ContinentTally& tally, const std::string& operatorItem,
                         QWidget* parent = nullptr);

    ChartView* chartView = nullptr;  // MSChart1

private:
    void layOut();
    void buildChart(const ContinentTally& tally);
};

}  // namespace tallyrig
