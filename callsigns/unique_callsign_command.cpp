#include "callsigns/unique_callsign_command.h"

#include <QString>

#include "ui/application.h"
#include "ui/dialogs.h"

namespace tallyrig {

void showUniqueCallsigns(QWidget* parent, const UniqueCallsigns& counted) {
    // Records left out are said under the count, never dropped in silence.
    QString detail;
    if (counted.unreadableCount > 0) {
        detail = QStringLiteral("%1 records were left out: their callsign length cannot be read.")
                     .arg(counted.unreadableCount);
    }
    showMessage(parent, logText(uniqueCallsignText(counted.uniqueCount)), detail);
}

}  // namespace tallyrig
