/*
 * Checks the question put to the user when a log is not in the expected form, and what each answer
 * leads to. A hook stands in for the dialog: it records the text, details and buttons and returns
 * m_answer, so a test must set the answer before the step that asks. Logs arrive in three ways:
 * from the settings, through openAtStart(), or through the menu's file dialog. The tests then
 * compare the path in use, the record count, the grid, the messages and what closing the window
 * saves, all within the fixture's own folder.
 */
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "gui_test.h"
#include "band_mode/band_mode_counter.h"
#include "store/log_scanner.h"
#include "main_window/first_log.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

// A WSJT-X style log: lower-case names, dates without their type. Read as it is, it
// counts nothing; converted, its two records count on 20m and 40m.
const QByteArray kForeign =
    "WSJT-X ADIF Export<eoh>\n"
    "<call:4>QA1A <qso_date:8>20240101 <band:3>20M <mode:2>CW <dxcc:3>291 <eor>\n"
    "<call:4>QA1B <qso_date:8>20250101 <band:3>40m <mode:3>SSB <dxcc:3>291 <eor>\n";

// Not in the form, and the converter refuses it: a value runs past the end.
const QByteArray kBroken = "<call:4>QA1A <eor>\n<call:99>QA1B";

// One record in the expected form, so a count of 1 shows that this log was read.
const QByteArray kInForm =
    "Test log <EOH>\r\n"
    "<CALL:4>QA1A<QSO_DATE:8:D>20230101<BAND:3>20m<MODE:2>CW<DXCC:3>291<EOR>\r\n";

/// The main grid's cells as a start on the log at path shows them.
QList<QStringList> gridOf(const std::string& path) {
    // Counts the log a second time, without a window, so that a test can compare the cells on
    // screen with an independent result. A log that cannot be loaded gives an empty list, which
    // does not match a grid that has rows.
    LogStore store;
    if (!loadLog(store, path).ok()) return {};
    const BandModeSummary summary =
        bandModeSummary(store, Selection::fromOperatorItem("All"), store.loadedWalkState()).tally;
    QList<QStringList> rows;
    for (const auto& row : summary.grid) {
        QStringList r;
        for (const std::string& cell : row) r << QString::fromStdString(cell);
        rows << r;
    }
    return rows;
}

// Gives the path as the file system's bytes, the form in which logPath and the settings hold it.
// Comparing bytes also covers names that are not valid UTF-8.
std::string bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

class LogOfferTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_offers.clear();
        m_buttons.clear();
        // The answer is an index into the buttons: 0 is "Convert" and 1 is "Open as it is". Tests
        // that convert must set 0 themselves.
        m_answer = 1;
        m_offerDetails.clear();
        // Offers and details gather over a whole test, while m_buttons keeps only those of the
        // latest question. The hook captures this object, so cleanup() must take it out again.
        setChoiceHook([this](const QString& text, const QString& detail, const QStringList& buttons) {
            m_offers << text;
            m_offerDetails << detail;
            m_buttons = buttons;
            return m_answer;
        });
    }
    void cleanup() {
        // The window goes first, while the hook is still in place, so anything it might ask on the
        // way out would not open a real dialog.
        m_app.reset();
        setChoiceHook({});
    }

    void logInTheFormGetsNoOffer();
    void foreignLogAtStartIsOffered();
    void openAsItIsGoesOnAsToday();
    void convertWritesStoresAndShowsTheConvertedLog();
    void converterFailureChangesNothing();
    void utf16LogIsNamedInTheOfferAndByTheConverter();
    void unwritableBesideGoesToTheApplicationFolder();
    void openLogbookOffersAndStoresTheConvertedPath();
    void openLogbookConverterFailureKeepsTheOldChoice();
    void logGivenAtStartIsOpenedAndRemembered();
    void foreignLogGivenAtStartIsConvertedAndRemembered();
    void logNamedInBytesThatAreNotUtf8OpensFromTheCommandLineAndTheSettings();
    void openAsItIsIsRememberedUntilTheFileChanges();
    void openLogbookOffersAgainALogKeptAsItIs();

private:
    // The path a converted log is expected at, directly in the fixture's folder; it builds the
    // name only and does not look whether the file exists.
    QString converted(const QString& name) const { return m_app->dir.filePath(name); }

    std::unique_ptr<AppFixture> m_app;
    QStringList m_offers;
    QStringList m_buttons;
    QStringList m_offerDetails;
    int m_answer = 1;
};

