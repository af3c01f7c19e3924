/*
 * Drives the window that tells which awards a callsign would still help, by typing calls and
 * choosing band and mode as a user does. The expected answers come from a table of cases, and
 * shown() writes the grid in the same form so that the two compare as strings. The other tests
 * cover the hint for a malformed call, the country file named with its date, and the menu item
 * that checks a chosen country file and copies it to the user's data folder. init() points that
 * folder into the fixture's directory before the main window is created.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>

#include "awards/award_needed.h"
#include "awards/needed_window.h"
#include "gui_test.h"
#include "tests/awards/needed_cases.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

// The edition of a country file is an exact call of one of its rows.
QByteArray datedCountryFile() {
    // The replacement is made in a copy, so kNeededCountryFile itself stays undated. The added
    // call =VER20250101 is what the windows must show as 2025-01-01.
    return QByteArray(kNeededCountryFile).replace("K W N;", "K W N =VER20250101;");
}

}  // namespace

class NeededWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The order matters: the data folder is redirected before create() makes the main window, and
    // the country file is set on that window before load() runs.
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_app->chooseInSettings(m_app->writeLog("log.adi", kNeededLog));
        m_countryFile = m_app->writeLog("cty.csv", datedCountryFile());
        // Use country file... writes into the per-user folder: here, the test's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_app->dir.filePath(QStringLiteral("data"))));
        m_app->create().setCountryFile(QFile::encodeName(m_countryFile).toStdString());
        m_app->window->load();
    }
    // The environment belongs to the whole process, so the variable is removed again, but only
    // after the application that may read it is gone.
    void cleanup() {
        m_app.reset();
        qunsetenv("XDG_DATA_HOME");
    }

    void answersTheTableOfCasesAsTyped();
    void aBadCallsignGetsAHintAndNoAnswer();
    void namesTheCountryFileWithItsDate();
    void useCountryFileChecksTheFileAndCopiesIt();

private:
    // A missing menu item or a shortcut other than Ctrl+N also gives null, so the tests stop at
    // their first check.
    NeededWindow* open() {
        QAction* item = m_app->find<QAction>("mnuNeeded");
        if (item == nullptr || item->shortcut() != QKeySequence(Qt::CTRL | Qt::Key_N))
            return nullptr;
        item->trigger();
        return qobject_cast<NeededWindow*>(topLevel("FormNeeded"));
    }
    // The keys arrive one by one, so the window sees each partial call on the way to the full one.
    // An empty call sends no key and just leaves the field cleared.
    static void type(NeededWindow* w, const QString& call) {
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("Text1"));
        edit->clear();
        QTest::keyClicks(edit, call);
    }
    /// The grid's rows below the header, as the table of cases writes an answer.
    static std::string shown(NeededWindow* w) {
        struct Item {
            std::string award, column, status;
        };
        std::vector<Item> items;
        const QList<QStringList> rows =
            cells(w->findChild<GridView*>(QStringLiteral("MSFlexGrid1")));
        // Row 0 is the header. The fourth column, with the QSOs behind an answer, is left out here
        // and checked on its own.
        for (int r = 1; r < rows.size(); ++r)
            items.push_back(
                {rows[r][0].toStdString(), rows[r][1].toStdString(), rows[r][2].toStdString()});
        // The cells hold text already, so the function passed along hands it back unchanged.
        return joinedNeeded(items, [](const std::string& s) { return s; });
    }
    QString label(NeededWindow* w, const char* name) {
        return w->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    std::unique_ptr<AppFixture> m_app;
    QString m_countryFile;
};

void NeededWindowTest::answersTheTableOfCasesAsTyped() {
    NeededWindow* w = open();
    QVERIFY(w != nullptr);
    QCOMPARE(w->windowTitle(), QStringLiteral("Needed check by Operator: All"));
    auto* bands = w->findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* modes = w->findChild<QComboBox*>(QStringLiteral("Combo2"));
    QCOMPARE(items(modes), QStringList({"any mode", "CW", "PHONE", "DIGITAL", "SAT"}));
    for (const NeededCase& c : neededCases()) {
        // A case with an empty band or mode stands for the first entry, "any band" or "any mode".
        QVERIFY(choose(bands, *c.band ? QString::fromLatin1(c.band) : QStringLiteral("any band")));
        QVERIFY(choose(modes, *c.mode ? QString::fromLatin1(c.mode) : QStringLiteral("any mode")));
        type(w, QString::fromLatin1(c.call));
        QVERIFY2(shown(w) == c.needed, c.what);
        QVERIFY2(label(w, "Label1").isEmpty(), c.what);
        // The line above the grid names the entity, or why there is none.
        const QString entity = label(w, "Label2");
        QVERIFY2(entity.startsWith(QString::fromLatin1(c.call).toUpper() + QStringLiteral(": ")),
                 c.what);
        // For a case with dxcc 0 the text looked for is "(DXCC 0)", which must be absent; for
        // another number, say 230, "(DXCC 230)" must be present.
        QVERIFY2(entity.contains(QStringLiteral("(DXCC %1)").arg(c.dxcc)) == (c.dxcc != 0), c.what);
    }
    // What is worked and not confirmed names the QSOs behind it, and nothing else does.
    QVERIFY(choose(bands, QStringLiteral("40m")));
    QVERIFY(choose(modes, QStringLiteral("PHONE")));
    type(w, QStringLiteral("DL2XYZ"));
    const QList<QStringList> rows = cells(w->findChild<GridView*>(QStringLiteral("MSFlexGrid1")));
    QCOMPARE(rows.value(0).value(3), QStringLiteral("QSOs behind it"));
    for (int r = 1; r < rows.size(); ++r) {
        const bool open = rows[r][2] == QStringLiteral("worked, not confirmed");
        // These awards leave the QSO column empty even where the row is worked and not confirmed.
        const bool beside = QStringList({"WPX", "WITUZ", "5BDXCC", "5BWAZ"}).contains(rows[r][0]);
        QCOMPARE(rows[r][3], open && !beside ? QStringLiteral("DL2QN") : QString());
    }
    // A change of band alone answers again.
    type(w, QStringLiteral("W1AW"));
    QVERIFY(choose(modes, QStringLiteral("CW")));
    QVERIFY(choose(bands, QStringLiteral("40m")));
    // rfind() from position 0 can match only at the very start, so this must be the first line of
    // the answer, whatever follows it.
    QVERIFY(shown(w).rfind("DXCC all-time/40m: new band", 0) == 0);
}

void NeededWindowTest::aBadCallsignGetsAHintAndNoAnswer() {
    NeededWindow* w = open();
    QVERIFY(w != nullptr);
    // Each call breaks one rule and is paired with a part of its hint. The second has 22
    // characters, two over the limit.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("W1A-W"), QStringLiteral("not '-'")},
        {QStringLiteral("W1AW/P/QRP/123456789XY"), QStringLiteral("at most 20 characters")},
        {QStringLiteral("W1 AW"), QStringLiteral("not a blank")},
    };
    for (const auto& [call, hint] : cases) {
        type(w, call);
        QVERIFY2(label(w, "Label1").contains(hint), qPrintable(label(w, "Label1")));
        QCOMPARE(shown(w), std::string());
        // The grid being empty is not enough: the window must hold no answer from an earlier call
        // either.
        QVERIFY(!w->answer());
    }
    // An empty field is no mistake, so the hint of the last bad call has to go.
    type(w, QString());
    QVERIFY(label(w, "Label1").isEmpty());
}

void NeededWindowTest::namesTheCountryFileWithItsDate() {
    NeededWindow* w = open();
    QVERIFY(w != nullptr);
    const QString named =
        QStringLiteral("Country file: \"") + m_countryFile + QStringLiteral("\" of 2025-01-01");
    QCOMPARE(label(w, "Label3"), named);
    w->close();
    QVERIFY(m_app->window->aboutText().endsWith(named));
    m_app->find<QAction>("mnuAbout")->trigger();
    // The fixture collects the messages in a list. Checking the size first also ensures that
    // last() below has an element to return.
    QCOMPARE(m_app->messages.size(), 1);
    QVERIFY(m_app->messages.last().startsWith(QStringLiteral("Tallyrig ")));
}

void NeededWindowTest::useCountryFileChecksTheFileAndCopiesIt() {
    // This lies under the folder that init() gave as XDG_DATA_HOME, and nothing is there when the
    // test begins.
    const QString target = m_app->dir.filePath(QStringLiteral("data/tallyrig/cty.csv"));
    // Not a country file: it says why, and nothing is copied.
    m_app->openFileAnswer =
        m_app->writeLog("cty.dat", "Spain:  14:  37:  EU:  40.37:  3.70:  -1.0:  EA:\n");
    // openFileAnswer holds the file that the menu item gets as the user's choice, so it has to be
    // set before the trigger.
    m_app->find<QAction>("mnuUseCountryFile")->trigger();
    QCOMPARE(m_app->messages.value(0), QStringLiteral("The country file was not changed."));
    QVERIFY(m_app->details.value(0).contains(QStringLiteral("cty.dat form")));
    QVERIFY(!QFileInfo::exists(target));

    m_app->openFileAnswer = m_countryFile;
    m_app->find<QAction>("mnuUseCountryFile")->trigger();
    // The messages add up over the test: index 0 is the refusal above, index 1 the success.
    QCOMPARE(m_app->messages.value(1),
             QStringLiteral("The country file is now \"") + target + QStringLiteral("\""));
    QFile copy(target);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The copy must match byte for byte, the dated call included.
    QCOMPARE(copy.readAll(), datedCountryFile());
    // Without --cty the copy is the country file from now on.
    MainWindow other(QFile::encodeName(m_app->folder()).toStdString());
    // This second main window was never given a country file, so it can only have found the copy
    // by itself, with XDG_DATA_HOME still set.
    QCOMPARE(QString::fromStdString(other.countryFile()), target);
    QVERIFY(other.aboutText().contains(target + QStringLiteral("\" of 2025-01-01")));
}

QTEST_MAIN(NeededWindowTest)
#include "tst_needed_window.moc"
