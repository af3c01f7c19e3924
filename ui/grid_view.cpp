/*
 * A read-only table of texts whose first row and column are drawn as heads, with copying, CSV
 * export and, on request, a list of QSOs behind a cell. A cell never written has no item and reads
 * as empty, so items are made only when a text is set. Copy and export both start from the texts
 * shown. Menu, double click and Enter all pass listsQsos before qsosRequested goes out, so
 * listeners hear only of cells the caller's test accepted.
 */
#include "ui/grid_view.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/twips.h"
#include "store/atomic_file.h"
#include "store/grid_export.h"

namespace tallyrig {

namespace {

/// Draws row 0 and column 0 as header cells by their place, so that they look alike
/// whether or not a text was ever written to them.
class HeaderCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // Must come first: it fills option from the item and would overwrite the head colours set
        // below.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() == 0 || index.column() == 0) {
            option->backgroundBrush = option->palette.color(QPalette::Button).darker(112);
            option->palette.setBrush(QPalette::Text, option->palette.brush(QPalette::ButtonText));
        }
    }
};

}  // namespace

GridView::GridView(QWidget* parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        // The hidden headers still hold the cell sizes. Without the low minimum, Qt would widen a
        // narrow column to the style's own least size.
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    // The view does not own its delegate; the parent given here deletes it.
    setItemDelegate(new HeaderCellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cells are selected for copying only; a click focuses the grid for Ctrl+C, Tab
    // passes it by and goes on to the window's selectors.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFocusPolicy(Qt::ClickFocus);
    setTabKeyNavigation(false);  // Tab leaves the grid rather than walking its cells
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    // A one-pixel frame: cells sized to fill the outer size then need no scroll bar.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    createActions();
}

void GridView::createActions() {
    auto* copyAction = new QAction(QStringLiteral("Copy"), this);
    copyAction->setObjectName(QStringLiteral("mnuCopy"));
    copyAction->setShortcut(QKeySequence::Copy);
    // Several grids share a window: the one with the focus copies.
    copyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(copyAction, &QAction::triggered, this, &GridView::copy);
    addAction(copyAction);

    auto* csvAction = new QAction(QStringLiteral("Save as CSV\u2026"), this);
    csvAction->setObjectName(QStringLiteral("mnuSaveCsv"));
    connect(csvAction, &QAction::triggered, this, &GridView::saveAsCsv);
    addAction(csvAction);

    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// A later call swaps the test and the mode only. The action is made once, so the menu does not get
// a second entry.
void GridView::offerQsoLists(std::function<bool(int row, int column)> lists, QsoListOffer offer) {
    m_listsQsos = std::move(lists);
    m_listOnActivation = offer == QsoListOffer::MenuAndActivation;
    if (m_showQsos != nullptr) return;
    m_showQsos = new QAction(QStringLiteral("Show QSOs"), this);
    m_showQsos->setObjectName(QStringLiteral("mnuShowQsos"));
    connect(m_showQsos, &QAction::triggered, this, [this] {
        // m_menuCell holds the column in x and the row in y. The cell is tested again here, as its
        // text may have changed since the menu opened.
        if (listsQsos(m_menuCell.y(), m_menuCell.x()))
            emit qsosRequested(m_menuCell.y(), m_menuCell.x());
    });
    auto* apart = new QAction(this);
    apart->setSeparator(true);
    // The separator goes before the first action and Show QSOs before the separator, so the menu
    // reads Show QSOs, a line, then Copy and Save as CSV.
    insertAction(actions().value(0), apart);
    insertAction(apart, m_showQsos);
}

// The bounds come before the caller's test, so that it is not asked about (-1, -1), the mark for
// no cell. Without a test no cell has a list.
bool GridView::listsQsos(int row, int column) const {
    return m_listsQsos && row >= 0 && column >= 0 && row < rowCount() &&
           column < columnCount() && m_listsQsos(row, column);
}

// Makes a missing item at its first use, with the alignment its column has by then. The table owns
// it from setItem on.
QTableWidgetItem* GridView::cell(int row, int column) {
    QTableWidgetItem* it = item(row, column);
    if (it == nullptr) {
        it = new QTableWidgetItem;
        it->setTextAlignment(columnAlignment(column));
        setItem(row, column, it);
    }
    return it;
}

void GridView::setCellText(int row, int column, const QString& text) {
    // Only the upper edge can grow: a negative place is ignored.
    if (row < 0 || column < 0) return;
    // A write past the edge grows the grid rather than losing the text.
    if (row >= rowCount()) setRowCount(row + 1);
    if (column >= columnCount()) setColumnCount(column + 1);
    cell(row, column)->setText(text);
}

QString GridView::cellText(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it != nullptr ? it->text() : QString();
}

void GridView::setCells(const GridText& cells) {
    std::size_t columns = 0;
    for (const auto& row : cells) columns = std::max(columns, row.size());
    setRowCount(static_cast<int>(cells.size()));
    setColumnCount(static_cast<int>(columns));
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            // A row shorter than the widest gets empty texts, which also wipes what an earlier
            // table left in those cells.
            const std::string& text = c < cells[r].size() ? cells[r][c] : std::string();
            cell(static_cast<int>(r), static_cast<int>(c))->setText(logText(text));
        }
    }
}

