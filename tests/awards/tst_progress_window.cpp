/*
 * Follows the way from a count in the award table to the progress window, which lists the single
 * entities, zones or islands behind that count. Each test opens the table with openTable(), which
 * also hands it the country file, then reaches the progress window by double click, Enter or menu.
 * From there the tests change award, filter and column and compare the rows, the count line and
 * the selection with values known from the fixture's log. Further tests cover a missing country
 * file, copying to the clipboard and the list of QSOs still to be confirmed. A progress window
 * takes the table's place while open and gives it back on closing.
 */
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "awards/award_table_window.h"
#include "awards/progress_window.h"
#include "ui/qso_list_window.h"
#include <QPushButton>
#include <QTableView>
#include "gui_test.h"
#include "tests/awards/progress_fixture.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

const QByteArray kLog = kProgressLog;
const QByteArray kCountryFile = kProgressCountryFile;

}  // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
        // The file is only written here. openTable() passes its path on, so that one test can name
        // a file that does not exist.
        m_countryFile = m_app->writeLog("cty.csv", kCountryFile);
        m_app->start();
    }
    void cleanup() { m_app.reset(); }

    void countCellOpensAtItsColumn_data();
    void countCellOpensAtItsColumn();
    void headersAndTheMenu();
    void filtersAndTheirCounts();
    void notConfirmedListsTheQslsToChase();
    void anotherColumnFiltersAgain();
    void withoutACountryFile();
    void copyTakesTheGridWithItsHeaders();

private:
    // The path is set right after the table opens and before a progress window is opened from it,
    // since that window's names and its "not worked" filter depend on the file. Null means the
    // table did not open.
    AwardTableWindow* openTable(const QString& countryFile) {
        m_app->find<QAction>("mnuAward")->trigger();
        auto* table = qobject_cast<AwardTableWindow*>(topLevel("Form5"));
        if (table != nullptr) table->countryFilePath = QFile::encodeName(countryFile).toStdString();
        return table;
    }
    AwardTableWindow* openTable() { return openTable(m_countryFile); }
    static GridView* gridOf(QWidget* form, int number) {
        return form->findChild<GridView*>(QStringLiteral("MSFlexGrid%1").arg(number));
    }
    static void doubleClick(GridView* grid, int row, int column) {
        // The rectangle is in viewport coordinates, which is why the viewport gets the click.
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Gives null when there is no such window, which headersAndTheMenu() uses to show that a
    // double click opened nothing.
    static ProgressWindow* progress() {
        return qobject_cast<ProgressWindow*>(topLevel("FormProgress"));
    }
    /// The selected column's head, and whether every selected cell lies in that column.
    static QString selectedHead(GridView* grid) {
        // An empty result covers no selection, several ranges and more than one column. The range
        // must also run from the header to the last row: with four rows, from 0 to 3.
        const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
        if (ranges.size() != 1 || ranges[0].leftColumn() != ranges[0].rightColumn()) return {};
        if (ranges[0].topRow() != 0 || ranges[0].bottomRow() != grid->rowCount() - 1) return {};
        return grid->cellText(0, ranges[0].leftColumn());
    }
    static QStringList column(GridView* grid, int c) {
        QStringList texts;
        // Starts below the header, so a grid without entries gives an empty list.
        for (int r = 1; r < grid->rowCount(); ++r) texts << grid->cellText(r, c);
        return texts;
    }
    // This member hides the function of the same name in tallyrig::test, so that one has to be
    // called by its full name.
    static bool choose(QComboBox* combo, const char* text) {
        return tallyrig::test::choose(combo, QString::fromLatin1(text));
    }

    std::unique_ptr<AppFixture> m_app;
    QString m_countryFile;
};

