/*
 * Drives the QSL request sheet through the real program: each test prepares a log and settings,
 * starts the main window, triggers the menu action and looks up the sheet as a top-level window.
 * Labels and the input box are found by object name and compared as text. The tests cover the
 * layout, the counts for all operators and for one, and the split that follows typing into the
 * box. The rest cover an empty or missing log and the return to the main window on closing.
 */
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "gui_test.h"
#include "ui/twips.h"
#include "qsl/qsl_requested_window.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

/// 200 QSOs, the first 100 by Q1ABC, the rest by QB2. Q1ABC sent 40 paper QSLs and got
/// 10 back; QB2 got 2 without sending, and sent 8 to LoTW with 6 confirmed.
QByteArray requestedLog() {
    // Over the whole log this gives 40 sent and 12 received paper QSLs, so the sheet for all
    // operators must show 28 for OQRS.
    QByteArray log = "hdr<EOH>\n";
    for (int i = 0; i < 200; ++i) {
        QByteArray line = field("CALL", "QA" + QByteArray::number(i)) + "<DXCC:3>291" +
                          field("OPERATOR", i < 100 ? "Q1ABC" : "QB2");
        if (i < 40) line += "<QSL_SENT:1>Y";
        // The second range lies among the QB2 records, where nothing was sent. It is what drives
        // that operator's OQRS count below zero.
        if (i < 10 || (i >= 100 && i < 102)) line += "<QSL_RCVD:1>Y";
        if (i >= 100 && i < 108) line += "<LOTW_QSL_SENT:1>Y";
        if (i >= 100 && i < 106) line += "<LOTW_QSL_RCVD:1>Y";
        if (i >= 150) line += "<eQSL_QSL_SENT:1>Y";  // not on this sheet
        log += line + "\n";
    }
    return log;
}

// Substitutes for Arial are accepted too, since the face that gets used depends on the fonts
// installed on the machine.
const QStringList kNarrowFaces = {"Arial Narrow", "Liberation Sans Narrow", "Nimbus Sans Narrow"};
const QStringList kFaces = {"Arial", "Liberation Sans"};

/// A settings file whose log path is empty, as a cancelled first "Open Logbook ADIF"
/// leaves it.
void writeEmptyLogPath(const AppFixture& app) {
    QFile settings(QString::fromStdString(app.settingsPath()));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[User]\r\nFileName=\r\nFileTitle=\r\n");
}

/// The value labels' captions, by name.
QMap<QString, QString> values(QWidget* form) {
    QMap<QString, QString> texts;
    for (const char* name : {"Label2", "Label4", "Label5", "Label7", "Label8", "Label10", "Label11",
                             "Label13", "Label14", "Label16", "Label18", "Label20", "Label21"}) {
        auto* l = form->findChild<QLabel*>(QString::fromLatin1(name));
        // An absent label becomes a visible text, so a comparison fails with a readable difference
        // and no null pointer is used.
        texts[QString::fromLatin1(name)] = l != nullptr ? l->text() : QStringLiteral("(missing)");
    }
    return texts;
}

}  // namespace

// Qt Test runs the private slots as tests, apart from init and cleanup. The slot ending in _data
// supplies the rows for the test of the same name.
class QslRequestedWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and each data row, so no window, setting or log carries
    // over from one to the next.
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void layoutFollowsTheForm();
    void sheetShowsTheCountsForAll();
    void operatorSheetKeepsTheTotalOfAll();
    void typingTheBureauCountSplitsTheOqrs_data();
    void typingTheBureauCountSplitsTheOqrs();
    void emptyingTheBoxAgain();
    void emptyLogPathDoesNothing();
    void missingLogShowsZeros();
    void closingBringsTheMainWindowBack();

private:
    // The sheet is looked up right after the trigger, so it has to exist by the time the action
    // returns. The result is null if no sheet was opened, which one test relies on. The tests call
    // start() first.
    QWidget* openSheet() {
        m_app->find<QAction>("mnuQSLRequested")->trigger();
        return topLevel("Form12");
    }

    // Owns the running program; cleanup() destroys it together with its windows.
    std::unique_ptr<AppFixture> m_app;
};

