/*
 * Helpers the windows share: one font, placement, closing by Escape, and the turning of
 * single-byte texts into QString, where logText tries UTF-8 first and latin1 does not.
 */
#include "ui/application.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QString>
#include <QStringDecoder>
#include <QWidget>

namespace tallyrig {

QFont appFont(double pointSize) {
    // Looked up once, at the first call, which must come after the QGuiApplication exists, since
    // the font database needs it.
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Arial"))
                                      ? QStringLiteral("Arial")
                                      : QStringLiteral("Liberation Sans");
    QFont font(family);
    font.setPointSizeF(pointSize);
    return font;
}

void centreOnScreen(QWidget* window) {
    const QScreen* screen =
        window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // The frame with its title bar is centred, in the area that task bars leave free.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void closeOnEscape(QWidget* window) {
    if (window == nullptr) return;
    static const QString name = QStringLiteral("closeOnEscape");
    // The named child marks a window already served. Two Escape shortcuts in one window would be
    // ambiguous, and Qt then does not emit activated.
    if (window->findChild<QShortcut*>(name, Qt::FindDirectChildrenOnly) != nullptr) return;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    shortcut->setObjectName(name);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}

QString logText(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text = utf8(view);
    // One bad sequence anywhere sends the whole text to Latin-1, where each byte is a character.
    // The decoder is stateless, so a sequence cut off at the end counts as bad too.
    if (utf8.hasError()) return QString::fromLatin1(view);
    return text;
}

QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tallyrig
