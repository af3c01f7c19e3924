#pragma once

#include <QTableWidget>
#include <functional>
#include <vector>

#include "store/grid_text.h"

class QAction;

namespace tallyrig {

/// The table every window shows: text cells, with row 0 and column 0 drawn as headers.
/// The program only writes to it; sizes and places are given in twips. The user may
/// select cells and copy them (context menu or Ctrl+C) or save the grid as CSV.
class GridView : public QTableWidget {
    Q_OBJECT

public:
    /// Stands for every column (or every row) in the calls below.
    static constexpr int kAll = -1;

    explicit GridView(QWidget* parent = nullptr);

    /// The cell shows exactly text until the next write to it. A cell past the edge
    /// grows the grid.
    void setCellText(int row, int column, const QString& text);
    QString cellText(int row, int column) const;
    /// Takes the size of cells and writes every one of them.
    void setCells(const GridText& cells);

    /// A later call wins for the columns it names; columns added later take the kAll width.
    void setColumnWidthTwips(int column, int twips);
    /// Only kAll is needed so far; rows added later take it.
    void setRowHeightTwips(int row, int twips);
    /// Per column or kAll, for cells written before and after.
    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const;

    /// The grid's outer size and place in its window.
    void setSizeTwips(int width, int height);
    void moveTwips(int left, int top);
    void setTopTwips(int top);
    /// Grows the outer size, where it falls short, until every cell shows whole inside the
    /// frame: a grid whose cells fill its stated size exactly then needs no scroll bar.
    void growToShowEveryCell();

    /// Keeps row 0 in view above the other rows as they scroll, for grids longer than
    /// their window. Clicks on it go to the row beneath.
    void keepHeaderRowInView();

    /// Every cell's text as shown, in UTF-8.
    GridText shownCells() const;
    /// What Copy takes: the whole grid when nothing is selected, else the rows and columns
    /// the selection spans, with their header cells.
    GridText copiedCells() const;
    /// Puts copiedCells() on the clipboard as tab-separated text.
    void copy();
    /// Asks for a file and writes the whole grid to it as CSV; a failure is shown.
    void saveAsCsv();
    /// Writes the whole grid to path as CSV, replacing the file whole or not at all; a
    /// failure is shown with the file and the reason. True when written.
    bool writeCsv(const QString& path);

    /// Where "Show QSOs" is offered: the context menu always; a double click and Enter
    /// too, unless the grid's window gives them another meaning.
    enum class QsoListOffer { MenuAndActivation, MenuOnly };
    /// Offers "Show QSOs" on the cells for which lists(row, column) holds, the cells that
    /// count records, first in the context menu. Cells that show a share or a text offer
    /// nothing.
    void offerQsoLists(std::function<bool(int row, int column)> lists,
                       QsoListOffer offer = QsoListOffer::MenuAndActivation);
    bool listsQsos(int row, int column) const;

signals:
    /// A double click on a cell, or Enter on the current one. Named apart from
    /// QTableWidget::cellActivated, which keeps its own meaning.
    void cellChosen(int row, int column);
    /// "Show QSOs" on a cell that lists them.
    void qsosRequested(int row, int column);

protected:
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QTableWidgetItem* cell(int row, int column);
    void createActions();

    QTableView* m_headerRow = nullptr;  // row 0 drawn again over the top of the viewport
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::vector<Qt::Alignment> m_columnAlignment;  // empty entries follow m_alignment
    std::function<bool(int, int)> m_listsQsos;
    bool m_listOnActivation = true;
    QAction* m_showQsos = nullptr;
    QPoint m_menuCell{-1, -1};  // (column, row) the context menu was opened on
};

}  // namespace tallyrig