// Qt Test calls this slot first and then runs countCellOpensAtItsColumn() once for each row, with
// init() and cleanup() around every run. Grids 1 and 2 hold DXCC by mode, 3 and 4 DXCC by band, 5
// WAC, 6 WAZ, and 7 awards of a single count. Rows 1 to 3 are Worked, Confirmed and Granted.
void ProgressWindowTest::countCellOpensAtItsColumn_data() {
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("enter");  // Enter on the current cell instead of a double click
    QTest::addColumn<QString>("award");
    QTest::addColumn<QString>("head");

    QTest::newRow("DXCC CW Confirmed") << 1 << 2 << 2 << false << "DXCC all-time"
                                       << "CW";
    QTest::newRow("current SAT Granted") << 2 << 3 << 5 << true << "DXCC current"
                                         << "SAT";
    QTest::newRow("all-time 160m W") << 3 << 1 << 10 << false << "DXCC all-time"
                                     << "160m";
    // The band grids start at 6m in column 1, so 20m is column 6 here. In the progress window two
    // name columns and five mode columns come first, which puts the same band in column 12.
    QTest::newRow("current 20m G") << 4 << 3 << 6 << true << "DXCC current"
                                   << "20m";
    QTest::newRow("WAC DIG Worked") << 5 << 1 << 4 << false << "WAC"
                                    << "DIG";
    QTest::newRow("WAZ RTTY Confirmed") << 6 << 2 << 4 << true << "WAZ"
                                        << "RTTY";
    QTest::newRow("IOTA Granted") << 7 << 3 << 1 << false << "IOTA"
                                  << "IOTA";
    QTest::newRow("USA-CA Worked") << 7 << 1 << 2 << true << "USA-CA"
                                   << "USACA";
    // The Challenge has no column of its own in the progress window. It counts current entities
    // over the bands, so its cell opens DXCC current at the first band, 6m.
    QTest::newRow("Challenge") << 7 << 1 << 3 << false << "DXCC current"
                               << "6m";
}

void ProgressWindowTest::countCellOpensAtItsColumn() {
    QFETCH(int, grid);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, enter);
    QFETCH(QString, award);
    QFETCH(QString, head);
    QPointer<AwardTableWindow> table = openTable();
    QVERIFY(table != nullptr);
    GridView* g = gridOf(table, grid);
    // Enter acts on the current cell, so the grid needs the focus and the cell has to be made
    // current before the key is sent.
    if (enter) {
        g->setFocus();
        g->setCurrentCell(row, column);
        QTest::keyClick(g, Qt::Key_Return);
    } else {
        doubleClick(g, row, column);
    }
    ProgressWindow* w = progress();
    QVERIFY(w != nullptr);
    QVERIFY(!table->isVisible());  // in the table's place
    QCOMPARE(w->windowTitle(), QStringLiteral("Award progress by Operator: All"));
    // DXCC's fifteen columns fill the window; narrower grids narrow it, down to what the
    // selectors and their count need, and leave no blank beside them.
    GridView* rows = w->findChild<GridView*>("MSFlexGrid1");
    const bool dxcc = award.startsWith(QLatin1String("DXCC"));
    // Sizes are in twips, 15 to a pixel here, so 12660 is 844 pixels. For the narrower awards the
    // window's own width is passed in, which leaves the width to the two checks below.
    const QString problem = fixedTopWindowProblem(*w, dxcc ? 12660 : w->width() * 15, 7800);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    if (!dxcc) {
        QVERIFY(w->width() < twipsToPixels(12660));
        // 8400 twips, or 560 pixels, is the least width; a wider grid sets the width itself.
        QCOMPARE(w->width(), std::max(rows->width(), twipsToPixels(8400)));
    }
    QCOMPARE(w->findChild<QComboBox*>("Combo1")->currentText(), award);
    QCOMPARE(w->findChild<QComboBox*>("Combo2")->currentText(), QStringLiteral("all"));
    // The column is the current one; an award of one column shows it unselected.
    QCOMPARE(rows->cellText(0, rows->currentColumn()), head);
    // With one column there is nothing to tell apart, so selectedHead() must come back empty.
    const bool oneColumn = award == QLatin1String("IOTA") || award == QLatin1String("USA-CA");
    QCOMPARE(selectedHead(rows), oneColumn ? QString() : head);

    // Closed, it gives the table back.
    QPointer<ProgressWindow> closing = w;
    w->close();
    // The window may be deleted only when the event loop runs, so the test waits for the QPointer
    // to turn null.
    QTRY_VERIFY(closing == nullptr);
    QVERIFY(table->isVisible());
}