void LogOfferTest::logInTheFormGetsNoOffer() {
    m_app->chooseInSettings(m_app->writeLog("station.adi", kInForm));
    MainWindow& w = m_app->start();
    QCOMPARE(m_offers, QStringList());
    QCOMPARE(w.store.allQsoCount(), std::int64_t{1});
}

void LogOfferTest::foreignLogAtStartIsOffered() {
    m_app->chooseInSettings(m_app->writeLog("wsjtx_log.adi", kForeign));
    m_app->start();
    QCOMPARE(m_offers.size(), 1);
    // The question names the file in quotes and gives the reason, here the lower-case field names
    // of kForeign.
    QVERIFY2(m_offers[0].contains(QLatin1String("\"wsjtx_log.adi\"")), qPrintable(m_offers[0]));
    QVERIFY2(m_offers[0].contains(QLatin1String("not upper-case")), qPrintable(m_offers[0]));
    QCOMPARE(m_buttons, (QStringList{"Convert", "Open as it is"}));
}

void LogOfferTest::openAsItIsGoesOnAsToday() {
    const QString log = m_app->writeLog("wsjtx_log.adi", kForeign);
    m_app->chooseInSettings(log);
    MainWindow& w = m_app->start();
    // Declining gives exactly what the log yields as it stands: no records counted, no converted
    // file beside it and no message.
    QCOMPARE(cells(m_app->grid()), gridOf(bytes(log)));
    QCOMPARE(w.store.allQsoCount(), std::int64_t{0});
    QCOMPARE(w.logPath, bytes(log));
    QVERIFY(!QFileInfo::exists(converted("wsjtx_log.tallyrig.adi")));
    QCOMPARE(m_app->messages, QStringList());
    // Closing the window writes the settings, so savedChoice() is read only after it.
    w.close();
    QCOMPARE(m_app->savedChoice().fileName, bytes(log));
}

void LogOfferTest::convertWritesStoresAndShowsTheConvertedLog() {
    m_app->chooseInSettings(m_app->writeLog("wsjtx_log.adi", kForeign));
    m_answer = 0;
    MainWindow& w = m_app->start();
    const QString out = converted("wsjtx_log.tallyrig.adi");
    QVERIFY(QFileInfo::exists(out));
    QCOMPARE(m_app->messages, QStringList());
    QCOMPARE(w.logPath, bytes(out));
    QCOMPARE(w.logTitle, std::string("wsjtx_log.tallyrig.adi"));
    // Both records count only after conversion; read as it stands, the same log gives 0, as the
    // test above shows.
    QCOMPARE(w.store.allQsoCount(), std::int64_t{2});
    QCOMPARE(cells(m_app->grid()), gridOf(bytes(out)));
    QCOMPARE(m_app->grid()->cellText(6, 1), QStringLiteral("1"));  // 20m CW, from 20M
    QCOMPARE(m_app->find<QProgressBar>("ProgressBar1")->value(), 0);
    // Remembered as a choice of "Open Logbook ADIF" is, and no offer on the next start.
    w.close();
    QCOMPARE(m_app->savedChoice().fileName, bytes(out));
    QCOMPARE(m_app->savedChoice().fileTitle, std::string("wsjtx_log.tallyrig.adi"));
    m_offers.clear();
    // The window is destroyed so that start() begins anew, while the folder and its settings file
    // stay. The settings now name the converted log, which is in the expected form and so raises
    // no question.
    m_app->window.reset();
    m_app->start();
    QCOMPARE(m_offers, QStringList());
}

void LogOfferTest::converterFailureChangesNothing() {
    const QString log = m_app->writeLog("broken.adi", kBroken);
    m_app->chooseInSettings(log);
    m_answer = 0;
    MainWindow& w = m_app->start();
    QCOMPARE(m_offers.size(), 1);
    QCOMPARE(m_app->messages.size(), 1);
    QVERIFY2(m_app->details[0].contains(QLatin1String("line 2: ")), qPrintable(m_app->details[0]));
    // A refused conversion leaves no partial file behind, and the original log stays in use and in
    // the settings.
    QVERIFY(!QFileInfo::exists(converted("broken.tallyrig.adi")));
    QCOMPARE(w.logPath, bytes(log));
    QCOMPARE(cells(m_app->grid()), gridOf(bytes(log)));
    w.close();
    QCOMPARE(m_app->savedChoice().fileName, bytes(log));
}