void GridView::setColumnWidthTwips(int column, int twips) {
    const int px = twipsToPixels(twips);
    if (column == kAll) {
        // The default size also serves columns added later, as when setCellText grows the grid.
        horizontalHeader()->setDefaultSectionSize(px);
        for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, px);
    } else {
        setColumnWidth(column, px);
    }
}

void GridView::setRowHeightTwips(int row, int twips) {
    const int px = twipsToPixels(twips);
    if (row == kAll) {
        // As for columns, rows added later take this height.
        verticalHeader()->setDefaultSectionSize(px);
        for (int r = 0; r < rowCount(); ++r) setRowHeight(r, px);
    } else {
        setRowHeight(row, px);
    }
}

// kAll sets the general alignment and drops the columns' own, so it has to be called before single
// columns are set, not after.
void GridView::setColumnAlignment(int column, Qt::Alignment alignment) {
    if (column == kAll) {
        m_alignment = alignment;
        m_columnAlignment.clear();
    } else if (column >= 0) {
        if (m_columnAlignment.size() <= static_cast<std::size_t>(column)) {
            // Columns passed over get an empty alignment, which columnAlignment reads as "none of
            // its own": setting column 3 first leaves 0 to 2 on the general one.
            m_columnAlignment.resize(static_cast<std::size_t>(column) + 1);
        }
        m_columnAlignment[static_cast<std::size_t>(column)] = alignment;
    }
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (column != kAll && c != column) continue;
            // An item carries its own alignment, so those that exist are changed here; cell gives
            // it to the ones made later.
            if (QTableWidgetItem* it = item(r, c)) it->setTextAlignment(columnAlignment(c));
        }
    }
}

Qt::Alignment GridView::columnAlignment(int column) const {
    if (column >= 0 && static_cast<std::size_t>(column) < m_columnAlignment.size() &&
        m_columnAlignment[static_cast<std::size_t>(column)] != Qt::Alignment()) {
        return m_columnAlignment[static_cast<std::size_t>(column)];
    }
    return m_alignment;
}

void GridView::setSizeTwips(int width, int height) {
    resize(twipsToPixels(width), twipsToPixels(height));
}

void GridView::moveTwips(int left, int top) {
    move(twipsToPixels(left), twipsToPixels(top));
}

// Keeps the left edge, for a grid that only moves up or down.
void GridView::setTopTwips(int top) {
    move(x(), twipsToPixels(top));
}