void QslRequestedWindowTest::layoutFollowsTheForm() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", requestedLog()));
    m_app->start();
    QWidget* form = openSheet();
    QVERIFY(form != nullptr);
    // Geometry and fonts are read only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Sizes are given in twips, 1440 to the inch. At 96 dpi that is 15 to the pixel, so the sheet
    // measures 314 by 250 pixels.
    QCOMPARE(form->size(), QSize(twipsToPixels(4710), twipsToPixels(3750)));
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->palette().color(QPalette::Window), QColor(255, 255, 192));
    QVERIFY(form->autoFillBackground());
    // Either the font is a narrow family or another family is condensed; the caption texts need
    // one of the two to fit.
    QVERIFY(kNarrowFaces.contains(form->font().family()) ||
            form->font().stretch() == QFont::Condensed);
    QCOMPARE(form->font().pointSizeF(), 9.0);

    // Caption labels: name, text, left, top, width (twips).
    struct Caption {
        const char* name;
        const char* text;
        int left, top, width;
    };
    // The height is not in the table because all captions share 255 twips.
    const Caption captions[] = {
        {"Label1", "Total QSO", 240, 240, 855},     {"Label3", "Requested QSL", 2160, 240, 1095},
        {"Label6", "SASE", 480, 1080, 615},         {"Label9", "OQRS", 2400, 1080, 855},
        {"Label12", "OQRS_Direct", 120, 2040, 975}, {"Label15", "OQRS_Buro", 2280, 2040, 975},
        {"Label17", "LOTW_Sent", 120, 2880, 975},   {"Label19", "LOTW_Rcvd", 2160, 2880, 1095},
    };
    for (const Caption& c : captions) {
        auto* l = form->findChild<QLabel*>(QString::fromLatin1(c.name));
        QVERIFY2(l != nullptr, c.name);
        QCOMPARE(l->text(), QString::fromLatin1(c.text));
        QCOMPARE(l->geometry(), QRect(twipsToPixels(c.left), twipsToPixels(c.top),
                                      twipsToPixels(c.width), twipsToPixels(255)));
        QVERIFY2(l->alignment().testFlag(Qt::AlignRight), c.name);
        // Captions are a little smaller than the form's own 9 points but keep its family.
        QCOMPARE(l->font().pointSizeF(), 8.25);
        QCOMPARE(l->font().family(), form->font().family());
        QVERIFY2(!l->autoFillBackground(), c.name);  // on the sheet's colour
        QCOMPARE(l->frameShape(), QFrame::NoFrame);
        // Nothing is cut.
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), c.name);
    }

    // Value labels: name, left, top; all 735 x 255.
    struct Value {
        const char* name;
        int left, top;
    };
    // Three columns of numbers are enough, as size, font and frame are the same for all of these
    // labels.
    const Value places[] = {
        {"Label2", 1200, 240},   {"Label4", 3360, 240},   {"Label5", 3360, 600},
        {"Label7", 1200, 1080},  {"Label10", 3360, 1080}, {"Label8", 1200, 1440},
        {"Label11", 3360, 1440}, {"Label13", 1200, 2040}, {"Label14", 1200, 2400},
        {"Label16", 3360, 2400}, {"Label18", 1200, 2880}, {"Label20", 3360, 2880},
        {"Label21", 3360, 3240},
    };
    for (const Value& v : places) {
        auto* l = form->findChild<QLabel*>(QString::fromLatin1(v.name));
        QVERIFY2(l != nullptr, v.name);
        QCOMPARE(l->geometry(), QRect(twipsToPixels(v.left), twipsToPixels(v.top),
                                      twipsToPixels(735), twipsToPixels(255)));
        QVERIFY2(l->alignment().testFlag(Qt::AlignHCenter), v.name);
        QVERIFY(kFaces.contains(l->font().family()));
        QCOMPARE(l->font().pointSizeF(), 9.0);
        QCOMPARE(l->frameShape(), QFrame::Box);
        QCOMPARE(l->frameShadow(), QFrame::Plain);
        QCOMPARE(l->lineWidth(), 1);
        QVERIFY2(l->autoFillBackground(), v.name);
        // Compared with the palette's own base colour and not a fixed one, so the check holds
        // under any desktop theme.
        QCOMPARE(l->palette().color(QPalette::Window), l->palette().color(QPalette::Base));
        QVERIFY2(form->rect().contains(l->geometry()), v.name);
    }

    auto* box = form->findChild<QLineEdit*>(QStringLiteral("Text1"));
    QVERIFY(box != nullptr);
    // The box is taller than a value label: it ends at 2040 + 330 = 2370 twips, just above
    // Label16, which starts at 2400 in the same column.
    QCOMPARE(box->geometry(), QRect(twipsToPixels(3360), twipsToPixels(2040), twipsToPixels(735),
                                    twipsToPixels(330)));
    QCOMPARE(box->text(), QString());
    QVERIFY(box->alignment().testFlag(Qt::AlignHCenter));
    QCOMPARE(box->palette().color(QPalette::Base), QColor(192, 255, 255));
    QVERIFY(kFaces.contains(box->font().family()));
    QCOMPARE(box->font().pointSizeF(), 9.0);

    auto* rule = form->findChild<QFrame*>(QStringLiteral("Line1"));
    QVERIFY(rule != nullptr);
    QCOMPARE(rule->frameShape(), QFrame::HLine);
    // The rule lies between the OQRS split, whose labels end at 2400 + 255 = 2655 twips, and the
    // LoTW rows, which start at 2880.
    QCOMPARE(rule->y(), twipsToPixels(2760));
    QCOMPARE(rule->x(), twipsToPixels(240));
    // QRect::right() is the last column inside the rectangle, x + width - 1. At 96 dpi the rule
    // runs from 16 to 288 and is 273 pixels wide.
    QCOMPARE(rule->geometry().right(), twipsToPixels(4320));
}

