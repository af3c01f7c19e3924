/*
 * Drives the main window and the windows it opens by keys alone and checks what the user would
 * see: captions, opened windows, focus and saved settings. A new AppFixture holds the
 * application's state for each test, and startActive() takes it to a loaded, active main window.
 * Keys then go through Qt's own event handling, so a shortcut counts only if the window that has
 * the focus really reacts. Windows that should close are held in QPointer, which turns null when
 * the widget is destroyed.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <memory>

#include "gui_test.h"
#include "ui/application.h"
#include "ui/hand_over.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

// Upper-case field names and typed dates: a log in this form opens without the question whether to
// convert it.
const QByteArray kLog =
    "Test log <EOH>\r\n"
    "<CALL:4>QA1A<QSO_DATE:8:D>20230101<BAND:3>20m<MODE:2>CW<DXCC:3>291<OPERATOR:6>QA1ABC<EOR>\r\n"
    "<CALL:4>QA1B<QSO_DATE:8:D>20240102<BAND:3>40m<MODE:2>FM<DXCC:3>291<OPERATOR:6>QA1XYZ<EOR>\r\n";

// What one menu action must look like: name is the object name it is found by, and caption is its
// exact text, with no shortcut written into it.
struct Command {
    const char* name;
    const char* caption;
    QKeySequence keys;
};

const Command kCommands[] = {
    {"mnuAll", "Open Logbook ADIF", QKeySequence(Qt::CTRL | Qt::Key_O)},
    {"mnuExit", "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    {"mnuChart", "Chart", QKeySequence(Qt::CTRL | Qt::Key_M)},
    {"mnuAward", "Award summary", QKeySequence(Qt::CTRL | Qt::Key_1)},
    {"mnuContinent", "Continent summary", QKeySequence(Qt::CTRL | Qt::Key_2)},
    {"mnuQSLReceived", "QSL summary", QKeySequence(Qt::CTRL | Qt::Key_3)},
    {"mnuQSLRequested", "QSL summary (requested)", QKeySequence(Qt::CTRL | Qt::Key_4)},
    {"mnuMoreAwards", "More awards", QKeySequence(Qt::CTRL | Qt::Key_5)},
    {"mnuTimeline", "Timeline", QKeySequence(Qt::CTRL | Qt::Key_6)},
};

/// Presses keys as the user does, in the window that has the focus.
void press(QWidget* window, const QKeySequence& keys) {
    QTest::keySequence(window, keys);
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and cleanup() after it, also when the test
    // failed, so no window or setting carries over to the next.
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void shortcutsLeaveTheCaptionsAsTheyAre();
    void shortcutsTriggerTheirCommands();
    void modeChartByKeysAndEscapeBack();
    void ctrlQLeavesAndWritesTheSettings();
    void escapeClosesASummaryWindow();
    void escapeClosesAWindowASummaryOpened();
    void tabMovesBetweenTheSelectors();

private:
    // The settings are written before start() because the start takes its log from them. The
    // window must be active since Qt delivers window shortcuts only there. A failed wait can only
    // warn: QVERIFY returns without a value and so does not compile in a function that returns a
    // reference.
    MainWindow& startActive() {
        m_app->chooseInSettings(m_app->writeLog("station.adi", kLog));
        MainWindow& w = m_app->start();
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w)) qWarning("main window not active");
        return w;
    }

    std::unique_ptr<AppFixture> m_app;
};

void KeyboardTest::shortcutsLeaveTheCaptionsAsTheyAre() {
    // Captions and keys are there once the window is created, so no log is loaded.
    m_app->create();
    for (const Command& c : kCommands) {
        QAction* action = m_app->find<QAction>(c.name);
        QVERIFY2(action != nullptr, c.name);
        QCOMPARE(action->text(), QString::fromLatin1(c.caption));
        QCOMPARE(action->shortcut(), c.keys);
    }
    // No two commands share keys, and none takes the grid's Ctrl+C or Ctrl+A.
    QList<QKeySequence> taken{QKeySequence::Copy, QKeySequence::SelectAll};
    for (QAction* action : m_app->window->menuBar()->findChildren<QAction*>()) {
        // Actions without keys all have the same empty sequence and would otherwise count as
        // duplicates of one another.
        if (action->shortcut().isEmpty()) continue;
        QVERIFY2(!taken.contains(action->shortcut()), qPrintable(action->objectName()));
        taken << action->shortcut();
    }
}

void KeyboardTest::shortcutsTriggerTheirCommands() {
    MainWindow& w = startActive();
    const std::pair<Summary, const char*> summaries[] = {
        {Summary::Award, "mnuAward"},
        {Summary::Continent, "mnuContinent"},
        {Summary::QslReceived, "mnuQSLReceived"},
        {Summary::QslRequested, "mnuQSLRequested"},
        {Summary::Timeline, "mnuTimeline"},
    };
    for (const auto& [which, name] : summaries) {
        int opened = 0;
        // The counter replaces the real summary window. It is captured by reference and lives for
        // one round of the loop, so the opener is taken out again before the round ends.
        w.setSummaryOpener(which, [&opened] { ++opened; });
        // The keys come from the action itself; that they are the right ones is checked against
        // kCommands in the test above.
        press(&w, m_app->find<QAction>(name)->shortcut());
        QVERIFY2(opened == 1, name);
        w.setSummaryOpener(which, {});
    }
    // A command whose window is missing stays off, keys and all.
    int opened = 0;
    w.setSummaryOpener(Summary::Award, {});
    press(&w, QKeySequence(Qt::CTRL | Qt::Key_1));
    QCOMPARE(opened, 0);

    press(&w, QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(m_app->dialogsShown, 1);
}

void KeyboardTest::modeChartByKeysAndEscapeBack() {
    MainWindow& w = startActive();
    press(&w, QKeySequence(Qt::CTRL | Qt::Key_M));
    // The chart is looked up among the top-level windows by its object name, since it is opened by
    // the key press and no pointer to it is returned.
    QPointer<QWidget> chart = topLevel("Form3");
    QVERIFY(chart != nullptr);
    QVERIFY(!w.isVisible());
    chart->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(chart));
    QTest::keyClick(chart, Qt::Key_Escape);
    // QTRY_VERIFY keeps the event loop running while it waits, which a deferred deletion needs. A
    // null pointer proves the chart was destroyed and not merely hidden.
    QTRY_VERIFY(chart == nullptr);
    QVERIFY(w.isVisible());
}

void KeyboardTest::ctrlQLeavesAndWritesTheSettings() {
    MainWindow& w = startActive();
    // The answer must be in place before the keys are pressed, because the file dialog is asked
    // during the key press.
    m_app->openFileAnswer = m_app->writeLog("picked.adi", kLog);
    press(&w, QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(m_app->dialogsShown, 1);
    press(&w, QKeySequence(Qt::CTRL | Qt::Key_Q));
    QVERIFY(!w.isVisible());
    // As Exit and the close box do, it remembers the log picked in this run.
    QCOMPARE(m_app->savedChoice().fileTitle, std::string("picked.adi"));
}

void KeyboardTest::escapeClosesASummaryWindow() {
    MainWindow& w = startActive();
    QPointer<QWidget> summary = new QWidget;
    auto* text = new QLineEdit(summary);  // the focus inside: Escape still reaches the window
    closeOnEscape(summary);               // a window that asks for it itself gets it once
    w.openSummary(summary);
    // One shortcut, although both closeOnEscape() and openSummary() asked for it. Two shortcuts on
    // the same key in one window would be ambiguous to Qt, and Escape would then trigger neither.
    QCOMPARE(summary->findChildren<QShortcut*>().size(), 1);
    summary->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(summary));
    text->setFocus();
    // An ordinary key typed in the field must leave the window open.
    QTest::keyClick(text, Qt::Key_A);
    QVERIFY(summary != nullptr);
    QTest::keyClick(text, Qt::Key_Escape);
    QTRY_VERIFY(summary == nullptr);
    QVERIFY(w.isVisible());
}

void KeyboardTest::escapeClosesAWindowASummaryOpened() {
    // Three windows in a chain: the main window gives way to the summary, and the summary to the
    // chart. Escape must undo just the last step.
    MainWindow& w = startActive();
    QPointer<QWidget> summary = new QWidget;
    w.openSummary(summary);
    QPointer<QWidget> chart = new QWidget;
    openInPlaceOf(summary, chart);
    chart->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(chart));
    QTest::keyClick(chart, Qt::Key_Escape);
    QTRY_VERIFY(chart == nullptr);
    // Only the window in front goes; the one that opened it comes back.
    QVERIFY(summary != nullptr);
    QVERIFY(summary->isVisible());
    QVERIFY(!w.isVisible());
}

void KeyboardTest::tabMovesBetweenTheSelectors() {
    MainWindow& w = startActive();
    auto* combo1 = m_app->find<QComboBox>("Combo1");
    auto* combo2 = m_app->find<QComboBox>("Combo2");
    // The first selector has the focus when the window opens.
    QCOMPARE(QApplication::focusWidget(), combo1);
    // Two Tabs lead from Combo1 to Combo2 and back, which shows that the grid is no stop on the
    // way.
    QTest::keyClick(&w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), combo2);
    // Round again, past the grid.
    QTest::keyClick(&w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), combo1);
    QTest::keyClick(&w, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), combo2);
    // A click puts the focus into the grid, for Ctrl+C; Tab takes it out again.
    GridView* grid = m_app->grid();
    // An item view takes its mouse events on the viewport, and visualRect() gives viewport
    // coordinates, so the click must be sent there. The cell at row 3, column 2 is just a place
    // inside the grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(3, 2)).center());
    QCOMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Tab);
    // Either selector will do: the test asks that Tab leaves the grid, not where it lands.
    QVERIFY(QApplication::focusWidget() == combo1 || QApplication::focusWidget() == combo2);
}

// Supplies main() with a QApplication. The moc file has to be included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