void ProgressWindowTest::headersAndTheMenu() {
    AwardTableWindow* table = openTable();
    QVERIFY(table != nullptr);
    // Neither the header row nor the column of row names holds a count, so both double clicks must
    // open nothing.
    doubleClick(gridOf(table, 1), 0, 2);  // "CW"
    doubleClick(gridOf(table, 1), 1, 0);  // "Worked"
    QVERIFY(progress() == nullptr);

    QStringList titles;
    for (const char* name : {"mnuProgressDxccAllTime", "mnuProgressDxccCurrent", "mnuProgressWac",
                             "mnuProgressWaz", "mnuProgressIota", "mnuProgressUsaca"}) {
        auto* action = table->findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY2(action != nullptr, name);
        titles << action->text();
        action->trigger();
        ProgressWindow* w = progress();
        QVERIFY2(w != nullptr, name);
        QCOMPARE(w->findChild<QComboBox*>("Combo1")->currentText(), action->text());
        GridView* g = w->findChild<GridView*>("MSFlexGrid1");
        // DXCC and WAC name their values; WAZ's zones are their own names.
        const int first = w->award() < ProgressAward::Waz ? 2 : 1;
        QCOMPARE(g->currentColumn(), first);
        // Within this loop the awards from Iota on are IOTA and USA-CA, both of one column and so
        // shown unselected.
        QCOMPARE(selectedHead(g), w->award() >= ProgressAward::Iota ? QString() : g->cellText(0, first));
        // Each window is closed and gone before the next action, or progress() could find the
        // earlier one.
        QPointer<ProgressWindow> closing = w;
        w->close();
        QTRY_VERIFY(closing == nullptr);
    }
    QCOMPARE(titles,
             (QStringList{"DXCC all-time", "DXCC current", "WAC", "WAZ", "IOTA", "USA-CA"}));
    table->findChild<QAction*>("mnuProgressWac")->trigger();
    QVERIFY(progress() != nullptr);
    // The awards of the More awards window follow the table's own.
    QCOMPARE(items(progress()->findChild<QComboBox*>("Combo1")),
             titles + (QStringList{"WAS", "VUCC", "WPX", "WITUZ", "5BDXCC", "5BWAZ", "5BWAS"}));
}

void ProgressWindowTest::filtersAndTheirCounts() {
    AwardTableWindow* table = openTable();
    QVERIFY(table != nullptr);
    doubleClick(gridOf(table, 1), 1, 1);  // DXCC MIXED
    ProgressWindow* w = progress();
    QVERIFY(w != nullptr);
    auto* awards = w->findChild<QComboBox*>("Combo1");
    auto* filters = w->findChild<QComboBox*>("Combo2");
    auto* count = w->findChild<QLabel*>("Label1");
    GridView* g = w->findChild<GridView*>("MSFlexGrid1");
    QCOMPARE(items(filters), (QStringList{"all", "not confirmed", "not granted", "not worked"}));
    // G is granted, C confirmed, W worked and blank none of these. A cell shows the highest state
    // reached: 291 is granted in CW but only worked in PHO, and MIXED takes the best of them, G.
    QCOMPARE(cells(g),
             (QList<QStringList>{
                 {"DXCC", "Entity", "MIXED", "CW", "PHO", "DIG", "SAT", "6m", "10m", "12m", "15m",
                  "17m", "20m", "30m", "40m", "80m", "160m"},
                 {"291", "United States", "G", "G", "W", "", "", "", "", "", "W", "", "G", "", "W",
                  "", ""},
                 {"230", "Fed. Rep. of Germany", "C", "", "", "C", "", "", "", "", "", "", "", "",
                  "C", "", ""},
                 {"093", "GEYSER REEF (deleted)", "C", "", "", "C", "", "", "", "", "", "", "C", "", "", "", ""},
             }));
    QCOMPARE(count->text(), QStringLiteral("3 entities worked"));

    QVERIFY(choose(filters, "not granted"));
    // The filter looks at the current column alone. On MIXED 291 has G and drops out, while 230
    // and 093 stand at C.
    QCOMPARE(column(g, 0), (QStringList{"230", "093"}));
    QCOMPARE(count->text(), QStringLiteral("2 entities not granted on MIXED"));
    QVERIFY(choose(filters, "not worked"));
    // Entities not worked cannot come from the log. Canada is in the country file and has no QSO,
    // so its row is blank throughout.
    QCOMPARE(cells(g).value(1), (QStringList{"001", "Canada", "", "", "", "", "", "", "", "", "",
                                             "", "", "", "", "", ""}));
    QCOMPARE(count->text(), QStringLiteral("1 entity not worked on MIXED"));
    QCOMPARE(selectedHead(g), QStringLiteral("MIXED"));

    // WAZ has no Granted tally and keeps "not worked", at its own first column.
    QVERIFY(choose(awards, "WAZ"));
    QCOMPARE(items(filters), (QStringList{"all", "not confirmed", "not worked"}));
    // The choice has to be kept by its text: "not worked" is the fourth entry for DXCC but the
    // third for WAZ.
    QCOMPARE(filters->currentText(), QStringLiteral("not worked"));
    QCOMPARE(g->rowCount(), 1 + 37);  // 40 less 5 (also written "05"), 14 and 39
    QCOMPARE(count->text(), QStringLiteral("37 zones not worked on MIXED"));
    QVERIFY(choose(filters, "not confirmed"));
    // Zone 5 is confirmed and drops out. Zones never worked do not appear either, as this filter
    // lists only what is worked.
    QCOMPARE(column(g, 0), (QStringList{"14", "39"}));
    QCOMPARE(g->cellText(0, 1), QStringLiteral("MIXED"));  // no name column beside the zones

    // IOTA lists no islands to work; its one column is the award's.
    QVERIFY(choose(awards, "IOTA"));
    QCOMPARE(items(filters), (QStringList{"all", "not confirmed", "not granted"}));
    QVERIFY(choose(filters, "not granted"));
    // Without a name column the island and its state are the whole row.
    QCOMPARE(cells(g), (QList<QStringList>{{"Island", "IOTA"}, {"AF-004", "C"}}));
    QCOMPARE(count->text(), QStringLiteral("1 island not granted"));
    QVERIFY(choose(awards, "WAC"));
    // The filter was "not granted", which is not on offer for WAC, so the choice falls back to the
    // first entry.
    QCOMPARE(filters->currentText(), QStringLiteral("all"));  // WAC grants nothing
}

