// The QSO lists the windows open, cell by cell, against the number the cell shows.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <set>

#include "awards/award_table_window.h"
#include "awards/progress_window.h"
#include "gui_test.h"
#include "report/qso_cell.h"
#include "report/report.h"
#include "store/log_scanner.h"
#include "tools/log_generator.h"
#include "ui/qso_list_window.h"
#include "ui/qso_table_model.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

/// The list window a cell opened, found by its caption among the opener's windows.
QsoListWindow* listOf(QWidget* opener, const QString& caption) {
    // findChildren() also searches nested children, so a list is found only if it was created with
    // the opener as an ancestor. Hidden lists are passed over, and null tells the caller that none
    // matched.
    for (auto* w : opener->findChildren<QsoListWindow*>()) {
        if (w->windowTitle() == caption && w->isVisible()) return w;
    }
    return nullptr;
}

/// The distinct values a list shows: what a distinct cell counts.
int distinctValues(const QsoListWindow* w) {
    // A cell may count entities or other values rather than QSOs, so repeated values in column 0
    // are merged: three rows showing 291, 291 and 6 count as 2.
    std::set<QString> values;
    const QAbstractItemModel* m = w->table()->model();
    for (int r = 0; r < m->rowCount(); ++r) values.insert(m->index(r, 0).data().toString());
    return static_cast<int>(values.size());
}

/// The log lines of a list window's rows, sorted.
QList<int> shownLines(const QsoListWindow* w) {
    const QAbstractItemModel* m = w->table()->model();
    const int line = m->columnCount() - 1;  // the last column
    QList<int> lines;
    for (int r = 0; r < m->rowCount(); ++r) lines << m->index(r, line).data().toInt();
    // The window and the report may order their rows differently. Sorting both sides makes the
    // comparison depend only on which QSOs are listed.
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

// Opens QSO lists from the cells of real windows and checks them in two ways: against the number
// in the cell, and against the list that the report code gives for the same cell.
class QsoListsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void awardCountsListWhatTheyCount();
    void progressLettersListTheirValue();
    void appListsEqualTheReports();

private:
    AwardTableWindow* openAwards();
    /// The report's list of cell, as sorted log lines.
    QList<int> reportLines(const Report& report, const std::string& cell);
    /// Opens the list of a grid cell and compares it with the report's cell.
    void compareCell(const Report& report, GridView* grid, const std::string& section, int row,
                     int column);

    std::unique_ptr<AppFixture> m_app;
    // Path of the generated log. It is kept so that the report side can read the very file the
    // window was started on.
    QString m_log;
    // A store apart from the window's own, filled only in appListsEqualTheReports(), so the
    // report's lines are found without using anything the window has counted.
    LogStore m_reportStore;
};

void QsoListsTest::init() {
    m_app = std::make_unique<AppFixture>();
    LogOptions options;
    options.records = 900;
    // A fixed seed keeps the generated log the same from run to run. The tests depend on its
    // contents, for example on the chosen award cells not being zero.
    options.seed = 5;
    m_log = m_app->writeLog(QStringLiteral("log.adi"),
                            QByteArray::fromStdString(generateLogText(options)));
    m_app->chooseInSettings(m_log);
    m_app->start();
}

void QsoListsTest::cleanup() {
    m_app.reset();
}

AwardTableWindow* QsoListsTest::openAwards() {
    m_app->find<QAction>("mnuAward")->trigger();
    // The cast gives null both when no such window is open and when it has another class, so
    // callers check the pointer before using it.
    return qobject_cast<AwardTableWindow*>(topLevel("Form5"));
}

void QsoListsTest::awardCountsListWhatTheyCount() {
    AwardTableWindow* table = openAwards();
    QVERIFY(table != nullptr);
    // A cell of every grid, and the Challenge, whose pairs of band and entity count apart.
    const std::vector<std::tuple<int, int, int, QString>> cells = {
        {1, 2, 2, "DXCC all-time \u00b7 CW \u00b7 Confirmed"},
        {2, 1, 1, "DXCC current \u00b7 MIXED \u00b7 Worked"},
        {3, 3, 6, "DXCC all-time \u00b7 20m \u00b7 Granted"},
        {4, 1, 10, "DXCC current \u00b7 160m \u00b7 Worked"},
        {5, 2, 1, "WAC \u00b7 MIXED \u00b7 Confirmed"},
        {6, 1, 4, "WAZ \u00b7 RTTY \u00b7 Worked"},
        {7, 1, 1, "IOTA \u00b7 Worked"},
        {7, 2, 2, "USA-CA \u00b7 Confirmed"},
        {7, 1, 3, "DXCC Challenge \u00b7 Worked"},
    };
    for (const auto& [number, row, column, caption] : cells) {
        auto* grid = table->findChild<GridView*>(QStringLiteral("MSFlexGrid%1").arg(number));
        QVERIFY(grid->listsQsos(row, column));
        QVERIFY(!grid->listsQsos(0, column));
        // The signal is emitted directly, which tests what follows a request without depending on
        // the mouse or menu action that normally raises it.
        emit grid->qsosRequested(row, column);
        QsoListWindow* w = listOf(table, caption);
        QVERIFY2(w != nullptr, qPrintable(caption));
        const int count = grid->cellText(row, column).toInt();
        // A cell showing 0 would agree with an empty list and prove nothing.
        QVERIFY2(count > 0, qPrintable(caption));  // a log of 900 QSOs has some of each
        // The number in the cell is compared with distinct values, not with rows, since several
        // QSOs can count for the same entity, zone or island.
        QCOMPARE(distinctValues(w), count);
        QVERIFY(w->countLine().endsWith(QStringLiteral(" of %1 ").arg(count) +
                                        QString::fromStdString(w->title().distinctNoun)));
    }
    // The table's double click still opens the progress.
    QVERIFY(table->progressWindow() == nullptr);
}