// Only ever grows. Three columns of 60 pixels and a frame of 1 on each side need 182: a grid 150
// wide becomes 182, one 200 wide stays as it is.
void GridView::growToShowEveryCell() {
    int cellsWidth = 0;
    for (int c = 0; c < columnCount(); ++c) cellsWidth += columnWidth(c);
    int cellsHeight = 0;
    for (int r = 0; r < rowCount(); ++r) cellsHeight += rowHeight(r);
    const int frame = 2 * frameWidth();
    resize(std::max(width(), cellsWidth + frame), std::max(height(), cellsHeight + frame));
}

// Lays a second view of the same model over the top of the viewport, so that row 0 stays in sight
// while the rows scroll beneath it. It takes neither focus nor mouse, so clicks reach the grid
// under it. A second call changes nothing.
void GridView::keepHeaderRowInView() {
    if (m_headerRow != nullptr) return;
    m_headerRow = new QTableView(this);
    m_headerRow->setModel(model());
    // Has to follow setModel, which gives the view a new selection model of its own.
    m_headerRow->setSelectionModel(selectionModel());  // a selected column shows its head
    m_headerRow->setItemDelegate(itemDelegate());
    m_headerRow->horizontalHeader()->hide();
    m_headerRow->verticalHeader()->hide();
    m_headerRow->setFrameStyle(QFrame::NoFrame);
    m_headerRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerRow->setWordWrap(false);
    m_headerRow->setTextElideMode(Qt::ElideNone);
    m_headerRow->setFocusPolicy(Qt::NoFocus);
    m_headerRow->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Widths and sideways scrolling are passed one way, from the grid to the head row, which has
    // no scroll bars or handles of its own to change them.
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_headerRow,
            [this](int column, int, int width) { m_headerRow->setColumnWidth(column, width); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged,
            m_headerRow->horizontalScrollBar(), &QScrollBar::setValue);
    // Puts the head row in its place at once rather than at the grid's next layout.
    updateGeometries();
    m_headerRow->show();
}

// Qt calls this when the table's layout changes, which keeps the head row in step with the
// viewport.
void GridView::updateGeometries() {
    // Comes first, as it settles the viewport and the scroll bars that are read below.
    QTableWidget::updateGeometries();
    if (m_headerRow == nullptr) return;
    for (int c = 0; c < columnCount(); ++c) m_headerRow->setColumnWidth(c, columnWidth(c));
    if (rowCount() > 0) m_headerRow->setRowHeight(0, rowHeight(0));
    const QRect area = viewport()->geometry();
    // The viewport's geometry is in the grid's coordinates, which are the head row's too, as the
    // grid is its parent. Without rows its height is 0 and nothing is drawn.
    m_headerRow->setGeometry(area.x(), area.y(), area.width(), rowCount() > 0 ? rowHeight(0) : 0);
    m_headerRow->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

// The whole grid as UTF-8, heads included, with an empty text where a cell has no item.
GridText GridView::shownCells() const {
    GridText cells =
        emptyGrid(static_cast<std::size_t>(rowCount()), static_cast<std::size_t>(columnCount()));
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                cellText(r, c).toStdString();
        }
    }
    return cells;
}

GridText GridView::copiedCells() const {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    // Nothing selected means the whole grid.
    if (ranges.isEmpty()) return shownCells();
    int top = ranges.first().topRow();
    int bottom = ranges.first().bottomRow();
    int left = ranges.first().leftColumn();
    int right = ranges.first().rightColumn();
    // Several ranges are copied as the one rectangle around them, so that the text keeps its rows
    // and columns. Rows 1 to 2 of column 1 with row 4 of column 3 give rows 1 to 4 of columns 1 to
    // 3, the cells between them included.
    for (const QTableWidgetSelectionRange& range : ranges) {
        top = std::min(top, range.topRow());
        bottom = std::max(bottom, range.bottomRow());
        left = std::min(left, range.leftColumn());
        right = std::max(right, range.rightColumn());
    }
    return gridPart(shownCells(),
                    {static_cast<std::size_t>(top), static_cast<std::size_t>(bottom),
                     static_cast<std::size_t>(left), static_cast<std::size_t>(right)});
}

