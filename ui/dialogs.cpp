/*
 * Shows the program's messages, questions and file dialogs, each of which a hook can replace. A
 * call looks at the hook of its own kind first and, when one is set, leaves the matter to it
 * without making a widget; otherwise it runs a modal Qt dialog and waits for the user. The hooks
 * and the last text are function-local statics, so a setting holds for the whole program.
 */
#include "ui/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include "ui/application.h"

namespace tallyrig {

namespace {

/// The one hook of its type; the four hook types differ, so each has its own.
template <typename Hook>
Hook& hookOf() {
    // One slot per hook type, empty until set. Two hooks of the same std::function type would
    // share a slot and overwrite each other.
    static Hook hook;
    return hook;
}

QString& lastText() {
    static QString text;
    return text;
}

/// "png" from "PNG image (*.png)"; empty for a filter without one.
QString filterSuffix(const QString& filter) {
    // The first "*.ext" counts. "All files (*)" has none, so under that filter a name stays as
    // typed.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

void showMessage(QWidget* parent, const QString& text, const QString& detail) {
    // Kept before hook or box runs, so the text can already be read while either is active.
    // askChoice does the same, so lastMessage covers questions too.
    lastText() = text;
    if (hookOf<MessageHook>()) {
        hookOf<MessageHook>()(text, detail);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kApplicationName), text,
                    QMessageBox::Ok, parent);
    box.setInformativeText(detail);
    box.exec();
}

void setMessageHook(MessageHook hook) {
    hookOf<MessageHook>() = std::move(hook);
}

QString lastMessage() {
    return lastText();
}

int askChoice(QWidget* parent, const QString& text, const QStringList& buttons,
              const QString& detail) {
    lastText() = text;
    if (hookOf<ChoiceHook>()) return hookOf<ChoiceHook>()(text, detail, buttons);
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kApplicationName), text,
                    QMessageBox::NoButton, parent);
    box.setInformativeText(detail);
    QList<QAbstractButton*> shown;
    for (const QString& caption : buttons) {
        shown << box.addButton(caption, shown.isEmpty() ? QMessageBox::AcceptRole
                                                        : QMessageBox::RejectRole);
    }
    if (!shown.isEmpty()) box.setDefaultButton(qobject_cast<QPushButton*>(shown.first()));
    box.exec();
    // shown keeps the order of the captions, so the position found is the caption's index; a
    // button not in it gives -1.
    return static_cast<int>(shown.indexOf(box.clickedButton()));
}

void setChoiceHook(ChoiceHook hook) {
    hookOf<ChoiceHook>() = std::move(hook);
}

QString chooseOpenFile(QWidget* parent) {
    if (hookOf<OpenFileHook>()) return hookOf<OpenFileHook>()(parent);
    // No title, folder or filter of our own: a log may have any name.
    return QFileDialog::getOpenFileName(parent);
}

void setOpenFileHook(OpenFileHook hook) {
    hookOf<OpenFileHook>() = std::move(hook);
}

QString chooseSaveFile(QWidget* parent, const QString& caption, const QStringList& filters) {
    // The hook gets the caption and filters the dialog would have shown, so a test can check them.
    if (hookOf<SaveFileHook>()) return hookOf<SaveFileHook>()(parent, caption, filters);
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // A name typed without an extension takes the filter's, also after the filter changes.
    dialog.setDefaultSuffix(filters.isEmpty() ? QString() : filterSuffix(filters.first()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& f) { dialog.setDefaultSuffix(filterSuffix(f)); });
    // Leaving the dialog without accepting gives an empty path, which callers take as "do
    // nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void setSaveFileHook(SaveFileHook hook) {
    hookOf<SaveFileHook>() = std::move(hook);
}

}  // namespace tallyrig
