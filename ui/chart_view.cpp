/*
 * Draws a table of counts as grouped bars, with lines over them on request, and saves the picture.
 * The setters for sizes, data and names change the stored table and then call rebuild, which drops
 * the chart's series and axes and makes them anew from that state. showTable runs the setters
 * under a hold flag, so that the chart is built once at the end; showBarsAndLines stores the line
 * table first and goes the same way. Saving draws into memory and writes the file only when the
 * drawing succeeded.
 */
#include "ui/chart_view.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QBuffer>
#include <QChart>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageWriter>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QScopeGuard>
#include <QValueAxis>
#include <algorithm>
#ifdef TALLYRIG_HAVE_SVG
#include <QSvgGenerator>
#endif

#include "ui/application.h"
#include "ui/dialogs.h"
#include "store/atomic_file.h"

namespace tallyrig {

namespace {

/// A round step (1, 2 or 5 times a power of ten) that splits 0..top into at most
/// five whole-number intervals.
std::int64_t tickStep(std::int64_t top) {
    std::int64_t power = 1;
    while (true) {
        for (std::int64_t f : {1, 2, 5}) {
            // For a top of 60, 10 is too small (five steps reach 50), so 20 is the first to fit. A
            // top of 0 gives 1.
            if (f * power * 5 >= top) return f * power;
        }
        power *= 10;
    }
}

}  // namespace

ChartView::ChartView(QWidget* parent) : QChartView(parent) {
    QChart* c = chart();
    c->setBackgroundRoundness(0);
    c->setMargins(QMargins(4, 4, 4, 4));
    c->legend()->setFont(appFont());
    c->legend()->setVisible(false);
    setRenderHint(QPainter::Antialiasing);
    createActions();
}

void ChartView::createActions() {
    auto* save = new QAction(QStringLiteral("Save image\u2026"), this);
    save->setObjectName(QStringLiteral("mnuSaveImage"));
    connect(save, &QAction::triggered, this, &ChartView::saveImage);
    addAction(save);
    // Under this policy Qt builds the context menu from the widget's actions, so adding an action
    // is enough to offer it.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Settled when the program is compiled. The filters offered and the error text of writeImage both
// follow it.
bool ChartView::canSaveSvg() {
#ifdef TALLYRIG_HAVE_SVG
    return true;
#else
    return false;
#endif
}

void ChartView::saveImage() {
    // PNG stands first, so the dialog starts with it and a name typed without an extension becomes
    // a .png.
    QStringList filters{QStringLiteral("PNG image (*.png)")};
    if (canSaveSvg()) filters << QStringLiteral("SVG image (*.svg)");
    const QString path = chooseSaveFile(this, QStringLiteral("Save image"), filters);
    if (path.isEmpty()) return;
    writeImage(path);
}

// Each branch either fills bytes or sets problem. The path is not touched while problem is set, so
// a failed drawing leaves an earlier file as it was.
bool ChartView::writeImage(const QString& path) {
    // Only what follows the last dot counts, in lower case: "a.b.PNG" gives "png", and a name
    // without a dot gives an empty suffix.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString problem;
    if (suffix == QLatin1String("svg")) {
#ifdef TALLYRIG_HAVE_SVG
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size());
        // The view box is the widget's own rectangle and the resolution its logical DPI, so that
        // text keeps its proportion to the bars.
        svg.setViewBox(rect());
        svg.setResolution(logicalDpiX());
        svg.setTitle(window()->windowTitle());
        QPainter painter(&svg);
        // The widget's own painting, as on the screen, but as lines and text.
        QWidget::render(&painter);
        // The generator writes the document out when painting ends, so this must come before bytes
        // is read.
        painter.end();
#else
        problem = QStringLiteral("this build of Tallyrig saves no SVG; use .png");
#endif
    } else {
        const QByteArray format = suffix.isEmpty() ? QByteArray("png") : suffix.toLatin1();
        // Asked before drawing, so that an unknown extension is reported by name rather than as a
        // failed image.
        if (!QImageWriter::supportedImageFormats().contains(format)) {
            problem = QStringLiteral("no image type .%1; use .png%2")
                          .arg(suffix, canSaveSvg() ? QStringLiteral(" or .svg") : QString());
        } else if (!grab().save(&buffer, format.constData())) {
            problem = QStringLiteral("the image could not be made");
        }
    }
    if (problem.isEmpty()) {
        const QByteArray file = QFile::encodeName(path);
        const Status written = writeFileAtomically(
            std::string(file.constData(), static_cast<std::size_t>(file.size())),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (written.ok()) return true;
        problem = logText(written.message());
    } else {
        problem = QStringLiteral("cannot write \"%1\": %2").arg(path, problem);
    }
    showMessage(this, QStringLiteral("The chart could not be saved."), problem);
    return false;
}

// No chart kind is stored, as rebuild draws bars in any case; the call only redraws.
void ChartView::setBarChart() {
    rebuild();
}

// Brings counts, row labels and legend to one size, which rebuild relies on when it indexes them
// together. Cells that remain keep their values and new ones are 0. New names are numbered from 1,
// so going from two columns to four adds C3 and C4. Negative sizes count as 0. It does not redraw;
// the callers do.
void ChartView::resizeTable(int rows, int columns) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    m_columns = columns;
    m_counts.resize(static_cast<std::size_t>(rows));
    for (auto& row : m_counts) row.resize(static_cast<std::size_t>(columns), 0);
    while (m_rowLabels.size() < rows)
        m_rowLabels << QStringLiteral("R%1").arg(m_rowLabels.size() + 1);
    m_rowLabels.resize(rows);
    while (m_legend.size() < columns) m_legend << QStringLiteral("C%1").arg(m_legend.size() + 1);
    m_legend.resize(columns);
}

void ChartView::setColumnCount(int columns) {
    resizeTable(rowCount(), columns);
    rebuild();
}

void ChartView::setRowCount(int rows) {
    resizeTable(rows, m_columns);
    rebuild();
}

void ChartView::setChartData(const std::vector<std::vector<std::int64_t>>& counts) {
    std::size_t columns = 0;
    // The widest row sets the column count and shorter rows are filled with zeros: {3, 4} and {5}
    // become {3, 4} and {5, 0}.
    for (const auto& row : counts) columns = std::max(columns, row.size());
    // resizeTable keeps the cells it finds, so without this a short row would show counts of the
    // table before.
    m_counts.clear();
    resizeTable(static_cast<int>(counts.size()), static_cast<int>(columns));
    for (std::size_t r = 0; r < counts.size(); ++r) {
        std::copy(counts[r].begin(), counts[r].end(), m_counts[r].begin());
    }
    rebuild();
}

void ChartView::setRowLabel(int row, const QString& label) {
    // Rows count from 1 here and from 0 in the list. A number out of range is ignored, so the
    // sizes must be set before the labels.
    if (row < 1 || row > rowCount()) return;
    m_rowLabels[row - 1] = label;
    rebuild();
}

void ChartView::setLegendText(int series, const QString& text) {
    if (series < 1 || series > m_columns) return;
    m_legend[series - 1] = text;
    rebuild();
}

void ChartView::setShowLegend(bool show) {
    // The legend belongs to the chart, not to its series, and survives rebuild, so nothing has to
    // be redrawn here.
    chart()->legend()->setVisible(show);
}

void ChartView::showTable(const ChartTable& table) {
    // Each step alone rebuilds the chart, a row label as much as the data: made once from
    // the steps' last state, a chart of 60 years takes a millisecond, not forty.
    m_holdRebuild = true;
    // Lowers the flag should a step throw; left up, it would stop every later rebuild.
    auto release = qScopeGuard([this] { m_holdRebuild = false; });
    setBarChart();
    setColumnCount(static_cast<int>(table.seriesNames.size()));
    setRowCount(static_cast<int>(table.rowLabels.size()));
    // Sets both sizes again from the data itself, so the names follow it; a name beyond the data's
    // size is ignored.
    setChartData(table.counts);
    for (std::size_t r = 0; r < table.rowLabels.size(); ++r) {
        setRowLabel(static_cast<int>(r) + 1, logText(table.rowLabels[r]));
    }
    for (std::size_t c = 0; c < table.seriesNames.size(); ++c) {
        setLegendText(static_cast<int>(c) + 1, logText(table.seriesNames[c]));
    }
    setShowLegend(true);
    release.dismiss();
    // Must be down before the call below, which returns at once while the flag is up.
    m_holdRebuild = false;
    rebuild();
}

void ChartView::showBarsAndLines(const ChartTable& bars, const ChartTable& lines,
                                 const QString& barsTitle, const QString& linesTitle) {
    // Stored before showTable, whose single rebuild reads them. They stay for later rebuilds too.
    m_lines = lines;
    m_barsTitle = barsTitle;
    m_linesTitle = linesTitle;
    showTable(bars);
}

namespace {

/// 1 where every row label fits side by side in `room` pixels; else 2, 5, 10...: every
/// how many rows a label can be shown.
qsizetype rowLabelStep(const QStringList& labels, int room) {
    const QFontMetrics metrics(appFont());
    int widest = 0;
    for (const QString& label : labels) widest = std::max(widest, metrics.horizontalAdvance(label));
    // Every label is reckoned as wide as the widest, plus one average character as a gap. 40
    // labels of 50 pixels with the gap need 2000: in a room of 600, a step of 2 makes up 1200 and
    // a step of 5 makes up 3000, so every fifth label is shown.
    const qsizetype need = (widest + metrics.averageCharWidth()) * labels.size();
    if (labels.empty() || room <= 0 || need <= room) return 1;
    qsizetype step = 1;
    for (qsizetype next : {2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        step = next;
        if (need <= room * step) break;
    }
    return step;
}

/// A count axis from 0 to a round number at or above top, on the given side.
QValueAxis* countAxis(std::int64_t top) {
    auto* counts = new QValueAxis;
    const std::int64_t step = tickStep(std::max<std::int64_t>(top, 1));
    // Rounds top up to whole steps, at least one. With a step of 20, a top of 60 ends the axis at
    // 60 and a top of 61 at 80; a top of 0 ends it at 1, so the range is never empty.
    const std::int64_t axisTop = std::max<std::int64_t>((top + step - 1) / step, 1) * step;
    counts->setRange(0, static_cast<qreal>(axisTop));
    // Dynamic ticks are laid from the anchor at each interval, so they fall on whole counts and
    // the labels need no decimals.
    counts->setTickType(QValueAxis::TicksDynamic);
    counts->setTickAnchor(0);
    counts->setTickInterval(static_cast<qreal>(step));
    counts->setLabelFormat(QStringLiteral("%.0f"));
    counts->setLabelsFont(appFont());
    return counts;
}

}  // namespace

// Reads the stored state only, so it can run after any change. The bars come first, then the row
// axis, then the count axes and lines.
void ChartView::rebuild() {
    if (m_holdRebuild) return;
    QChart* c = chart();
    c->removeAllSeries();
    // removeAxis hands the axis back to the caller, hence the delete; removeAllSeries deletes the
    // series itself. axes() returns a list of its own, so removing inside the loop does not
    // disturb it.
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }

    auto* series = new QBarSeries;
    std::int64_t top = 0;
    for (int col = 0; col < m_columns; ++col) {
        auto* set = new QBarSet(m_legend[col]);
        for (const auto& row : m_counts) {
            // qreal holds every count below 2^53 exactly: no 16-bit table to wrap.
            set->append(static_cast<qreal>(row[static_cast<std::size_t>(col)]));
            top = std::max(top, row[static_cast<std::size_t>(col)]);
        }
        series->append(set);
    }
    // An axis can be attached only when both it and the series are already in the chart, hence the
    // order of adding and attaching here and below.
    c->addSeries(series);

    auto* rows = new QBarCategoryAxis;
    rows->append(m_rowLabels);
    rows->setLabelsFont(appFont());
    c->addAxis(rows, Qt::AlignBottom);
    series->attachAxis(rows);
    // Labels too many to stand side by side (a timeline of decades) would each be cut to
    // "...": every few rows' label is shown in their place, on an axis of its own.
    QCategoryAxis* thinned = nullptr;
    if (const qsizetype step = rowLabelStep(m_rowLabels, width() - 100); step > 1) {
        // The category axis stays, without labels, because the bars are placed by it.
        rows->setLabelsVisible(false);
        thinned = new QCategoryAxis;
        // Group i is centred on x = i with half a unit to each side, so 40 rows run from -0.5 to
        // 39.5. The same range puts each label under its own bars.
        thinned->setRange(-0.5, static_cast<qreal>(m_rowLabels.size()) - 0.5);
        thinned->setStartValue(-0.5);
        thinned->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        for (qsizetype i = 0; i < m_rowLabels.size(); i += step) {
            thinned->append(m_rowLabels[i], static_cast<qreal>(i));
        }
        thinned->setLabelsFont(appFont());
        thinned->setGridLineVisible(false);
        c->addAxis(thinned, Qt::AlignBottom);
    }

