#pragma once

#include <QWidget>
#include <string>

#include "band_mode/mode_chart.h"

namespace tallyrig {

class ChartView;

/// Form3: the counts of the last band/mode count as bars, one group per band.
class ModeChartWindow : public QWidget {
    Q_OBJECT

public:
    ModeChartWindow(const BandModeTally& tally, const std::string& operatorItem,
                    QWidget* parent = nullptr);

    ChartView* chartView = nullptr;  // MSChart1

private:
    void layOut();
    void buildChart(const BandModeTally& tally);
};

}  // namespace tallyrig
