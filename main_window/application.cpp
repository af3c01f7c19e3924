/*
 * Supplies the font, the window placing and the text decoding that windows share.
 */
#include "main_window/application.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QStringDecoder>
#include <QWidget>

namespace tallyrig {

QFont appFont(double pointSize) {
    // Looked up at the first call only, which must come after the QGuiApplication is made.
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
    // The frame includes the title bar, and move() places the frame's corner too.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QString logText(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text = utf8(view);
    // One bad sequence turns the whole text to Latin-1: a lone byte 0xE9 reads as "é".
    if (utf8.hasError()) return QString::fromLatin1(view);
    return text;
}

}  // namespace tallyrig
