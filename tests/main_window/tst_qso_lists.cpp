// The QSO lists the windows open, cell by cell, against the number the cell shows.
#include <QAction>
#include <QTableView>
#include <QTest>
#include <set>

#include "awards/award_table_window.h"
#include "awards/progress_window.h"
#include "gui_test.h"
#include "tools/log_generator.h"
#include "ui/qso_list_window.h"
#include "ui/qso_table_model.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

/// The list window a cell opened, found by its caption among the opener's windows.
QsoListWindow* listOf(QWidget* opener, const QString& caption) {
    for (auto* w : opener->findChildren<QsoListWindow*>()) {
        if (w->windowTitle() == caption && w->isVisible()) return w;
    }
    return nullptr;
}

/// The distinct values a list shows: what a distinct cell counts.
int distinctValues(const QsoListWindow* w) {
    std::set<QString> values;
    const QAbstractItemModel* m = w->table()->model();
    for (int r = 0; r < m->rowCount(); ++r) values.insert(m->index(r, 0).data().toString());
    return static_cast<int>(values.size());
}

}  // namespace

class QsoListsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void awardCountsListWhatTheyCount();
    void progressLettersListTheirValue();

private:
    AwardTableWindow* openAwards();
    std::unique_ptr<AppFixture> m_app;
};

void QsoListsTest::init() {
    m_app = std::make_unique<AppFixture>();
    LogOptions options;
    options.records = 900;
    options.seed = 5;
    const QString log =
        m_app->writeLog(QStringLiteral("log.adi"), QByteArray::fromStdString(generateLogText(options)));
    m_app->chooseInSettings(log);
    m_app->start();
}

void QsoListsTest::cleanup() { m_app.reset(); }

AwardTableWindow* QsoListsTest::openAwards() {
    m_app->find<QAction>("mnuAward")->trigger();
    return qobject_cast<AwardTableWindow*>(topLevel("Form5"));
}

void QsoListsTest::awardCountsListWhatTheyCount() {
    AwardTableWindow* table = openAwards();
    QVERIFY(table != nullptr);
    // A cell of every grid, and the Challenge, whose pairs of band and entity count apart.
    const std::vector<std::tuple<int, int, int, QString>> cells = {
        {1, 2, 2, "DXCC all-time \u00b7 CW \u00b7 Confirmed"},
        {2, 1, 1, "DXCC current \u00b7 MIXED \u00b7 Worked"},
        {3, 3, 6, "DXCC all-time \u00b7 20m \u00b7 Granted"},
        {4, 1, 10, "DXCC current \u00b7 160m \u00b7 Worked"},
        {5, 2, 1, "WAC \u00b7 MIXED \u00b7 Confirmed"},
        {6, 1, 4, "WAZ \u00b7 RTTY \u00b7 Worked"},
        {7, 1, 1, "IOTA \u00b7 Worked"},
        {7, 2, 2, "USA-CA \u00b7 Confirmed"},
        {7, 1, 3, "DXCC Challenge \u00b7 Worked"},
    };
    for (const auto& [number, row, column, caption] : cells) {
        auto* grid = table->findChild<GridView*>(QStringLiteral("MSFlexGrid%1").arg(number));
        QVERIFY(grid->listsQsos(row, column));
        QVERIFY(!grid->listsQsos(0, column));
        emit grid->qsosRequested(row, column);
        QsoListWindow* w = listOf(table, caption);
        QVERIFY2(w != nullptr, qPrintable(caption));
        const int count = grid->cellText(row, column).toInt();
        QVERIFY2(count > 0, qPrintable(caption));  // a log of 900 QSOs has some of each
        QCOMPARE(distinctValues(w), count);
        QVERIFY(w->countLine().endsWith(QStringLiteral(" of %1 ").arg(count) +
                                        QString::fromStdString(w->title().distinctNoun)));
    }
    // The table's double click still opens the progress.
    QVERIFY(table->progressWindow() == nullptr);
}

void QsoListsTest::progressLettersListTheirValue() {
    AwardTableWindow* table = openAwards();
    QVERIFY(table != nullptr);
    table->openProgress({ProgressAward::DxccAllTime, 0});
    auto* progress = qobject_cast<ProgressWindow*>(table->progressWindow());
    QVERIFY(progress != nullptr);
    auto* grid = progress->findChild<GridView*>(QStringLiteral("MSFlexGrid1"));
    // Row 1 is the first value; columns 0 and 1 its code and name, then MIXED, CW, ...
    const QString value = grid->cellText(1, 0);
    const QString name = grid->cellText(1, 1);  // "" without a country file
    const QString named = QStringLiteral("DXCC all-time \u00b7 ") + value +
                          (name.isEmpty() || name == value ? QString() : QLatin1Char(' ') + name);
    int listed = 0;
    for (int c = 2; c < grid->columnCount(); ++c) {
        const bool worked = !grid->cellText(1, c).isEmpty();
        QCOMPARE(grid->listsQsos(1, c), worked);
        if (!worked) continue;
        emit grid->qsosRequested(1, c);
        QsoListWindow* w =
            listOf(progress, named + QStringLiteral(" \u00b7 ") + grid->cellText(0, c));
        QVERIFY(w != nullptr);
        QVERIFY(w->table()->model()->rowCount() > 0);
        QCOMPARE(distinctValues(w), 1);
        QCOMPARE(w->table()->model()->index(0, 0).data().toString(), value);
        ++listed;
    }
    QVERIFY(listed > 0);
    QVERIFY(grid->listsQsos(1, 0));
    emit grid->qsosRequested(1, 0);
    QsoListWindow* whole = listOf(progress, named);
    QVERIFY(whole != nullptr);
    QCOMPARE(whole->countLine().section(QLatin1Char(' '), -3),
             QStringLiteral("of 1 entities"));
}

QTEST_MAIN(QsoListsTest)
#include "tst_qso_lists.moc"
