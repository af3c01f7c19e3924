/*
 * Checks the chart of one year's QSOs by band and continent, and how it, the year summary and the
 * main window hide, return and are deleted. openChart() writes the log, picks the year in the main
 * window and triggers the chart entry of the summary; the bars are then compared with a matrix of
 * expected counts. The last test takes no log and builds the chart window straight from counters.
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
#include "year/year_chart_window.h"
#include "gui_test.h"
#include "ui/twips.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

const QByteArray kLog =
    "hdr<EOH>\n"
    "<CALL:3>QA1<QSO_DATE:8:D>20230101<BAND:3>20m<CONT:2>AF<MODE:2>CW<DXCC:3>400\n"
    "<CALL:3>QA2<QSO_DATE:8:D>20230102<BAND:3>20m<CONT:2>EU<MODE:2>CW<DXCC:3>230\n"
    "<CALL:3>QA3<QSO_DATE:8:D>20230103<BAND:4>160m<CONT:2>SA<MODE:2>CW<DXCC:3>100\n"
    // Satellite QSOs: the 20m one in its band bar, the 2m one in no bar.
    "<CALL:3>QA4<QSO_DATE:8:D>20230104<BAND:3>20m<PROP_MODE:3>SAT<CONT:2>EU<MODE:2>FM"
    "<DXCC:3>230\n"
    "<CALL:3>QA5<QSO_DATE:8:D>20230105<BAND:2>2m<PROP_MODE:3>SAT<CONT:2>NA<MODE:2>FM"
    "<DXCC:3>291\n"
    "<CALL:3>QA6<QSO_DATE:8:D>20240101<BAND:2>6m<CONT:2>OC<MODE:2>CW<DXCC:3>150\n";

// Also the order of the bars within a band, so a position here is the second index in table(): EU
// is 3, SA is 6.
const QStringList kContinents = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};


// Expected bars as 10 bands by 7 continents, zero except where given. The band comes first: {{5,
// 3}, 2} means 2 QSOs on 20m with EU, as 20 is at position 5 in 6, 10, 12, 15, 17, 20.
QList<QList<double>> table(std::initializer_list<std::pair<std::pair<int, int>, double>> nonZero) {
    QList<QList<double>> rows(10, QList<double>(7, 0));
    for (const auto& [at, value] : nonZero) rows[at.first][at.second] = value;
    return rows;
}

ChartView* chartOf(QWidget* form) {
    return form != nullptr ? form->findChild<ChartView*>(QStringLiteral("MSChart1")) : nullptr;
}

}  // namespace

class YearChartWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void chartShowsTheYearsBandsByContinent();
    void closingBringsTheYearSummaryBack();
    void chartGoesWithTheProgram();
    void countsPast16BitsAreChartedWhole();

private:
    /// Picks the year in the main window, then "Chart" in the year summary.
    QWidget* openChart(const char* year) {
        m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
        m_app->start();
        // A step that fails returns null, which the caller has to check. Choosing the year opens
        // the summary; m_summary keeps it for the tests that look at it later.
        if (!choose(m_app->find<QComboBox>("Combo2"), QString::fromLatin1(year))) return nullptr;
        m_summary = topLevel("Form9");
        if (m_summary == nullptr) return nullptr;
        m_summary->findChild<QAction*>(QStringLiteral("mnuChart"))->trigger();
        return topLevel("Form10");
    }

    std::unique_ptr<AppFixture> m_app;
    QPointer<QWidget> m_summary;
};

// For 2023, QA1 gives 1 at 20m AF, QA2 and the satellite QSO QA4 give 2 at 20m EU, and QA3 gives 1
// at 160m SA.
void YearChartWindowTest::chartShowsTheYearsBandsByContinent() {
    QWidget* form = openChart("2023");
    ChartView* chart = chartOf(form);
    QVERIFY(chart != nullptr);
    QCOMPARE(form->windowTitle(), QStringLiteral("2023 summary chart by Operator: All"));
    QCOMPARE(form->size(), QSize(twipsToPixels(6390), twipsToPixels(4650)));
    QCOMPARE(chart->geometry(), QRect(0, 0, twipsToPixels(6375), twipsToPixels(4335)));
    QVERIFY(!m_summary->isVisible());
    QVERIFY(!m_app->window->isVisible());

    // value(0) gives null on an empty list, so a chart without a series fails at the check below
    // instead of crashing.
    auto* series = qobject_cast<QBarSeries*>(chart->chart()->series().value(0));
    QVERIFY(series != nullptr);
    QStringList legend;
    for (QBarSet* set : series->barSets()) legend << set->label();
    QCOMPARE(legend, kContinents);
    QVERIFY(chart->chart()->legend()->isVisible());
    auto* rows = qobject_cast<QBarCategoryAxis*>(chart->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(rows != nullptr);
    QCOMPARE(rows->categories(),
             QStringList({"6", "10", "12", "15", "17", "20", "30", "40", "80", "160"}));
    // 2024's 6m QSO and the satellite count are in no bar.
    QCOMPARE(chartBars(chart), table({{{5, 0}, 1}, {{5, 3}, 2}, {{9, 6}, 1}}));
}

// Closing the chart leads back one step: the summary shows again while the main window stays
// hidden.
void YearChartWindowTest::closingBringsTheYearSummaryBack() {
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QPointer<QWidget> form = openChart("2023");
    QVERIFY(form != nullptr);
    for (int round = 0; round < 2; ++round) {  // opened anew each time
        if (round > 0) {
            m_summary->findChild<QAction*>(QStringLiteral("mnuChart"))->trigger();
            form = topLevel("Form10");
            QVERIFY(form != nullptr);
        }
        runProgramLoop([form] { form->close(); });
        QVERIFY(form == nullptr);
        QVERIFY(m_summary->isVisible());
        QVERIFY(!m_app->window->isVisible());
    }
    QCOMPARE(lastClosed.size(), 0);
    // The year selector is left as it is until the summary itself closes.
    QCOMPARE(m_app->window->yearItem, std::string("2023"));
}

// Deleting the main window has to take the hidden summary and the open chart with it; the two
// QPointers show both deletions.
void YearChartWindowTest::chartGoesWithTheProgram() {
    QPointer<QWidget> form = openChart("2023");
    QVERIFY(form != nullptr);
    m_app->window.reset();
    QVERIFY(m_summary == nullptr);
    QVERIFY(form == nullptr);
}

// 40000 is above the signed 16-bit limit of 32767, and 70000 above the unsigned one of 65535. The
// counters are indexed by continent, then band, the reverse of table(), so counts[3][5] appears at
// {5, 3}.
void YearChartWindowTest::countsPast16BitsAreChartedWhole() {
    YearCounters counters;
    counters.counts[3][5] = 40000;  // EU, 20m
    counters.counts[6][9] = 70000;  // SA, 160m
    YearChartWindow form(counters, "2023");
    QCOMPARE(chartBars(form.chartView), table({{{5, 3}, 40000}, {{9, 6}, 70000}}));
}

QTEST_MAIN(YearChartWindowTest)
#include "tst_year_chart_window.moc"
