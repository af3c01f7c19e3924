/*
 * Copies a small grid to the clipboard as tab-separated text and saves it as CSV, comparing the
 * exact text and bytes. init builds a new window, grid and folder for each test and installs hooks
 * that stand in for the save dialog and the message box. The tests then work through the menu
 * actions, the mouse, the keys or the grid's own methods, and read back the clipboard, the file or
 * what the hooks recorded. The last row of the sample cells is where the two formats differ in
 * their quoting.
 */
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ui/dialogs.h"
#include "ui/grid_view.h"

using namespace tallyrig;

namespace {

// Row 0 and column 0 are the headers; the last row holds cells that need quoting, and a
// Latin-1 byte as a log may give it (shown as é).
const GridText kCells = {
    {"(QSOs)", "CW", "DIG"},
    {"6m", "1", " 2"},
    {"10m", "3", "4"},
    {"DL\xe9", "a,b", "say \"hi\"\nbye"},
};

QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

// A file that can't be opened gives empty bytes, so a missing file fails the caller's comparison
// instead of needing a check of its own.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The point is in the coordinates of the viewport, not of the grid with its frame, so clicks must
// be sent to grid.viewport().
QPoint centreOf(GridView& grid, int row, int column) {
    return grid.visualRect(grid.model()->index(row, column)).center();
}

}  // namespace

class GridCopyTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void contextMenuOffersCopyAndCsv();
    void copyTakesTheWholeGridWhenNothingIsSelected();
    void copyTakesTheSelectionWithItsHeaders_data();
    void copyTakesTheSelectionWithItsHeaders();
    void clicksSelectAndRightClickKeepsTheSelection();
    void ctrlCCopiesTheFocusedGrid();
    void csvHoldsEveryCellQuoted();
    void cancelledCsvWritesNothing();
    void failedCsvIsReported();

private:
    GridView* makeGrid();

    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child, so it is valid from init until cleanup resets the window.
    GridView* m_grid = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_saveAnswer;
    QStringList m_filters;
    // Counts the calls of the save hook, which tells a cancelled dialog from one that never
    // opened.
    int m_dialogs = 0;
    QStringList m_messages;
    QStringList m_details;
};

void GridCopyTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<QWidget>();
    m_grid = new GridView(m_window.get());
    m_grid->setCells(kCells);
    m_grid->setColumnWidthTwips(GridView::kAll, 1000);
    m_grid->setRowHeightTwips(GridView::kAll, 240);
    // Three columns of 1000 twips and four rows of 240 fit in 3200 by 1100, so the cells can be
    // clicked without scrolling.
    m_grid->setSizeTwips(3200, 1100);
    m_window->resize(m_grid->size());
    m_dialogs = 0;
    m_messages.clear();
    m_details.clear();
    setSaveFileHook([this](QWidget*, const QString&, const QStringList& filters) {
        ++m_dialogs;
        m_filters = filters;
        return m_saveAnswer;
    });
    setMessageHook([this](const QString& text, const QString& detail) {
        m_messages << text;
        m_details << detail;
    });
    // The clipboard outlives a test. Without this, a copy that did nothing could pass on the text
    // left by the test before.
    QGuiApplication::clipboard()->clear();
}

void GridCopyTest::cleanup() {
    m_window.reset();
    setSaveFileHook({});
    setMessageHook({});
}

void GridCopyTest::contextMenuOffersCopyAndCsv() {
    QCOMPARE(m_grid->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> actions = m_grid->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->objectName(), QStringLiteral("mnuCopy"));
    QCOMPARE(actions[0]->text(), QStringLiteral("Copy"));
    QCOMPARE(actions[0]->shortcut(), QKeySequence(QKeySequence::Copy));
    QCOMPARE(actions[1]->objectName(), QStringLiteral("mnuSaveCsv"));
    QCOMPARE(actions[1]->text(), QStringLiteral("Save as CSV\u2026"));
    // Tab passes the grid by; a click gives it the focus for Ctrl+C.
    QCOMPARE(m_grid->focusPolicy(), Qt::ClickFocus);
}

void GridCopyTest::copyTakesTheWholeGridWhenNothingIsSelected() {
    m_grid->findChild<QAction*>("mnuCopy")->trigger();
    // Each row ends in a line feed, the last one too. Only the cell with quotes and a line break
    // is quoted, its inner quotes doubled; the comma in "a,b" separates nothing here, so that cell
    // stays bare.
    QCOMPARE(clipboardText(), QStringLiteral("(QSOs)\tCW\tDIG\n"
                                             "6m\t1\t 2\n"
                                             "10m\t3\t4\n"
                                             "DL\u00e9\ta,b\t\"say \"\"hi\"\"\nbye\"\n"));
}

void GridCopyTest::copyTakesTheSelectionWithItsHeaders_data() {
    QTest::addColumn<QList<QTableWidgetSelectionRange>>("selected");
    QTest::addColumn<QString>("copied");
    using R = QTableWidgetSelectionRange;
    // The numbers are top, left, bottom, right. Cell (2, 2) holds 4, and row 0 and column 0 join
    // it, giving the corner, DIG, 10m and 4.
    QTest::newRow("one cell") << QList<R>{R(2, 2, 2, 2)} << "(QSOs)\tDIG\n10m\t4\n";
    QTest::newRow("a block") << QList<R>{R(1, 1, 2, 2)}
                             << "(QSOs)\tCW\tDIG\n6m\t1\t 2\n10m\t3\t4\n";
    // Two apart: the rows and columns between them come too.
    QTest::newRow("bounding rows and columns")
        << QList<R>{R(1, 1, 1, 1), R(3, 2, 3, 2)}
        << "(QSOs)\tCW\tDIG\n6m\t1\t 2\n10m\t3\t4\nDL\u00e9\ta,b\t\"say \"\"hi\"\"\nbye\"\n";
    // A header that is itself selected is not copied twice: (0, 1) gives row 0 with columns 0 and
    // 1, and (2, 0) below gives column 0 with rows 0 and 2.
    QTest::newRow("a header cell") << QList<R>{R(0, 1, 0, 1)} << "(QSOs)\tCW\n";
    QTest::newRow("a header column cell") << QList<R>{R(2, 0, 2, 0)} << "(QSOs)\n10m\n";
}

