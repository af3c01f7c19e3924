#pragma once

#include "callsigns/unique_callsigns.h"

class QWidget;

namespace tallyrig {

/// "Total unique callsign (All operator)": tells the count in a message box, with the
/// records left out under it.
void showUniqueCallsigns(QWidget* parent, const UniqueCallsigns& counted);

}  // namespace tallyrig
