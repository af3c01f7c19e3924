/*
 * Checks the year summary form in two ways. Three tests start the program on a seven-record log,
 * choose a year in the main window's selector and read back what the form shows; two others count
 * a log themselves and build the form straight from the result. The expected grids are tables of
 * text, headings included, put together by small builders from the few cells that differ. The
 * tests share one fixture member, made afresh before each test and destroyed after it.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <memory>
#include <utility>

#include "gui_test.h"
#include "ui/twips.h"
#include "store/log_scanner.h"
#include "year/year_window.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

// Five QSOs of 2023 (one of them undated, after a 2023 record), one of 2024, and one of
// 2023 without an entity, which no summary counts.
const QByteArray kLog =
    "Test log <EOH>\r\n"
    "<CALL:3>QA1<QSO_DATE:8:D>20230101<BAND:3>20m<CONT:2>AF<MODE:2>CW<DXCC:3>400<CQZ:2>35"
    "<OPERATOR:3>QB1<EOR>\r\n"
    "<CALL:3>QA2<QSO_DATE:8:D>20230102<BAND:3>20m<CONT:2>EU<MODE:3>FT8<DXCC:3>230<CQZ:2>14"
    "<OPERATOR:3>QB1<EOR>\r\n"
    "<CALL:3>QA3<QSO_DATE:8:D>20230103<BAND:3>20m<PROP_MODE:3>SAT<CONT:2>EU<MODE:3>SSB"
    "<DXCC:3>230<CQZ:1>4<OPERATOR:3>QB1<EOR>\r\n"
    "<CALL:3>QA4<QSO_DATE:8:D>20230104<BAND:2>2m<CONT:2>OC<MODE:4>MFSK<DXCC:3>150<CQZ:2>30"
    "<OPERATOR:3>QB1<EOR>\r\n"
    "<CALL:3>QA5<BAND:3>40m<CONT:2>NA<MODE:2>CW<DXCC:1>1<EOR>\r\n"
    "<CALL:3>QA6<QSO_DATE:8:D>20240105<BAND:3>20m<CONT:2>EU<MODE:2>CW<DXCC:3>230"
    "<OPERATOR:3>QB2<EOR>\r\n"
    "<CALL:3>QA7<QSO_DATE:8:D>20230106<BAND:3>20m<CONT:2>EU<MODE:2>CW<EOR>\r\n";

using Cells = std::map<std::pair<int, int>, QString>;

// Row r of the band grid takes entry r - 1, as row 0 is the heading. The list has to stay above
// k2023Bands, whose initializer reads it through bandGrid while the globals are being built.
const QStringList kBands = {"6m",  "10m", "12m", "15m",  "17m", "20m",       "30m",
                            "40m", "80m", "160m", "SAT", "OtherBand", "Total"};

/// The band by continent grid: every value cell 0 but those given.
QList<QStringList> bandGrid(const Cells& values) {
    QList<QStringList> rows{{"(QSOs)", "AF", "AN", "AS", "EU", "NA", "OC", "SA", "Total"}};
    for (int r = 1; r <= 13; ++r) {
        QStringList row{kBands[r - 1]};
        for (int c = 1; c <= 8; ++c) {
            // Keys are {row, column} in the whole grid, headings counted, so 20m by EU is {6, 4}.
            // A key outside rows 1 to 13 and columns 1 to 8 is never looked up, so a mistyped one
            // is dropped without a sound.
            const auto it = values.find({r, c});
            row << (it != values.end() ? it->second : QStringLiteral("0"));
        }
        rows << row;
    }
    return rows;
}

// Takes five texts in heading order. The last is the total, which the caller must supply, as
// nothing here adds it up.
QList<QStringList> modeGrid(const QStringList& counts) {
    return {{"", "CW", "DIG", "PHO", "Others", "Total"}, QStringList{"QSOs"} + counts};
}

QList<QStringList> workedGrid(const QString& dxcc, const QString& waz) {
    return {{"", "DXCC", "WAZ"}, {"Workd", dxcc, waz}};
}

// The totals row adds the SAT row to the band rows: EU has 2 on 20m and 1 by SAT, which makes 3,
// and the grand total is 6 for only five counted QSOs.
const QList<QStringList> k2023Bands = bandGrid({
    {{6, 1}, "1"}, {{6, 4}, "2"}, {{6, 8}, "3"},                 // 20m: AF, EU and EU by SAT
    {{8, 5}, "1"}, {{8, 8}, "1"},                                // 40m: the undated NA QSO
    {{11, 4}, "1"}, {{11, 8}, "1"},                              // SAT, counted in 20m too
    {{12, 6}, "1"}, {{12, 8}, "1"},                              // 2m from OC
    {{13, 1}, "1"}, {{13, 4}, "3"}, {{13, 5}, "1"}, {{13, 6}, "1"}, {{13, 8}, "6"},
});
// CW is QA1 and the undated QA5. Each QSO has one mode, so the total here is 5 where the band grid
// has 6.
const QList<QStringList> k2023Modes = modeGrid({"2", "1", "1", "1", "5"});  // MFSK is Others
// Entities 400, 230, 150 and 1; zones 35, 14, 4 and 30. QA3 repeats entity 230 but brings zone 4,
// and QA5 brings entity 1 but no zone.
const QList<QStringList> k2023Worked = workedGrid("4", "4");

// The result is null when the form has no GridView of that object name.
GridView* gridOf(QWidget* form, const char* name) {
    return form->findChild<GridView*>(QString::fromLatin1(name));
}

}  // namespace

// Qt Test runs each private slot as a test, except init and cleanup, which it calls before and
// after every test.
class YearWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void choosingAYearOpensItsSummary();
    void layoutFollowsTheForm();
    void closingRestoresTheYearSelectorAndTheMainWindow();
    void yearWithoutQsosShowsZeros();
    void countsPast16BitsAreShownWhole();

private:
    // Gives null both when the choice fails and when no form comes up. It cannot use QVERIFY
    // itself, because that macro leaves with a bare return, so callers check the result.
    QWidget* chooseYear(const char* year) {
        if (!choose(m_app->find<QComboBox>("Combo2"), QString::fromLatin1(year))) return nullptr;
        return topLevel("Form9");
    }

    std::unique_ptr<AppFixture> m_app;
};

void YearWindowTest::choosingAYearOpensItsSummary() {
    m_app->chooseInSettings(m_app->writeLog("station.adi", kLog));
    MainWindow& w = m_app->start();
    auto* combo1 = m_app->find<QComboBox>("Combo1");
    // Starting from an operator other than "All" matters: otherwise the checks below could not
    // tell a selector that was reset from one that was never touched.
    QVERIFY(choose(combo1, "QB2"));

    QWidget* form = chooseYear("2023");
    QVERIFY(form != nullptr);
    QVERIFY(!w.isVisible());
    // The operator selector went back to "All" first, with the main summary.
    QCOMPARE(combo1->currentText(), QStringLiteral("All"));
    QCOMPARE(w.operatorItem, std::string("All"));
    QCOMPARE(w.windowTitle(), QStringLiteral("QSOs summary by Operator: All"));

    QCOMPARE(form->windowTitle(), QStringLiteral("2023 summary by Operator: All"));
    QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(cells(gridOf(form, "MSFlexGrid1")), k2023Bands);
    QCOMPARE(cells(gridOf(form, "MSFlexGrid2")), k2023Modes);
    QCOMPARE(cells(gridOf(form, "MSFlexGrid3")), k2023Worked);
    auto* summary = qobject_cast<YearSummaryWindow*>(form);
    QVERIFY(summary != nullptr);
    // Counters are indexed continent first and from 0, without headings: counts[3][5] is the
    // number shown in grid cell {6, 4}.
    QCOMPARE(summary->yearTally.counters.counts[3][5], 2);            // EU, 20m
    QCOMPARE(summary->yearTally.counters.counts[3][kYearSatRow], 1);  // EU, SAT
}

void YearWindowTest::layoutFollowsTheForm() {
    m_app->chooseInSettings(m_app->writeLog("station.adi", kLog));
    m_app->start();
    QWidget* form = chooseYear("2024");
    QVERIFY(form != nullptr);
    // A child of a hidden window is never visible, so without this wait the scroll bar checks
    // below would pass whatever the layout.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->size(), QSize(twipsToPixels(6770), twipsToPixels(5500)));
    // Equal limits mean that the user cannot resize the form.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->font().pointSizeF(), 9.0);

    struct Expected {
        const char* name;
        QRect twips;
        int rows;
        int columns;
    };
    // Rectangles are x, y, width and height in twips, and rows and columns include the headings.
    const Expected grids[] = {
        {"MSFlexGrid1", {0, 0, 6650, 3390}, 14, 9},
        {"MSFlexGrid2", {0, 3450, 4250, 550}, 2, 6},
        {"MSFlexGrid3", {0, 4050, 2150, 550}, 2, 3},
    };
    for (const Expected& e : grids) {
        GridView* g = gridOf(form, e.name);
        QVERIFY2(g != nullptr, e.name);
        QCOMPARE(g->geometry(), QRect(twipsToPixels(e.twips.x()), twipsToPixels(e.twips.y()),
                                      twipsToPixels(e.twips.width()),
                                      twipsToPixels(e.twips.height())));
        QCOMPARE(g->rowCount(), e.rows);
        QCOMPARE(g->columnCount(), e.columns);
        for (int c = 0; c < e.columns; ++c) {
            // Only the band grid has 14 rows, and its label column is wider. The columns then fit
            // their grids: 1000 + 8 * 700 = 6600 of 6650 twips, 6 * 700 = 4200 of 4250, and 3 *
            // 700 = 2100 of 2150.
            const int width = (e.rows == 14 && c == 0) ? 1000 : 700;
            QCOMPARE(g->columnWidth(c), twipsToPixels(width));
            QCOMPARE(g->item(e.rows - 1, c)->textAlignment(), int(Qt::AlignCenter));
        }
        // Every cell shows whole, without scrolling.
        QVERIFY2(!g->horizontalScrollBar()->isVisible(), e.name);
        QVERIFY2(!g->verticalScrollBar()->isVisible(), e.name);
        // Hidden scroll bars alone prove little, since they can be switched off; the bottom right
        // cell must also lie inside the viewport.
        const QRect last = g->visualRect(g->model()->index(e.rows - 1, e.columns - 1));
        QVERIFY2(g->viewport()->rect().contains(last), e.name);
    }
    // At this height 14 rows take 3360 of the grid's 3390 twips.
    QCOMPARE(gridOf(form, "MSFlexGrid1")->rowHeight(7), twipsToPixels(240));

    auto* note = form->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(note != nullptr);
    QCOMPARE(note->text(), QStringLiteral("Note: This is summary for all operators"));
    QCOMPARE(note->geometry(), QRect(twipsToPixels(3360), twipsToPixels(4300),
                                     twipsToPixels(3375), twipsToPixels(255)));
    QCOMPARE(note->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(note->font().pointSizeF(), 8.25);
    // The text must fit on one line at the label's font, or its end would be cut off.
    QVERIFY(note->fontMetrics().horizontalAdvance(note->text()) <= note->width());
    QVERIFY(!note->geometry().intersects(gridOf(form, "MSFlexGrid3")->geometry()));

    // menuBar() creates an empty bar when there is none, so the count of actions is what shows
    // that the menu exists.
    auto* menus = qobject_cast<QMainWindow*>(form)->menuBar();
    QCOMPARE(menus->actions().size(), 1);
    QCOMPARE(menus->actions()[0]->objectName(), QStringLiteral("mnuChart"));
    QCOMPARE(menus->actions()[0]->text(), QStringLiteral("Chart"));
}

void YearWindowTest::closingRestoresTheYearSelectorAndTheMainWindow() {
    m_app->chooseInSettings(m_app->writeLog("station.adi", kLog));
    MainWindow& w = m_app->start();
    // Qt can end the program on this signal, so it must not be sent while one window gives way to
    // the other.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    auto* combo2 = m_app->find<QComboBox>("Combo2");
    for (int round = 0; round < 2; ++round) {  // counted afresh each time, to the same numbers
        // A QPointer turns null when its widget is destroyed, which lets the check after the close
        // prove that the form was deleted and not just hidden.
        QPointer<QWidget> form = chooseYear("2023");
        QVERIFY(form != nullptr);
        QCOMPARE(w.yearItem, std::string("2023"));
        QCOMPARE(cells(gridOf(form, "MSFlexGrid1")), k2023Bands);
        QCOMPARE(cells(gridOf(form, "MSFlexGrid3")), k2023Worked);

        runProgramLoop([form] { form->close(); });
        QVERIFY(form == nullptr);
        QVERIFY(w.isVisible());
        // With the selector back at "Year", choosing 2023 in the second round is a real change
        // again.
        QCOMPARE(combo2->currentText(), QStringLiteral("Year"));
        QCOMPARE(w.yearItem, std::string("Year"));
        QCOMPARE(w.windowTitle(), QStringLiteral("QSOs summary by Operator: All"));
    }
    QCOMPARE(lastClosed.size(), 0);
    QVERIFY(topLevel("Form9") == nullptr);
}

void YearWindowTest::yearWithoutQsosShowsZeros() {
    LogStore store;
    scanLogText(store, kLog.toStdString());
    Selection ofYear;
    ofYear.year = "1999";
    // Declared before the form, whose callback holds a reference to it, so that it outlives the
    // form.
    bool closed = false;
    YearSummaryWindow form(yearSummary(store, ofYear, store.loadedWalkState()).tally, "1999",
                           [&closed] { closed = true; });
    QCOMPARE(form.windowTitle(), QStringLiteral("1999 summary by Operator: All"));
    QCOMPARE(cells(gridOf(&form, "MSFlexGrid1")), bandGrid({}));
    QCOMPARE(cells(gridOf(&form, "MSFlexGrid2")), modeGrid({"0", "0", "0", "0", "0"}));
    QCOMPARE(cells(gridOf(&form, "MSFlexGrid3")), workedGrid("0", "0"));
    form.close();
    QVERIFY(closed);
}

void YearWindowTest::countsPast16BitsAreShownWhole() {
    std::string log = "hdr<EOH>\n";
    // 33000 is past 32767, the largest signed 16-bit number. The records have no <EOR>: each line
    // counts as one.
    for (int i = 0; i < 33000; ++i) {
        log += "<CALL:3>QA1<QSO_DATE:8:D>20230101<BAND:3>20m<CONT:2>EU<MODE:2>CW<DXCC:3>230\n";
    }
    LogStore store;
    scanLogText(store, log);
    Selection ofYear;
    ofYear.year = "2023";
    YearSummaryWindow form(yearSummary(store, ofYear, store.loadedWalkState()).tally, "2023");
    QCOMPARE(cells(gridOf(&form, "MSFlexGrid1")),
             bandGrid({{{6, 4}, "33000"}, {{6, 8}, "33000"}, {{13, 4}, "33000"},
                       {{13, 8}, "33000"}}));
    QCOMPARE(cells(gridOf(&form, "MSFlexGrid2")), modeGrid({"33000", "0", "0", "0", "33000"}));
}

// The .moc include that follows is needed because a class with Q_OBJECT is defined in this .cpp;
// without it the meta-object code would be missing.
QTEST_MAIN(YearWindowTest)
#include "tst_year_window.moc"
