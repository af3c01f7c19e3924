/*
 * Drives the continent chart window through the real user interface, from a log file to the bars
 * on screen. Two tests start the program on a written log, open the summary from the main window
 * and the chart from the summary, then read title, layout, axis and bars back from the Qt objects.
 * The third builds the window directly from a tally, as counts that large would need a huge log.
 */
#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QLegend>
#include <QTest>

#include "ui/chart_view.h"
#include "continents/continent_chart_window.h"
#include "continents/continent_window.h"
#include "gui_test.h"
#include "ui/twips.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

// One record a line, with no <EOR>: the line break alone has to part them. The first three belong
// to QA1, the other four to QB2, so the two operators chart different bars.
const QByteArray kLog =
    "hdr<EOH>\n"
    "<CALL:3>QA1<DXCC:3>291<CONT:2>NA<BAND:3>20m<OPERATOR:3>QA1\n"
    "<CALL:3>QA2<DXCC:3>291<CONT:2>NA<BAND:3>20m<OPERATOR:3>QA1\n"
    "<CALL:3>QA3<DXCC:3>291<CONT:2>EU<BAND:2>6m<OPERATOR:3>QA1\n"
    "<CALL:3>QA4<DXCC:3>291<CONT:2>AF<BAND:4>160m<OPERATOR:3>QB2\n"
    "<CALL:3>QA5<DXCC:3>291<CONT:2>OC<BAND:3>40m<OPERATOR:3>QB2\n"
    // Satellite and other band: in no bar.
    "<CALL:3>QA6<DXCC:3>291<CONT:2>EU<BAND:3>SAT<OPERATOR:3>QB2\n"
    "<CALL:3>QA7<DXCC:3>291<CONT:2>SA<BAND:3>60m<OPERATOR:3>QB2\n";

const QStringList kRowLabels = {"6", "10", "12", "15", "17", "20", "30", "40", "80", "160"};
const QStringList kContinents = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};


/// Ten rows of seven zeros but for {row, column, count}.
QList<QList<double>> table(std::initializer_list<std::tuple<int, int, double>> nonZero) {
    // The size is fixed at ten bands by seven continents, so comparing with the chart also catches
    // a missing or an extra row or column.
    QList<QList<double>> rows(10, QList<double>(7, 0));
    for (const auto& [row, column, n] : nonZero) rows[row][column] = n;
    return rows;
}

}  // namespace

// Qt Test runs each private slot as a test, except init and cleanup, which it calls before and
// after every one of them. Each test thus gets a new AppFixture and shares no settings or windows
// with the one before.
class ContinentChartWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void chartShowsTheSummaryCounts();
    void chartNamesTheSummaryOperator();
    void countsPast16BitsAreChartedWhole();

private:
    // Takes the user's way: the main window's action opens the summary, Form2, and the summary's
    // own action opens the chart, Form4. Returns null if a window or the chart view is not there,
    // so callers check before use.
    ChartView* openChart() {
        m_app->find<QAction>("mnuContinent")->trigger();
        QWidget* summary = topLevel("Form2");
        if (summary == nullptr) return nullptr;
        summary->findChild<QAction*>(QStringLiteral("mnuChat"))->trigger();
        QWidget* form = topLevel("Form4");
        return form != nullptr ? form->findChild<ChartView*>(QStringLiteral("MSChart1")) : nullptr;
    }

    std::unique_ptr<AppFixture> m_app;
};

void ContinentChartWindowTest::chartShowsTheSummaryCounts() {
    // The log has to be written and entered in the settings before start().
    m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
    m_app->start();
    ChartView* chart = openChart();
    QVERIFY(chart != nullptr);
    QWidget* form = chart->window();
    QCOMPARE(form->windowTitle(), QStringLiteral("Continent chart by Operator: All"));
    QCOMPARE(form->size(), QSize(twipsToPixels(7455), twipsToPixels(4770)));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(chart->geometry(), QRect(twipsToPixels(120), twipsToPixels(120), twipsToPixels(7215),
                                      twipsToPixels(4335)));

    // value(0) gives null for an empty list where an index would be out of range, so a chart
    // without series fails at the next line instead of crashing.
    auto* series = qobject_cast<QBarSeries*>(chart->chart()->series().value(0));
    QVERIFY(series != nullptr);
    QStringList legend;
    for (QBarSet* set : series->barSets()) legend << set->label();
    QCOMPARE(legend, kContinents);
    QVERIFY(chart->chart()->legend()->isVisible());
    auto* rows = qobject_cast<QBarCategoryAxis*>(chart->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(rows != nullptr);
    QCOMPARE(rows->categories(), kRowLabels);
    // Entries are row, column, count: {5, 4, 2} is 20m, NA, the two contacts of QA1 and QA2. The
    // satellite and 60m records of EU and SA show up nowhere.
    QCOMPARE(chartBars(chart), table({{0, 3, 1}, {5, 4, 2}, {7, 5, 1}, {9, 0, 1}}));
}

void ContinentChartWindowTest::chartNamesTheSummaryOperator() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
    m_app->start();
    // The operator is chosen before the summary opens, since the chart takes over the summary's
    // operator and counts.
    QVERIFY(choose(m_app->find<QComboBox>("Combo1"), "QB2"));
    ChartView* chart = openChart();
    QVERIFY(chart != nullptr);
    QCOMPARE(topLevel("Form4"), chart->window());
    QCOMPARE(chart->window()->windowTitle(), QStringLiteral("Continent chart by Operator: QB2"));
    // Only two of QB2's four records are on charted bands: 40m from OC and 160m from AF.
    QCOMPARE(chartBars(chart), table({{7, 5, 1}, {9, 0, 1}}));
}

void ContinentChartWindowTest::countsPast16BitsAreChartedWhole() {
    ContinentTally tally;
    // The tally index is continent first, the expected table below row first, so counts[3][5]
    // comes back as {5, 3, 40000}.
    tally.counts[3][5] = 40000;  // EU, 20m
    tally.counts[4][0] = 70000;  // NA, 6m
    ContinentChartWindow form(tally, "All");
    QCOMPARE(chartBars(form.chartView), table({{5, 3, 40000}, {0, 4, 70000}}));
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ContinentChartWindowTest)
#include "tst_continent_chart_window.moc"
