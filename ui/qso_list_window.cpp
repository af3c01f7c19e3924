/*
 * Builds a window that lists QSOs in a sortable table, with buttons to copy or save them. open()
 * either raises a matching window that is already up or constructs a new one. The constructor
 * makes the model first, then the table, then the actions that both the buttons and the context
 * menu trigger. The list lives in the model: the count line and the ADIF export read it directly,
 * while Copy and CSV take formatted rows from shownText() in the present sort order.
 */
#include "ui/qso_list_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "store/atomic_file.h"
#include "store/grid_export.h"
#include "store/qso_adif.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/qso_table_model.h"

namespace tallyrig {

namespace {

std::string fileName(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

// One takes the singular, other numbers the plural: 1 gives "1 QSO", 0 gives "0 QSOs".
QString countText(std::size_t n, const char* one, const char* many) {
    return QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(n == 1 ? one : many);
}

}  // namespace

QsoListWindow::QsoListWindow(const LogStore& store, QsoList list, const CountryFile* countryFile,
                             QsoListTitle title, QWidget* opener)
    : QWidget(opener, Qt::Window), m_store(store), m_title(std::move(title)) {
    setObjectName(QStringLiteral("QsoList"));
    // Above its opener, which may itself be kept above every other window.
    if (opener != nullptr && opener->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(logText(m_title.caption));
    setFont(appFont(9.0));

    // Made before the count label, since countLine() asks the model for its list; list itself is
    // moved away here.
    m_model = new QsoTableModel(store, std::move(list), countryFile, this);
    auto* caption = new QLabel(logText(m_title.caption), this);
    caption->setObjectName(QStringLiteral("QsoCaption"));
    QFont bold = appFont(10.0);
    bold.setBold(true);
    caption->setFont(bold);
    m_count = new QLabel(countLine(), this);
    m_count->setObjectName(QStringLiteral("QsoCount"));

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("QsoTable"));
    m_table->setModel(m_model);
    // The rows come sorted by date and time; no column is marked until the user sorts.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->horizontalHeader()->setSortIndicatorShown(false);
    // Turning sorting on makes the view sort at once by the indicator's column. With that at -1
    // the model's sort() returns early, so the date order stands.
    m_table->setSortingEnabled(true);
    m_table->horizontalHeader()->setSectionsClickable(true);
    // Connected after setSortIndicator() above, so that only a later change brings the arrow out.
    connect(m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this] { m_table->horizontalHeader()->setSortIndicatorShown(true); });
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Fixed heights: a view that measured each of 300000 rows would open slowly.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString head = m_model->headerData(c, Qt::Horizontal).toString();
        // Widths in pixels go by the head text, so a head renamed in QsoTableModel falls through
        // to 66, as "Time" and "CQ zone" do now.
        const int width = head == QLatin1String("DXCC") ? 170
                          : head == QLatin1String("Call") || head == QLatin1String("Operator") ||
                                  head == QLatin1String("Value")
                              ? 95
                          : head == QLatin1String("Mode") || head == QLatin1String("Date") ? 85
                          : head == QLatin1String("Band") || head == QLatin1String("Line") ? 50
                                                                                           : 66;
        m_table->setColumnWidth(c, width);
    }

