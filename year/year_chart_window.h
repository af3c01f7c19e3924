#pragma once

#include <QWidget>
#include <string>

#include "year/year_counter.h"

namespace tallyrig {

class ChartView;

/// Form10: the year summary's band-by-continent counts as bars, one group per band.
class YearChartWindow : public QWidget {
    Q_OBJECT

public:
    /// Charts counters as they are now; year is the year they were counted for.
    YearChartWindow(const YearCounters& counters, const std::string& year,
                    QWidget* parent = nullptr);

    ChartView* chartView = nullptr;  // MSChart1

private:
    void layOut();
    void buildChart(const YearCounters& counters);
};

}  // namespace tallyrig
