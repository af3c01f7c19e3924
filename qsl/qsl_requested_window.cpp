/*
 * Shows the requested-QSL sheet as a fixed-size window and opens the list of records behind its
 * counts. The constructor creates the labels and then fills them by object name from the sheet, so
 * those names tie the layout, the sheet's texts and the listed figures together. Typing in the
 * bureau box recomputes three labels from the texts on show. Once listQsosFrom has supplied the
 * store and walk state, a double click or the context menu on a listed count leads to showQsos,
 * which walks the log again.
 */
#include "qsl/qsl_requested_window.h"

#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <QAction>
#include <QEvent>
#include <array>

#include "qsl/qsl_cells.h"
#include "ui/application.h"
#include "ui/grid_qsos.h"
#include "ui/qso_list_window.h"
#include "ui/twips.h"

namespace tallyrig {

namespace {

constexpr int kLabelHeight = 255;  // twips, as every place below
constexpr int kValueWidth = 735;
const QColor kSheetColour(255, 255, 192);
const QColor kBoxColour(192, 255, 255);

/// The sheet's narrow face: Arial Narrow, else a narrow sans of the same shape, else the
/// windows' font drawn condensed, so that the captions keep to their widths.
QFont narrowFont(double pointSize) {
    // The search runs on the first call only and its answer, even an empty one, serves all later
    // calls. The font database needs the application object, so no call may come before that
    // exists.
    static const QString family = [] {
        for (const char* name : {"Arial Narrow", "Liberation Sans Narrow", "Nimbus Sans Narrow"}) {
            if (QFontDatabase::hasFamily(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        }
        return QString();
    }();
    // An empty family means none of the three narrow faces is installed.
    if (family.isEmpty()) {
        QFont font = appFont(pointSize);
        font.setStretch(QFont::Condensed);
        return font;
    }
    QFont font(family);
    font.setPointSizeF(pointSize);
    return font;
}

QRect twipsRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

}  // namespace

QslRequestedWindow::QslRequestedWindow(const QslRequestedSummary& summary, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form12"));
    // This title stands only until showSheet puts the sheet's caption in its place.
    setWindowTitle(QStringLiteral("Form12"));
    setFixedSize(twipsToPixels(4710), twipsToPixels(3750));
    setFont(narrowFont(9.0));
    QPalette p = palette();
    p.setColor(QPalette::Window, kSheetColour);
    setPalette(p);
    setAutoFillBackground(true);
    createControls();
    centreOnScreen(this);
    tally = summary.tally;
    // This must follow createControls, because showSheet looks the labels up by name and passes
    // over a name it does not find.
    showSheet(summary.sheet);
}

QLabel* QslRequestedWindow::captionLabel(const char* name, const char* text, int left, int top,
                                         int width) {
    // The window is the parent, so it deletes the label; showSheet also relies on this, as it
    // searches direct children only.
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(narrowFont(8.25));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(twipsRect(left, top, width, kLabelHeight));
    return l;
}

QLabel* QslRequestedWindow::valueLabel(const char* name, int left, int top) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(appFont(9.0));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setLineWidth(1);
    QPalette p = l->palette();
    // A label paints its background with the Window role and its text with WindowText. Giving
    // these the Base and Text colours makes the value look like an input field instead of taking
    // on the sheet's colour.
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    p.setColor(QPalette::WindowText, p.color(QPalette::Text));
    l->setPalette(p);
    l->setAutoFillBackground(true);
    l->setGeometry(twipsRect(left, top, kValueWidth, kLabelHeight));
    return l;
}

void QslRequestedWindow::createControls() {
    captionLabel("Label1", "Total QSO", 240, 240, 855);
    valueLabel("Label2", 1200, 240);
    captionLabel("Label3", "Requested QSL", 2160, 240, 1095);
    valueLabel("Label4", 3360, 240);
    valueLabel("Label5", 3360, 600);

    captionLabel("Label6", "SASE", 480, 1080, 615);
    valueLabel("Label7", 1200, 1080);
    captionLabel("Label9", "OQRS", 2400, 1080, 855);
    // This label is kept in a member because oqrsBuroChanged reads the count back from it.
    m_oqrsLabel = valueLabel("Label10", 3360, 1080);
    valueLabel("Label8", 1200, 1440);
    valueLabel("Label11", 3360, 1440);

    captionLabel("Label12", "OQRS_Direct", 120, 2040, 975);
    m_oqrsDirectLabel = valueLabel("Label13", 1200, 2040);
    captionLabel("Label15", "OQRS_Buro", 2280, 2040, 975);
    m_oqrsBuroBox = new QLineEdit(this);
    m_oqrsBuroBox->setObjectName(QStringLiteral("Text1"));
    m_oqrsBuroBox->setFont(appFont(9.0));
    m_oqrsBuroBox->setAlignment(Qt::AlignCenter);
    QPalette box = m_oqrsBuroBox->palette();
    box.setColor(QPalette::Base, kBoxColour);
    m_oqrsBuroBox->setPalette(box);
    m_oqrsBuroBox->setGeometry(twipsRect(3360, 2040, kValueWidth, 330));
    // The signal comes with each change of the text, whether typed or set by code. The box starts
    // empty, so the direct count and both shares stay blank until the first change.
    connect(m_oqrsBuroBox, &QLineEdit::textChanged, this, &QslRequestedWindow::oqrsBuroChanged);
    m_directShareLabel = valueLabel("Label14", 1200, 2400);
    m_buroShareLabel = valueLabel("Label16", 3360, 2400);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameStyle(QFrame::HLine | QFrame::Plain);
    line->setLineWidth(1);
    line->setGeometry(twipsToPixels(240), twipsToPixels(2760), twipsToPixels(4320 - 240) + 1, 1);

    captionLabel("Label17", "LOTW_Sent", 120, 2880, 975);
    valueLabel("Label18", 1200, 2880);
    captionLabel("Label19", "LOTW_Rcvd", 2160, 2880, 1095);
    valueLabel("Label20", 3360, 2880);
    valueLabel("Label21", 3360, 3240);
}

void QslRequestedWindow::showSheet(const QslRequestedSheet& sheet) {
    for (const auto& [name, caption] : sheet.labels()) {
        // The sheet's label names must match those given in createControls; a mismatch leaves the
        // label as it was, without a message.
        auto* l = findChild<QLabel*>(logText(name), Qt::FindDirectChildrenOnly);
        if (l != nullptr) l->setText(logText(caption));
    }
    setWindowTitle(logText(sheet.caption));
}

// Reads the OQRS count from the label, so showSheet must have filled it first. The tally and the
// other figures stay as they are.
void QslRequestedWindow::oqrsBuroChanged() {
    const OqrsSplit split =
        oqrsSplit(m_oqrsLabel->text().toStdString(), m_oqrsBuroBox->text().toStdString());
    m_oqrsDirectLabel->setText(logText(split.direct));
    m_directShareLabel->setText(logText(split.directShare));
    m_buroShareLabel->setText(logText(split.buroShare));
}

namespace {

/// The value labels that count records, with the figure's key and the caption beside it.
constexpr std::array<std::array<const char*, 3>, 5> kListedLabels = {{
    {"Label2", "totalQso", "Total QSO"},
    {"Label4", "requested", "Requested QSL"},
    {"Label7", "sase", "SASE"},
    {"Label18", "lotwSent", "LOTW_Sent"},
    {"Label20", "lotwRcvd", "LOTW_Rcvd"},
}};

}  // namespace

// Call this once, after construction: a further call would add a second "Show QSOs" action to each
// label. The window keeps a pointer to the store, which must outlive its use here, and before must
// be the state from which the shown count started.
void QslRequestedWindow::listQsosFrom(const LogStore& store, const Selection& selection,
                                      const WalkState& before) {
    m_store = &store;
    m_selection = selection;
    m_before = before;
    for (const auto& [name, key, caption] : kListedLabels) {
        // The names in kListedLabels are all created by createControls, so the lookup finds a
        // label; a name added to the table needs its label there too.
        auto* label = findChild<QLabel*>(QString::fromLatin1(name));
        auto* show = new QAction(QStringLiteral("Show QSOs"), label);
        show->setObjectName(QStringLiteral("mnuShowQsos"));
        // The label is captured so that one handler can serve all the listed figures; showQsos
        // tells them apart by object name.
        connect(show, &QAction::triggered, this, [this, label] { showQsos(label); });
        label->addAction(show);
        // With this policy Qt builds the context menu from the label's own actions, so adding the
        // action is enough.
        label->setContextMenuPolicy(Qt::ActionsContextMenu);
        // QLabel has no double-click signal, so the window watches the label's events itself.
        label->installEventFilter(this);
    }
}

// Takes double clicks on the watched labels and returns true, which keeps them from the label;
// other events go on to the base class.
bool QslRequestedWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            showQsos(label);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QslRequestedWindow::showQsos(QLabel* label) {
    // There is nothing to list from until listQsosFrom has run.
    if (m_store == nullptr) return;
    for (const auto& [name, key, caption] : kListedLabels) {
        // The object name picks the table row, and with it the figure's key and the title of the
        // list. A label outside the table, such as the OQRS difference, matches no row and opens
        // nothing.
        if (label->objectName() != QLatin1String(name)) continue;
        QsoList list;
        // For Label7 the key "sase" gives the QslRcvd tally, and the walk collects the records
        // with that flag. For Label2 the key "totalQso" has no tally, which leads to the other
        // branch.
        if (const auto tallies = qslRequestedTallies(key)) {
            list = collectQslQsos(*m_store, m_selection, m_before, tallies->collector());
        } else {
            list = allRecordsList(*m_store);  // the sheet's total is every record
        }
        // The two escaped bytes are a middle dot in UTF-8. The space after them also ends the hex
        // escape, which would otherwise take in a following hex digit.
        QsoListWindow::open(this, *m_store, std::move(list), listCountryFile(),
                            {std::string("QSL requested \xc2\xb7 ") + caption, ""});
        return;
    }
}

}  // namespace tallyrig
