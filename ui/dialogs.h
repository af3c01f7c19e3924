#pragma once

#include <QString>
#include <QStringList>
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

/// A box titled with the program's name that asks to pick one of buttons (captions, the
/// first being the default): the index of the one pressed, or -1 when the box was closed.
int askChoice(QWidget* parent, const QString& text, const QStringList& buttons,
              const QString& detail = {});

/// Takes the place of the box and answers for the user; an empty hook brings the box back.
using ChoiceHook =
    std::function<int(const QString& text, const QString& detail, const QStringList& buttons)>;
void setChoiceHook(ChoiceHook hook);

/// The file-open dialog: the full path of the chosen file, or empty when cancelled.
QString chooseOpenFile(QWidget* parent);

/// Takes the place of the dialog; an empty hook brings the dialog back.
using OpenFileHook = std::function<QString(QWidget* parent)>;
void setOpenFileHook(OpenFileHook hook);

/// The file-save dialog, offering filters such as "CSV file (*.csv)", the first one
/// chosen at the start: the full path to write, or empty when cancelled. A name typed
/// without an extension gets the one of the filter chosen.
QString chooseSaveFile(QWidget* parent, const QString& caption, const QStringList& filters);

/// Takes the place of the dialog; an empty hook brings the dialog back.
using SaveFileHook =
    std::function<QString(QWidget* parent, const QString& caption, const QStringList& filters)>;
void setSaveFileHook(SaveFileHook hook);

}  // namespace tallyrig