void QsoListsTest::progressLettersListTheirValue() {
    AwardTableWindow* table = openAwards();
    QVERIFY(table != nullptr);
    table->openProgress({ProgressAward::DxccAllTime, 0});
    auto* progress = qobject_cast<ProgressWindow*>(table->progressWindow());
    QVERIFY(progress != nullptr);
    auto* grid = progress->findChild<GridView*>(QStringLiteral("MSFlexGrid1"));
    // Row 1 is the first value; columns 0 and 1 its code and name, then MIXED, CW, ...
    const QString value = grid->cellText(1, 0);
    const QString name = grid->cellText(1, 1);  // "" without a country file
    // The name is added only when it says more than the code. Value 291 with an empty name gives a
    // caption ending in 291, and with a name the two are joined by a space.
    const QString named = QStringLiteral("DXCC all-time \u00b7 ") + value +
                          (name.isEmpty() || name == value ? QString() : QLatin1Char(' ') + name);
    int listed = 0;
    for (int c = 2; c < grid->columnCount(); ++c) {
        const bool worked = !grid->cellText(1, c).isEmpty();
        // A letter in the cell and the offer of a list must go together: empty cells offer none,
        // and filled ones always do.
        QCOMPARE(grid->listsQsos(1, c), worked);
        if (!worked) continue;
        emit grid->qsosRequested(1, c);
        QsoListWindow* w =
            listOf(progress, named + QStringLiteral(" \u00b7 ") + grid->cellText(0, c));
        QVERIFY(w != nullptr);
        QVERIFY(w->table()->model()->rowCount() > 0);
        // Every QSO behind one letter belongs to the value of that row, so column 0 repeats a
        // single value, which the next check names.
        QCOMPARE(distinctValues(w), 1);
        QCOMPARE(w->table()->model()->index(0, 0).data().toString(), value);
        ++listed;
    }
    // Guards against a row without any letters, for which the loop would pass without opening a
    // list.
    QVERIFY(listed > 0);
    QVERIFY(grid->listsQsos(1, 0));
    emit grid->qsosRequested(1, 0);
    QsoListWindow* whole = listOf(progress, named);
    QVERIFY(whole != nullptr);
    // Takes the last three words of the line, so the number of QSOs before them does not matter
    // here.
    QCOMPARE(whole->countLine().section(QLatin1Char(' '), -3), QStringLiteral("of 1 entity"));
}

