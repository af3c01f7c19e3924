#pragma once

#include "store/log_store.h"
#include "store/progress.h"

class QWidget;

namespace tallyrig {

/// "Total unique callsign (All operator)": counts the distinct callsigns of every
/// operator while progress shows the walk, tells the count in a message box, and sets
/// progress back to 0 once the box is closed.
void showUniqueCallsigns(QWidget* parent, const LogStore& store, const Progress& progress);

}  // namespace tallyrig