void QslRequestedWindowTest::sheetShowsTheCountsForAll() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", requestedLog()));
    MainWindow& w = m_app->start();
    QWidget* form = openSheet();
    QVERIFY(form != nullptr);
    // The main window stays hidden while the sheet is open.
    QVERIFY(!w.isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("QSL summary by Operator: All"));
    // Both paper shares are taken of the 40 sent: 12 make 30% and 28 make 70%. Label13, Label14
    // and Label16 belong to the split and stay empty until something is typed.
    const QMap<QString, QString> expected = {
        {"Label2", " 200"}, {"Label4", " 40"},  {"Label5", "20%"},  {"Label7", " 12"},
        {"Label8", "30%"},  {"Label10", " 28"}, {"Label11", "70%"}, {"Label13", ""},
        {"Label14", ""},    {"Label16", ""},    {"Label18", " 8"},  {"Label20", " 6"},
        {"Label21", "75%"},
    };
    QCOMPARE(values(form), expected);
    // The window keeps the full tally, including the eQSL count that no label shows: records 150
    // to 199, so 50.
    QCOMPARE(qobject_cast<QslRequestedWindow*>(form)->tally.eqslSent, 50);
}

void QslRequestedWindowTest::operatorSheetKeepsTheTotalOfAll() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", requestedLog()));
    m_app->start();
    // The operator has to be chosen before the sheet is opened, because the sheet is filled for
    // the choice in force at that moment.
    QVERIFY(choose(m_app->find<QComboBox>("Combo1"), "Q1ABC"));
    // A QPointer turns null when the window is destroyed, which is how the test sees that closing
    // also deletes the sheet.
    QPointer<QWidget> form = openSheet();
    QVERIFY(form != nullptr);
    QCOMPARE(form->windowTitle(), QStringLiteral("QSL summary by Operator: Q1ABC"));
    QMap<QString, QString> got = values(form);
    QCOMPARE(got["Label2"], QStringLiteral(" 200"));
    QCOMPARE(got["Label4"], QStringLiteral(" 40"));
    QCOMPARE(got["Label7"], QStringLiteral(" 10"));
    QCOMPARE(got["Label10"], QStringLiteral(" 30"));
    QCOMPARE(got["Label11"], QStringLiteral("75%"));
    QCOMPARE(got["Label18"], QStringLiteral(" 0"));
    // Q1ABC has no LoTW QSLs at all, so there is nothing to divide by.
    QCOMPARE(got["Label21"], QStringLiteral("---"));
    form->close();
    // The deletion may come only after close() has returned, so the check keeps the event loop
    // running until it has happened.
    QTRY_VERIFY(form == nullptr);

    // Received without sending: the OQRS count and its share go below zero.
    QVERIFY(choose(m_app->find<QComboBox>("Combo1"), "QB2"));
    form = openSheet();
    QVERIFY(form != nullptr);
    got = values(form);
    QCOMPARE(got["Label2"], QStringLiteral(" 200"));
    QCOMPARE(got["Label4"], QStringLiteral(" 0"));
    // 0 sent of 200 is a real zero share, shown without a digit. The two paper shares below divide
    // by those 0 requests and show dashes.
    QCOMPARE(got["Label5"], QStringLiteral("%"));
    QCOMPARE(got["Label10"], QStringLiteral("-2"));
    QCOMPARE(got["Label8"], QStringLiteral("---"));
    QCOMPARE(got["Label11"], QStringLiteral("---"));
}

