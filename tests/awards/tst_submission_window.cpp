/*
 * Drives the submission window from the main window's menu: the scope box decides what the grid
 * and the summary label show, and the button writes the listed QSOs as ADIF. For each test, init
 * builds a new application on a log and a one-line country file, and cleanup takes it down again.
 * The save dialog is replaced by a hook that answers with m_saveAs, so a test has to set that path
 * before it clicks the button.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "awards/submission_window.h"
#include "gui_test.h"
#include "tests/awards/submission_fixture.h"

using namespace tallyrig;
using namespace tallyrig::test;

class SubmissionWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_app->chooseInSettings(m_app->writeLog("log.adi", kSubmissionLog));
        // Entity 291 alone has a line here. That is why the expected rows name the United States
        // for 291 and leave the Entity cell empty for 230, 100 and 339.
        m_countryFile = m_app->writeLog("cty.csv", "K,United States,291,NA,5,8,0,0,0,K;\n");
        m_app->create().setCountryFile(QFile::encodeName(m_countryFile).toStdString());
        m_app->window->load();
        // The lambda reads m_saveAs when it is called, not when it is installed, so one test can
        // save to two paths in turn.
        setSaveFileHook([this](QWidget*, const QString&, const QStringList&) { return m_saveAs; });
    }
    void cleanup() {
        // The hook captures this object, so it is emptied before the application goes.
        setSaveFileHook({});
        m_app.reset();
    }

    void showsTheSlotsOfEachScope();
    void savesTheBestQsosAsAdif();

private:
    // Yields null when the widget found is not a SubmissionWindow; callers check that before they
    // use it.
    SubmissionWindow* open() {
        m_app->find<QAction>("mnuSubmission")->trigger();
        return qobject_cast<SubmissionWindow*>(topLevel("FormSubmission"));
    }
    // Row 0 is the heading row, so data starts at index 1 and an empty list still has size 1.
    static QList<QStringList> rows(SubmissionWindow* w) {
        return cells(w->findChild<GridView*>(QStringLiteral("MSFlexGrid1")));
    }

    std::unique_ptr<AppFixture> m_app;
    QString m_countryFile;
    QString m_saveAs;
};

void SubmissionWindowTest::showsTheSlotsOfEachScope() {
    SubmissionWindow* w = open();
    QVERIFY(w != nullptr);
    QVERIFY(!m_app->window->isVisible());  // in the main window's place
    QCOMPARE(w->windowTitle(), QStringLiteral("DXCC submission list by Operator: All"));
    auto* scopes = w->findChild<QComboBox*>(QStringLiteral("Combo1"));
    QCOMPARE(items(scopes),
             QStringList({"mixed", "cw", "phone", "digital", "sat", "bands", "5band"}));
    QCOMPARE(
        rows(w),
        (QList<QStringList>{
            {"Column", "DXCC", "Entity", "Status", "Call", "Date", "Band", "Mode", "Confirmed", "Line"},
            {"MIXED", "230", "", "submitted", "QS3", "20200101", "40m", "SSB", "card", "4"},
            {"MIXED", "100", "", "ready", "QS6", "20200101", "15m", "FT8", "card", "7"},
            {"MIXED", "339", "", "ready", "QS7", "19700101", "10m", "CW", "card", "8"},
        }));
    // The two granted slots are counted here but have no row above: the grid holds the one
    // submitted and the two ready.
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("granted 2, submitted 1, ready 2"));

    QVERIFY(choose(scopes, QStringLiteral("cw")));
    QCOMPARE(rows(w).value(1), (QStringList{"CW", "291", "United States", "submitted", "QS1",
                                            "20200101", "20m", "CW", "LoTW", "2"}));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("granted 1, submitted 1, ready 1"));
    QVERIFY(choose(scopes, QStringLiteral("sat")));
    // The heading row is all that is left, and with nothing to save the button is off.
    QCOMPARE(rows(w).size(), 1);
    QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
    w->close();
    QTRY_VERIFY(m_app->window->isVisible());
}

void SubmissionWindowTest::savesTheBestQsosAsAdif() {
    SubmissionWindow* w = open();
    QVERIFY(w != nullptr);
    QVERIFY(choose(w->findChild<QComboBox*>(QStringLiteral("Combo1")), QStringLiteral("5band")));
    m_saveAs = m_app->dir.filePath(QStringLiteral("submit.adi"));
    w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QFile saved(m_saveAs);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The text ends with a line break, so the split yields the header, four records and one empty
    // piece: 6. Splitting at the line feed leaves the carriage return on each line.
    const QList<QByteArray> lines = saved.readAll().split('\n');
    // The header, then QS1 (20m), QS3 (40m), QS6 (15m), QS7 (10m) in log order.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QByteArray("Tallyrig DXCC submission list (5band)<EOH>\r"));
    const char* calls[] = {"<CALL:3>QS1", "<CALL:3>QS3", "<CALL:3>QS6", "<CALL:3>QS7"};
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(lines[i + 1].startsWith(calls[i]), lines[i + 1].constData());
        QVERIFY(lines[i + 1].endsWith("<EOR>\r"));
    }
    QCOMPARE(lines[5], QByteArray());
    QVERIFY(m_app->messages.isEmpty());

    // A folder that is not there: the failure is shown, nothing is written.
    m_saveAs = m_app->dir.filePath(QStringLiteral("missing/submit.adi"));
    w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCOMPARE(m_app->messages.value(0), QStringLiteral("The list could not be saved."));
}

QTEST_MAIN(SubmissionWindowTest)
#include "tst_submission_window.moc"
