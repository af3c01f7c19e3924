#include "unknown/unknown_qso_window.h"

#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include "store/settings.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/twips.h"
#include "unknown/unknown_qso_file.h"

namespace tallyrig {

namespace {

constexpr int kWindowWidth = 5325;  // twips, as every size below
constexpr int kWindowHeight = 3750;
constexpr int kBoxLeft = 120;
constexpr int kBoxWidth = 5055;

QByteArray encodedLike(const QString& text, bool asLatin1) {
    // A character typed in that Latin-1 cannot hold would be lost: such a text goes
    // out as UTF-8.
    if (asLatin1) {
        bool fits = true;
        for (const QChar c : text) fits = fits && c.unicode() <= 0xFF;
        if (fits) return text.toLatin1();
    }
    return text.toUtf8();
}

}  // namespace

UnknownQsoWindow::UnknownQsoWindow(const LogStore& store, std::string appFolder, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_store(store),
      m_appFolder(std::move(appFolder)) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("Unknown QSOs"));
    layOut();
    mnuReflesh();
    centreOnScreen(this);
}

void UnknownQsoWindow::layOut() {
    setFont(appFont());
    QAction* save = menuBar()->addAction(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("mnuSave"));
    connect(save, &QAction::triggered, this, &UnknownQsoWindow::mnuSave);
    QAction* refresh = menuBar()->addAction(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("mnuReflesh"));
    connect(refresh, &QAction::triggered, this, &UnknownQsoWindow::mnuReflesh);

    setFixedSize(twipsToPixels(kWindowWidth), twipsToPixels(kWindowHeight));
    auto* client = new QWidget(this);
    setCentralWidget(client);
    m_unknownQsoBox = new QPlainTextEdit(client);
    m_unknownQsoBox->setObjectName(QStringLiteral("RichTextBox1"));
    // A record line stays one line, however long.
    m_unknownQsoBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_unknownQsoBox->setFixedWidth(twipsToPixels(kBoxWidth));
    // The box takes the height below the menu bar, up to its own.
    m_unknownQsoBox->setMaximumHeight(twipsToPixels(3615));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(twipsToPixels(kBoxLeft), 0, 0, 0);
    layout->addWidget(m_unknownQsoBox, 0, Qt::AlignLeft);
}

void UnknownQsoWindow::mnuReflesh() {
    const std::string bytes = m_store.unknownQsoText();
    const QString text = logText(bytes);
    m_shownAsLatin1 = text.toUtf8() != QByteArrayView(bytes.data(), qsizetype(bytes.size()));
    m_unknownQsoBox->clear();
    // CR LF and LF alike end a line in the box.
    m_unknownQsoBox->setPlainText(text);
    m_unknownQsoBox->document()->setModified(false);
}

std::string UnknownQsoWindow::boxBytes() const {
    // Unedited, the box holds the store's text: its very bytes are written.
    if (!m_unknownQsoBox->document()->isModified()) return m_store.unknownQsoText();
    // Raw, so that a no-break space stays one; blocks end with a paragraph separator.
    QString text = m_unknownQsoBox->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    const QByteArray bytes = encodedLike(text, m_shownAsLatin1);
    return crLfLineEnds(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void UnknownQsoWindow::mnuSave() {
    const Status written = saveUnknownQsos(m_appFolder, boxBytes());
    if (written.code() == StatusCode::ReadOnly) {
        showMessage(this, QStringLiteral("Unknown QSO data not saved: the file is read-only."),
                    logText(written.message()));
        return;
    }
    if (!written.ok()) {
        showMessage(this, QStringLiteral("Unknown QSO data could not be saved."),
                    logText(written.message()));
        return;
    }
    showMessage(this, logText(unknownQsoSavedMessage(m_appFolder, executableFolder())));
}

}  // namespace tallyrig
