/*
 * Tests the list window, its table model and the grid cells that offer such lists. A small log is
 * scanned once from memory into a store that the tests share; most pick records from it by number,
 * build a model or window on them and check the text that is shown, copied or saved. Hooks answer
 * for the save dialog and collect messages, so no test waits for a user. They go in before each
 * test and come out after it, while the store carries over.
 */
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "store/country_file.h"
#include "store/log_scanner.h"
#include "ui/dialogs.h"
#include "ui/grid_view.h"
#include "ui/qso_list_window.h"
#include "ui/qso_table_model.h"

using namespace tallyrig;

namespace {

// Lines 2 to 5; the QSOs out of date order, one call with a byte that is not UTF-8.
constexpr const char* kLog =
    "header<EOH>\r\n"
    "<CALL:3>QB2<QSO_DATE:8:D>20240105<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<DXCC:3>230\r\n"
    "<CALL:3>QA1<QSO_DATE:8:D>20240101<TIME_ON:6>235900<BAND:3>40m<MODE:4>MFSK<SUBMODE:3>FT4"
    "<DXCC:3>291<CQZ:1>5\r\n"
    "<CALL:3>Q\xe9"
    "3<QSO_DATE:8:D>20240105<TIME_ON:4>0900<BAND:3>20m<MODE:3>SSB<DXCC:3>291"
    "<CQZ:2>14\r\n"
    "<CALL:3>QC4<QSO_DATE:8:D>20231231<BAND:3>20m<MODE:2>CW<DXCC:3>291\r\n";

QStringList column(const QAbstractItemModel* m, int c) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, c).data().toString();
    return out;
}

// Finds a column by its heading, so the tests don't depend on positions. Returns -1 when no
// heading matches, which one test uses to show that a plain list has no Value column.
int columnOf(const QAbstractItemModel* m, const char* head) {
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String(head)) return c;
    }
    return -1;
}

QsoList qsos(std::vector<std::uint32_t> records) {
    QsoList list;
    list.records = std::move(records);
    return list;
}

}  // namespace

class QsoListWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsStartByDateAndTimeAndEveryColumnSorts();
    void distinctListsShowTheirValuesAndCount();
    void fieldsShowAsTheRecordHoldsThem();
    void anEmptyCellOpensAnEmptyList();
    void oneWindowPerCellAndEscapeCloses();
    void copyAndCsvTakeTheShownRows();
    void adifHoldsTheRecordsOwnLines();
    void aFailedSaveIsShownAndChangesNothing();
    void gridsOfferShowQsosOnCountingCellsOnly();

private:
    // Filled by the first init() and read by the later tests, so no test may change it.
    LogStore m_store;
    std::unique_ptr<QTemporaryDir> m_dir;
    // What the save hook returns. init() does not clear it, so a test that saves through a menu
    // action sets it first.
    QString m_saveAnswer;
    QStringList m_messages;
};

void QsoListWindowTest::init() {
    if (m_store.allQso.empty()) scanLogText(m_store, kLog);
    m_dir = std::make_unique<QTemporaryDir>();
    m_messages.clear();
    setSaveFileHook([this](QWidget*, const QString&, const QStringList&) { return m_saveAnswer; });
    setMessageHook([this](const QString& text, const QString&) { m_messages << text; });
}

void QsoListWindowTest::cleanup() {
    setSaveFileHook({});
    setMessageHook({});
}

