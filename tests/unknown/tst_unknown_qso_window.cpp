/*
 * Runs the program through AppFixture to check the window that shows QSOs without a usable entity,
 * from its menu entry to the file it saves. openViewer() writes a log, starts the program on it
 * and opens the window; the tests then edit, refresh, save or close, and compare the text box, the
 * messages and the bytes on disk. It has to come first in each test, since it sets the form that
 * the other helpers use.
 */
#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "gui_test.h"
#include "ui/twips.h"
#include "unknown/unknown_qso_file.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

// Three records without a usable entity, one of them long and with Latin-1 bytes.
const QByteArray kLongRecord = "<CALL:4>QZ9Y<DXCC:1>0<COMMENT:3>\xe9t\xe9" +
                               QByteArray(400, 'x') + "<EOR>";
// kLongRecord has to stay above this: the globals are built at start-up in the order they stand.
// QA1A has DXCC 291 and so is the one QSO missing from kUnknown.
const QByteArray kLog = "hdr<EOH>\r\n"
                        "<CALL:4>QZ9Z<MODE:2>CW<EOR>\r\n"
                        "<CALL:4>QA1A<DXCC:3>291<EOR>\r\n" +
                        kLongRecord +
                        "\n"
                        "<CALL:4>QZ9X<BAND:3>20m<EOR>\r\n";
// Each record ends in CR LF here, even the long one, which has a bare LF in the log.
const QByteArray kUnknown = "<CALL:4>QZ9Z<MODE:2>CW<EOR>\r\n" + kLongRecord +
                            "\r\n<CALL:4>QZ9X<BAND:3>20m<EOR>\r\n";

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A file that can't be opened must not look like an empty one, which is a valid result of a
    // save.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace

class UnknownQsoWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void viewerShowsTheUnknownQsos();
    void layoutFollowsTheForm();
    void refreshRestoresTheStoreText();
    void saveWritesTheRecordsAndReplacesTheFile();
    void saveAfterAnEditWritesCrLfLines();
    void saveWithoutUnknownQsosWritesAnEmptyFile();
    void failedSaveIsReported();
    void readOnlyFileIsLeftAndReported();
    void closingBringsTheMainWindowBack();

private:
    // Returns null when the window or its box is not found, so each caller checks the result
    // before going on. m_form turns null by itself once the window is deleted.
    QPlainTextEdit* openViewer(const QByteArray& log = kLog) {
        m_app->chooseInSettings(m_app->writeLog("station.adi", log));
        m_app->start();
        m_app->find<QAction>("mnuShowUnknown")->trigger();
        m_form = qobject_cast<QMainWindow*>(topLevel("Form14"));
        return m_form != nullptr
                   ? m_form->findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox1"))
                   : nullptr;
    }
    // Needs a successful openViewer() before it: neither m_form nor the action is checked here.
    void trigger(const char* name) {
        m_form->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    QString savedPath() const { return m_app->dir.filePath(QStringLiteral("UnknowQSO.txt")); }
    /// The test's folder is not the program's: the message names where the file went.
    QString saved() const {
        return QStringLiteral("Unknown QSO data saved as UnknowQSO.txt in ") + m_app->folder();
    }

    std::unique_ptr<AppFixture> m_app;
    QPointer<QMainWindow> m_form;
};

void UnknownQsoWindowTest::viewerShowsTheUnknownQsos() {
    QPlainTextEdit* box = openViewer();
    QVERIFY(box != nullptr);
    QCOMPARE(m_app->window->store.unknownQsoText(), kUnknown.toStdString());
    QVERIFY(!m_app->window->isVisible());
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Unknown QSOs"));
    // One record per line, as the store keeps them; the Latin-1 bytes read as such.
    QString shown = QString::fromLatin1(kUnknown);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(box->toPlainText(), shown);
    QCOMPARE(box->document()->blockCount(), 4);  // three lines and the empty one after
    QCOMPARE(box->lineWrapMode(), QPlainTextEdit::NoWrap);
    // The second block is the long record of over 400 characters; a single layout line shows that
    // it is not wrapped.
    QCOMPARE(box->document()->firstBlock().next().layout()->lineCount(), 1);
    QVERIFY(m_app->messages.isEmpty());
}