void GridCopyTest::copyTakesTheSelectionWithItsHeaders() {
    QFETCH(QList<QTableWidgetSelectionRange>, selected);
    QFETCH(QString, copied);
    // Each call adds to the selection, so ranges that lie apart stand together when copy runs.
    for (const QTableWidgetSelectionRange& range : selected) m_grid->setRangeSelected(range, true);
    m_grid->copy();
    QCOMPARE(clipboardText(), copied);
    // Copying changes nothing the grid shows.
    QCOMPARE(m_grid->selectedRanges().size(), selected.size());
    QCOMPARE(m_grid->cellText(3, 0), QStringLiteral("DL\u00e9"));
}

void GridCopyTest::clicksSelectAndRightClickKeepsTheSelection() {
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QWidget* cells = m_grid->viewport();
    // The first click sets the corner (1, 1) and the shifted one extends the selection to (2, 2),
    // four cells. The right click lands outside that block and must leave it alone, or opening the
    // menu would change what Copy takes.
    QTest::mouseClick(cells, Qt::LeftButton, {}, centreOf(*m_grid, 1, 1));
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, centreOf(*m_grid, 2, 2));
    QTest::mouseClick(cells, Qt::RightButton, {}, centreOf(*m_grid, 3, 0));
    QCOMPARE(m_grid->selectedItems().size(), 4);
    m_grid->copy();
    QCOMPARE(clipboardText(), QStringLiteral("(QSOs)\tCW\tDIG\n6m\t1\t 2\n10m\t3\t4\n"));
}

void GridCopyTest::ctrlCCopiesTheFocusedGrid() {
    // A second grid in the same window: the keys copy the grid that has the focus.
    auto* other = new GridView(m_window.get());
    other->setCells({{"x", "y"}});
    other->move(0, m_grid->height());
    m_window->resize(m_grid->width(), m_grid->height() * 2);
    m_window->show();
    // Waits for the window to be active, not merely exposed, as keyboard focus and shortcuts
    // depend on it.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, centreOf(*m_grid, 2, 1));
    QCOMPARE(QApplication::focusWidget(), m_grid);
    QTest::keyClick(m_grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardText(), QStringLiteral("(QSOs)\tCW\n10m\t3\n"));

    QTest::mouseClick(other->viewport(), Qt::LeftButton, {}, centreOf(*other, 0, 1));
    QTest::keyClick(other, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardText(), QStringLiteral("x\ty\n"));
}

void GridCopyTest::csvHoldsEveryCellQuoted() {
    m_saveAnswer = m_dir->filePath("band mode.csv");
    // A selection does not narrow the file: it is the whole grid.
    m_grid->setRangeSelected(QTableWidgetSelectionRange(1, 1, 1, 1), true);
    m_grid->findChild<QAction*>("mnuSaveCsv")->trigger();
    QCOMPARE(m_dialogs, 1);
    QVERIFY(m_filters.value(0).contains("*.csv"));
    // Unlike the clipboard text, the file has commas, CR LF after each row and UTF-8, so the é
    // takes two bytes. "a,b" now needs quotes, while the line break inside a cell stays a single
    // line feed.
    QCOMPARE(fileBytes(m_saveAnswer), QByteArray("(QSOs),CW,DIG\r\n"
                                                 "6m,1, 2\r\n"
                                                 "10m,3,4\r\n"
                                                 "DL\xc3\xa9,\"a,b\",\"say \"\"hi\"\"\nbye\"\r\n"));
    QVERIFY(m_messages.isEmpty());

    // Saving again replaces the file whole.
    m_grid->setCells({{"a"}});
    m_grid->saveAsCsv();
    // The new content is shorter than the old, so any bytes left from the first save would show
    // after it. The folder listing below would show a stray second file.
    QCOMPARE(fileBytes(m_saveAnswer), QByteArray("a\r\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"band mode.csv"});
}

void GridCopyTest::cancelledCsvWritesNothing() {
    // m_saveAnswer keeps its value from one test to the next, so it is emptied here to stand for a
    // cancelled dialog.
    m_saveAnswer.clear();
    m_grid->saveAsCsv();
    QCOMPARE(m_dialogs, 1);
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    QVERIFY(m_messages.isEmpty());
}

void GridCopyTest::failedCsvIsReported() {
    // Two ways to fail: a file in a folder that doesn't exist, and a path that is itself an
    // existing folder.
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {m_dir->filePath("no such folder/grid.csv"), "No such file or directory"},
        {m_dir->path(), "folder"},
    };
    for (const auto& c : cases) {
        m_messages.clear();
        m_details.clear();
        m_saveAnswer = c.path;
        m_grid->saveAsCsv();
        QCOMPARE(m_messages, QStringList{"The grid could not be saved."});
        QVERIFY2(m_details.value(0).contains(c.path), qPrintable(m_details.value(0)));
        QVERIFY2(m_details.value(0).contains(c.reason), qPrintable(m_details.value(0)));
    }
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(GridCopyTest)
#include "tst_grid_copy.moc"