void QslRequestedWindowTest::typingTheBureauCountSplitsTheOqrs_data() {
    // The test fetches these columns by name and type, so both have to match its QFETCH lines.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("direct");
    QTest::addColumn<QString>("directShare");
    QTest::addColumn<QString>("buroShare");
    // The rows are worked out for an OQRS count of 30: 30 - 12 leaves 18, which is 60%, and the 12
    // typed are 40%.
    QTest::newRow("12") << "12"
                        << " 18"
                        << "60%"
                        << "40%";
    QTest::newRow("more than the OQRS") << "40"
                                        << "-10"
                                        << "-33%"
                                        << "133%";
    QTest::newRow("2.5") << "2.5"
                         << " 27.5"
                         << "92%"
                         << "8%";
    // The blank is skipped and the text reads as 12, so the results equal those of the first row.
    QTest::newRow("blank between digits") << "1 2"
                                          << " 18"
                                          << "60%"
                                          << "40%";
    // A text that starts with a letter reads as 0, and the whole 30 goes to direct.
    QTest::newRow("not a number") << "x7"
                                  << " 30"
                                  << "100%"
                                  << "%";
}

void QslRequestedWindowTest::typingTheBureauCountSplitsTheOqrs() {
    QFETCH(QString, typed);
    QFETCH(QString, direct);
    QFETCH(QString, directShare);
    QFETCH(QString, buroShare);
    m_app->chooseInSettings(m_app->writeLog("log.adi", requestedLog()));
    m_app->start();
    QVERIFY(choose(m_app->find<QComboBox>("Combo1"), "Q1ABC"));  // OQRS 30
    QWidget* form = openSheet();
    QVERIFY(form != nullptr);
    auto* box = form->findChild<QLineEdit*>(QStringLiteral("Text1"));
    // Keys are sent one by one, and the sheet recalculates after each. Only the state after the
    // last key is compared.
    QTest::keyClicks(box, typed);
    // The box must keep the text as typed, even where it is no number; a filter on the input would
    // fail here.
    QCOMPARE(box->text(), typed);
    const QMap<QString, QString> got = values(form);
    QCOMPARE(got["Label13"], direct);
    QCOMPARE(got["Label14"], directShare);
    QCOMPARE(got["Label16"], buroShare);
    QCOMPARE(got["Label10"], QStringLiteral(" 30"));  // the count itself stays
}