void GridView::copy() {
    const std::string text = tsvText(copiedCells());
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void GridView::saveAsCsv() {
    const QString path =
        chooseSaveFile(this, QStringLiteral("Save as CSV"),
                       {QStringLiteral("CSV file (*.csv)"), QStringLiteral("All files (*)")});
    // Empty when the user cancelled: nothing is written and nothing is shown.
    if (path.isEmpty()) return;
    writeCsv(path);
}

// Writes the whole grid, whatever is selected, unlike copy. False means that the user has already
// been told why.
bool GridView::writeCsv(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const Status written =
        writeFileAtomically(std::string(file.constData(), static_cast<std::size_t>(file.size())),
                            csvText(shownCells()));
    if (written.ok()) return true;
    showMessage(this, QStringLiteral("The grid could not be saved."), logText(written.message()));
    return false;
}

void GridView::mousePressEvent(QMouseEvent* event) {
    // A right click opens the menu on the cells already selected, or on the whole grid;
    // left unhandled, so that the menu still follows it.
    if (event->button() == Qt::RightButton) {
        event->ignore();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableWidget::mouseDoubleClickEvent(event);
    // The event's position is relative to the viewport, as indexAt expects. Outside the cells the
    // index is invalid and no signal goes out.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !at.isValid()) return;
    // Goes out for any cell, heads included; a request for the list may follow it for the same
    // double click.
    emit cellChosen(at.row(), at.column());
    if (m_listOnActivation && listsQsos(at.row(), at.column()))
        emit qsosRequested(at.row(), at.column());
}

bool GridView::viewportEvent(QEvent* event) {
    // The menu's "Show QSOs" is for the cell under the mouse, or the current one when the
    // menu comes from the keyboard.
    if (event->type() == QEvent::ContextMenu && m_showQsos != nullptr) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        const QModelIndex at = menu->reason() == QContextMenuEvent::Mouse
                                   ? indexAt(menu->pos())
                                   : currentIndex();
        // Recorded before the base call below, which opens the menu: the action reads this cell
        // when it is picked.
        m_menuCell = at.isValid() ? QPoint(at.column(), at.row()) : QPoint(-1, -1);
        // Greyed out on a cell without a list, so that the menu keeps its shape everywhere.
        m_showQsos->setEnabled(listsQsos(m_menuCell.y(), m_menuCell.x()));
    }
    return QTableWidget::viewportEvent(event);
}

// Enter is taken in two cases only: on a cell with a list when activation opens lists, or when
// something is connected to cellChosen. Otherwise it falls through to the base class.
void GridView::keyPressEvent(QKeyEvent* event) {
    // Enter stays the window's where no one listens for it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_listOnActivation && listsQsos(currentRow(), currentColumn())) {
        // The same order as for a double click: cellChosen first, then the request for the list.
        if (isSignalConnected(QMetaMethod::fromSignal(&GridView::cellChosen)))
            emit cellChosen(currentRow(), currentColumn());
        emit qsosRequested(currentRow(), currentColumn());
        event->accept();
        return;
    }
    // Row and column are -1 while the grid has no current cell, and Enter then has nothing to
    // choose.
    if (enter && currentRow() >= 0 && currentColumn() >= 0 &&
        isSignalConnected(QMetaMethod::fromSignal(&GridView::cellChosen))) {
        emit cellChosen(currentRow(), currentColumn());
        event->accept();
        return;
    }
    // The view's own Copy would take the current cell alone.
    if (event->matches(QKeySequence::Copy)) {
        // The same way as the menu's Copy: the rectangle around the selection, or the whole grid.
        copy();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

}  // namespace tallyrig
