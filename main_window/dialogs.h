#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tallyrig {

/// Every message of the program: a box with an OK button, titled with the program's
/// name. detail, when given, is shown under the text (the reason behind a failure).
void showMessage(QWidget* parent, const QString& text, const QString& detail = {});

/// Takes the place of the box, so that tests are never blocked; an empty hook brings
/// the box back.
using MessageHook = std::function<void(const QString& text, const QString& detail)>;
void setMessageHook(MessageHook hook);

/// The text of the last message shown, or handed to the hook.
QString lastMessage();

/// The file-open dialog: the full path of the chosen file, or empty when cancelled.
QString chooseOpenFile(QWidget* parent);

/// Takes the place of the dialog; an empty hook brings the dialog back.
using OpenFileHook = std::function<QString(QWidget* parent)>;
void setOpenFileHook(OpenFileHook hook);

}  // namespace tallyrig
