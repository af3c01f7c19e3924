#include "callsigns/unique_callsign_command.h"

#include <QString>

#include "ui/application.h"
#include "ui/dialogs.h"
#include "callsigns/unique_callsigns.h"

namespace tallyrig {

void showUniqueCallsigns(QWidget* parent, const LogStore& store, const Progress& progress) {
    const UniqueCallsigns counted = countUniqueCallsigns(store, progress);
    // Records left out are said under the count, never dropped in silence.
    QString detail;
    if (counted.unreadableCount > 0) {
        detail = QStringLiteral("%1 records were left out: their callsign length cannot be read.")
                     .arg(counted.unreadableCount);
    }
    showMessage(parent, logText(uniqueCallsignText(counted.uniqueCount)), detail);
    if (progress) progress(0, store.allQsoCount());
}

}  // namespace tallyrig
