/*
 * Checks the timeline window's tables, chart, selectors and undated note against four QSOs whose
 * results can be worked out by hand. The first four tests use the window that init builds afresh
 * from a scanned log and a hand-filled sink, so their tallies do not depend on the program's own
 * award count. The last test starts the main window instead and lets the program count the same
 * log. The expected numbers follow from kQsos, so a QSO changed there changes what the tests must
 * expect.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QTest>

#include "gui_test.h"
#include "store/log_scanner.h"
#include "timeline/timeline_window.h"
#include "ui/chart_view.h"
#include "ui/grid_view.h"
#include "ui/qso_list_window.h"
#include "ui/qso_table_model.h"

using namespace tallyrig;

namespace {

// One QSO a line; the hand-made walk tells its sink: tally 0 MIXED Worked, 1 MIXED
// Confirmed, 2 CW Worked, 3 CW Confirmed.
struct Qso {
    const char* fields;
    // Three characters long in each entry, since the tag put before it in the log text is a fixed
    // <DXCC:3>.
    const char* value;
    std::vector<std::size_t> tallies;
};
// The position in this list is also the record number given to the sink, so the order counts. The
// last QSO has no date: its value 001 stays out of both tables and shows up only in the note.
const std::vector<Qso> kQsos = {
    {"<CALL:5>JA1AA<QSO_DATE:8:D>20180101<BAND:3>20m<MODE:2>CW", "339", {0, 2}},
    {"<CALL:4>W1AW<QSO_DATE:8:D>20200301<BAND:3>40m<MODE:3>SSB<QSL_RCVD:1>Y", "291", {0, 1}},
    {"<CALL:5>DL1AA<QSO_DATE:8:D>20210505<BAND:3>20m<MODE:2>CW<QSL_RCVD:1>Y", "230", {0, 1, 2, 3}},
    {"<CALL:5>VE3AA<BAND:3>20m<MODE:2>CW", "001", {0, 2}},
};

// The store must already hold the scanned log, because the sink is made from its stamps.
TimelineSource handMadeSource(const LogStore& store) {
    TimelineSource source;
    TimelineAward dxcc;
    dxcc.title = "DXCC all-time";
    dxcc.valueHead = "Entity";
    // The two numbers are the column's worked and confirmed tally, as used in kQsos.
    dxcc.columns = {{"MIXED", 0, 1, {}, {}}, {"CW", 2, 3, {}, {}}};
    dxcc.nameOf = [](std::string_view v) { return v == "230" ? std::string("Germany") : ""; };
    TimelineAward empty;
    empty.title = "IOTA";
    empty.valueHead = "Island";
    // No QSO in kQsos takes tally 9 or 10, which makes this the award without results.
    empty.columns = {{"IOTA", 9, 10, {}, {}}};
    source.awards = {dxcc, empty};
    source.sink = FirstQsoSink(qsoStamps(store));
    for (std::uint32_t r = 0; r < kQsos.size(); ++r) {
        for (std::size_t t : kQsos[r].tallies) source.sink.take(t, r, kQsos[r].value);
    }
    return source;
}

// Row 0 holds the heads, so the texts begin with the column's head.
QStringList column(GridView* grid, int c) {
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r) texts << grid->cellText(r, c);
    return texts;
}

}  // namespace

class TimelineWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and cleanup after it, so a sort or a selection
    // made in one test does not reach the next.
    void init() {
        std::string text = "hand-made<EOH>\r\n";
        for (const Qso& q : kQsos)
            text += std::string(q.fields) + "<DXCC:3>" + q.value + "<EOR>\r\n";
        m_store = std::make_unique<LogStore>();
        scanLogText(*m_store, text);
        m_window = std::make_unique<TimelineWindow>(*m_store, handMadeSource(*m_store), "All");
        m_window->show();
    }
    void cleanup() {
        // The window was built on a reference to the store, so it goes first.
        m_window.reset();
        m_store.reset();
    }

    void opensOnTheFirstColumn();
    void anotherColumnAndAward();
    void valuesSortByTheirHeads();
    void doubleClickOpensTheValue();
    void opensFromTheMainWindow();

private:
    // Looks up by type and object name; findChild gives null when either does not match.
    GridView* grid(const char* name) { return m_window->findChild<GridView*>(name); }
    QComboBox* selector(const char* name) { return m_window->findChild<QComboBox*>(name); }

    std::unique_ptr<LogStore> m_store;
    std::unique_ptr<TimelineWindow> m_window;
};

void TimelineWindowTest::opensOnTheFirstColumn() {
    QCOMPARE(m_window->objectName(), QStringLiteral("FormTimeline"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Timeline by Operator: All"));
    QCOMPARE(selector("Combo1")->count(), 2);
    QCOMPARE(selector("Combo2")->currentText(), QStringLiteral("MIXED"));
    // 2019 has no QSO but still gets a row, with the totals of 2018 carried over.
    QCOMPARE(column(grid("MSFlexGrid1"), 0), (QStringList{"Year", "2018", "2019", "2020", "2021"}));
    // Running totals: 339 in 2018, 291 in 2020 and 230 in 2021 make 1, 1, 2, 3. Only 291 and 230
    // have QSL_RCVD, hence 0, 0, 1, 2 confirmed.
    QCOMPARE(column(grid("MSFlexGrid1"), 3), (QStringList{"Worked", "1", "1", "2", "3"}));
    QCOMPARE(column(grid("MSFlexGrid1"), 4), (QStringList{"Confirmed", "0", "0", "1", "2"}));
    // In order of the first worked date.
    QCOMPARE(column(grid("MSFlexGrid2"), 0), (QStringList{"Entity", "339", "291", "230"}));
    QCOMPARE(grid("MSFlexGrid2")->cellText(3, 1), QStringLiteral("Germany"));
    QCOMPARE(m_window->findChild<QLabel*>("Label1")->text(),
             QStringLiteral("No date: 1 QSO without a usable QSO_DATE; 1 value worked and 0 "
                            "confirmed only on them"));
    // Bars of the new ones and a line per total, over the four years.
    auto* chart = m_window->findChild<ChartView*>("MSChart1")->chart();
    QCOMPARE(chart->series().size(), 3);
    // The bars come before the lines, so the worked total is at index 1; the cast gives null if
    // another kind of series is there.
    auto* worked = qobject_cast<QLineSeries*>(chart->series()[1]);
    QVERIFY(worked != nullptr);
    QCOMPARE(worked->name(), QStringLiteral("Worked"));
    QCOMPARE(worked->count(), 4);
    QCOMPARE(worked->at(3).y(), 3.0);
}

void TimelineWindowTest::anotherColumnAndAward() {
    QComboBox* columns = selector("Combo2");
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it as well.
    columns->setCurrentIndex(1);
    emit columns->activated(1);
    QCOMPARE(m_window->column(), std::size_t{1});
    // 291 was worked in SSB only and drops out; the undated 001 is CW but still not listed.
    QCOMPARE(column(grid("MSFlexGrid2"), 0), (QStringList{"Entity", "339", "230"}));
    QCOMPARE(column(grid("MSFlexGrid1"), 2), (QStringList{"New confirmed", "0", "0", "0", "1"}));

    // An award whose tallies took nothing: empty tables, no line, the column back at 0.
    QComboBox* awards = selector("Combo1");
    awards->setCurrentIndex(1);
    emit awards->activated(1);
    QCOMPARE(m_window->award(), std::size_t{1});
    // Column 1 was selected before, and this award has only column 0.
    QCOMPARE(m_window->column(), std::size_t{0});
    QCOMPARE(grid("MSFlexGrid1")->rowCount(), 1);
    QCOMPARE(grid("MSFlexGrid2")->cellText(0, 0), QStringLiteral("Island"));
    QCOMPARE(m_window->findChild<QLabel*>("Label1")->text(), QString());
    QVERIFY(!columns->isEnabled());
}

void TimelineWindowTest::valuesSortByTheirHeads() {
    GridView* values = grid("MSFlexGrid2");
    // The heads are cells of row 0 in the grid's model, so the click goes to the viewport and not
    // to a separate header.
    auto clickHead = [&](int c) {
        QTest::mouseClick(values->viewport(), Qt::LeftButton, {},
                          values->visualRect(values->model()->index(0, c)).center());
    };
    // A first click sorts ascending, a second one on the same head turns the order round.
    clickHead(0);
    QCOMPARE(column(values, 0), (QStringList{"Entity", "230", "291", "339"}));
    clickHead(0);
    QCOMPARE(column(values, 0), (QStringList{"Entity", "339", "291", "230"}));
    // Not confirmed sorts last, either way.
    clickHead(7);
    // 291 was confirmed in 2020 and 230 in 2021, while 339 has no confirmation date to compare.
    QCOMPARE(column(values, 0), (QStringList{"Entity", "291", "230", "339"}));
    clickHead(7);
    QCOMPARE(column(values, 0), (QStringList{"Entity", "230", "291", "339"}));
    QComboBox* sort = selector("Combo3");
    // The selector follows a sort made by clicking a head.
    QCOMPARE(sort->currentText(), QStringLiteral("Sort by First confirmed"));
    // Entry 4 sorts by column 4, ascending again although the last click left a descending order.
    sort->setCurrentIndex(4);
    emit sort->activated(4);
    QCOMPARE(column(values, 4), (QStringList{"Call", "DL1AA", "JA1AA", "W1AW"}));
}

void TimelineWindowTest::doubleClickOpensTheValue() {
    std::vector<std::string> opened;
    m_window->setValueOpener([&](const TimelineAward& award, std::size_t c, const std::string& v) {
        opened.push_back(award.title + "/" + award.columns[c].head + "/" + v);
    });
    GridView* values = grid("MSFlexGrid2");
    // Row 2 in the opening order is 291, and the column still selected is MIXED.
    QTest::mouseDClick(values->viewport(), Qt::LeftButton, {},
                       values->visualRect(values->model()->index(2, 3)).center());
    QCOMPARE(opened, (std::vector<std::string>{"DXCC all-time/MIXED/291"}));
}

void TimelineWindowTest::opensFromTheMainWindow() {
    // The main window opens a form of the same object name, so the one from init must be gone
    // before topLevel looks for it.
    m_window.reset();
    test::AppFixture app;
    std::string log = "hand-made<EOH>\r\n";
    for (const Qso& q : kQsos) log += std::string(q.fields) + "<DXCC:3>" + q.value + "<EOR>\r\n";
    app.chooseInSettings(app.writeLog("log.adi", QByteArray::fromStdString(log)));
    MainWindow& w = app.start();
    app.find<QAction>("mnuTimeline")->trigger();
    auto* timeline = qobject_cast<TimelineWindow*>(test::topLevel("FormTimeline"));
    QVERIFY(timeline != nullptr);
    QVERIFY(!w.isVisible());
    QCOMPARE(timeline->windowTitle(), QStringLiteral("Timeline by Operator: All"));
    // The award count's own awards and columns, as the award table has them.
    QComboBox* awards = timeline->findChild<QComboBox*>("Combo1");
    QCOMPARE(test::items(awards),
             (QStringList{"DXCC all-time", "DXCC current", "WAC", "WAZ", "IOTA", "USA-CA", "WAS",
                          "VUCC", "WPX", "WITUZ", "5BDXCC", "5BWAZ", "5BWAS"}));
    QCOMPARE(timeline->findChild<QComboBox*>("Combo2")->count(), 15);
    QCOMPARE(column(timeline->findChild<GridView*>("MSFlexGrid2"), 2),
             (QStringList{"First worked", "2018-01-01", "2020-03-01", "2021-05-05"}));
    // A double click on a value lists its QSOs in the column: W1AW's one QSO of 291.
    GridView* values = timeline->findChild<GridView*>("MSFlexGrid2");
    // Makes sure that row 2 is the expected value before the double click relies on it.
    QCOMPARE(values->cellText(2, 0), QStringLiteral("291"));
    QTest::mouseDClick(values->viewport(), Qt::LeftButton, {},
                       values->visualRect(values->model()->index(2, 4)).center());
    auto* list = timeline->findChild<QsoListWindow*>("QsoList");
    QVERIFY(list != nullptr);
    QCOMPARE(list->model()->rowCount(), 1);
    QVERIFY(list->countLine().startsWith(QStringLiteral("1 QSO")));
    list->close();
    QVERIFY(test::choose(awards, "5BWAS"));
    QCOMPARE(test::items(timeline->findChild<QComboBox*>("Combo2")),
             (QStringList{"80m", "40m", "20m", "15m", "10m", "5 bands"}));
    QVERIFY(test::choose(awards, "WAC"));
    QCOMPARE(test::items(timeline->findChild<QComboBox*>("Combo2")),
             (QStringList{"MIXED", "CW", "PHO", "DIG", "SAT"}));
    // QPointer turns null once the widget is destroyed, so the check after the loop proves that
    // closing deletes the form and does not merely hide it.
    QPointer<QWidget> form = timeline;
    test::runProgramLoop([form] { form->close(); });
    QVERIFY(form == nullptr);
    QVERIFY(w.isVisible());
}

QTEST_MAIN(TimelineWindowTest)
#include "tst_timeline_window.moc"
