/*
 * Shows messages and the file dialog, or hands each request to a hook set in its place. The hooks
 * and the last text are function statics, shared by the whole program without a lock.
 */
#include "main_window/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "main_window/application.h"

namespace tallyrig {

namespace {

MessageHook& messageHook() {
    static MessageHook hook;
    return hook;
}

OpenFileHook& openFileHook() {
    static OpenFileHook hook;
    return hook;
}

QString& lastText() {
    static QString text;
    return text;
}

}  // namespace

void showMessage(QWidget* parent, const QString& text, const QString& detail) {
    // Stored first, because exec() returns only once the box is closed: lastMessage() already
    // gives this text while the box or hook runs.
    lastText() = text;
    if (messageHook()) {
        messageHook()(text, detail);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kApplicationName), text,
                    QMessageBox::Ok, parent);
    box.setInformativeText(detail);
    box.exec();
}

void setMessageHook(MessageHook hook) {
    messageHook() = std::move(hook);
}

QString lastMessage() {
    return lastText();
}

QString chooseOpenFile(QWidget* parent) {
    if (openFileHook()) return openFileHook()(parent);
    // No title, folder or filter of our own: a log may have any name.
    return QFileDialog::getOpenFileName(parent);
}

void setOpenFileHook(OpenFileHook hook) {
    openFileHook() = std::move(hook);
}

}  // namespace tallyrig
