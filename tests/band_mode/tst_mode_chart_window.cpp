/*
 * Checks the mode chart window as the user meets it: the log is counted at the start, the menu
 * action opens the chart in the main window's place, and closing it brings the main window back.
 * The bars are read out of the chart widget and compared with a table of eleven rows by three
 * modes. The last test builds the window straight from a tally, without the application's log, to
 * try large counts.
 */
#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QLegend>
#include <QSignalSpy>
#include <QTest>

#include "ui/chart_view.h"
#include "band_mode/mode_chart_window.h"
#include "gui_test.h"
#include "ui/twips.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

// QA1 has two CW QSOs on 20m and one FT8 on 6m. QB2 has SSB on 160m and FM by satellite, plus the
// two that reach no bar.
const QByteArray kLog =
    "hdr<EOH>\n"
    "<CALL:3>QA1<DXCC:3>291<BAND:3>20m<MODE:2>CW<OPERATOR:3>QA1\n"
    "<CALL:3>QA2<DXCC:3>291<BAND:3>20m<MODE:2>CW<OPERATOR:3>QA1\n"
    "<CALL:3>QA3<DXCC:3>291<BAND:2>6m<MODE:3>FT8<OPERATOR:3>QA1\n"
    "<CALL:3>QA4<DXCC:3>291<BAND:4>160m<MODE:3>SSB<OPERATOR:3>QB2\n"
    "<CALL:3>QA5<DXCC:3>291<BAND:4>70cm<PROP_MODE:3>SAT<MODE:2>FM<OPERATOR:3>QB2\n"
    // Counted in OtherMode and OtherBand: in no bar.
    "<CALL:3>QA6<DXCC:3>291<BAND:3>20m<MODE:2>AM<OPERATOR:3>QB2\n"
    "<CALL:3>QA7<DXCC:3>291<BAND:2>2m<MODE:2>CW<OPERATOR:3>QB2\n";

const QStringList kRowLabels = {"6", "10", "12", "15", "17", "20", "30", "40", "80", "160", "SAT"};


// Starts from eleven rows of three zeros and replaces the rows named, so {5, {2, 0, 0}} means two
// CW QSOs in the 20m row. A row index has to lie between 0 and 10.
QList<QList<double>> table(std::initializer_list<std::pair<int, QList<double>>> nonZero) {
    QList<QList<double>> rows(11, QList<double>{0, 0, 0});
    for (const auto& [row, values] : nonZero) rows[row] = values;
    return rows;
}

}  // namespace

class ModeChartWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void chartShowsTheCountForAll();
    void chartFollowsTheChosenOperator();
    void closingBringsTheMainWindowBack();
    void countsPast16BitsAreChartedWhole();

private:
    // Returns null both when the form did not open and when it has no such chart, so one check in
    // the caller covers both.
    ChartView* openChart() {
        m_app->find<QAction>("mnuChart")->trigger();
        QWidget* form = topLevel("Form3");
        return form != nullptr ? form->findChild<ChartView*>(QStringLiteral("MSChart1")) : nullptr;
    }

    std::unique_ptr<AppFixture> m_app;
};

void ModeChartWindowTest::chartShowsTheCountForAll() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
    MainWindow& w = m_app->start();
    ChartView* chart = openChart();
    QVERIFY(chart != nullptr);
    QWidget* form = chart->window();
    QCOMPARE(form->windowTitle(), QStringLiteral("Mode chart by Operator: All"));
    QCOMPARE(form->size(), QSize(twipsToPixels(7350), twipsToPixels(4995)));
    QCOMPARE(chart->geometry(), QRect(0, 0, twipsToPixels(7335), twipsToPixels(4695)));
    QVERIFY(!w.isVisible());

    // value(0) gives null for an empty list, so a chart without series fails the check below
    // instead of reading past the end.
    auto* series = qobject_cast<QBarSeries*>(chart->chart()->series().value(0));
    QVERIFY(series != nullptr);
    QStringList legend;
    for (QBarSet* set : series->barSets()) legend << set->label();
    QCOMPARE(legend, QStringList({"CW", "DIG", "PHO"}));
    QVERIFY(chart->chart()->legend()->isVisible());
    auto* rows = qobject_cast<QBarCategoryAxis*>(chart->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(rows != nullptr);
    QCOMPARE(rows->categories(), kRowLabels);
    QCOMPARE(chartBars(chart), table({{0, {0, 1, 0}}, {5, {2, 0, 0}}, {9, {0, 0, 1}}, {10, {0, 0, 1}}}));
}

void ModeChartWindowTest::chartFollowsTheChosenOperator() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
    m_app->start();
    // The operator is chosen before the chart is opened; the caption and the bars both have to
    // show that choice.
    QVERIFY(choose(m_app->find<QComboBox>("Combo1"), "QB2"));
    ChartView* chart = openChart();
    QVERIFY(chart != nullptr);
    QCOMPARE(chart->window()->windowTitle(), QStringLiteral("Mode chart by Operator: QB2"));
    QCOMPARE(chartBars(chart), table({{9, {0, 0, 1}}, {10, {0, 0, 1}}}));
}

void ModeChartWindowTest::closingBringsTheMainWindowBack() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
    MainWindow& w = m_app->start();
    // Qt emits this signal when the last visible primary window closes, and by default the program
    // then quits. The main window is hidden while the chart is up, so closing the chart must not
    // set it off.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    for (int round = 0; round < 2; ++round) {  // opened anew each time
        ChartView* chart = openChart();
        QVERIFY(chart != nullptr);
        // A QPointer turns null when its widget is destroyed, which is how the check below knows
        // that closing deletes the form and does not merely hide it.
        QPointer<QWidget> form = chart->window();
        runProgramLoop([form] { form->close(); });
        QVERIFY(form == nullptr);
        QVERIFY(w.isVisible());
    }
    QCOMPARE(lastClosed.size(), 0);
}

void ModeChartWindowTest::countsPast16BitsAreChartedWhole() {
    BandModeTally tally;
    // 40000 is past the signed 16-bit limit of 32767 and 70000 past the unsigned one of 65535, so
    // a cut to either width would change a bar.
    tally.cell(ModeGroup::Cw, 5) = 40000;
    tally.cell(ModeGroup::Dig, kSatSlot) = 70000;
    ModeChartWindow form(tally, "All");
    const QList<QList<double>> got = chartBars(form.chartView);
    QCOMPARE(got.value(5).value(0), 40000.0);
    QCOMPARE(got.value(10).value(1), 70000.0);
}

QTEST_MAIN(ModeChartWindowTest)
#include "tst_mode_chart_window.moc"
