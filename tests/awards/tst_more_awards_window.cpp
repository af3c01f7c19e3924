/*
 * Checks the window of further awards through the application's own menu, labels and grids, on a
 * log of five small records. Each test gets a new application from init(), opens the window with
 * open() and compares cell texts with counts worked out by hand from kLog. An operator is chosen
 * in the main window before open(), and the counts and the title must then follow that choice.
 * Double-clicking a count leads on to the progress window, and closing a window must bring back
 * the one it replaced.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "awards/more_awards_window.h"
#include "awards/progress_window.h"
#include "gui_test.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

// Two operators; the record without OPERATOR counts for the one extracted before it.
const QByteArray kLog =
    "test log<EOH>\n"
    "<CALL:4>W1AW<DXCC:3>291<STATE:2>CT<BAND:3>20m<MODE:2>CW<QSL_RCVD:1>Y<OPERATOR:2>K1<EOR>\n"
    "<CALL:4>W3AA<DXCC:3>291<STATE:2>DC<BAND:3>40m<MODE:3>SSB<OPERATOR:2>K2<EOR>\n"
    "<CALL:4>W2AA<DXCC:3>291<BAND:2>2m<GRIDSQUARE:4>FN20<LOTW_QSL_RCVD:1>Y<EOR>\n"
    "<CALL:4>KL7A<DXCC:1>6<BAND:3>20m<ITUZ:1>1<CREDIT_GRANTED:8>WAS_BAND<OPERATOR:2>K1<EOR>\n"
    "<CALL:5>W4AAA<DXCC:3>291<STATE:2>ZZ<BAND:4>70cm<GRIDSQUARE:4>XX99<OPERATOR:2>K1<EOR>\n";

}  // namespace

class MoreAwardsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function and cleanup() after it, also after a failure,
    // so an operator chosen in one test is gone in the next.
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
        m_app->start();
    }
    void cleanup() { m_app.reset(); }

    void gridsShowEachAwardsCounts();
    void oneOperatorAsTheAwardTableCountsIt();
    void countOpensTheProgressAtItsColumn();

private:
    // The cast gives null when no such window came up, which is why the callers check the result
    // before they use it.
    MoreAwardsWindow* open() {
        m_app->find<QAction>("mnuMoreAwards")->trigger();
        return qobject_cast<MoreAwardsWindow*>(topLevel("FormMoreAwards"));
    }
    static GridView* gridOf(QWidget* w, int number) {
        return w->findChild<GridView*>(QStringLiteral("MSFlexGrid%1").arg(number));
    }
    static QString label(QWidget* w, int number) {
        return w->findChild<QLabel*>(QStringLiteral("Label%1").arg(number))->text();
    }

    std::unique_ptr<AppFixture> m_app;
};

void MoreAwardsWindowTest::gridsShowEachAwardsCounts() {
    MoreAwardsWindow* w = open();
    QVERIFY(w != nullptr);
    QCOMPARE(w->windowTitle(), QStringLiteral("More awards by Operator: All"));
    QVERIFY(!m_app->window->isVisible());  // in the main window's place
    QStringList names;
    for (int i = 1; i <= 7; ++i) names << label(w, i);
    QCOMPARE(names, (QStringList{"WAS", "VUCC", "WPX", "WITUZ", "5BDXCC", "5BWAZ", "5BWAS"}));

    GridView* was = gridOf(w, 1);
    QCOMPARE(was->cellText(0, 0), QStringLiteral("(WAS)"));
    QCOMPARE(was->cellText(0, 11), QStringLiteral("20m"));
    // CT, MD (for DC), AK: three states; CT confirmed; AK granted on 20m.
    QCOMPARE(was->cellText(1, 1), QStringLiteral("3"));
    QCOMPARE(was->cellText(2, 1), QStringLiteral("1"));
    QCOMPARE(was->cellText(3, 11), QStringLiteral("1"));
    // W2AA carries no STATE, and W4AAA's ZZ is no state. KL7A lacks STATE too, but DXCC 6 is
    // Alaska by itself.
    QCOMPARE(label(w, 15), QStringLiteral("2 QSOs with no state"));
    QCOMPARE(label(w, 8), QStringLiteral("Confirmed: QSL or LoTW. DC counts as MD."));

    GridView* vucc = gridOf(w, 2);
    QCOMPARE(vucc->rowCount(), 5);
    QCOMPARE(vucc->cellText(2, 2), QStringLiteral("1"));  // FN20 on 2m, by LoTW
    QCOMPARE(vucc->cellText(4, 0), QStringLiteral("To go"));
    // VUCC on 2m asks for 100 grids; less FN20 that leaves 99.
    QCOMPARE(vucc->cellText(4, 2), QStringLiteral("99"));
    // XX99 is the one: the first two letters of a grid locator run from A to R.
    QCOMPARE(label(w, 16), QStringLiteral("1 QSO with invalid grid"));
    QCOMPARE(label(w, 17), QStringLiteral("0 QSOs with unreadable call"));

    // Copy takes the grid as every grid gives it.
    QVERIFY(gridOf(w, 5)->findChild<QAction*>("mnuCopy") != nullptr);
    QVERIFY(gridOf(w, 5)->findChild<QAction*>("mnuSaveCsv") != nullptr);

    // The QPointer turns null once the window is destroyed, and QTRY_VERIFY keeps the event loop
    // running until then, so a deferred deletion passes too.
    QPointer<MoreAwardsWindow> closing = w;
    w->close();
    QTRY_VERIFY(closing == nullptr);
    QVERIFY(m_app->window->isVisible());
}

void MoreAwardsWindowTest::oneOperatorAsTheAwardTableCountsIt() {
    auto* operators = m_app->find<QComboBox>("Combo1");
    const int k1 = operators->findText(QStringLiteral("K1"));
    QVERIFY(k1 > 0);
    operators->setCurrentIndex(k1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it itself.
    emit operators->activated(k1);
    MoreAwardsWindow* w = open();
    QVERIFY(w != nullptr);
    QCOMPARE(w->windowTitle(), QStringLiteral("More awards by Operator: K1"));
    // CT and AK; the record without OPERATOR follows K2, the one before it.
    QCOMPARE(gridOf(w, 1)->cellText(1, 1), QStringLiteral("2"));
    // FN20 on 2m goes to K2 with its record, so K1 has no grid there.
    QCOMPARE(gridOf(w, 2)->cellText(1, 2), QStringLiteral("0"));
}

void MoreAwardsWindowTest::countOpensTheProgressAtItsColumn() {
    MoreAwardsWindow* w = open();
    QVERIFY(w != nullptr);
    GridView* was = gridOf(w, 1);
    // visualRect() is in viewport coordinates, hence the click goes to the viewport and not to the
    // grid.
    const QRect cell = was->visualRect(was->model()->index(1, 11));  // 20m Worked
    QTest::mouseDClick(was->viewport(), Qt::LeftButton, {}, cell.center());
    auto* progress = qobject_cast<ProgressWindow*>(topLevel("FormProgress"));
    QVERIFY(progress != nullptr);
    QVERIFY(!w->isVisible());
    QCOMPARE(progress->award(), ProgressAward::Was);
    // Grid column 11 less the leading column of row names gives award column 10, counted from 0.
    QCOMPARE(progress->column(), std::size_t{10});
    auto* filters = progress->findChild<QComboBox*>("Combo2");
    const int notWorked = filters->findText(QStringLiteral("not worked"));
    QVERIFY(notWorked >= 0);
    filters->setCurrentIndex(notWorked);
    emit filters->activated(notWorked);
    // CT and AK are worked on 20m: 48 states to go, by name.
    QCOMPARE(progress->findChild<QLabel*>("Label1")->text(),
             QStringLiteral("48 states not worked on 20m"));
    auto* rows = progress->findChild<GridView*>("MSFlexGrid1");
    QCOMPARE(rows->cellText(1, 0), QStringLiteral("AL"));
    QCOMPARE(rows->cellText(1, 1), QStringLiteral("Alabama"));
    QPointer<ProgressWindow> closing = progress;
    progress->close();
    QTRY_VERIFY(closing == nullptr);
    QVERIFY(w->isVisible());
}

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included below it.
QTEST_MAIN(MoreAwardsWindowTest)
#include "tst_more_awards_window.moc"
