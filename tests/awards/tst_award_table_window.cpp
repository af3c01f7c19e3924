/*
 * Drives the award table window through the real main window and checks its seven grids, its
 * labels and the progress bar that runs while it counts. Each test starts from a new AppFixture;
 * most write a log, name it in the settings, start the program and then trigger the menu action
 * that opens the table. The expected heads, positions and counts stand in tables indexed by grid
 * number less one. The counts are also compared with the report's JSON for the same log and
 * operator, so window and report have to agree.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <string>
#include <vector>

#include "awards/award_table_window.h"
#include "gui_test.h"
#include "report/report.h"
#include "tests/support/json_read.h"
#include "ui/twips.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

// Four QSOs. QB3's entity (93) is deleted, so the current pass skips it; QB4 has no
// operator and counts for the operator before it, which is QA1 over every record and QA2
// over the current ones.
const QByteArray kLog =
    "hdr<EOH>\n"
    "<CALL:3>QB1<DXCC:3>291<BAND:3>20m<MODE:2>CW<QSO_DATE:8:D>20200101<QSL_RCVD:1>Y"
    "<CREDIT_GRANTED:27>DXCC_MIXED,DXCC_CW,DXCC_20m<CONT:2>NA<CQZ:1>5<IOTA:6>NA-001"
    "<CNTY:8>MA,Essex<APP_LOGGER32_CREDIT_GRANTED:18>QSL_IOTA,QSL_USACA<OPERATOR:3>QA1\n"
    "<CALL:3>QB2<DXCC:3>230<BAND:4>160m<MODE:3>SSB<LOTW_QSL_RCVD:1>Y<CONT:2>EU<CQZ:2>14"
    "<OPERATOR:3>QA2\n"
    "<CALL:3>QB3<DXCC:2>93<BAND:4>160m<MODE:4>RTTY<CONT:2>AF<CQZ:2>33<OPERATOR:3>QA1\n"
    "<CALL:3>QB4<DXCC:3>291<BAND:3>40m<MODE:3>FT8<QSL_RCVD:1>Y<CONT:2>NA<CQZ:1>4\n";

// These lists must stand before kHeads, which copies them while the file's globals are set up in
// the order they are written.
const QStringList kCategories = {"MIXED", "CW", "PHO", "DIG", "SAT"};
// Ten bands: the sum over columns 1 to 10 in cellsFollowTheOperator() relies on that number.
const QStringList kBands = {"6m", "10m", "12m", "15m", "17m", "20m", "30m", "40m", "80m", "160m"};
const QStringList kStatuses = {"Worked", "Confirmed", "Granted"};
// Row heads of the two band grids, whose columns are the narrowest.
const QStringList kShortStatuses = {"W", "C", "G"};

/// Row 0 and column 0 of each grid, in grid order.
struct Heads {
    QStringList row;  // corner first
    // Leaves out the corner, so a grid has one row more than this list has entries.
    QStringList column;
};
// Entry n - 1 belongs to MSFlexGrid n. The WAC and WAZ grids have no Granted row, so their value
// lists hold two rows, not three.
const QList<Heads> kHeads = {
    {QStringList{"(DXCC)"} + kCategories, kStatuses},
    {QStringList{"(DXCC)"} + kCategories, kStatuses},
    {QStringList{"(DXCC)"} + kBands, kShortStatuses},
    {QStringList{"(DXCC)"} + kBands, kShortStatuses},
    {QStringList{"(WAC)"} + kCategories, {"Worked", "Confirmed"}},
    {{"(WAZ)", "MIXED", "CW", "PHO", "RTTY", "DIG", "SAT"}, {"Worked", "Confirmed"}},
    {{"-", "IOTA", "USACA", "DXCC Challenge"}, kStatuses},
};

// Position and size of a grid in twips. The top is exact and the left edge is 0, while width and
// height are lower limits, because a grid may grow to show its text whole.
struct Place {
    int top;
    int width;
    int height;
    int columnWidth;
};
// Growth has little room: grid 5 starts at 5400 and is at least 750 high, which takes it to 6150,
// and grid 6 starts at 6200.
const QList<Place> kPlaces = {
    {360, 6580, 980, 1100},  {1600, 6580, 980, 1100}, {2900, 6580, 980, 600},
    {4200, 6580, 980, 600},  {5400, 6580, 750, 1100}, {6200, 6580, 750, 950},
    {7000, 6580, 980, 1650},
};

/// A whole grid from its heads and its value rows, each row its cells separated by blanks.
QList<QStringList> withHeads(const Heads& heads, const QStringList& values) {
    // With the head "Worked", the value row "3 1 1 2 0" becomes the cells Worked, 3, 1, 1, 2, 0.
    // There must be no more value rows than column heads, since the heads are indexed by row, and
    // exactly one blank between values, since two would make an empty cell.
    QList<QStringList> rows{heads.row};
    for (int r = 0; r < values.size(); ++r) {
        rows << (QStringList{heads.column[r]} + values[r].split(QLatin1Char(' ')));
    }
    return rows;
}

// Expects an array of rows of strings. A cell written as a number makes get() throw, so the report
// has to print its counts as text.
QList<QStringList> jsonGrid(const nlohmann::json& grid) {
    QList<QStringList> rows;
    for (const nlohmann::json& row : grid) {
        QStringList cells;
        for (const nlohmann::json& cell : row)
            cells << QString::fromStdString(cell.get<std::string>());
        rows << cells;
    }
    return rows;
}

/// The award section of `tallyrig-report --json`, given the operator, on the log at path.
/// Empty when the report fails or its JSON does not read.
nlohmann::json reportedAwards(const QString& path, const QString& op) {
    // The report runs inside the test process and writes into these strings, so no program has to
    // be launched.
    std::string out;
    std::string err;
    const int status =
        runReport({"--json", "--operator", op.toStdString(), QFile::encodeName(path).toStdString()},
                  out, err);
    if (status != 0) return nlohmann::json::object();
    std::string error;
    const nlohmann::json doc = readJsonStrict(out, error);
    // value() throws on JSON that is not an object, so the type is checked first. The empty object
    // returned instead makes the caller's caption comparison fail with a readable message.
    if (!doc.is_object()) return nlohmann::json::object();
    return doc.value("awards", nlohmann::json::object());
}

/// What a cell needs to show text whole: the text and the item delegate's margins.
int neededWidth(const GridView* g, const QString& text) {
    // The margin applies on both sides: with a style metric of 2 it is 3, and a text 40 pixels
    // wide needs 46.
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    return g->fontMetrics().horizontalAdvance(text) + 2 * margin;
}

}  // namespace

// Qt Test runs the private slots as tests, apart from init(), cleanup() and the function ending in
// _data, which supplies rows to its namesake.
class AwardTableWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so an operator chosen in one does not carry over to
    // the next.
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void layoutFollowsTheForm();
    void labelsFollowTheForm();
    void cellsFollowTheOperator_data();
    void cellsFollowTheOperator();
    void emptyLogShowsZeros();
    void closingBringsTheMainWindowBackAndOpensAfresh();
    void progressBarShowsBothPasses();

private:
    // Needs a started program. The result is null when no Form5 is open or it is of another class,
    // so callers check it before use.
    AwardTableWindow* openTable() {
        m_app->find<QAction>("mnuAward")->trigger();
        return qobject_cast<AwardTableWindow*>(topLevel("Form5"));
    }
    static GridView* gridOf(QWidget* form, int number) {
        return form->findChild<GridView*>(QStringLiteral("MSFlexGrid%1").arg(number));
    }
    // The order matters: the log must exist and be named in the settings before start-up. The path
    // is returned so that the report can be run on the same log.
    QString startOnLog(const QByteArray& log) {
        const QString path = m_app->writeLog("log.adi", log);
        m_app->chooseInSettings(path);
        m_app->start();
        return path;
    }

    std::unique_ptr<AppFixture> m_app;
};

void AwardTableWindowTest::layoutFollowsTheForm() {
    startOnLog(kLog);
    AwardTableWindow* form = openTable();
    QVERIFY(form != nullptr);
    // Geometry and scroll bar visibility mean little until the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QString problem = fixedTopWindowProblem(*form, 6700, 8900);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Starts at -1 so that the first grid would pass even at y 0.
    int previousBottom = -1;
    for (int n = 1; n <= 7; ++n) {
        const QByteArray name = "MSFlexGrid" + QByteArray::number(n);
        GridView* g = gridOf(form, n);
        QVERIFY2(g != nullptr, name);
        const Heads& heads = kHeads[n - 1];
        const Place& place = kPlaces[n - 1];
        QCOMPARE(g->rowCount(), heads.column.size() + 1);
        QCOMPARE(g->columnCount(), heads.row.size());
        QCOMPARE(g->pos(), QPoint(0, twipsToPixels(place.top)));
        QVERIFY2(g->width() >= twipsToPixels(place.width), name);
        QVERIFY2(g->height() >= twipsToPixels(place.height), name);
        QVERIFY2(g->y() > previousBottom, name);  // the grids keep their order, apart
        // QRect::bottom() is the last row of pixels inside the grid, so the next one may touch it
        // but not overlap.
        previousBottom = g->geometry().bottom();
        QVERIFY2(form->centralWidget()->rect().contains(g->geometry()), name);

        QStringList row0;
        for (int c = 0; c < g->columnCount(); ++c) row0 << g->cellText(0, c);
        QCOMPARE(row0, heads.row);
        QStringList column0;
        for (int r = 1; r < g->rowCount(); ++r) column0 << g->cellText(r, 0);
        QCOMPARE(column0, heads.column);

        // Every cell shows whole: no scroll bar, no text wider than its column.
        QVERIFY2(!g->horizontalScrollBar()->isVisible(), name);
        QVERIFY2(!g->verticalScrollBar()->isVisible(), name);
        // If the bottom right cell lies wholly inside the viewport, the grid is neither cut off
        // nor scrolled at its far edges.
        const QModelIndex last = g->model()->index(g->rowCount() - 1, g->columnCount() - 1);
        QVERIFY2(g->viewport()->rect().contains(g->visualRect(last)), name);
        for (int r = 0; r < g->rowCount(); ++r) {
            QCOMPARE(g->rowHeight(r), twipsToPixels(240));
            for (int c = 0; c < g->columnCount(); ++c) {
                QVERIFY2(neededWidth(g, g->cellText(r, c)) <= g->columnWidth(c),
                         qPrintable(name + " " + g->cellText(r, c).toLatin1()));
                QCOMPARE(g->item(r, c)->textAlignment(), int(Qt::AlignCenter));
            }
        }
        // The value columns keep their width, unless the heads need some of it.
        for (int c = 2; c < g->columnCount(); ++c) QCOMPARE(g->columnWidth(c), g->columnWidth(1));
        // In the band grids the first column must be wider than 600 twips, and the ten value
        // columns may give up some of theirs for it. In the other grids every column keeps its
        // exact width.
        if (n == 3 || n == 4) {
            QVERIFY(g->columnWidth(1) <= twipsToPixels(place.columnWidth));
            QVERIFY(g->columnWidth(0) > twipsToPixels(place.columnWidth));
        } else {
            QCOMPARE(g->columnWidth(0), twipsToPixels(place.columnWidth));
            QCOMPARE(g->columnWidth(1), twipsToPixels(place.columnWidth));
        }
    }
}

void AwardTableWindowTest::labelsFollowTheForm() {
    startOnLog(kLog);
    AwardTableWindow* form = openTable();
    QVERIFY(form != nullptr);
    struct Label {
        const char* name;
        const char* text;
        QRect twips;
        Qt::GlobalColor colour;
    };
    const Label labels[] = {
        {"Label1", "All time country", {120, 120, 4455, 255}, Qt::red},
        {"Label2", "Current country", {120, 1400, 2175, 255}, Qt::red},
        {"Label3", "Single Band (All time country)", {120, 2650, 4815, 255}, Qt::red},
        {"Label4", "DXCC Challenge (Current country)", {120, 3950, 6580, 375}, Qt::red},
        {"Label5",
         "Confirmed/Granted: QSL+LoTW for DXCC  QSL+Special for IOTA  QSL only for others",
         {0, 8100, 6580, 375},
         Qt::blue},
    };
    for (const Label& l : labels) {
        auto* label = form->findChild<QLabel*>(QString::fromLatin1(l.name));
        QVERIFY2(label != nullptr, l.name);
        QCOMPARE(label->text(), QString::fromLatin1(l.text));
        QCOMPARE(label->geometry(),
                 QRect(twipsToPixels(l.twips.x()), twipsToPixels(l.twips.y()),
                       twipsToPixels(l.twips.width()), twipsToPixels(l.twips.height())));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(l.colour));
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), l.name);
        // Drawn above the grids it reaches into, below the menu bar.
        QWidget* client = form->centralWidget();
        // Only siblings are stacked by their order in children(), where a later child is drawn on
        // top. Label and grids must therefore share this parent for the index comparison to mean
        // anything.
        QCOMPARE(label->parentWidget(), client);
        for (int n = 1; n <= 7; ++n) {
            QVERIFY2(client->children().indexOf(label) > client->children().indexOf(gridOf(form, n)),
                     l.name);
        }
    }
    // Label2 reaches into MSFlexGrid2; a click there still goes to the grid.
    auto* label2 = form->findChild<QLabel*>(QStringLiteral("Label2"));
    GridView* grid2 = gridOf(form, 2);
    // In twips, Label2 ends at 1400 + 255 = 1655 and MSFlexGrid2 starts at 1600.
    QVERIFY(label2->geometry().bottom() > grid2->y());
    // The point lies in both the label and the grid. childAt() may return a widget inside the
    // grid, such as its viewport, so ancestry is tested and not equality.
    QVERIFY(grid2->isAncestorOf(form->centralWidget()->childAt(label2->x() + 5, grid2->y() + 2)));
    auto* note = form->findChild<QLabel*>(QStringLiteral("Label5"));
    QCOMPARE(note->font().pointSizeF(), 8.25);
    QVERIFY(note->alignment().testFlag(Qt::AlignHCenter));
    QVERIFY(note->geometry().top() > gridOf(form, 7)->geometry().bottom());
    QVERIFY(note->y() + note->fontMetrics().height() <= form->centralWidget()->height());
}

void AwardTableWindowTest::cellsFollowTheOperator_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QList<QStringList>>("values");  // the value rows of grids 1 to 7

    // For example, the first row of grid 1 counts entities 291, 230 and 93 as MIXED 3, and DIG is
    // 2 from the RTTY and FT8 QSOs. The current grid drops 93, which leaves MIXED 2 and DIG 1.
    const QList<QStringList> all = {
        {"3 1 1 2 0", "2 1 1 1 0", "1 1 0 0 0"},
        {"2 1 1 1 0", "2 1 1 1 0", "1 1 0 0 0"},
        {"0 0 0 0 0 1 0 1 0 2", "0 0 0 0 0 1 0 1 0 1", "0 0 0 0 0 1 0 0 0 0"},
        {"0 0 0 0 0 1 0 1 0 1", "0 0 0 0 0 1 0 1 0 1", "0 0 0 0 0 1 0 0 0 0"},
        {"3 1 1 2 0", "1 1 0 1 0"},  // LoTW confirms no continent
        {"4 1 1 1 2 0", "2 1 0 0 1 0"},
        {"1 1 3", "1 1 3", "1 1 1"},
    };
    QTest::newRow("All") << QStringLiteral("All") << all;

    // QA1 has QB1 and QB3, and QB4 over every record but not over the current ones.
    // Counted for one operator, RTTY is no WAZ DIGITAL mode.
    const QList<QStringList> qa1 = {
        {"2 1 0 2 0", "1 1 0 1 0", "1 1 0 0 0"},
        {"1 1 0 0 0", "1 1 0 0 0", "1 1 0 0 0"},
        {"0 0 0 0 0 1 0 1 0 1", "0 0 0 0 0 1 0 1 0 0", "0 0 0 0 0 1 0 0 0 0"},
        {"0 0 0 0 0 1 0 0 0 0", "0 0 0 0 0 1 0 0 0 0", "0 0 0 0 0 1 0 0 0 0"},
        {"2 1 0 2 0", "1 1 0 1 0"},
        {"3 1 0 1 1 0", "2 1 0 0 1 0"},
        {"1 1 1", "1 1 1", "1 1 1"},
    };
    // QB4 shows the difference between the passes: its 40m QSO counts in grid 3 but not in grid 4,
    // so the Challenge total is 1.
    QTest::newRow("QA1") << QStringLiteral("QA1") << qa1;
}

void AwardTableWindowTest::cellsFollowTheOperator() {
    QFETCH(QString, op);
    QFETCH(QList<QStringList>, values);
    const QString path = startOnLog(kLog);
    // For "All" the selector is left as start-up set it, which also tests the default.
    if (op != QLatin1String("All")) QVERIFY(choose(m_app->find<QComboBox>("Combo1"), op));
    AwardTableWindow* form = openTable();
    QVERIFY(form != nullptr);
    QCOMPARE(form->windowTitle(), "Award summary by Operator: " + op);

    // The report runs the same steps from start-up and prints the same texts.
    const nlohmann::json reported = reportedAwards(path, op);
    QCOMPARE(QString::fromStdString(reported.value("caption", "")), form->windowTitle());
    const nlohmann::json reportedGrids = reported.value("grids", nlohmann::json::array());
    // Checked before the loop, because indexing a constant JSON array past its end is undefined.
    QCOMPARE(reportedGrids.size(), std::size_t{7});
    for (int n = 1; n <= 7; ++n) {
        const QList<QStringList> shown = cells(gridOf(form, n));
        QCOMPARE(shown, withHeads(kHeads[n - 1], values[n - 1]));
        QCOMPARE(shown, jsonGrid(reportedGrids[n - 1]));
    }
    // The DXCC Challenge is the single-band current row summed.
    GridView* current = gridOf(form, 4);
    // For "All" the Worked row has 1 each on 20m, 40m and 160m, which gives the Challenge its 3.
    for (int r = 1; r <= 3; ++r) {
        int sum = 0;
        for (int c = 1; c <= 10; ++c) sum += current->cellText(r, c).toInt();
        QCOMPARE(gridOf(form, 7)->cellText(r, 3).toInt(), sum);
    }
}

void AwardTableWindowTest::emptyLogShowsZeros() {
    MainWindow& w = m_app->start();  // no settings file: a log path that names no file
    QCOMPARE(m_app->messages.size(), 1);
    AwardTableWindow* form = openTable();
    QVERIFY(form != nullptr);
    QVERIFY(!w.isVisible());
    // Without a log the operator selector stays empty, and so does the operator named.
    QCOMPARE(form->windowTitle(), QStringLiteral("Award summary by Operator: "));
    for (int n = 1; n <= 7; ++n) {
        const Heads& heads = kHeads[n - 1];
        // One zero for each head but the corner, so the WAC grid gets "0 0 0 0 0".
        const QString zeros = QStringList(heads.row.size() - 1, "0").join(QLatin1Char(' '));
        QCOMPARE(cells(gridOf(form, n)), withHeads(heads, QStringList(heads.column.size(), zeros)));
    }
}

void AwardTableWindowTest::closingBringsTheMainWindowBackAndOpensAfresh() {
    startOnLog(kLog);
    MainWindow& w = *m_app->window;
    // The main window is hidden while the table is open, so closing the table could leave no
    // window visible. By default Qt ends the program on this signal, hence the check below that it
    // was not sent.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QList<QStringList> first;
    for (int round = 0; round < 2; ++round) {
        // A QPointer turns null when the window is destroyed, which shows that closing deletes it
        // and does not just hide it.
        QPointer<AwardTableWindow> form = openTable();
        QVERIFY(form != nullptr);
        QVERIFY(!w.isVisible());
        if (round == 0) first = cells(gridOf(form, 1));
        QCOMPARE(cells(gridOf(form, 1)), first);  // counted again, the same
        QCOMPARE(gridOf(form, 1)->cellText(1, 1), QStringLiteral("3"));
        runProgramLoop([form] { form->close(); });
        QVERIFY(form == nullptr);
        QVERIFY(w.isVisible());
    }
    QCOMPARE(lastClosed.size(), 0);

    // A change of operator shows at the next opening.
    QVERIFY(choose(m_app->find<QComboBox>("Combo1"), "QA2"));
    AwardTableWindow* form = openTable();
    QVERIFY(form != nullptr);
    QCOMPARE(form->windowTitle(), QStringLiteral("Award summary by Operator: QA2"));
    // Only QB2 counts for QA2 here: over every record QB4 belongs to QA1, as QB3 stands before it.
    QCOMPARE(gridOf(form, 1)->cellText(1, 1), QStringLiteral("1"));
}

void AwardTableWindowTest::progressBarShowsBothPasses() {
    // Past one progress step, with every tenth entity deleted so that the passes differ.
    const int records = static_cast<int>(kProgressStep) + 1000;
    QByteArray log = "hdr<EOH>\n";
    int current = 0;
    for (int i = 0; i < records; ++i) {
        // Records 0, 10, 20 and so on are deleted, so nine in ten count in the second pass and its
        // last value differs from the first pass's.
        const bool deleted = i % 10 == 0;
        if (!deleted) ++current;
        log += field("CALL", "QA" + QByteArray::number(i)) +
               (deleted ? "<DXCC:3>093" : "<DXCC:3>291") + "<BAND:3>20m<OPERATOR:3>QB1\n";
    }
    startOnLog(log);
    MainWindow& w = *m_app->window;
    auto* bar = m_app->find<QProgressBar>("ProgressBar1");
    QList<int> values;
    bool shownThroughout = true;
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
        values << value;
        // Once false it stays false, so a single moment with the main window hidden or the table
        // already open fails the test.
        shownThroughout = shownThroughout && w.isVisible() && topLevel("Form5") == nullptr;
    });

    for (const char* op : {"All", "QB1"}) {
        if (QByteArrayView(op) != "All") QVERIFY(choose(m_app->find<QComboBox>("Combo1"), op));
        // Without this, values from the run for "All" would satisfy the checks for QB1.
        values.clear();
        QPointer<AwardTableWindow> form = openTable();
        QVERIFY2(form != nullptr, op);
        QVERIFY2(shownThroughout, op);
        // The first pass ends on its last record, the second on its own.
        QVERIFY2(values.contains(int(kProgressStep)), op);
        QVERIFY2(values.indexOf(records) >= 0, op);
        // indexOf() finds the first occurrence, so the second pass's last value must not turn up
        // during the first pass.
        QVERIFY2(values.indexOf(current) > values.indexOf(records), op);
        QCOMPARE(bar->maximum(), current);
        QCOMPARE(bar->value(), 0);
        // The log holds just two entities, 291 and 093, and the all-time grid counts the deleted
        // one too.
        QCOMPARE(gridOf(form, 1)->cellText(1, 1), QStringLiteral("2"));
        form->close();
        // Deletion may wait for the event loop, which this runs until the window is gone. A
        // leftover Form5 would spoil shownThroughout in the next round.
        QTRY_VERIFY(form == nullptr);
    }
}

// Supplies main() with a QApplication. The .moc file is included below because the Q_OBJECT class
// is defined in this source and not in a header.
QTEST_MAIN(AwardTableWindowTest)
#include "tst_award_table_window.moc"