void ProgressWindowTest::anotherColumnFiltersAgain() {
    AwardTableWindow* table = openTable();
    QVERIFY(table != nullptr);
    table->findChild<QAction*>("mnuProgressDxccAllTime")->trigger();
    ProgressWindow* w = progress();
    QVERIFY(w != nullptr);
    GridView* g = w->findChild<GridView*>("MSFlexGrid1");
    QVERIFY(choose(w->findChild<QComboBox*>("Combo2"), "not worked"));
    // The menu opens the award at MIXED, where Canada alone is missing.
    QCOMPARE(column(g, 0), (QStringList{"001"}));
    // A click in the 20m column: there 230 is needed too.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->visualRect(g->model()->index(1, 12)).center());
    // Grid column 12 less the code and name columns is award column 10, counted from 0.
    QCOMPARE(w->column(), std::size_t{10});
    // QTRY_COMPARE lets events run, so the rows may be filled after the click has returned. On 20m
    // 291 has G and 093 has C, which leaves 230 from the log and 001 from the country file.
    QTRY_COMPARE(column(g, 0), (QStringList{"230", "001"}));
    QCOMPARE(w->findChild<QLabel*>("Label1")->text(),
             QStringLiteral("2 entities not worked on 20m"));
    QCOMPARE(selectedHead(g), QStringLiteral("20m"));
    // The name column is no award column.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->visualRect(g->model()->index(1, 1)).center());
    // Column 1 holds the entity names, so the click there must leave 20m as the award column.
    QCOMPARE(w->column(), std::size_t{10});
}

