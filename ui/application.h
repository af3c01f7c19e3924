#pragma once

#include <string_view>

class QFont;
class QString;
class QWidget;

namespace tallyrig {

/// The program's name: every caption and message box title starts from it.
inline constexpr const char* kApplicationName = "Tallyrig";

/// The windows' font: Arial where the system has it, else the metric-compatible
/// Liberation Sans, so that texts fill their cells the same way on either.
QFont appFont(double pointSize = 9.0);

/// Places a window in the middle of its screen, as every window is when first shown.
void centreOnScreen(QWidget* window);

/// Escape closes window, as it closes a dialog. Every summary window gets it when it is
/// opened; calling it again changes nothing.
void closeOnEscape(QWidget* window);

/// A text from the log (operator, year, file name) for display. Logs are single-byte
/// text: bytes that are not valid UTF-8 are shown as Latin-1.
QString logText(std::string_view bytes);

/// A text of the program's own (a title, a head, a count) for display: single bytes.
QString latin1(std::string_view text);

}  // namespace tallyrig