void UnknownQsoWindowTest::layoutFollowsTheForm() {
    QPlainTextEdit* box = openViewer();
    QVERIFY(box != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QCOMPARE(m_form->size(), QSize(twipsToPixels(5325), twipsToPixels(3750)));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(!m_form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!m_form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(m_form->font().pointSizeF(), 9.0);
    QCOMPARE(box->x(), twipsToPixels(120));
    QCOMPARE(box->y(), 0);
    QCOMPARE(box->width(), twipsToPixels(5055));
    // Down to the window's edge, and no further.
    QCOMPARE(box->geometry().bottom(), m_form->centralWidget()->rect().bottom());

    // Two items right in the menu bar, in this order.
    QStringList names;
    QStringList captions;
    for (QAction* a : m_form->menuBar()->actions()) {
        QVERIFY(a->menu() == nullptr);
        names << a->objectName();
        captions << a->text();
    }
    QCOMPARE(names, QStringList({"mnuSave", "mnuReflesh"}));
    QCOMPARE(captions, QStringList({"Save", "Refresh"}));
}

// Typed text and an added line both have to go: Refresh fills the box from the store again,
// whatever the box holds.
void UnknownQsoWindowTest::refreshRestoresTheStoreText() {
    QPlainTextEdit* box = openViewer();
    QVERIFY(box != nullptr);
    const QString shown = box->toPlainText();
    QTest::keyClicks(box, "typed over");
    box->appendPlainText(QStringLiteral("<CALL:4>QQ1Q<EOR>"));
    QVERIFY(box->toPlainText() != shown);
    trigger("mnuReflesh");
    QCOMPARE(box->toPlainText(), shown);
    // Refresh twice in a row changes nothing.
    trigger("mnuReflesh");
    QCOMPARE(box->toPlainText(), shown);
}

void UnknownQsoWindowTest::saveWritesTheRecordsAndReplacesTheFile() {
    QPlainTextEdit* box = openViewer();
    QVERIFY(box != nullptr);
    {
        QFile old(savedPath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Longer than the new content, so a save that wrote over the start without cutting the
        // file would leave a tail of o bytes.
        old.write(QByteArray(5000, 'o'));
    }
    trigger("mnuSave");
    QCOMPARE(m_app->messages, QStringList{saved()});
    // The very bytes of the store: CR LF line ends, Latin-1 kept.
    QCOMPARE(fileBytes(savedPath()), kUnknown);

    // Again, after an edit taken back by Refresh: replaced whole, never appended.
    QTest::keyClicks(box, "zz");
    trigger("mnuReflesh");
    trigger("mnuSave");
    QCOMPARE(m_app->messages, QStringList({saved(), saved()}));
    QCOMPARE(fileBytes(savedPath()), kUnknown);
    QCOMPARE(QDir(m_app->folder()).entryList({"UnknowQSO*"}), QStringList{"UnknowQSO.txt"});
}

// The box parts its lines with LF alone, so the save has to bring back CR LF and one byte for each
// Latin-1 character. The typed record must end like the untouched ones after it.
void UnknownQsoWindowTest::saveAfterAnEditWritesCrLfLines() {
    QPlainTextEdit* box = openViewer();
    QVERIFY(box != nullptr);
    box->moveCursor(QTextCursor::Start);
    QTest::keyClicks(box, "<CALL:4>QQ1Q<EOR>");
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(box->document()->isModified());
    trigger("mnuSave");
    QCOMPARE(m_app->messages, QStringList{saved()});
    QCOMPARE(fileBytes(savedPath()), "<CALL:4>QQ1Q<EOR>\r\n" + kUnknown);
}

void UnknownQsoWindowTest::saveWithoutUnknownQsosWritesAnEmptyFile() {
    QPlainTextEdit* box = openViewer("hdr<EOH>\r\n<CALL:4>QA1A<DXCC:3>291<EOR>\r\n");
    QVERIFY(box != nullptr);
    QCOMPARE(box->toPlainText(), QString());
    trigger("mnuSave");
    QCOMPARE(m_app->messages, QStringList{saved()});
    QVERIFY(QFileInfo(savedPath()).isFile());
    QCOMPARE(fileBytes(savedPath()), QByteArray());
}

void UnknownQsoWindowTest::failedSaveIsReported() {
    QPlainTextEdit* box = openViewer();
    QVERIFY(box != nullptr);
    // A folder under the file's own name makes the write fail whoever runs the test.
    QVERIFY(QDir(m_app->folder()).mkdir(QStringLiteral("UnknowQSO.txt")));
    trigger("mnuSave");
    QCOMPARE(m_app->messages, QStringList{"Unknown QSO data could not be saved."});
    QVERIFY2(m_app->details.last().contains(savedPath()), qPrintable(m_app->details.last()));
    QVERIFY(QFileInfo(savedPath()).isDir());
    QVERIFY(m_form->isVisible());
    QCOMPARE(box->toPlainText().count(QLatin1Char('\n')), 3);  // the text stays in the box
}

// On POSIX, replacing a file by a rename needs rights on the folder alone, so the file's read-only
// state would not stop such a save. This case has its own message, and both content and
// permissions must stay as they were.
void UnknownQsoWindowTest::readOnlyFileIsLeftAndReported() {
    QPlainTextEdit* box = openViewer();
    QVERIFY(box != nullptr);
    {
        QFile old(savedPath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    QVERIFY(
        QFile::setPermissions(savedPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    trigger("mnuSave");
    QCOMPARE(m_app->messages, QStringList{"Unknown QSO data not saved: the file is read-only."});
    QVERIFY2(m_app->details.last().contains(savedPath()), qPrintable(m_app->details.last()));
    QCOMPARE(fileBytes(savedPath()), QByteArray("kept"));
    // The mask leaves out Qt's ReadUser, WriteUser and ExeUser bits, which describe the current
    // user and were not among those set above.
    QCOMPARE(QFile::permissions(savedPath()) & 0x7077,
             QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

void UnknownQsoWindowTest::closingBringsTheMainWindowBack() {
    // By default Qt quits the program when its last window closes, so this signal must not come on
    // the way from the viewer back to the main window.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    for (int round = 0; round < 2; ++round) {  // opened anew and filled afresh each time
        if (round == 0) {
            QVERIFY(openViewer() != nullptr);
        } else {
            // The program is already running, so the second round needs just the menu entry;
            // openViewer() would start it again.
            m_app->find<QAction>("mnuShowUnknown")->trigger();
            m_form = qobject_cast<QMainWindow*>(topLevel("Form14"));
            QVERIFY(m_form != nullptr);
            QVERIFY(!m_app->window->isVisible());
        }
        QPointer<QMainWindow> form = m_form;
        // The lambda holds its own copy of the QPointer; the outer one shows afterwards that
        // closing also deleted the window.
        runProgramLoop([form] { form->close(); });
        QVERIFY(form == nullptr);
        QVERIFY(m_app->window->isVisible());
    }
    QCOMPARE(lastClosed.size(), 0);
}

QTEST_MAIN(UnknownQsoWindowTest)
#include "tst_unknown_qso_window.moc"