void LogOfferTest::utf16LogIsNamedInTheOfferAndByTheConverter() {
    // FF FE is the byte order mark of UTF-16LE. The loop then widens each character by a zero
    // byte, so "T" becomes 54 00; this is right only because kInForm is plain ASCII.
    QByteArray wide("\xFF\xFE");
    for (char c : kInForm) wide.append(c).append('\0');
    const QString log = m_app->writeLog("wide.adi", wide);
    m_app->chooseInSettings(log);
    m_answer = 0;
    MainWindow& w = m_app->start();
    QCOMPARE(m_offers.size(), 1);
    // The encoding is named twice: as the reason in the question, and again by the converter,
    // which refuses such a file and says how to save it.
    QVERIFY2(m_offers[0].contains(QLatin1String("it is UTF-16LE text")), qPrintable(m_offers[0]));
    QCOMPARE(m_app->messages.size(), 1);
    QVERIFY2(m_app->details[0].contains(
                 QLatin1String("line 1: the file is UTF-16LE text: save it as UTF-8")),
             qPrintable(m_app->details[0]));
    QVERIFY(!QFileInfo::exists(converted("wide.tallyrig.adi")));
    QCOMPARE(w.logPath, bytes(log));
}

void LogOfferTest::unwritableBesideGoesToTheApplicationFolder() {
    // A folder in the way of the file beside the log stands for a folder we may not write
    // (root may write anywhere).
    QVERIFY(QDir(m_app->folder()).mkpath(QStringLiteral("logs/wsjtx_log.tallyrig.adi/x")));
    const QString log = m_app->writeLog(QStringLiteral("logs/wsjtx_log.adi"), kForeign);
    m_app->chooseInSettings(log);
    m_answer = 0;
    MainWindow& w = m_app->start();
    // The result is expected in the fixture's top folder and not in logs, where the original lies.
    const QString out = converted("wsjtx_log.tallyrig.adi");
    // Existence alone would not do, because a folder of the same name exists beside the log;
    // isFile() tells the two apart.
    QVERIFY(QFileInfo(out).isFile());
    QCOMPARE(w.logPath, bytes(out));
    QCOMPARE(w.store.allQsoCount(), std::int64_t{2});
    // The user is told where the converted log went.
    QCOMPARE(m_app->messages.size(), 1);
    QVERIFY2(m_app->messages[0].contains(QLatin1String("where Tallyrig keeps its settings")),
             qPrintable(m_app->messages[0]));
    QVERIFY2(m_app->details[0].contains(QLatin1String("wsjtx_log.tallyrig.adi")), qPrintable(m_app->details[0]));
    QVERIFY2(m_app->details[0].contains(m_app->folder()), qPrintable(m_app->details[0]));
}

void LogOfferTest::openLogbookOffersAndStoresTheConvertedPath() {
    m_app->chooseInSettings(m_app->writeLog("station.adi", kInForm));
    MainWindow& w = m_app->start();
    // The grid of station.adi is kept to show later that choosing another log does not redraw it.
    const QList<QStringList> shown = cells(m_app->grid());
    m_app->openFileAnswer = m_app->writeLog("qrz.adif", kForeign);
    m_answer = 0;
    m_app->find<QAction>("mnuAll")->trigger();
    QCOMPARE(m_offers.size(), 1);
    // The old extension is replaced, not added to: qrz.adif becomes qrz.tallyrig.adi.
    const QString out = converted("qrz.tallyrig.adi");
    QVERIFY(QFileInfo::exists(out));
    // Comparing the whole list proves that this is the only message. The converted log lies beside
    // the original, so there is no notice about another folder.
    QCOMPARE(m_app->messages, QStringList{"Close/open Tallyrig"});
    QCOMPARE(w.logPath, bytes(out));
    QCOMPARE(w.logTitle, std::string("qrz.tallyrig.adi"));
    QCOMPARE(cells(m_app->grid()), shown);  // only recorded, as ever
    w.close();
    QCOMPARE(m_app->savedChoice().fileName, bytes(out));
}