    QValueAxis* counts = countAxis(top);
    // Without lines the counts stand on the left; with them the bars' axis moves to the right and
    // leaves the left to the totals.
    if (m_lines.seriesNames.empty()) {
        c->addAxis(counts, Qt::AlignLeft);
        series->attachAxis(counts);
        return;
    }
    counts->setTitleText(m_barsTitle);
    c->addAxis(counts, Qt::AlignRight);
    series->attachAxis(counts);
    std::int64_t lineTop = 0;
    for (const auto& row : m_lines.counts) {
        for (std::int64_t n : row) lineTop = std::max(lineTop, n);
    }
    QValueAxis* totals = countAxis(lineTop);
    totals->setTitleText(m_linesTitle);
    c->addAxis(totals, Qt::AlignLeft);
    const QList<QBarSet*> sets = series->barSets();
    // Line and bar set are paired by position. A line beyond the last bar set keeps the pen the
    // chart gives it.
    for (std::size_t col = 0; col < m_lines.seriesNames.size(); ++col) {
        auto* line = new QLineSeries;
        line->setName(logText(m_lines.seriesNames[col]));
        line->setPointsVisible(true);
        // A total in the deep shade of its steps' bars, which stand back behind it.
        if (col < static_cast<std::size_t>(sets.size())) {
            QBarSet* set = sets[static_cast<int>(col)];
            // The colour the chart gave the set when its series was added. It is read before the
            // set is made lighter, so that the line is darkened from the same base.
            const QColor colour = set->color();
            set->setColor(colour.lighter(135));
            set->setBorderColor(colour.lighter(135));
            QPen pen(colour.darker(140));
            pen.setWidth(3);
            line->setPen(pen);
        }
        for (std::size_t r = 0; r < m_lines.counts.size(); ++r) {
            // A row with fewer counts than there are names gives 0 for the rest.
            const auto& row = m_lines.counts[r];
            // x is the row's category: the lines run through the middle of each group of bars.
            line->append(static_cast<qreal>(r),
                         static_cast<qreal>(col < row.size() ? row[col] : 0));
        }
        c->addSeries(line);
        // Whichever row axis carries the labels; both cover the same x range, so point r stands
        // over group r.
        line->attachAxis(thinned != nullptr ? static_cast<QAbstractAxis*>(thinned) : rows);
        line->attachAxis(totals);
    }
}

}  // namespace tallyrig
