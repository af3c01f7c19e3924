/*
 * Checks the grid widget's measures and contents, then its drawing and its response to mouse and
 * keys. Sizes are given in twips and compared through twipsToPixels, so apart from the conversion
 * table the expected values follow the screen's resolution. Each test has its own grid, and it is
 * shown only where scroll bars, scrolling or input events matter. Two of the tests compare pixels
 * of grabbed images, which needs points mapped from the viewport to the whole widget.
 */
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "ui/grid_view.h"
#include "ui/twips.h"

using namespace tallyrig;

class GridViewTest : public QObject {
    Q_OBJECT

private slots:
    void twipsBecomePixels_data();
    void twipsBecomePixels();
    void setCellsWritesEveryCell();
    void writePastTheEdgeGrowsTheGrid();
    void laterColumnWidthWins();
    void rowHeightAndAlignmentReachLaterCells();
    void outerSizeAndPlace();
    void growsToShowEveryCell();
    void headerCellsLookApart();
    void headerRowStaysInViewWhenAsked();
    void doubleClickAndEnterActivateACell();
};

void GridViewTest::twipsBecomePixels_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::newRow("inch at 96") << 1440 << 96.0 << 96;
    QTest::newRow("one pixel at 96") << 15 << 96.0 << 1;
    QTest::newRow("under a pixel") << 14 << 96.0 << 0;
    QTest::newRow("row height") << 240 << 96.0 << 16;
    // Rounded down, so that six 1000-twip columns fit a 6050-twip grid.
    QTest::newRow("column width") << 1000 << 96.0 << 66;
    QTest::newRow("main grid width") << 6050 << 96.0 << 403;
    QTest::newRow("inch at 120") << 1440 << 120.0 << 120;
    QTest::newRow("column at 144") << 1000 << 144.0 << 100;
    QTest::newRow("zero") << 0 << 96.0 << 0;
}

// An inch has 1440 twips, so the result is twips * dpi / 1440 with the fraction dropped: 1000 at
// 96 dpi is 66.67 and gives 66, and 14 is 0.93 and gives 0.
void GridViewTest::twipsBecomePixels() {
    QFETCH(int, twips);
    QFETCH(double, dpi);
    QFETCH(int, pixels);
    QCOMPARE(twipsToPixels(twips, dpi), pixels);
}

void GridViewTest::setCellsWritesEveryCell() {
    GridView grid;
    grid.setCells({{"(QSOs)", "CW", "DIG"}, {"6m", "1", ""}, {"10m"}});
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.columnCount(), 3);
    QCOMPARE(grid.cellText(0, 2), QStringLiteral("DIG"));
    QCOMPARE(grid.cellText(1, 1), QStringLiteral("1"));
    QCOMPARE(grid.cellText(2, 2), QString());  // a short row leaves the rest empty

    // A second write replaces every cell, also with fewer rows and columns.
    grid.setCells({{"a", "b"}, {" 7", "x y"}});
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.columnCount(), 2);
    QCOMPARE(grid.cellText(1, 0), QStringLiteral(" 7"));  // blanks kept
    QCOMPARE(grid.cellText(1, 1), QStringLiteral("x y"));
}

void GridViewTest::writePastTheEdgeGrowsTheGrid() {
    GridView grid;
    grid.setRowCount(2);
    grid.setColumnCount(2);
    // Writing to row 4, column 3 of a 2 by 2 grid makes it just large enough to hold that cell: 5
    // rows and 4 columns.
    grid.setCellText(4, 3, QStringLiteral("far"));
    QCOMPARE(grid.rowCount(), 5);
    QCOMPARE(grid.columnCount(), 4);
    QCOMPARE(grid.cellText(4, 3), QStringLiteral("far"));
    // A negative row is ignored and does not change the size.
    grid.setCellText(-1, 0, QStringLiteral("nowhere"));
    QCOMPARE(grid.rowCount(), 5);
}