void QslRequestedWindowTest::emptyingTheBoxAgain() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", requestedLog()));
    m_app->start();
    QVERIFY(choose(m_app->find<QComboBox>("Combo1"), "Q1ABC"));
    QWidget* form = openSheet();
    QVERIFY(form != nullptr);
    auto* box = form->findChild<QLineEdit*>(QStringLiteral("Text1"));
    QTest::keyClicks(box, QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_Backspace);
    // The first Backspace leaves "1" in the box, and 30 - 1 is 29.
    QCOMPARE(values(form)["Label13"], QStringLiteral(" 29"));  // every change counts
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QString());
    const QMap<QString, QString> got = values(form);
    // An emptied box counts as 0 and still fills the three labels, unlike a fresh sheet, where
    // they are blank.
    QCOMPARE(got["Label13"], QStringLiteral(" 30"));
    QCOMPARE(got["Label14"], QStringLiteral("100%"));
    QCOMPARE(got["Label16"], QStringLiteral("%"));
}

void QslRequestedWindowTest::emptyLogPathDoesNothing() {
    writeEmptyLogPath(*m_app);
    MainWindow& w = m_app->start();
    // The action stays enabled without a log path; it is triggering it that has no effect.
    QVERIFY(m_app->find<QAction>("mnuQSLRequested")->isEnabled());
    QVERIFY(openSheet() == nullptr);
    // The main window must not have been hidden for a sheet that never came.
    QVERIFY(w.isVisible());
}

void QslRequestedWindowTest::missingLogShowsZeros() {
    MainWindow& w = m_app->start();  // no settings file: a log path that names no file
    // The one message comes from starting without a readable log. Opening the sheet is still
    // possible afterwards.
    QCOMPARE(m_app->messages.size(), 1);
    QWidget* form = openSheet();
    QVERIFY(form != nullptr);
    QVERIFY(!w.isVisible());
    // With no records each count is 0 and each share lacks its denominator, so dashes appear and
    // not a bare percent sign.
    const QMap<QString, QString> expected = {
        {"Label2", " 0"},   {"Label4", " 0"},  {"Label5", "---"},  {"Label7", " 0"},
        {"Label8", "---"},  {"Label10", " 0"}, {"Label11", "---"}, {"Label13", ""},
        {"Label14", ""},    {"Label16", ""},   {"Label18", " 0"},  {"Label20", " 0"},
        {"Label21", "---"},
    };
    QCOMPARE(values(form), expected);
    QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("Text1")), QStringLiteral("3"));
    // The subtraction works without any requests, 0 - 3 = -3, but both shares would divide by 0
    // and stay dashes.
    QCOMPARE(values(form)["Label13"], QStringLiteral("-3"));
    QCOMPARE(values(form)["Label14"], QStringLiteral("---"));
    QCOMPARE(values(form)["Label16"], QStringLiteral("---"));
}

void QslRequestedWindowTest::closingBringsTheMainWindowBack() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", requestedLog()));
    MainWindow& w = m_app->start();
    // Qt sends this signal when the last visible window closes, and by default the application
    // then quits. Going back to the main window must not set it off.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    for (int round = 0; round < 2; ++round) {  // a fresh, empty sheet each time
        QPointer<QWidget> form = openSheet();
        QVERIFY(form != nullptr);
        QVERIFY(!w.isVisible());
        auto* box = form->findChild<QLineEdit*>(QStringLiteral("Text1"));
        QCOMPARE(box->text(), QString());
        QCOMPARE(values(form)["Label13"], QString());
        // Leaves text and a split behind, so that the second round would notice if the old sheet
        // were used again.
        QTest::keyClicks(box, QStringLiteral("5"));
        // The sheet is closed from inside a running event loop, and by the time the loop returns
        // it must already be deleted, hence a plain check with no waiting.
        runProgramLoop([form] { form->close(); });
        QVERIFY(form == nullptr);
        QVERIFY(w.isVisible());
    }
    // Checked after both rounds, so neither closing may have counted as the end of the last
    // window.
    QCOMPARE(lastClosed.size(), 0);
}

// The macro creates the QApplication that the widgets and qApp need. The .moc include has to
// follow because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(QslRequestedWindowTest)
#include "tst_qsl_requested_window.moc"
