#pragma once

#include <QMainWindow>
#include <string>

#include "store/log_store.h"

class QPlainTextEdit;

namespace tallyrig {

/// Form14: the record lines without a usable DXCC entity, one per line, with a menu to
/// save them as UnknowQSO.txt in the application folder and one to show them afresh.
class UnknownQsoWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Shows store.unknownQsoText() at once; Save writes into appFolder.
    UnknownQsoWindow(const LogStore& store, std::string appFolder, QWidget* parent = nullptr);

    /// The "Refresh" menu: the box holds store.unknownQsoText() again.
    void mnuReflesh();
    /// The "Save" menu: the box's text to the file, then a message saying how it went.
    void mnuSave();

private:
    void layOut();
    std::string boxBytes() const;

    const LogStore& m_store;
    std::string m_appFolder;
    bool m_shownAsLatin1 = false;  // how the store's bytes were decoded for the box

    QPlainTextEdit* m_unknownQsoBox = nullptr;  // RichTextBox1
};

}  // namespace tallyrig