void GridViewTest::laterColumnWidthWins() {
    GridView grid;
    grid.setColumnCount(3);
    grid.setColumnWidthTwips(GridView::kAll, 1000);
    // The order of the calls decides: this one comes after the width for every column and so wins
    // for column 0. At 96 dpi that is 100 pixels against 66 for the others.
    grid.setColumnWidthTwips(0, 1500);
    QCOMPARE(grid.columnWidth(0), twipsToPixels(1500));
    QCOMPARE(grid.columnWidth(1), twipsToPixels(1000));
    // Columns added later take the width set for every column.
    grid.setColumnCount(5);
    QCOMPARE(grid.columnWidth(4), twipsToPixels(1000));
    // A later call for every column overrides the single one.
    grid.setColumnWidthTwips(GridView::kAll, 600);
    QCOMPARE(grid.columnWidth(0), twipsToPixels(600));
    QCOMPARE(grid.columnWidth(4), twipsToPixels(600));
}

void GridViewTest::rowHeightAndAlignmentReachLaterCells() {
    GridView grid;
    grid.setCells({{"h", "1"}, {"r", "2"}});
    grid.setRowHeightTwips(GridView::kAll, 240);
    grid.setColumnAlignment(GridView::kAll, Qt::AlignCenter);
    grid.setColumnAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(grid.item(1, 1)->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(grid.item(1, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));

    // The new rows come after the height and alignment were set. Row 3 must take the height when
    // it is added, and cell (3, 1) the alignment of its column when text is written to it.
    grid.setRowCount(4);
    grid.setCellText(3, 1, QStringLiteral("later"));
    QCOMPARE(grid.rowHeight(3), twipsToPixels(240));
    QCOMPARE(grid.item(3, 1)->textAlignment(), int(Qt::AlignCenter));
    // setCells keeps the alignments set before it.
    grid.setCells({{"h", "1"}, {"r", "2"}});
    QCOMPARE(grid.item(0, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(grid.item(0, 1)->textAlignment(), int(Qt::AlignCenter));
}

void GridViewTest::outerSizeAndPlace() {
    QWidget window;
    auto* grid = new GridView(&window);
    grid->setSizeTwips(6050, 3630);
    grid->moveTwips(150, 300);
    // The stated size is the outer one, so geometry() gives it unchanged, with the position
    // counted from the parent's corner.
    QCOMPARE(grid->geometry(), QRect(twipsToPixels(150), twipsToPixels(300), twipsToPixels(6050),
                                     twipsToPixels(3630)));
    // Only the top changes; the left edge set by moveTwips stays.
    grid->setTopTwips(600);
    QCOMPARE(grid->pos(), QPoint(twipsToPixels(150), twipsToPixels(600)));
}

void GridViewTest::growsToShowEveryCell() {
    QWidget window;
    auto* grid = new GridView(&window);
    grid->setCells(emptyGrid(14, 8));
    grid->setColumnWidthTwips(GridView::kAll, 900);
    grid->setRowHeightTwips(GridView::kAll, 240);
    // The cells fill the stated size exactly; the frame would leave them short.
    grid->setSizeTwips(7200, 3360);
    grid->growToShowEveryCell();
    const int frame = 2 * grid->frameWidth();
    // At 96 dpi a column is 60 pixels and a row 16, so the cells need 480 by 224. The size set
    // above is just that, and the frame comes on top of it.
    QCOMPARE(grid->size(), QSize(8 * twipsToPixels(900) + frame, 14 * twipsToPixels(240) + frame));
    window.resize(grid->size());
    // The window has to be on screen first: a scroll bar in a hidden window is never visible, and
    // the two checks below would pass whatever the size.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
    QVERIFY(!grid->verticalScrollBar()->isVisible());

    // A grid already big enough keeps its size.
    grid->setSizeTwips(9000, 4000);
    // It only ever enlarges: 9000 by 4000 twips is more than the cells need and must not be cut
    // down to fit them.
    grid->growToShowEveryCell();
    QCOMPARE(grid->size(), QSize(twipsToPixels(9000), twipsToPixels(4000)));
}

void GridViewTest::headerCellsLookApart() {
    GridView grid;
    // The cells are empty so that the pixel at a cell's centre is its background and not part of a
    // letter.
    grid.setCells({{"", "", ""}, {"", "", ""}, {"", "", ""}});
    grid.setColumnWidthTwips(GridView::kAll, 1000);
    grid.setRowHeightTwips(GridView::kAll, 240);
    grid.setSizeTwips(3200, 800);
    const QImage image = grid.grab().toImage();
    auto colourAt = [&](int row, int column) {
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        // visualRect counts from the viewport's corner but the image includes the frame, so the
        // point is mapped to the grid first.
        return image.pixelColor(grid.viewport()->mapTo(&grid, cell.center()));
    };
    const QColor value = colourAt(1, 1);
    QVERIFY(colourAt(0, 0) != value);
    QVERIFY(colourAt(0, 2) != value);
    QVERIFY(colourAt(2, 0) != value);
    QCOMPARE(colourAt(2, 2), value);
    QCOMPARE(colourAt(0, 1), colourAt(1, 0));
}

void GridViewTest::headerRowStaysInViewWhenAsked() {
    GridText cells = emptyGrid(60, 3);
    cells[0] = {"Code", "A", "B"};
    // The row numbers in column 0 make the rows differ, so the pixel comparison below can tell the
    // header row from the one scrolled beneath it.
    for (std::size_t r = 1; r < cells.size(); ++r) cells[r][0] = std::to_string(r);
    GridView grid;
    grid.setCells(cells);
    grid.setColumnWidthTwips(GridView::kAll, 1000);
    grid.setRowHeightTwips(GridView::kAll, 240);
    // At 96 dpi this is 160 pixels high, while 60 rows of 16 pixels need 960, so the grid has to
    // scroll.
    grid.setSizeTwips(3600, 2400);
    grid.keepHeaderRowInView();
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QVERIFY(grid.rowAt(0) > 1);  // row 0 itself has scrolled away

    // What shows at the top of the cells is row 0, as drawn for the first rows.
    const QImage scrolled = grid.grab().toImage();
    grid.verticalScrollBar()->setValue(0);
    const QImage top = grid.grab().toImage();
    // Measured while scrolled to the top, when row 0 is at its real place; scrolled down, its
    // rectangle would lie above the visible part.
    const QPoint head = grid.viewport()->mapTo(&grid, grid.visualRect(grid.model()->index(0, 1)).center());
    // Compares one line of pixels through the middle of the header, across the full width of the
    // cells.
    for (int x = grid.viewport()->x(); x < grid.viewport()->x() + grid.viewport()->width(); ++x) {
        QCOMPARE(scrolled.pixelColor(x, head.y()), top.pixelColor(x, head.y()));
    }
    // A click there reaches the row beneath.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    const int beneath = grid.rowAt(2);
    // The point is 2 pixels below the top of the cells, inside the drawn header. head is in grid
    // coordinates, so the viewport's offset is taken off again for a click sent to the viewport.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(head.x() - grid.viewport()->x(), 2));
    QCOMPARE(grid.currentRow(), beneath);
}

void GridViewTest::doubleClickAndEnterActivateACell() {
    GridView grid;
    grid.setCells(emptyGrid(3, 3));
    grid.setSizeTwips(3600, 1200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The signal carries the row and then the column, which the spy keeps as a list of two values
    // for each emission.
    QSignalSpy activated(&grid, &GridView::cellChosen);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
                       grid.visualRect(grid.model()->index(2, 1)).center());
    // One double click must give exactly one signal, although it consists of several mouse events.
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated[0], (QList<QVariant>{2, 1}));
    grid.setFocus();
    // Enter acts on the current cell, so it is moved away from (2, 1), where the double click left
    // it, to show that the signal follows it.
    grid.setCurrentCell(1, 2);
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(activated.size(), 2);
    QCOMPARE(activated[1], (QList<QVariant>{1, 2}));
    // A right double click is no activation.
    QTest::mouseDClick(grid.viewport(), Qt::RightButton, {},
                       grid.visualRect(grid.model()->index(1, 1)).center());
    QCOMPARE(activated.size(), 2);
}

QTEST_MAIN(GridViewTest)
#include "tst_grid_view.moc"
