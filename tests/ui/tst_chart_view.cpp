/*
 * Fills a chart view with tables of counts and checks the Qt chart that comes out: bar sets, row
 * labels, legend, value axis, and the thinned labels of a long run of years. Each test makes its
 * own view, fills it through the view's methods and reads the result back from the QChart beneath,
 * mostly through barsOf and axisOf. The views are not put on screen, so a test that depends on the
 * width sets it itself.
 */
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QTest>
#include <QValueAxis>

#include "ui/chart_view.h"

using namespace tallyrig;

namespace {

// Gives null unless the chart holds exactly one series and that is a bar series, so a series left
// over from an earlier fill shows up as a failure.
QBarSeries* barsOf(ChartView& view) {
    const QList<QAbstractSeries*> all = view.chart()->series();
    return all.size() == 1 ? qobject_cast<QBarSeries*>(all.first()) : nullptr;
}

// As with barsOf, null means no axis, several axes or one of another type in that direction. A
// test that expects two horizontal axes has to read the list itself.
template <typename Axis>
Axis* axisOf(ChartView& view, Qt::Orientation orientation) {
    const QList<QAbstractAxis*> axes = view.chart()->axes(orientation);
    return axes.size() == 1 ? qobject_cast<Axis*>(axes.first()) : nullptr;
}

}  // namespace

class ChartViewTest : public QObject {
    Q_OBJECT

private slots:
    void tableBecomesGroupedBars();
    void chartDataSetsRowAndColumnCounts();
    void valueAxisCoversTheTallestBar_data();
    void valueAxisCoversTheTallestBar();
    void yearsTooManyForTheirRoomAreLabelledEveryFew();
};

void ChartViewTest::tableBecomesGroupedBars() {
    ChartView view;
    // The table is given row by row while a bar set is a column: CW gets 1, 0, 7 and PHO gets 2,
    // 40000, 3000000000. The last value does not fit in 32 bits.
    view.showTable({{"6", "10", "SAT"}, {"CW", "PHO"}, {{1, 2}, {0, 40000}, {7, 3000000000}}});
    QBarSeries* bars = barsOf(view);
    QVERIFY(bars != nullptr);
    QCOMPARE(bars->count(), 2);
    QCOMPARE(bars->barSets()[0]->label(), QStringLiteral("CW"));
    QCOMPARE(bars->barSets()[1]->label(), QStringLiteral("PHO"));
    // Series c shows column c - 1, one value per row, counts as they are.
    const QBarSet* cw = bars->barSets()[0];
    const QBarSet* pho = bars->barSets()[1];
    QCOMPARE(cw->count(), 3);
    QCOMPARE(cw->at(2), 7.0);
    QCOMPARE(pho->at(1), 40000.0);
    QCOMPARE(pho->at(2), 3000000000.0);

    auto* rows = axisOf<QBarCategoryAxis>(view, Qt::Horizontal);
    QVERIFY(rows != nullptr);
    QCOMPARE(rows->categories(), QStringList({"6", "10", "SAT"}));
    QVERIFY(view.chart()->legend()->isVisible());
    QCOMPARE(view.rowCount(), 3);
    QCOMPARE(view.columnCount(), 2);
}

void ChartViewTest::chartDataSetsRowAndColumnCounts() {
    ChartView view;
    view.setBarChart();
    view.setColumnCount(3);
    view.setRowCount(10);
    QCOMPARE(view.rowCount(), 10);
    // Eleven rows after setRowCount(10): the size of the data replaces the count set before.
    std::vector<std::vector<std::int64_t>> table(11, std::vector<std::int64_t>(3, 0));
    table[10] = {4, 5, 6};
    view.setChartData(table);
    QCOMPARE(view.rowCount(), 11);
    QCOMPARE(view.columnCount(), 3);
    // Rows and columns are numbered from 1 in these setters, so row 11 is the category at index 10
    // and column 3 is the bar set at index 2.
    view.setRowLabel(11, QStringLiteral("SAT"));
    view.setLegendText(3, QStringLiteral("PHO"));
    QCOMPARE(axisOf<QBarCategoryAxis>(view, Qt::Horizontal)->categories().last(),
             QStringLiteral("SAT"));
    QCOMPARE(barsOf(view)->barSets()[2]->label(), QStringLiteral("PHO"));
    QCOMPARE(barsOf(view)->barSets()[2]->at(10), 6.0);
    QVERIFY(!view.chart()->legend()->isVisible());  // until asked for
    view.setShowLegend(true);
    QVERIFY(view.chart()->legend()->isVisible());
}