// The records go in by log order, yet the model starts by date, then time: QC4 of 2023-12-31, QA1,
// then the two of 2024-01-05 at 0900 and 1200. The byte E9 is not valid UTF-8 here and shows as
// U+FFFD, which sorts after the ASCII letters.
void QsoListWindowTest::rowsStartByDateAndTimeAndEveryColumnSorts() {
    QsoTableModel model(m_store, qsos({0, 1, 2, 3}), nullptr);
    const int call = columnOf(&model, "Call");
    const int cqz = columnOf(&model, "CQ zone");
    const int line = columnOf(&model, "Line");
    QCOMPARE(column(&model, call), (QStringList{"QC4", "QA1", "Q\ufffd3", "QB2"}));
    model.sort(call, Qt::AscendingOrder);
    QCOMPARE(column(&model, call), (QStringList{"QA1", "QB2", "QC4", "Q\ufffd3"}));
    model.sort(line, Qt::DescendingOrder);
    QCOMPARE(column(&model, line), (QStringList{"5", "4", "3", "2"}));
    // Zones sort as numbers, 5 before 14; rows without one first, in date order.
    model.sort(cqz, Qt::AscendingOrder);
    QCOMPARE(column(&model, call), (QStringList{"QC4", "QB2", "QA1", "Q\ufffd3"}));
    QCOMPARE(column(&model, cqz), (QStringList{"", "", "5", "14"}));
}

