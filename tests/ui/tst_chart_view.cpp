#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QTest>
#include <QValueAxis>

#include "ui/chart_view.h"

using namespace tallyrig;

namespace {

QBarSeries* barsOf(ChartView& view) {
    const QList<QAbstractSeries*> all = view.chart()->series();
    return all.size() == 1 ? qobject_cast<QBarSeries*>(all.first()) : nullptr;
}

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
};

void ChartViewTest::tableBecomesGroupedBars() {
    ChartView view;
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
    std::vector<std::vector<std::int64_t>> table(11, std::vector<std::int64_t>(3, 0));
    table[10] = {4, 5, 6};
    view.setChartData(table);
    QCOMPARE(view.rowCount(), 11);
    QCOMPARE(view.columnCount(), 3);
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
    QVERIFY(step >= 1);
    QCOMPARE(step, std::floor(step));
    QVERIFY(counts->max() / step <= 5);
}

QTEST_MAIN(ChartViewTest)
#include "tst_chart_view.moc"
