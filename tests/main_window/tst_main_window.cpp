/*
 * Runs the main window under Qt Test, driving it through its menu actions and selectors and
 * comparing grid, labels, title and settings file with fixed expectations. A test first puts a log
 * and a settings file in place, then starts the window, because the choice of log is read while
 * the window loads. Where something must be hooked in before loading, create() and load() are
 * called apart instead of start(). The expected grids near the top are worked out by hand from one
 * small sample log, so a change to that log means changing them too. Messages and file dialog
 * answers go through the fixture, which lets a test count what the user would have seen.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <climits>
#include <memory>

#include "gui_test.h"
#include "ui/twips.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

// Six QSOs with an entity, two without; the header line leaves the empty operator and
// year as entry 0 of both lists.
const QByteArray kLog =
    "Test log <ADIF_VER:5>3.1.0 <EOH>\r\n"
    "<CALL:4>QA1A<QSO_DATE:8:D>20230101<BAND:3>20m<MODE:2>CW<DXCC:3>291<OPERATOR:6>QA1ABC<EOR>\r\n"
    "<CALL:4>QA1B<QSO_DATE:8:D>20230102<BAND:3>20m<MODE:3>FT8<DXCC:3>291<OPERATOR:6>QA1ABC<EOR>\r\n"
    // No operator field: counts for QA1ABC. A deleted entity, still counted.
    "<CALL:4>QA1C<QSO_DATE:8:D>20240105<BAND:3>40m<MODE:3>SSB<DXCC:2>93<EOR>\r\n"
    "<CALL:4>QA1D<QSO_DATE:8:D>20240106<BAND:2>6m<MODE:4>RTTY<DXCC:1>6<OPERATOR:6>QA1XYZ<EOR>\r\n"
    "<CALL:4>QA1E<QSO_DATE:8:D>20240107<BAND:4>70cm<PROP_MODE:3>SAT<MODE:2>FM<DXCC:3>291"
    "<OPERATOR:6>QA1XYZ<EOR>\r\n"
    "<CALL:4>QA1F<QSO_DATE:8:D>20240108<BAND:3>17m<MODE:2>AM<DXCC:3>291<OPERATOR:6>QA1XYZ<EOR>\r\n"
    "<CALL:4>QA1G<BAND:3>20m<MODE:2>CW<DXCC:1>0<OPERATOR:6>QA1XYZ<EOR>\r\n"
    "<CALL:4>QA1H<BAND:3>20m<MODE:2>CW<OPERATOR:6>QA1XYZ<EOR>\r\n";

// Compared character by character with the recorded message, so any change to the program's
// wording has to be made here as well.
const QString kFileNotFound = QStringLiteral("File not found.Choose correct file and close/open Tallyrig");
const QString kLegend = QStringLiteral("DIG: RTTY/PSK/FT8/JT9/JT65/MFSK  PHO: SSB/FM");

// The position in this list fixes the grid row: row 0 holds the mode headings, so index i lands on
// row i + 1. 20m is index 5 and row 6, SAT is row 11 and Total is row 13. Tests that read single
// cells rely on these numbers.
const QStringList kBandHeaders = {"6m",  "10m", "12m", "15m", "17m",  "20m", "30m",
                                  "40m", "80m", "160m", "SAT", "OtherBand", "Total"};

/// The grid as the band/mode summary writes it, from the 12 band rows and the totals
/// row of CW, DIG, PHO, OtherMode and Total.
QList<QStringList> summaryGrid(const QList<QStringList>& values) {
    // The finished grid has 15 rows of 6 columns: one heading row, 13 rows from kBandHeaders and
    // the closing row of dashes at index 14.
    QList<QStringList> rows{{"(QSOs)", "CW", "DIG", "PHO", "OtherMode", "Total"}};
    for (int r = 0; r < kBandHeaders.size(); ++r) {
        // A missing row becomes five empty strings, which is not the same as five zeros. Passing
        // an empty list therefore gives a grid with headings but no numbers.
        rows << (QStringList{kBandHeaders[r]} + (r < values.size() ? values[r]
                                                                   : QStringList(5, QString())));
    }
    rows << QStringList{"-", "-", "-", "-", "-", "-"};
    return rows;
}

// The grid before any log has been counted. The closing row then has a dash in its first column
// only, so the last row of summaryGrid is replaced.
QList<QStringList> headersOnly() {
    QList<QStringList> grid = summaryGrid({});
    grid.last() = QStringList{"-", "", "", "", "", ""};
    return grid;
}

// A band without QSOs in a counted log shows zeros, unlike the blank cells of headersOnly().
const QStringList kNone = {"0", "0", "0", "0", "0"};

// The six QSOs with an entity, each counted once under its band and once in its mode group. The
// last row sums the columns: 1 CW, 2 DIG, 2 PHO and 1 OtherMode make 6. QA1G, with DXCC 0, and
// QA1H, with no DXCC field, appear in the unknown line instead.
const QList<QStringList> kAllOperators = summaryGrid({
    {"0", "1", "0", "0", "1"},  // 6m: RTTY
    kNone, kNone, kNone,
    {"0", "0", "0", "1", "1"},  // 17m: AM
    {"1", "1", "0", "0", "2"},  // 20m: CW, FT8
    kNone,
    {"0", "0", "1", "0", "1"},  // 40m: SSB
    kNone, kNone,
    {"0", "0", "1", "0", "1"},  // SAT: FM on 70cm
    kNone,
    {"1", "2", "2", "1", "6"},
});

// QA1A and QA1B on 20m, plus QA1C on 40m, which has no operator field of its own but follows two
// QA1ABC records. Without that carried operator the total would be 2 instead of 3.
const QList<QStringList> kQa1abc = summaryGrid({
    kNone, kNone, kNone, kNone, kNone,
    {"1", "1", "0", "0", "2"},
    kNone,
    {"0", "0", "1", "0", "1"},
    kNone, kNone, kNone, kNone,
    {"1", "1", "1", "0", "3"},
});

}  // namespace

// Qt Test calls init() before and cleanup() after every test slot, so each test gets its own
// fixture and no window, message or recorded dialog is carried over to the next one.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void layoutFollowsTheForm();
    void mainGridShowsWithoutScrollBars();
    void menusHaveTheirCaptionsAndNames();
    void startWithoutSettingsFile();
    void startOnLog();
    void operatorChoiceAndBackToAll();
    void operatorBytesAreKeptAsRead();
    void countsPast16BitsAreShownWhole();
    void openLogbookChosen();
    void openLogbookCancelled();
    void closingWritesTheSettings();
    void exitWritesTheSettings();
    void failedSettingsWriteIsQuiet();
    void presetBesideTheProgramIsRead();
    void chartWithEmptyPathDoesNothing();
    void laterCommandsWaitForTheirWindows();
    void summaryHidesTheMainWindowUntilClosed();
    void closingClosesOpenSummaries();
    void yearChoiceResetsTheOperator();
    void progressDrivesTheBar();

private:
    // Owns the fixture of the running test. References such as the MainWindow& that tests hold
    // come from it and must not be used after cleanup().
    std::unique_ptr<AppFixture> m_app;
};

// Sizes are given in twips and converted with twipsToPixels(), so the same expectations are
// rounded the same way as the conversion the test shares with the program's headers.
void MainWindowTest::layoutFollowsTheForm() {
    m_app->chooseInSettings(m_app->writeLog("station.adi", kLog));
    MainWindow& w = m_app->start();
    QCOMPARE(w.objectName(), QStringLiteral("Form1"));
    // The helper returns a description of what is wrong, and an empty string means the window
    // passed. The description becomes the failure text.
    const QString problem = fixedTopWindowProblem(w, 6150, 6000);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    GridView* grid = m_app->grid();
    QCOMPARE(grid->geometry(), QRect(0, 0, twipsToPixels(6050), twipsToPixels(3630)));
    QCOMPARE(grid->columnWidth(3), twipsToPixels(1000));
    // Row 14 is the last row, so this also shows that the row height reaches the closing row of
    // dashes.
    QCOMPARE(grid->rowHeight(14), twipsToPixels(240));
    QCOMPARE(grid->item(7, 2)->textAlignment(), int(Qt::AlignCenter));

    auto* bar = m_app->find<QProgressBar>("ProgressBar1");
    QCOMPARE(bar->y(), twipsToPixels(3700));
    QCOMPARE(bar->width(), w.centralWidget()->width());

    // One row for each label to check. A negative top means that the vertical position is not
    // compared, as for Label5.
    struct Expected {
        const char* name;
        QString text;
        int top;
        QColor colour;
    };
    // These texts hold after a log has loaded. Label5 is empty by then because the loading notice
    // has been taken away, and the 2 in Label1 counts QA1G and QA1H.
    const Expected labels[] = {
        {"Label6", "Operator:", 4000, Qt::black},
        {"Label4", "(All Operator)", 4000, Qt::red},
        {"Label1", " 2 QSO with unknown DXCC (all operator) in this Logbook", 4750, Qt::blue},
        {"Label2", kLegend, 4950, Qt::blue},
        {"Label5", "", -1, Qt::red},
    };
    for (const Expected& e : labels) {
        // The lookup is checked before use, and the label name is the failure text, so a failure
        // inside the loop tells which label it concerns.
        auto* l = m_app->find<QLabel>(e.name);
        QVERIFY2(l != nullptr, e.name);
        QCOMPARE(l->text(), e.text);
        if (e.top >= 0) QCOMPARE(l->y(), twipsToPixels(e.top));
        QCOMPARE(l->palette().color(QPalette::WindowText), e.colour);
        // Nothing is cut: the text fits the label.
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), e.name);
        // The bottom edge of a QRect is its last pixel row, so it has to be strictly less than the
        // height: a label ending on row 99 fits a widget 100 pixels high.
        QVERIFY2(l->geometry().bottom() < w.centralWidget()->height(), e.name);
    }
    QCOMPARE(m_app->find<QLabel>("Label5")->font().pointSizeF(), 9.75);
    QVERIFY(m_app->find<QLabel>("Label1")->alignment().testFlag(Qt::AlignHCenter));

    // The selector row: operator label, operator selector, year selector, red note.
    auto* combo1 = m_app->find<QComboBox>("Combo1");
    auto* combo2 = m_app->find<QComboBox>("Combo2");
    // right() is the last pixel column that belongs to the widget. Strictly less than the next x
    // allows two widgets to touch but not to overlap: one at x 10 with width 20 ends at 29, and
    // the next may begin at 30.
    QVERIFY(m_app->find<QLabel>("Label6")->geometry().right() < combo1->x());
    QVERIFY(combo1->geometry().right() < combo2->x());
    QVERIFY(combo2->geometry().right() < m_app->find<QLabel>("Label4")->x());
    QVERIFY(bar->geometry().bottom() < combo1->y());
}

void MainWindowTest::mainGridShowsWithoutScrollBars() {
    MainWindow& w = m_app->start();
    // A child widget counts as visible only while its window is shown. Without waiting for the
    // window, the two checks for hidden scroll bars could pass without proving anything.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    GridView* grid = m_app->grid();
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
    QVERIFY(!grid->verticalScrollBar()->isVisible());
    // Every cell lies inside the grid's frame.
    const QRect last = grid->visualRect(grid->model()->index(14, 5));
    QVERIFY(grid->viewport()->rect().contains(last));
}

// Compares the whole menu tree in order, so adding, moving or renaming a command means changing
// the table below.
void MainWindowTest::menusHaveTheirCaptionsAndNames() {
    m_app->chooseInSettings(m_app->writeLog("station.adi", kLog));
    MainWindow& w = m_app->start();
    // Item rows: object name, caption, enabled; "-" is a separator.
    struct Item {
        const char* name;
        const char* caption;
        bool enabled;
    };
    struct Menu {
        const char* name;
        const char* caption;
        std::vector<Item> items;
    };
    // Separators carry no object name, and only their caption marks them. They still take a place
    // in the list, because QMenu::actions() returns them along with the commands.
    const Menu menus[] = {
        {"mnuFile", "File", {{"mnuAll", "Open Logbook ADIF", true},
                             {"mnuUseCountryFile", "Use country file...", true}, {"", "-", true},
                             {"mnuExit", "Exit", true}}},
        {"mnuView", "View", {{"mnuChart", "Chart", true}, {"", "-", true},
                             {"mnuAward", "Award summary", true},
                             {"mnuContinent", "Continent summary", true},
                             {"mnuQSLReceived", "QSL summary", true},
                             {"mnuQSLRequested", "QSL summary (requested)", true},
                             {"mnuMoreAwards", "More awards", true},
                             {"mnuTimeline", "Timeline", true},
                             {"", "-", true},
                             {"mnuUnique", "Total unique callsign (All operator)", true},
                             {"", "-", true},
                             {"mnuNeeded", "Needed check...", true},
                             {"mnuSubmission", "DXCC submission list", true}}},
        {"mnuOption", "Option", {{"mnuShowUnknown", "Show unknown QSOs", true}}},
        {"mnuHelp", "Help", {{"mnuVer", "Tallyrig ver4.6.4", true},
                             {"mnuAbout", "About Tallyrig", true}}},
    };
    const QList<QAction*> bar = w.menuBar()->actions();
    // The counts are compared before the loop indexes by position. QCOMPARE leaves the test when
    // it fails, so the indexes that follow stay within both lists.
    QCOMPARE(bar.size(), int(std::size(menus)));
    for (std::size_t m = 0; m < std::size(menus); ++m) {
        QMenu* menu = bar[int(m)]->menu();
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->objectName(), QString::fromLatin1(menus[m].name));
        QCOMPARE(menu->title(), QString::fromLatin1(menus[m].caption));
        const QList<QAction*> actions = menu->actions();
        // The same guard for the items: an extra or lost action stops the test here rather than
        // reading past the shorter list.
        QCOMPARE(actions.size(), int(menus[m].items.size()));
        for (std::size_t i = 0; i < menus[m].items.size(); ++i) {
            const Item& item = menus[m].items[i];
            QAction* a = actions[int(i)];
            // The caption is wrapped in a QByteArray to compare its characters. Comparing two
            // const char* values would only compare addresses.
            if (QByteArray(item.caption) == "-") {
                QVERIFY2(a->isSeparator(), menus[m].name);
                continue;
            }
            QCOMPARE(a->objectName(), QString::fromLatin1(item.name));
            QCOMPARE(a->text(), QString::fromLatin1(item.caption));
            QCOMPARE(a->isEnabled(), item.enabled);
        }
    }

    // The version item only shows the name.
    const QString caption = w.windowTitle();
    m_app->find<QAction>("mnuVer")->trigger();
    QVERIFY(m_app->messages.isEmpty());
    QVERIFY(w.isVisible());
    QCOMPARE(w.windowTitle(), caption);
}

void MainWindowTest::startWithoutSettingsFile() {
    // The window is created without loading so that the message hook is in place before load()
    // reports the missing file.
    MainWindow& w = m_app->create();
    bool shownWithNotice = false;
    // Runs at the moment a message is raised. It records whether the window was already on screen
    // with its loading notice, which could not be told apart once load() has returned.
    m_app->onMessage = [&] {
        shownWithNotice = w.isVisible() && m_app->find<QLabel>("Label5")->text() ==
                                               QStringLiteral("QRX....Loading Logbook ADI");
    };
    w.load();

    // Exactly one message is expected. The list comparison would also fail on a second one.
    QCOMPARE(m_app->messages, QStringList{kFileNotFound});
    QVERIFY(!m_app->details.first().isEmpty());  // the reason, under the text
    QVERIFY(shownWithNotice);
    QVERIFY(w.isVisible());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tallyrig"));
    QCOMPARE(cells(m_app->grid()), headersOnly());
    // The notice stays after a failed load, whereas a successful load clears it, as startOnLog
    // checks.
    QCOMPARE(m_app->find<QLabel>("Label5")->text(), QStringLiteral("QRX....Loading Logbook ADI"));
    QCOMPARE(m_app->find<QLabel>("Label1")->text(), QString());
    QCOMPARE(m_app->find<QLabel>("Label2")->text(), kLegend);
    for (const auto& [name, placeholder] : {std::pair{"Combo1", "Operator"}, {"Combo2", "Year"}}) {
        auto* combo = m_app->find<QComboBox>(name);
        QCOMPARE(combo->count(), 0);
        // With no entries nothing can be selected, and the placeholder is what the user sees in
        // the box. Index -1 is how QComboBox reports that state.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->placeholderText(), QString::fromLatin1(placeholder));
    }
    // Without a settings file the path is the text 0, not an empty string. The same value is
    // written back on closing, so the two cases must stay distinct from an empty FileName.
    QCOMPARE(w.logPath, std::string("0"));
    QCOMPARE(w.store.allQsoCount(), 0);
    QCOMPARE(w.operatorItem, std::string());
    QCOMPARE(w.yearItem, std::string());
}

void MainWindowTest::startOnLog() {
    m_app->chooseInSettings(m_app->writeLog("station.adi", kLog));
    MainWindow& w = m_app->create();
    // The spy is attached between create() and load(), because the first title is set during
    // loading and would be missed afterwards.
    QSignalSpy captions(&w, &QWidget::windowTitleChanged);
    w.load();

    QVERIFY(m_app->messages.isEmpty());
    // Exactly two changes in this order: the file's title first, then the summary title once the
    // counts are on show. The first one is soon replaced, so only the spy can prove it.
    QCOMPARE(captions.size(), 2);
    QCOMPARE(captions[0][0].toString(), QStringLiteral("Tallyrig   station.adi"));
    QCOMPARE(captions[1][0].toString(), QStringLiteral("QSOs summary by Operator: All"));
    QCOMPARE(cells(m_app->grid()), kAllOperators);
    QCOMPARE(m_app->find<QLabel>("Label1")->text(),
             QStringLiteral(" 2 QSO with unknown DXCC (all operator) in this Logbook"));
    QCOMPARE(m_app->find<QLabel>("Label5")->text(), QString());

    auto* combo1 = m_app->find<QComboBox>("Combo1");
    auto* combo2 = m_app->find<QComboBox>("Combo2");
    // Entry 0 of each list stands for no restriction. The operators and years after it come from
    // the log, each listed once although several QSOs share them.
    QCOMPARE(items(combo1), QStringList({"All", "QA1ABC", "QA1XYZ"}));
    QCOMPARE(items(combo2), QStringList({"Year", "2023", "2024"}));
    QCOMPARE(combo1->currentText(), QStringLiteral("All"));
    QCOMPARE(combo2->currentText(), QStringLiteral("Year"));
    QCOMPARE(w.operatorItem, std::string("All"));
    QCOMPARE(w.yearItem, std::string("Year"));
    // Ties the grid's total to the store. Both are 6 here, since the two QSOs without an entity
    // are in neither.
    QCOMPARE(w.bandModeTally.grandTotal, w.store.allQsoCount());
}

void MainWindowTest::operatorChoiceAndBackToAll() {
    m_app->chooseInSettings(m_app->writeLog("station.adi", kLog));
    MainWindow& w = m_app->start();
    auto* combo1 = m_app->find<QComboBox>("Combo1");
    // Kept for comparison, because the unknown line covers all operators and must not change when
    // one of them is chosen.
    const QString unknownLine = m_app->find<QLabel>("Label1")->text();

    QVERIFY(choose(combo1, "QA1ABC"));
    QCOMPARE(w.windowTitle(), QStringLiteral("QSOs summary by Operator: QA1ABC"));
    QCOMPARE(cells(m_app->grid()), kQa1abc);
    QCOMPARE(m_app->find<QLabel>("Label1")->text(), unknownLine);

    QVERIFY(choose(combo1, "QA1XYZ"));
    // Row 13, column 5 is the grand total. QA1XYZ has three QSOs with an entity: RTTY on 6m, FM by
    // satellite and AM on 17m.
    QCOMPARE(m_app->grid()->cellText(13, 5), QStringLiteral("3"));
    QCOMPARE(m_app->grid()->cellText(11, 3), QStringLiteral("1"));  // SAT, PHO

    // "All" restores the numbers, and picking it again gives them again.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(choose(combo1, "All"));
        QCOMPARE(w.windowTitle(), QStringLiteral("QSOs summary by Operator: All"));
        QCOMPARE(cells(m_app->grid()), kAllOperators);
    }
}

// The name has two forms: the text on screen, decoded as Latin-1, and the bytes used for matching.
// Counting by the decoded form written in another encoding would find no QSO.
void MainWindowTest::operatorBytesAreKeptAsRead() {
    // A Latin-1 operator name: shown readable, and counted by its own bytes.
    const QByteArray op = "Q\xC9" "1A";
    m_app->chooseInSettings(m_app->writeLog(
        "latin.adi", "hdr<EOH>\n<CALL:3>QB1<DXCC:3>291<BAND:3>20m<MODE:2>CW" +
                         field("OPERATOR", op) + "\n<CALL:3>QB2<DXCC:3>291<OPERATOR:3>QB9\n"));
    MainWindow& w = m_app->start();
    auto* combo1 = m_app->find<QComboBox>("Combo1");
    const QString shown = QString::fromLatin1(op);
    QCOMPARE(items(combo1), QStringList({"All", shown, "QB9"}));
    QVERIFY(choose(combo1, shown));
    // operatorItem must hold the four bytes from the file, not the text of the selector converted
    // back to UTF-8, which would be five bytes long.
    QCOMPARE(w.operatorItem, op.toStdString());
    QCOMPARE(w.windowTitle(), QStringLiteral("QSOs summary by Operator: ") + shown);
    QCOMPARE(m_app->grid()->cellText(6, 1), QStringLiteral("1"));
    QCOMPARE(m_app->grid()->cellText(13, 5), QStringLiteral("1"));
}

// Both counts lie above 32767, the largest signed 16-bit value. Held in such a type, 33000 would
// come out as -32536 and 32800 as -32736.
void MainWindowTest::countsPast16BitsAreShownWhole() {
    QByteArray log = "hdr<EOH>\n";
    for (int i = 0; i < 33000; ++i) log += "<CALL:3>QA1<DXCC:3>291<BAND:3>20m<MODE:2>CW\n";
    // These QSOs have no DXCC field, so they go to the unknown line and must leave the grand total
    // at 33000.
    for (int i = 0; i < 32800; ++i) log += "<CALL:3>QA2<MODE:2>CW\n";  // no entity
    m_app->chooseInSettings(m_app->writeLog("big.adi", log));
    m_app->start();
    QCOMPARE(m_app->grid()->cellText(6, 1), QStringLiteral("33000"));
    QCOMPARE(m_app->grid()->cellText(13, 5), QStringLiteral("33000"));
    QCOMPARE(m_app->find<QLabel>("Label1")->text(),
             QStringLiteral(" 32800 QSO with unknown DXCC (all operator) in this Logbook"));
}

// Choosing a log takes effect in steps: the path and title change in memory at once, the settings
// file changes on closing, and the counts change only with the next start.
void MainWindowTest::openLogbookChosen() {
    const QString first = m_app->writeLog("first.adi", kLog);
    m_app->chooseInSettings(first);
    MainWindow& w = m_app->start();
    const QString next = m_app->writeLog("next log.adi", "hdr<EOH>\n");
    m_app->openFileAnswer = next;

    m_app->find<QAction>("mnuAll")->trigger();
    QCOMPARE(m_app->dialogsShown, 1);
    QCOMPARE(m_app->messages, QStringList{"Close/open Tallyrig"});
    QCOMPARE(w.logPath, QFile::encodeName(next).toStdString());
    QCOMPARE(w.logTitle, std::string("next log.adi"));
    // Only recorded: the log read at start stays on show.
    QCOMPARE(cells(m_app->grid()), kAllOperators);
    // The settings file still names the first log, which proves that the choice is not saved
    // before the window closes.
    QCOMPARE(m_app->savedChoice().fileName, QFile::encodeName(first).toStdString());

    w.close();
    QCOMPARE(m_app->savedChoice().fileName, QFile::encodeName(next).toStdString());
    QCOMPARE(m_app->savedChoice().fileTitle, std::string("next log.adi"));
}

void MainWindowTest::openLogbookCancelled() {
    const QString first = m_app->writeLog("first.adi", kLog);
    m_app->chooseInSettings(first);
    MainWindow& w = m_app->start();
    // A null string as the answer plays the part of a cancelled file dialog.
    m_app->openFileAnswer = QString();

    // Cancelled twice, as a user might: nothing changes, nothing is said.
    m_app->find<QAction>("mnuAll")->trigger();
    m_app->find<QAction>("mnuAll")->trigger();
    QCOMPARE(m_app->dialogsShown, 2);
    QVERIFY(m_app->messages.isEmpty());
    QCOMPARE(w.logPath, QFile::encodeName(first).toStdString());
    QCOMPARE(w.logTitle, std::string("first.adi"));

    // A cancel after a choice keeps the choice.
    m_app->openFileAnswer = m_app->writeLog("chosen.adi", "");
    m_app->find<QAction>("mnuAll")->trigger();
    m_app->openFileAnswer = QString();
    m_app->find<QAction>("mnuAll")->trigger();
    // One message for one real choice: neither the two cancels before it nor the one after it
    // added another.
    QCOMPARE(m_app->messages, QStringList{"Close/open Tallyrig"});
    QCOMPARE(w.logTitle, std::string("chosen.adi"));

    w.close();
    QCOMPARE(m_app->savedChoice().fileTitle, std::string("chosen.adi"));
}

void MainWindowTest::closingWritesTheSettings() {
    MainWindow& w = m_app->start();
    // Starting alone must not create the settings file, otherwise the check after close() would
    // prove nothing.
    QVERIFY(!m_app->settingsExist());
    w.close();
    QVERIFY(m_app->settingsExist());
    QCOMPARE(m_app->savedChoice().fileName, std::string("0"));
    QCOMPARE(m_app->savedChoice().fileTitle, std::string("0"));
    // The message is the one from the start. Closing must not add to it.
    QCOMPARE(m_app->messages, QStringList{kFileNotFound});
}

void MainWindowTest::presetBesideTheProgramIsRead() {
    // The program's folder could not be written: the per-user folder has no settings yet.
    QDir(m_app->folder()).mkdir(QStringLiteral("bin"));
    QDir(m_app->folder()).mkdir(QStringLiteral("user"));
    const std::string program = QFile::encodeName(m_app->dir.filePath("bin")).toStdString();
    const std::string user = QFile::encodeName(m_app->dir.filePath("user")).toStdString();
    const std::string log = QFile::encodeName(m_app->writeLog("club.adi", kLog)).toStdString();
    const std::string preset = program + "/" + kSettingsFileName;
    QVERIFY(writeSettings(preset, {log, "club.adi"}).ok());

    MainWindow& w = m_app->create(user);
    // The preset folder has to be known before load(), which is when the settings are looked up.
    // That is why create() and load() are called apart here.
    w.setPresetFolder(program);
    w.load();
    QVERIFY(m_app->messages.isEmpty());
    QCOMPARE(w.store.allQsoCount(), 6);
    w.close();
    // The choice is saved in the per-user folder, which had no settings before, and the preset
    // still names the same log.
    QCOMPARE(readSettings(user + "/" + kSettingsFileName).fileName, log);
    QCOMPARE(readSettings(preset).fileName, log);
}

void MainWindowTest::exitWritesTheSettings() {
    MainWindow& w = m_app->start();
    m_app->openFileAnswer = m_app->writeLog("picked.adi", kLog);
    m_app->find<QAction>("mnuAll")->trigger();

    m_app->find<QAction>("mnuExit")->trigger();
    QVERIFY(!w.isVisible());
    QCOMPARE(m_app->savedChoice().fileTitle, std::string("picked.adi"));

    // The next start opens the log picked before Exit.
    m_app->messages.clear();
    MainWindow& next = m_app->start();
    QVERIFY(m_app->messages.isEmpty());
    QCOMPARE(next.store.allQsoCount(), 6);
}

void MainWindowTest::failedSettingsWriteIsQuiet() {
    // The settings folder named here does not exist, so writing the file on closing has to fail.
    MainWindow& w = m_app->create(m_app->dir.filePath("gone").toStdString());
    w.load();
    m_app->messages.clear();
    w.close();
    QVERIFY(m_app->messages.isEmpty());
    // The failure must not be avoided by creating the folder on the way.
    QVERIFY(!QFileInfo::exists(m_app->dir.filePath("gone")));
}

void MainWindowTest::chartWithEmptyPathDoesNothing() {
    QFile settings(QString::fromStdString(m_app->settingsPath()));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[User]\r\nFileName=\r\nFileTitle=\r\n");
    // The file is closed before the start so that its buffered bytes are on disk when the window
    // reads it.
    settings.close();
    MainWindow& w = m_app->start();
    // An empty FileName is read as an empty path, not as the 0 that stands for a missing file.
    // Both lead to the same message at the start.
    QCOMPARE(w.logPath, std::string());
    QCOMPARE(m_app->messages, QStringList{kFileNotFound});

    m_app->find<QAction>("mnuChart")->trigger();
    QVERIFY(topLevel("Form3") == nullptr);
    QVERIFY(w.isVisible());
    // Still only the message from the start: the chart command neither opened Form3 nor
    // complained.
    QCOMPARE(m_app->messages.size(), 1);
}

void MainWindowTest::laterCommandsWaitForTheirWindows() {
    m_app->chooseInSettings(m_app->writeLog("station.adi", kLog));
    MainWindow& w = m_app->start();
    // The years are listed but cannot be picked without a year summary.
    auto* model = qobject_cast<QStandardItemModel*>(m_app->find<QComboBox>("Combo2")->model());
    w.setSummaryOpener(Summary::Year, {});
    QVERIFY(model->item(0)->isEnabled());
    QVERIFY(!model->item(1)->isEnabled());
    QVERIFY(!model->item(2)->isEnabled());

    const std::pair<Summary, const char*> commands[] = {
        {Summary::Award, "mnuAward"},
        {Summary::Continent, "mnuContinent"},
        {Summary::QslReceived, "mnuQSLReceived"},
        {Summary::QslRequested, "mnuQSLRequested"},
        {Summary::MoreAwards, "mnuMoreAwards"},
        {Summary::UniqueCallsigns, "mnuUnique"},
        {Summary::UnknownQsos, "mnuShowUnknown"},
    };
    for (const auto& [which, name] : commands) {
        QAction* action = m_app->find<QAction>(name);
        // An empty function takes the opener away and must disable the command. Setting one again
        // must enable it without a restart.
        w.setSummaryOpener(which, {});
        QVERIFY2(!action->isEnabled(), name);
        int opened = 0;
        w.setSummaryOpener(which, [&opened] { ++opened; });
        QVERIFY2(action->isEnabled(), name);
        action->trigger();
        // Exactly one call for each trigger: zero would mean the command is not connected, two
        // that setting the opener again left an older connection behind.
        QCOMPARE(opened, 1);
    }
    w.setSummaryOpener(Summary::Year, [] {});
    QVERIFY(model->item(2)->isEnabled());
}

void MainWindowTest::summaryHidesTheMainWindowUntilClosed() {
    MainWindow& w = m_app->start();
    // By default a Qt program quits when its last visible window closes. The main window is hidden
    // while a summary is open, so closing the summary could end the program unless the main window
    // is handled in time.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QPointer<QWidget> summary = new QWidget;
    w.openSummary(summary);
    QVERIFY(!w.isVisible());
    QVERIFY(summary->isVisible());

    // The summary is closed from inside a running event loop, as a user would do it, so that the
    // handling of the last window gets its chance to go wrong.
    runProgramLoop([summary] { summary->close(); });
    QVERIFY(summary == nullptr);  // deleted once closed
    QVERIFY(w.isVisible());
    QCOMPARE(lastClosed.size(), 0);  // the program goes on
}

void MainWindowTest::closingClosesOpenSummaries() {
    MainWindow& w = m_app->start();
    QPointer<QWidget> summary = new QWidget;
    summary->setObjectName("SomeSummary");
    w.openSummary(summary);
    w.close();
    // The QPointer turns null when the widget is destroyed. That may take a few turns of the event
    // loop, so the check is repeated until it holds or times out.
    QTRY_VERIFY(summary == nullptr);
    // Closed for good: it does not come back when its summaries go.
    QVERIFY(!w.isVisible());
    QVERIFY(m_app->settingsExist());
}

void MainWindowTest::yearChoiceResetsTheOperator() {
    m_app->chooseInSettings(m_app->writeLog("station.adi", kLog));
    MainWindow& w = m_app->start();
    std::string operatorWhenOpened;
    std::string yearWhenOpened;
    QPointer<QWidget> yearWindow;
    // The opener copies both selections at the moment it is called. This proves that the operator
    // was already back at All when the year summary opened, not just some time later.
    w.setSummaryOpener(Summary::Year, [&] {
        operatorWhenOpened = w.operatorItem;
        yearWhenOpened = w.yearItem;
        yearWindow = new QWidget;
        w.openSummary(yearWindow);
    });
    auto* combo1 = m_app->find<QComboBox>("Combo1");
    auto* combo2 = m_app->find<QComboBox>("Combo2");

    QVERIFY(choose(combo2, "Year"));  // nothing more
    QVERIFY(yearWindow == nullptr);

    // An operator is chosen first so that the reset can be seen. Starting from All, the checks
    // below would pass even if nothing were reset.
    QVERIFY(choose(combo1, "QA1XYZ"));
    QVERIFY(choose(combo2, "2024"));
    QCOMPARE(yearWhenOpened, std::string("2024"));
    QCOMPARE(operatorWhenOpened, std::string("All"));
    QCOMPARE(combo1->currentText(), QStringLiteral("All"));
    QCOMPARE(cells(m_app->grid()), kAllOperators);
    QVERIFY(!w.isVisible());

    // The year summary, closing, sets the year selector back.
    w.resetYearSelector();
    yearWindow->close();
    QTRY_VERIFY(w.isVisible());
    QCOMPARE(combo2->currentText(), QStringLiteral("Year"));
    QCOMPARE(w.yearItem, std::string("Year"));
    QCOMPARE(w.windowTitle(), QStringLiteral("QSOs summary by Operator: All"));
}

void MainWindowTest::progressDrivesTheBar() {
    MainWindow& w = m_app->start();
    auto* bar = m_app->find<QProgressBar>("ProgressBar1");
    const Progress progress = w.progress();
    progress(0, 300000);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 300000);
    QCOMPARE(bar->value(), 0);
    progress(204800, 300000);
    QCOMPARE(bar->value(), 204800);
    // A new run begins at zero again, so the bar must be able to go backwards.
    progress(0, 300000);
    QCOMPARE(bar->value(), 0);
    // A count past the bar's range stays at its end rather than wrapping.
    progress(std::int64_t{INT_MAX} + 10, std::int64_t{INT_MAX} + 20);
    QCOMPARE(bar->maximum(), INT_MAX);
    QCOMPARE(bar->value(), INT_MAX);
}

// Supplies main() with a QApplication and runs the private slots. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