// The Value column comes from the list, not from the record: valueOf gives each entry of records
// its index into values. Records 1 and 2 get values[0], 291; record 3 gets values[1], 230, though
// its own DXCC field says 291.
void QsoListWindowTest::distinctListsShowTheirValuesAndCount() {
    QsoList list;
    list.kind = QsoListKind::Distinct;
    list.records = {1, 2, 3};
    list.valueOf = {0, 0, 1};
    list.values = {"291", "230"};
    QsoListWindow w(m_store, list, nullptr,
                    {"DXCC all-time \xc2\xb7 CW \xc2\xb7 Worked", "entities"});
    QCOMPARE(w.windowTitle(), QStringLiteral("DXCC all-time \u00b7 CW \u00b7 Worked"));
    QCOMPARE(w.countLine(), QStringLiteral("3 QSOs of 2 entities"));
    QCOMPARE(w.findChild<QLabel*>("QsoCount")->text(), w.countLine());
    QCOMPARE(w.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Value"));
    QCOMPARE(column(w.model(), 0), (QStringList{"230", "291", "291"}));

    // The noun is handed over in the plural, and a count of one has to turn it singular: entities
    // to entity, counties to county, and in a longer noun just the last word.
    for (const auto& [noun, want] : std::vector<std::pair<const char*, const char*>>{
             {"entities", "1 QSO of 1 entity"},
             {"counties", "1 QSO of 1 county"},
             {"band-entity pairs", "1 QSO of 1 band-entity pair"}}) {
        QsoList one;
        one.kind = QsoListKind::Distinct;
        one.records = {1};
        one.valueOf = {0};
        one.values = {"291"};
        QCOMPARE(QsoListWindow(m_store, one, nullptr, {"x", noun}).countLine(),
                 QString::fromLatin1(want));
    }
}

// MODE and SUBMODE are joined to MFSK FT4, and DXCC 291 gains its name from the country file.
// Continent stays empty although that file lists NA for the entity, because the record itself has
// no CONT field.
void QsoListWindowTest::fieldsShowAsTheRecordHoldsThem() {
    const auto cty = CountryFile::parseCsv(
        "K,United States,291,NA,5,8,32.0,91.0,5.0,K W;\n"
        "DL,Germany,230,EU,14,28,51.0,-10.0,-1.0,DL;\n");
    QVERIFY2(cty.ok(), cty.status().message().c_str());
    QsoTableModel model(m_store, qsos({1}), &*cty);
    const std::vector<std::pair<const char*, QString>> cases = {
        {"Call", "QA1"},  {"Date", "2024-01-01"}, {"Time", "23:59:00"},
        {"Band", "40m"},  {"Mode", "MFSK FT4"},   {"DXCC", "291 United States"},
        {"CQ zone", "5"}, {"Continent", ""},      {"Operator", ""},
        {"Line", "3"},
    };
    for (const auto& [head, want] : cases)
        QCOMPARE(model.index(0, columnOf(&model, head)).data().toString(), want);
    QCOMPARE(columnOf(&model, "Value"), -1);
    QCOMPARE(model.columnCount(), 16);
}

// A default list on a store with nothing scanned still makes a window. Zero takes the plural, and
// without a noun the count line ends after QSOs.
void QsoListWindowTest::anEmptyCellOpensAnEmptyList() {
    LogStore empty;
    QsoListWindow w(empty, QsoList{}, nullptr, {"160m \xc2\xb7 CW", ""});
    QCOMPARE(w.countLine(), QStringLiteral("0 QSOs"));
    QCOMPARE(w.table()->model()->rowCount(), 0);
}

// A second open() with the same opener, list and title hands back the window already there; the
// list of another cell gets its own. Escape closes just the window it is typed in.
void QsoListWindowTest::oneWindowPerCellAndEscapeCloses() {
    QWidget opener;
    opener.show();
    QsoListWindow* a =
        QsoListWindow::open(&opener, m_store, qsos({0}), nullptr, {"20m \xc2\xb7 CW", ""});
    QVERIFY(QTest::qWaitForWindowExposed(a));
    QCOMPARE(QsoListWindow::open(&opener, m_store, qsos({0}), nullptr, {"20m \xc2\xb7 CW", ""}), a);
    QsoListWindow* b =
        QsoListWindow::open(&opener, m_store, qsos({1}), nullptr, {"40m \xc2\xb7 CW", ""});
    QVERIFY(b != a);
    QVERIFY(opener.isVisible());  // the opener stays to be looked at beside the list
    // A closed list deletes itself, and QPointer turns null when that happens. The deletion may
    // come with a later event, hence QTRY_VERIFY, which keeps the event loop running while it
    // waits.
    QPointer<QsoListWindow> watch(a);
    QTest::keyClick(a->table(), Qt::Key_Escape);
    QTRY_VERIFY(watch.isNull());
    QVERIFY(b->isVisible());
}

// Copy takes the selected row, CSV takes them all. By date QC4 (record 3) is row 0 and QB2 (record
// 0) is row 1, so selecting row 1 copies QB2.
void QsoListWindowTest::copyAndCsvTakeTheShownRows() {
    QsoListWindow w(m_store, qsos({0, 3}), nullptr, {"20m \xc2\xb7 CW", ""});
    w.table()->selectRow(1);
    w.copy();
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    QVERIFY(lines[0].startsWith(QStringLiteral("Call\tDate\tTime")));
    QVERIFY(lines[1].startsWith(QStringLiteral("QB2\t2024-01-05\t12:00")));
    QCOMPARE(lines.size(), 3);  // head, one row, the last line's end

    m_saveAnswer = m_dir->filePath(QStringLiteral("list.csv"));
    w.findChild<QAction*>("mnuSaveCsv")->trigger();
    QFile file(m_saveAnswer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> csv = file.readAll().split('\n');
    // QC4 has no TIME_ON, which leaves the empty field between two commas. DXCC is the bare
    // number, as the window was given no country file.
    QVERIFY(csv[1].startsWith("QC4,2023-12-31,,20m,CW,291,"));
    QVERIFY(csv[2].startsWith("QB2,2024-01-05,12:00,20m,CW,230,"));
}

void QsoListWindowTest::adifHoldsTheRecordsOwnLines() {
    QsoListWindow w(m_store, qsos({2, 3}), nullptr, {"291 \xc2\xb7 20m", "entities"});
    // By call the table shows record 3 (QC4) before record 2, the reverse of log order, so a file
    // written in table order would fail below.
    w.model()->sort(columnOf(w.model(), "Call"), Qt::AscendingOrder);
    m_saveAnswer = m_dir->filePath(QStringLiteral("list.adi"));
    w.findChild<QAction*>("mnuSaveAdif")->trigger();
    QVERIFY(m_messages.isEmpty());
    QFile file(m_saveAnswer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Splitting at LF leaves a CR at the end of each line, which chopped(1) takes off below.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines[0].contains("291 \xc2\xb7 20m"));
    // Log order, byte for byte, whatever the table's order.
    QCOMPARE(lines[1].chopped(1), QByteArray::fromStdString(std::string(m_store.allQso[2].text())));
    QCOMPARE(lines[2].chopped(1), QByteArray::fromStdString(std::string(m_store.allQso[3].text())));
}

// Both paths lie below notes.txt, a regular file, so the save fails whatever rights the user has.
// Each writer has to return false, send one message and leave notes.txt as it was.
void QsoListWindowTest::aFailedSaveIsShownAndChangesNothing() {
    QsoListWindow w(m_store, qsos({0}), nullptr, {"20m", ""});
    const QString blocker = m_dir->filePath(QStringLiteral("notes.txt"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    QVERIFY(!w.writeAdif(blocker + QStringLiteral("/list.adi")));
    QVERIFY(!w.writeCsv(blocker + QStringLiteral("/list.csv")));
    QCOMPARE(m_messages,
             (QStringList{"The list could not be saved.", "The list could not be saved."}));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
}

// The callback accepts just cell (1,1), the count 3; the percentage, the dash and the column head
// must offer nothing. Each cell is tried by menu action, double click and Enter.
void QsoListWindowTest::gridsOfferShowQsosOnCountingCellsOnly() {
    GridView grid;
    grid.setCells({{"(QSOs)", "CW", "Rcvd/Snt"}, {"20m", "3", "50%"}, {"-", "-", "-"}});
    grid.setSizeTwips(3600, 1200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.actions().size(), 2);  // nothing offered yet
    grid.offerQsoLists([](int row, int column) { return row == 1 && column == 1; });
    // The new action goes in front of the two already there, so first() is Show QSOs from here on.
    QCOMPARE(grid.actions().first()->objectName(), QStringLiteral("mnuShowQsos"));
    QCOMPARE(grid.actions().first()->text(), QStringLiteral("Show QSOs"));
    QSignalSpy requested(&grid, &GridView::qsosRequested);
    auto centre = [&](int r, int c) { return grid.visualRect(grid.model()->index(r, c)).center(); };

    for (const auto& [r, c, offered] : std::vector<std::tuple<int, int, bool>>{
             {1, 1, true}, {1, 2, false}, {2, 1, false}, {0, 1, false}}) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, centre(r, c),
                               grid.viewport()->mapToGlobal(centre(r, c)));
        // Only the action's state is wanted: the menu itself would wait for the user.
        grid.setContextMenuPolicy(Qt::NoContextMenu);
        // The action's state follows the cell under the event's position, so this has to come
        // before the check and the trigger.
        QCoreApplication::sendEvent(grid.viewport(), &menu);
        grid.setContextMenuPolicy(Qt::ActionsContextMenu);
        QCOMPARE(grid.actions().first()->isEnabled(), offered);
        // On an offered cell the count rises to before + 1 with the action, + 2 with the double
        // click and + 3 with Enter; on the others it stays at before.
        const qsizetype before = requested.size();
        grid.actions().first()->trigger();
        QCOMPARE(requested.size(), before + (offered ? 1 : 0));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre(r, c));
        QCOMPARE(requested.size(), before + (offered ? 2 : 0));
        grid.setFocus();
        grid.setCurrentCell(r, c);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(requested.size(), before + (offered ? 3 : 0));
    }
    QCOMPARE(requested.last(), (QList<QVariant>{1, 1}));

    // Where a double click and Enter mean something else, only the menu lists.
    grid.offerQsoLists([](int, int) { return true; }, GridView::QsoListOffer::MenuOnly);
    QSignalSpy activated(&grid, &GridView::cellChosen);
    const qsizetype before = requested.size();
    // In the loop above the same two inputs on this cell asked for a list; under MenuOnly they
    // must reach cellChosen without a request.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 1));
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(requested.size(), before);
    QCOMPARE(activated.size(), 2);  // both still activate the cell for the window
    QContextMenuEvent menu(QContextMenuEvent::Mouse, centre(1, 1),
                           grid.viewport()->mapToGlobal(centre(1, 1)));
    grid.setContextMenuPolicy(Qt::NoContextMenu);
    QCoreApplication::sendEvent(grid.viewport(), &menu);
    grid.actions().first()->trigger();
    QCOMPARE(requested.size(), before + 1);
}

QTEST_MAIN(QsoListWindowTest)
#include "tst_qso_list_window.moc"