void ChartViewTest::valueAxisCoversTheTallestBar_data() {
    QTest::addColumn<qint64>("tallest");
    // With no bar above zero the axis must still have a top above its bottom.
    QTest::newRow("all zero") << qint64(0);
    QTest::newRow("one") << qint64(1);
    QTest::newRow("seven") << qint64(7);
    QTest::newRow("round") << qint64(500);
    QTest::newRow("past 16 bits") << qint64(40000);
    QTest::newRow("a big log") << qint64(299999);
}

void ChartViewTest::valueAxisCoversTheTallestBar() {
    QFETCH(qint64, tallest);
    ChartView view;
    view.showTable({{"6"}, {"CW"}, {{tallest}}});
    auto* counts = axisOf<QValueAxis>(view, Qt::Vertical);
    QVERIFY(counts != nullptr);
    QCOMPARE(counts->min(), 0.0);
    QVERIFY(counts->max() >= double(tallest));
    QVERIFY(counts->max() > 0);
    // Whole-number ticks, no more than a handful.
    const double step = counts->tickInterval();
    // Counts are whole, so for a tallest bar of 1 the ticks must not fall on fractions such as
    // 0.2.
    QVERIFY(step >= 1);
    QCOMPARE(step, std::floor(step));
    // At most five steps: for 299999 the interval has to be at least 60000.
    QVERIFY(counts->max() / step <= 5);
}

void ChartViewTest::yearsTooManyForTheirRoomAreLabelledEveryFew() {
    // A career of 56 years at the timeline window's width: a label of its own each would be
    // cut to "...", so every fifth year is shown, each at its own bars.
    auto years = [](int count) {
        ChartTable bars{{}, {"New worked"}, {}};
        ChartTable lines{{}, {"Worked"}, {}};
        for (int y = 0; y < count; ++y) {
            bars.rowLabels.push_back(std::to_string(1970 + y));
            bars.counts.push_back({1});
            lines.rowLabels.push_back(std::to_string(1970 + y));
            lines.counts.push_back({y + 1});
        }
        return std::pair{bars, lines};
    };
    ChartView view;
    // The size is set before the tables are shown, because the width decides how many labels find
    // room.
    view.resize(960, 330);
    const auto [many, manyTotals] = years(56);
    view.showBarsAndLines(many, manyTotals, QStringLiteral("New"), QStringLiteral("Total"));
    const QList<QAbstractAxis*> horizontal = view.chart()->axes(Qt::Horizontal);
    QCOMPARE(horizontal.size(), 2);
    auto* rows = qobject_cast<QBarCategoryAxis*>(horizontal[0]);
    auto* shown = qobject_cast<QCategoryAxis*>(horizontal[1]);
    QVERIFY(rows != nullptr && shown != nullptr);
    QCOMPARE(rows->count(), 56);  // the bars keep a row each
    QVERIFY(!rows->labelsVisible());
    // Every few years from the first (five with this machine's font), each under its own
    // bars: the label of year 1970 + i stands at row i.
    const QStringList labels = shown->categoriesLabels();
    QVERIFY(labels.size() >= 2 && labels.size() <= 28);
    // The second label stands at the row of its year, and the first at row 0, so its end value is
    // the step: 1975 at row 5 means every fifth year.
    const int step = static_cast<int>(shown->endValue(labels[1]));
    QVERIFY(step == 2 || step == 5 || step == 10);
    // Rounded up because row 0 has a label too: a step of 5 gives 60 / 5 = 12 labels, a step of 10
    // gives 65 / 10 = 6.
    QCOMPARE(labels.size(), (56 + step - 1) / step);
    for (int k = 0; k < labels.size(); ++k) {
        QCOMPARE(labels[k], QString::number(1970 + k * step));
        QCOMPARE(shown->endValue(labels[k]), double(k * step));
    }
    // A row is centred on its index and reaches half a unit to each side, so 56 rows span -0.5 to
    // 55.5. With another range the labels would drift away from their bars.
    QCOMPARE(shown->min(), -0.5);
    QCOMPARE(shown->max(), 55.5);

    // Years that fit keep a label each, on the bars' own axis.
    const auto [few, fewTotals] = years(12);
    view.showBarsAndLines(few, fewTotals, QStringLiteral("New"), QStringLiteral("Total"));
    // The same view is filled again, so the extra label axis must be gone: with two horizontal
    // axes axisOf would give null.
    auto* fewRows = axisOf<QBarCategoryAxis>(view, Qt::Horizontal);
    QVERIFY(fewRows != nullptr);
    QVERIFY(fewRows->labelsVisible());
    QCOMPARE(fewRows->count(), 12);
}

QTEST_MAIN(ChartViewTest)
#include "tst_chart_view.moc"
