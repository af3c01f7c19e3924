/*
 * A read-only table without Qt's own headers, whose row 0 and column 0 are painted as headers
 * instead. Items are made on demand by cell(), which gives each the alignment its column has at
 * that moment; later alignment changes go through the items that exist. Sizes come in twips and
 * are turned into pixels before they reach Qt. A caller sets texts and sizes first and calls
 * growToShowEveryCell last, as that adds up the widths and heights of the moment.
 */
#include "main_window/grid_view.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <algorithm>

#include "main_window/application.h"
#include "main_window/twips.h"

namespace tallyrig {

namespace {

/// Draws row 0 and column 0 as header cells by their place, so that they look alike
/// whether or not a text was ever written to them.
class HeaderCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call comes first because it fills option from the item's own data and would undo
    // the header colours set after it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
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
        // The style's minimum could be wider than a column asked for; 1 lets narrow sizes through.
        // Fixed stops the user's dragging, while setColumnWidth and setRowHeight still work.
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    // The view does not own its delegate; the parent given here deletes it.
    setItemDelegate(new HeaderCellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    // A one-pixel frame: cells sized to fill the outer size then need no scroll bar.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

// The place must lie inside the grid, where setItem takes ownership of the new item; setCellText
// and setCells size the grid beforehand.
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

// The grid takes exactly the shape of cells, dropping what lies beyond it. Short rows are filled
// with empty texts: rows of 3 and 2 cells give 3 columns, and the second row's last cell is
// cleared.
void GridView::setCells(const GridText& cells) {
    std::size_t columns = 0;
    for (const auto& row : cells) columns = std::max(columns, row.size());
    setRowCount(static_cast<int>(cells.size()));
    setColumnCount(static_cast<int>(columns));
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string& text = c < cells[r].size() ? cells[r][c] : std::string();
            cell(static_cast<int>(r), static_cast<int>(c))->setText(logText(text));
        }
    }
}

void GridView::setColumnWidthTwips(int column, int twips) {
    const int px = twipsToPixels(twips);
    if (column == kAll) {
        // The default serves columns added later; the loop reaches those that already have a width
        // of their own.
        horizontalHeader()->setDefaultSectionSize(px);
        for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, px);
    } else {
        setColumnWidth(column, px);
    }
}

void GridView::setRowHeightTwips(int row, int twips) {
    const int px = twipsToPixels(twips);
    if (row == kAll) {
        verticalHeader()->setDefaultSectionSize(px);
        for (int r = 0; r < rowCount(); ++r) setRowHeight(r, px);
    } else {
        setRowHeight(row, px);
    }
}

// kAll forgets the single columns' alignments, so it must be called before them, not after.
void GridView::setColumnAlignment(int column, Qt::Alignment alignment) {
    if (column == kAll) {
        m_alignment = alignment;
        m_columnAlignment.clear();
    } else if (column >= 0) {
        // Gaps are filled with the zero alignment, which columnAlignment takes as not set: column
        // 2 first makes three entries, and 0 and 1 still follow m_alignment.
        if (m_columnAlignment.size() <= static_cast<std::size_t>(column)) {
            m_columnAlignment.resize(static_cast<std::size_t>(column) + 1);
        }
        m_columnAlignment[static_cast<std::size_t>(column)] = alignment;
    }
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (column != kAll && c != column) continue;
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

void GridView::setTopTwips(int top) {
    move(x(), twipsToPixels(top));
}

// Only grows, never shrinks. The frame counts on both sides: three columns of 50 pixels with a
// frame of 1 need a width of 152.
void GridView::growToShowEveryCell() {
    int cellsWidth = 0;
    for (int c = 0; c < columnCount(); ++c) cellsWidth += columnWidth(c);
    int cellsHeight = 0;
    for (int r = 0; r < rowCount(); ++r) cellsHeight += rowHeight(r);
    const int frame = 2 * frameWidth();
    resize(std::max(width(), cellsWidth + frame), std::max(height(), cellsHeight + frame));
}

}  // namespace tallyrig
