/*
 * Converts at the primary screen's vertical logical dpi, which callers here use for widths too.
 */
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace tallyrig {

int twipsToPixels(int twips) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return twipsToPixels(twips, screen != nullptr ? screen->logicalDotsPerInchY() : 96.0);
}

}  // namespace tallyrig