    // Must come after m_table exists, which takes the actions, and before the loop below, which
    // finds them by object name.
    createActions();
    auto* buttons = new QHBoxLayout;
    for (const char* name : {"mnuCopy", "mnuSaveCsv", "mnuSaveAdif"}) {
        QAction* action = findChild<QAction*>(QString::fromLatin1(name));
        auto* button = new QPushButton(action->text(), this);
        button->setObjectName(
            QString::fromLatin1(name).replace(QStringLiteral("mnu"), QStringLiteral("cmd")));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(m_count);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    int widths = 2 * m_table->frameWidth() + 24;  // and the scroll bar
    for (int c = 0; c < m_model->columnCount(); ++c) widths += m_table->columnWidth(c);
    // The starting width stops at 1500 pixels; columns beyond that are reached by scrolling.
    resize(std::min(widths + layout->contentsMargins().left() + layout->contentsMargins().right(),
                    1500),
           440);
    closeOnEscape(this);
}

// The caption alone tells one cell from another among an opener's lists, so differing cells need
// differing captions. When a window is found, the list passed in is dropped and the window keeps
// the rows it was opened with.
QsoListWindow* QsoListWindow::open(QWidget* opener, const LogStore& store, QsoList list,
                                   const CountryFile* countryFile, QsoListTitle title) {
    if (opener != nullptr) {
        for (auto* open : opener->findChildren<QsoListWindow*>(Qt::FindDirectChildrenOnly)) {
            // A closed window can linger as a child until its deferred deletion runs; the
            // visibility test passes over it.
            if (open->title().caption == title.caption && open->isVisible()) {
                open->raise();
                open->activateWindow();
                return open;
            }
        }
    }
    auto* w = new QsoListWindow(store, std::move(list), countryFile, std::move(title), opener);
    // Set here rather than in the constructor, so a window constructed directly is not deleted by
    // closing unless its maker asks for that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setAttribute(Qt::WA_QuitOnClose, false);
    centreOnScreen(w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

QString QsoListWindow::countLine() const {
    const QsoList& list = m_model->list();
    // rows() counts the QSOs and count() the distinct values: 12 rows with 3 values and the noun
    // "zones" give "12 QSOs of 3 zones".
    QString line = countText(list.rows(), "QSO", "QSOs");
    if (list.kind == QsoListKind::Distinct) {
        std::string noun = m_title.distinctNoun;
        // "1 entity", "1 county", "1 zone": the nouns are the program's own plurals.
        if (list.count() == 1 && noun.ends_with("ies")) {
            // "entities" loses its last three letters and gains a y. This ending is tested before
            // the plain s, which would leave "entitie".
            noun.replace(noun.size() - 3, 3, "y");
        } else if (list.count() == 1 && noun.ends_with('s')) {
            noun.pop_back();
        }
        line += QStringLiteral(" of ") + QString::number(list.count()) + QLatin1Char(' ') +
                logText(noun);
    }
    return line;
}

void QsoListWindow::createActions() {
    auto* copyAction = new QAction(QStringLiteral("Copy"), this);
    copyAction->setObjectName(QStringLiteral("mnuCopy"));
    copyAction->setShortcut(QKeySequence::Copy);
    // The action is added to the table below, so the shortcut copies while the focus is in the
    // table or a child of it.
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copyAction, &QAction::triggered, this, &QsoListWindow::copy);

    auto* csvAction = new QAction(QStringLiteral("Save as CSV\u2026"), this);
    csvAction->setObjectName(QStringLiteral("mnuSaveCsv"));
    connect(csvAction, &QAction::triggered, this, &QsoListWindow::saveAsCsv);

    auto* adifAction = new QAction(QStringLiteral("Save as ADIF\u2026"), this);
    adifAction->setObjectName(QStringLiteral("mnuSaveAdif"));
    connect(adifAction, &QAction::triggered, this, &QsoListWindow::saveAsAdif);

    for (QAction* a : {copyAction, csvAction, adifAction}) m_table->addAction(a);
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void QsoListWindow::copy() {
    std::set<int> rows;
    // Selecting a row yields an index per column; the set folds them into one entry per row and
    // puts the rows in view order, whatever order they were selected in.
    for (const QModelIndex& i : m_table->selectionModel()->selectedIndexes()) rows.insert(i.row());
    // With nothing selected the list of rows is empty, which shownText() takes to mean the whole
    // table.
    const std::string text = tsvText(m_model->shownText({rows.begin(), rows.end()}));
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void QsoListWindow::saveAsCsv() {
    const QString path =
        chooseSaveFile(this, QStringLiteral("Save as CSV"),
                       {QStringLiteral("CSV file (*.csv)"), QStringLiteral("All files (*)")});
    if (!path.isEmpty()) writeCsv(path);
}

void QsoListWindow::saveAsAdif() {
    const QString path =
        chooseSaveFile(this, QStringLiteral("Save as ADIF"),
                       {QStringLiteral("ADIF file (*.adi)"), QStringLiteral("All files (*)")});
    if (!path.isEmpty()) writeAdif(path);
}

bool QsoListWindow::writeCsv(const QString& path) {
    // No rows are passed, so the selection plays no part here, unlike in copy().
    const Status written = writeFileAtomically(fileName(path), csvText(m_model->shownText()));
    if (written.ok()) return true;
    showMessage(this, QStringLiteral("The list could not be saved."), logText(written.message()));
    return false;
}

bool QsoListWindow::writeAdif(const QString& path) {
    // Works from the list rather than from shownText(), so sorting the table changes neither the
    // order nor the content handed over.
    const Status written =
        saveQsoListAdif(fileName(path), m_store, m_model->list(), m_title.caption);
    if (written.ok()) return true;
    showMessage(this, QStringLiteral("The list could not be saved."), logText(written.message()));
    return false;
}

}  // namespace tallyrig