void ProgressWindowTest::withoutACountryFile() {
    // Nothing writes none.csv, so the path leads to no file.
    AwardTableWindow* table = openTable(m_app->dir.filePath("none.csv"));
    QVERIFY(table != nullptr);
    doubleClick(gridOf(table, 2), 1, 1);
    ProgressWindow* w = progress();
    QVERIFY(w != nullptr);
    GridView* g = w->findChild<GridView*>("MSFlexGrid1");
    // Grid 2 is DXCC current, so the deleted entity 093 is not listed. The two others come from
    // the log and need no country file.
    QCOMPARE(column(g, 0), (QStringList{"291", "230"}));
    // The names are blank because they come from the country file, while the codes come from the
    // log.
    QCOMPARE(column(g, 1), (QStringList{"", ""}));
    auto* filters = w->findChild<QComboBox*>("Combo2");
    // Without the file there is no list of entities to compare the log with, so "not worked" is
    // not offered.
    QCOMPARE(items(filters), (QStringList{"all", "not confirmed", "not granted"}));
    auto* note = w->findChild<QLabel*>("Label2");
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("none.csv")), qPrintable(note->text()));
    // The note contains a path of varying length, so its text is measured to make sure that it
    // fits the label uncut.
    QVERIFY(note->fontMetrics().horizontalAdvance(note->text()) <= note->width());
    // Zones and continents need no file.
    QVERIFY(choose(w->findChild<QComboBox*>("Combo1"), "WAC"));
    QVERIFY(!note->isVisible());
    // The 40 zones and the continents are fixed, so what is missing can be listed again.
    QVERIFY(items(filters).contains(QStringLiteral("not worked")));
}

void ProgressWindowTest::copyTakesTheGridWithItsHeaders() {
    AwardTableWindow* table = openTable();
    QVERIFY(table != nullptr);
    // Opening at a count selects its whole column, which is what the first copy below relies on.
    doubleClick(gridOf(table, 6), 1, 2);  // WAZ CW
    ProgressWindow* w = progress();
    QVERIFY(w != nullptr);
    GridView* g = w->findChild<GridView*>("MSFlexGrid1");
    auto* copy = g->findChild<QAction*>("mnuCopy");
    QVERIFY(copy != nullptr);
    QVERIFY(g->findChild<QAction*>("mnuSaveCsv") != nullptr);

    // The column selected: its cells with the values beside them.
    copy->trigger();
    // The selection covers only CW, yet the zones are copied with it, or the states would stand
    // without their values. 5 and 05 stay two rows, as the log writes them.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("WAZ\tCW\n5\tC\n14\t\n05\t\n39\tW\n"));
    // Nothing selected: the whole grid, header row first.
    g->clearSelection();
    copy->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("WAZ\tMIXED\tCW\tPHO\tRTTY\tDIG\tSAT"));
    // Index 3 is the third row below the header. Its fields are 05, C for MIXED, blank CW and PHO,
    // C for RTTY and DIG, and a blank SAT that leaves the trailing tab.
    QCOMPARE(lines.value(3), QStringLiteral("05\tC\t\t\tC\tC\t"));
    QCOMPARE(lines.size(), 1 + 4 + 1);  // the last line ends in a newline
}

void ProgressWindowTest::notConfirmedListsTheQslsToChase() {
    AwardTableWindow* table = openTable();
    QVERIFY(table != nullptr);
    doubleClick(gridOf(table, 1), 1, 1);  // DXCC MIXED
    ProgressWindow* w = progress();
    QVERIFY(w != nullptr);
    auto* chase = w->findChild<QPushButton*>("Command1");
    QVERIFY(chase != nullptr);
    QVERIFY(!chase->isVisible());  // only the "not confirmed" filter offers it
    GridView* g = w->findChild<GridView*>("MSFlexGrid1");
    // The column has to be set before the filter, which works on the current one. On MIXED 291 is
    // granted and would not be listed.
    g->setCurrentCell(1, 4);  // PHO: 291 worked by QB2, confirmed nowhere
    QVERIFY(choose(w->findChild<QComboBox*>("Combo2"), "not confirmed"));
    // 230 and 093 have no PHO contact at all, so they are not worked rather than not confirmed.
    QCOMPARE(column(g, 0), (QStringList{"291"}));
    QVERIFY(chase->isVisible());
    chase->click();
    auto* list = qobject_cast<QsoListWindow*>(topLevel("QsoList"));
    QVERIFY(list != nullptr);
    // The list is narrowed to the chosen column too: 291 has other QSOs, but only one lies behind
    // its W in PHO.
    QCOMPARE(list->countLine(), QStringLiteral("1 QSO of 1 entity"));
    QStringList row;
    // The whole first row is collected, so the check holds wherever the callsign column stands in
    // the list.
    for (int c = 0; c < list->table()->model()->columnCount(); ++c)
        row << list->table()->model()->index(0, c).data().toString();
    QVERIFY2(row.contains(QStringLiteral("QB2")), qPrintable(row.join(QLatin1Char(','))));
}

QTEST_MAIN(ProgressWindowTest)
#include "tst_progress_window.moc"
