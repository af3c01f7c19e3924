#pragma once

class QWidget;

namespace tallyrig {

/// Shows w, a window, in place of opener, a summary window: opener hides now and shows
/// again as w closes. w becomes a child of opener, so it goes with it; it deletes itself
/// when closed. (The main window's own summaries go through MainWindow::openSummary.)
void openInPlaceOf(QWidget* opener, QWidget* w);

}  // namespace tallyrig