void LogOfferTest::openLogbookConverterFailureKeepsTheOldChoice() {
    const QString first = m_app->writeLog("station.adi", kInForm);
    m_app->chooseInSettings(first);
    MainWindow& w = m_app->start();
    m_app->openFileAnswer = m_app->writeLog("broken.adi", kBroken);
    m_answer = 0;
    m_app->find<QAction>("mnuAll")->trigger();
    QCOMPARE(m_app->messages.size(), 1);
    // The one message must be the converter's. The "Close/open" text would tell the user that a
    // new log was recorded, but the old path and title are still in use.
    QVERIFY(m_app->messages[0] != QLatin1String("Close/open Tallyrig"));
    QCOMPARE(w.logPath, bytes(first));
    QCOMPARE(w.logTitle, std::string("station.adi"));
    // "Open as it is" takes the choice as it was made.
    m_answer = 1;
    // The same broken file is chosen again. With this answer the converter is not needed, so its
    // path is recorded although it could not be converted.
    m_app->find<QAction>("mnuAll")->trigger();
    QCOMPARE(w.logPath, bytes(m_app->openFileAnswer));
    QCOMPARE(m_app->messages.last(), QStringLiteral("Close/open Tallyrig"));
}

void LogOfferTest::logGivenAtStartIsOpenedAndRemembered() {
    m_app->chooseInSettings(m_app->writeLog("station.adi", kInForm));
    // Everything after the header line is appended once more, giving one header and two equal
    // records. The count of 2 tells this log from station.adi, which has 1.
    const QString given = m_app->writeLog("given.adi", kInForm + kInForm.mid(kInForm.indexOf('\n') + 1));
    MainWindow& w = m_app->create();
    // openAtStart() must come between create() and load(): it sets the log that load() reads, in
    // place of the one in the settings.
    w.openAtStart(bytes(given));
    w.load();
    QCOMPARE(m_offers, QStringList());
    QCOMPARE(w.logPath, bytes(given));
    QCOMPARE(w.logTitle, std::string("given.adi"));
    QCOMPARE(w.store.allQsoCount(), std::int64_t{2});
    w.close();
    QCOMPARE(m_app->savedChoice().fileName, bytes(given));
}

void LogOfferTest::foreignLogGivenAtStartIsConvertedAndRemembered() {
    // The log in the settings needs no conversion, so the single question below can only be about
    // the log given at the start.
    m_app->chooseInSettings(m_app->writeLog("station.adi", kInForm));
    const QString given = m_app->writeLog("wsjtx_log.adi", kForeign);
    m_answer = 0;
    MainWindow& w = m_app->create();
    w.openAtStart(bytes(given));
    w.load();
    QCOMPARE(m_offers.size(), 1);
    QVERIFY2(m_offers[0].contains(QLatin1String("\"wsjtx_log.adi\"")), qPrintable(m_offers[0]));
    const QString out = converted("wsjtx_log.tallyrig.adi");
    QCOMPARE(w.logPath, bytes(out));
    QCOMPARE(cells(m_app->grid()), gridOf(bytes(out)));
    QCOMPARE(m_app->messages, QStringList());
    w.close();
    QCOMPARE(m_app->savedChoice().fileName, bytes(out));
}

void LogOfferTest::logNamedInBytesThatAreNotUtf8OpensFromTheCommandLineAndTheSettings() {
    // "Jörg" in Latin-1: no UTF-8, so no QString holds the name.
    const std::string folder = bytes(m_app->folder());
    // The path is put together as bytes and written through a standard stream, since the fixture's
    // writeLog() takes its name as a QString, which cannot hold this one.
    const std::string log = folder + "/J\xf6rg.adi";
    {
        // The block closes the stream, so the record is on disk before the log is opened.
        std::ofstream out(log, std::ios::binary);
        out << kInForm.toStdString();
    }
    const char* argv[] = {"tallyrig", "J\xf6rg.adi"};
    const QString before = QDir::currentPath();
    // The name on the command line is relative and is completed from the current folder. The old
    // folder is restored before the comparisons, because a failed QCOMPARE returns at once and
    // would leave later tests in the wrong place.
    QVERIFY(QDir::setCurrent(m_app->folder()));
    const StartLog start = startLogFromArguments(2, argv);
    QDir::setCurrent(before);
    QCOMPARE(start.error, std::string());
    QCOMPARE(start.path, log);

    MainWindow& w = m_app->create();
    w.openAtStart(start.path);
    w.load();
    QCOMPARE(m_offers, QStringList());
    QCOMPARE(m_app->messages, QStringList());
    QCOMPARE(w.logPath, log);
    QCOMPARE(w.store.allQsoCount(), std::int64_t{1});
    w.close();
    QCOMPARE(m_app->savedChoice().fileName, log);

    // The next start takes the same bytes back from the settings file.
    MainWindow& again = m_app->create();
    again.load();
    QCOMPARE(again.logPath, log);
    QCOMPARE(again.store.allQsoCount(), std::int64_t{1});
    QCOMPARE(m_app->messages, QStringList());
}