QList<int> QsoListsTest::reportLines(const Report& report, const std::string& text) {
    QsoCell cell;
    QsoCellPlace place;
    std::string error;
    // The text is first split into its parts and then located in the report. Either step can fail,
    // and the short-circuit keeps the first error message for the warning.
    if (!parseQsoCell(text, cell, error) || !placeQsoCell(report, cell, place, error)) {
        qWarning("%s", error.c_str());
        // An empty list stands for an error. compareCell() has already made sure that the window's
        // lines are not empty, so a cell name the report does not know makes its comparison fail.
        return {};
    }
    QList<int> lines;
    for (std::uint32_t r : listReportCell(m_reportStore, report, cell, place).records)
        lines << static_cast<int>(m_reportStore.allQsoLine[r]);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Builds the report's name for the cell from the headings on screen, so row 6, column 1 of the
// main grid becomes bandMode:20m:CW. Headings and report names must therefore stay alike. A failed
// check leaves only this helper, and the calling test goes on.
void QsoListsTest::compareCell(const Report& report, GridView* grid, const std::string& section,
                               int row, int column) {
    QVERIFY2(grid->listsQsos(row, column), qPrintable(grid->cellText(row, column)));
    const QString rowHead = grid->cellText(row, 0);
    const QString columnHead = grid->cellText(0, column);
    const std::string cell = section + ":" + rowHead.toStdString() + ":" + columnHead.toStdString();
    // Lists opened for earlier cells may still belong to the window. Counting first shows that the
    // signal added exactly one, and the last child found is taken as the new list.
    const int before = static_cast<int>(grid->window()->findChildren<QsoListWindow*>().size());
    emit grid->qsosRequested(row, column);
    const QList<QsoListWindow*> lists = grid->window()->findChildren<QsoListWindow*>();
    QCOMPARE(lists.size(), before + 1);
    const QsoListWindow* w = lists.last();
    QVERIFY2(w->windowTitle().contains(columnHead), qPrintable(w->windowTitle()));
    const QList<int> lines = shownLines(w);
    QVERIFY2(!lines.isEmpty(), cell.c_str());
    QCOMPARE(lines, reportLines(report, cell));
}

void QsoListsTest::appListsEqualTheReports() {
    // Counted for one operator, whose walks carry the operator slot from one to the next.
    auto* operators = m_app->find<QComboBox>("Combo1");
    const QString op = operators->itemText(1);  // the log's first operator
    QVERIFY(choose(operators, op));
    // Reads the same file again into the separate store. The line numbers of both sides can be
    // compared because they refer to one file.
    QVERIFY(loadLog(m_reportStore, QFile::encodeName(m_log).toStdString()).ok());
    auto* years = m_app->find<QComboBox>("Combo2");
    // Entry 0 is the Year heading of the selector, so the first real year is entry 1.
    const QString year = years->itemText(1);
    ReportOptions options;
    options.operatorName = op.toStdString();
    options.year = year.toStdString();
    // Counted once with the operator and year chosen in the window. Each comparison below uses
    // this one result.
    const Report report = countReport(m_reportStore, options);

    GridView* main = m_app->grid();
    compareCell(report, main, "bandMode", 6, 1);   // 20m CW
    compareCell(report, main, "bandMode", 13, 5);  // the grand total
    compareCell(report, main, "bandMode", 8, 5);   // 40m, every mode
    QVERIFY(!main->listsQsos(14, 1));              // the "-" row
    QVERIFY(!main->listsQsos(0, 1));

    AwardTableWindow* table = openAwards();
    QVERIFY(table != nullptr);
    for (const auto& [number, row, column] :
         std::vector<std::tuple<int, int, int>>{{1, 1, 2}, {3, 2, 6}, {5, 1, 1}, {7, 1, 3}}) {
        compareCell(report, table->findChild<GridView*>(QStringLiteral("MSFlexGrid%1").arg(number)),
                    "awards." + std::to_string(number - 1), row, column);
    }
    table->close();

    m_app->find<QAction>("mnuContinent")->trigger();
    QWidget* continents = topLevel("Form2");
    QVERIFY(continents != nullptr);
    auto* continentGrid = continents->findChild<GridView*>(QStringLiteral("MSFlexGrid1"));
    compareCell(report, continentGrid, "continents", 6, 4);   // 20m EU
    compareCell(report, continentGrid, "continents", 13, 5);  // NA's total
    continents->close();

    m_app->find<QAction>("mnuQSLReceived")->trigger();
    QWidget* qsl = topLevel("Form8");
    QVERIFY(qsl != nullptr);
    auto* qslGrid = qsl->findChild<GridView*>(QStringLiteral("MSFlexGrid1"));
    compareCell(report, qslGrid, "qsl", 2, 2);  // LoTW received
    compareCell(report, qslGrid, "qsl", 1, 1);  // paper QSL sent
    QVERIFY(!qslGrid->listsQsos(1, 3));         // a share
    qsl->close();

    m_app->find<QAction>("mnuQSLRequested")->trigger();
    QWidget* sheet = topLevel("Form12");
    QVERIFY(sheet != nullptr);
    auto* lotwRcvd = sheet->findChild<QLabel*>(QStringLiteral("Label20"));
    // The sheet shows its numbers in labels instead of a grid, so the list is opened by an action
    // that belongs to the label.
    auto* show = lotwRcvd->findChild<QAction*>(QStringLiteral("mnuShowQsos"));
    QVERIFY(show != nullptr);
    show->trigger();
    const QList<QsoListWindow*> sheetLists = sheet->findChildren<QsoListWindow*>();
    QCOMPARE(sheetLists.size(), 1);
    QCOMPARE(shownLines(sheetLists[0]), reportLines(report, "qslRequested:lotwRcvd"));
    // The label's number is the count of QSOs itself, so the whole line is compared: a label
    // showing 12 must give 12 QSOs.
    QCOMPARE(sheetLists[0]->countLine(), lotwRcvd->text().trimmed() + QStringLiteral(" QSOs"));
    sheet->close();

    // Last, as the report counts it: the year, for all operators.
    QVERIFY(choose(years, year));
    QWidget* yearWindow = topLevel("Form9");
    QVERIFY(yearWindow != nullptr);
    // Each of the three grids of the year window has its own section in the report, again counted
    // from 0.
    compareCell(report, yearWindow->findChild<GridView*>(QStringLiteral("MSFlexGrid1")), "year.0",
                13, 8);
    compareCell(report, yearWindow->findChild<GridView*>(QStringLiteral("MSFlexGrid2")), "year.1",
                1, 5);
    compareCell(report, yearWindow->findChild<GridView*>(QStringLiteral("MSFlexGrid3")), "year.2",
                1, 1);
}

QTEST_MAIN(QsoListsTest)
#include "tst_qso_lists.moc"
