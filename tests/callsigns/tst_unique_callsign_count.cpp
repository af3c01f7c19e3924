/*
 * Checks the unique callsign count as started from the main window's menu. The fixture collects
 * the messages shown along with their details, and the tests compare those texts and the state of
 * the progress bar. The main window stays visible throughout, and the operator chosen there has no
 * influence on the number.
 */
#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QTest>

#include "gui_test.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

// Five records with an entity and four distinct callsigns among them (QA1A and qa1a
// differ); QZ9Z has no entity and is not considered.
const QByteArray kLog =
    "hdr<EOH>\r\n"
    "<CALL:4>QA1A<DXCC:3>291<OPERATOR:3>QB1<EOR>\r\n"
    "<CALL:6>QA1A/P<DXCC:3>291<OPERATOR:3>QB1<EOR>\r\n"
    "<CALL:4>qa1a<DXCC:3>291<OPERATOR:3>QB2<EOR>\r\n"
    "<CALL:4>QA1A<DXCC:3>291<OPERATOR:3>QB2<EOR>\r\n"
    "<CALL:10>QA1ABC/QRP<DXCC:3>291<OPERATOR:3>QB2<EOR>\r\n"
    "<CALL:4>QZ9Z<EOR>\r\n";

}  // namespace

class UniqueCallsignCountTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void countIsShownWhileTheMainWindowStays();
    void barShowsTheWalkThenGoesBackToZero();
    void unreadableCallsignsAreToldApart();
    void emptyStoreCountsNone();

private:
    // The log has to be written and entered in the settings before start(), which loads it.
    MainWindow& start(const QByteArray& log) {
        m_app->chooseInSettings(m_app->writeLog("station.adi", log));
        return m_app->start();
    }
    void count() { m_app->find<QAction>("mnuUnique")->trigger(); }

    std::unique_ptr<AppFixture> m_app;
};

void UniqueCallsignCountTest::countIsShownWhileTheMainWindowStays() {
    MainWindow& w = start(kLog);
    // Every operator counts, whichever is chosen.
    QVERIFY(choose(m_app->find<QComboBox>("Combo1"), "QB2"));
    const QString caption = w.windowTitle();
    count();
    QCOMPARE(m_app->messages, QStringList{" 4 unique callsign"});
    // The details stay empty when every callsign could be read.
    QCOMPARE(m_app->details, QStringList{QString()});
    QVERIFY(w.isVisible());
    QCOMPARE(w.windowTitle(), caption);
    // Each click counts anew.
    count();
    QCOMPARE(m_app->messages, QStringList({" 4 unique callsign", " 4 unique callsign"}));
}

void UniqueCallsignCountTest::barShowsTheWalkThenGoesBackToZero() {
    QByteArray log = "hdr<EOH>\n";
    for (int i = 0; i < 10000; ++i) {
        // The numbers run from 100 to 399, so each callsign has the five characters stated in its
        // tag and 300 of them are distinct.
        log += "<CALL:5>QA" + QByteArray::number(100 + i % 300) + "<DXCC:3>291\n";
    }
    start(log);
    auto* bar = m_app->find<QProgressBar>("ProgressBar1");
    // The bar never goes below 0, so a -1 left over would show that no message came.
    int maximumWhileShown = -1;
    int valueWhileShown = -1;
    // The bar is read while the message is up, because it is back at 0 by the time count()
    // returns.
    m_app->onMessage = [&] {
        maximumWhileShown = bar->maximum();
        valueWhileShown = bar->value();
    };
    count();
    QCOMPARE(m_app->messages, QStringList{" 300 unique callsign"});
    QCOMPARE(maximumWhileShown, 10000);
    QCOMPARE(valueWhileShown, 10000);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->value(), 0);
}

void UniqueCallsignCountTest::unreadableCallsignsAreToldApart() {
    // The lengths -3 and -1 cannot be read. QA1A is left as the one unique callsign, and the other
    // two records are told in the details.
    start("hdr<EOH>\n<CALL:-3>QA1<DXCC:3>291\n<CALL:4>QA1A<DXCC:3>291\n<CALL:-1>X<DXCC:3>291\n");
    count();
    QCOMPARE(m_app->messages, QStringList{" 1 unique callsign"});
    QVERIFY2(m_app->details.last().startsWith("2 records"), qPrintable(m_app->details.last()));
}

void UniqueCallsignCountTest::emptyStoreCountsNone() {
    m_app->start();  // no settings file: the store stays empty
    // Starting without settings may itself show messages, so they are dropped and the list below
    // holds the count's alone.
    m_app->messages.clear();
    count();
    QCOMPARE(m_app->messages, QStringList{" 0 unique callsign"});
    QCOMPARE(m_app->find<QProgressBar>("ProgressBar1")->value(), 0);
}

QTEST_MAIN(UniqueCallsignCountTest)
#include "tst_unique_callsign_count.moc"