void LogOfferTest::openAsItIsIsRememberedUntilTheFileChanges() {
    const QString log = m_app->writeLog("wsjtx_log.adi", kForeign);
    m_app->chooseInSettings(log);
    m_app->start();
    QCOMPARE(m_offers.size(), 1);
    // The details tell the user that the answer is kept, and which menu entry brings the question
    // back.
    QVERIFY2(m_offerDetails[0].contains(QLatin1String("remembered for this file until it changes")),
             qPrintable(m_offerDetails[0]));
    QVERIFY2(m_offerDetails[0].contains(QLatin1String("File > Open Logbook ADIF")),
             qPrintable(m_offerDetails[0]));
    m_app->window->close();
    // A reader of the two old keys reads them as ever.
    QCOMPARE(m_app->savedChoice().fileName, bytes(log));
    QCOMPARE(m_app->savedChoice().fileTitle, std::string("wsjtx_log.adi"));

    // One further start on the same log; offers is the number of questions it must raise.
    struct Start {
        const char* what;
        QByteArray append;  // to the log before the start
        qsizetype offers;
    };
    // The order matters, since each start builds on what the one before left. The first two find
    // the remembered answer. The third adds a record, so the file has changed and the question
    // returns. That one is answered "Convert", which does not count as keeping the file as it is,
    // so the fourth start asks again although nothing was appended.
    const Start starts[] = {
        {"the same file", "", 0},
        {"the same file again", "", 0},
        {"a record more", "<call:4>QA1C <qso_date:8>20250102 <eor>\n", 1},
        {"as it was when offered again", "", 1},
    };
    for (const Start& s : starts) {
        // An empty entry leaves the file unopened and so surely unchanged. Otherwise the QFile
        // closes at the end of the block, which writes the record out before the start reads the
        // log.
        if (!s.append.isEmpty()) {
            QFile file(log);
            QVERIFY(file.open(QIODevice::Append));
            file.write(s.append);
        }
        m_offers.clear();
        m_app->window.reset();
        // The offer that comes back is answered "Convert" this time, after which the log
        // in use is the converted one.
        m_answer = s.offers > 0 ? 0 : 1;
        // A start that converted has saved the converted log's path, so the original must be
        // chosen anew each round. The rounds without a question also rely on this step leaving the
        // remembered answer in the settings.
        m_app->chooseInSettings(log);
        MainWindow& w = m_app->start();
        QCOMPARE(m_offers.size(), s.offers);
        if (s.offers == 0) {
            QCOMPARE(w.logPath, bytes(log));
            QCOMPARE(w.store.allQsoCount(), std::int64_t{0});  // counted as it stands
            QCOMPARE(m_app->messages, QStringList());
        }
        w.close();
    }
}

void LogOfferTest::openLogbookOffersAgainALogKeptAsItIs() {
    const QString log = m_app->writeLog("wsjtx_log.adi", kForeign);
    m_app->chooseInSettings(log);
    MainWindow& w = m_app->start();
    QCOMPARE(m_offers.size(), 1);
    // The start has already been answered "Open as it is" for this file. Picking it in the menu
    // must ask all the same, so that the user can change an earlier answer; the total goes from 1
    // to 2.
    m_app->openFileAnswer = log;
    m_answer = 0;
    m_app->find<QAction>("mnuAll")->trigger();
    QCOMPARE(m_offers.size(), 2);
    const QString out = converted("wsjtx_log.tallyrig.adi");
    QVERIFY(QFileInfo::exists(out));
    QCOMPARE(w.logPath, bytes(out));
}

// As each test sets up its own fixture, the test functions can also be run singly by naming them
// on the command line.
QTEST_MAIN(LogOfferTest)
#include "tst_log_offer.moc"
