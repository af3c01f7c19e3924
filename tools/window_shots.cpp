// Grabs the windows of the desktop app as PNG files, to look at them:
//   window_shots LOG.adi OUT_DIR
// Run it under a display (tools/screenshots.sh starts one with Xvfb).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "ui/chart_view.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/grid_view.h"
#include "main_window/main_window.h"
#include "store/settings.h"

namespace {

/// Settings the shots need that cannot be written would show the wrong windows: said.
void settingsWritten(const tallyrig::Status& written) {
    if (!written.ok()) std::fprintf(stderr, "window_shots: %s\n", written.message().c_str());
}

bool save(QWidget* w, const QString& dir, const char* name) {
    QTest::qWait(150);
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

void saveScreen(const QString& dir, const char* name) {
    QTest::qWait(150);
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("wrote %s\n", qPrintable(path));
}

QWidget* topLevel(const char* objectName) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(objectName) && w->isVisible()) return w;
    }
    return nullptr;
}

void trigger(QWidget* window, const char* action) {
    window->findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

void closeAndWait(QWidget* w) {
    w->close();
    QTest::qWait(50);
}

/// The continent summary, its chart, and the summary again once the chart is closed.
void continentShots(tallyrig::MainWindow& window, const QString& out) {
    trigger(&window, "mnuContinent");
    QWidget* summary = topLevel("Form2");
    if (summary == nullptr) return;
    save(summary, out, "continent_summary_all.png");
    trigger(summary, "mnuChat");
    if (QWidget* chart = topLevel("Form4")) {
        save(chart, out, "continent_chart_all.png");
        saveScreen(out, "screen_continent_chart.png");
        closeAndWait(chart);
    }
    saveScreen(out, "screen_continent_summary.png");
    closeAndWait(summary);
}

/// The QSL summary, and the requested sheet before and after a bureau count is typed.
void qslShots(tallyrig::MainWindow& window, const QString& out) {
    trigger(&window, "mnuQSLReceived");
    if (QWidget* summary = topLevel("Form8")) {
        save(summary, out, "qsl_summary_all.png");
        saveScreen(out, "screen_qsl_summary.png");
        closeAndWait(summary);
    }
    trigger(&window, "mnuQSLRequested");
    if (QWidget* sheet = topLevel("Form12")) {
        save(sheet, out, "qsl_requested_all.png");
        if (auto* box = sheet->findChild<QLineEdit*>(QStringLiteral("Text1"))) {
            QTest::keyClicks(box, QStringLiteral("12"));
            save(sheet, out, "qsl_requested_typed.png");
        }
        saveScreen(out, "screen_qsl_requested.png");
        closeAndWait(sheet);
    }
}

/// Opens the context menu of w at its point at, grabs the screen, closes the menu.
void saveContextMenu(QWidget* w, QPoint at, const QString& dir, const char* name) {
    QTimer::singleShot(300, [dir, name] {
        saveScreen(dir, name);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
}

/// The View menu with its shortcuts, the main grid's menu on a selected block, and the
/// grid saved as CSV.
void saveMainMenus(tallyrig::MainWindow& window, const QString& dir) {
    if (auto* view = window.findChild<QMenu*>(QStringLiteral("mnuView"))) {
        window.menuBar()->setActiveAction(view->menuAction());
        QTest::qWait(300);
        saveScreen(dir, "screen_view_menu.png");
        view->close();
        window.menuBar()->setActiveAction(nullptr);
    }
    auto* grid = window.findChild<tallyrig::GridView*>(QStringLiteral("MSFlexGrid1"));
    grid->setRangeSelected(QTableWidgetSelectionRange(5, 1, 7, 2), true);
    const QPoint at = grid->visualRect(grid->model()->index(6, 2)).center();
    saveContextMenu(grid->viewport(), at, dir, "screen_grid_menu.png");
    grid->clearSelection();
    const QString csv = dir + QStringLiteral("/main_grid.csv");
    std::printf("%s %s\n", grid->writeCsv(csv) ? "wrote" : "could not write", qPrintable(csv));
}

/// The chart's menu, and the chart saved through it as PNG and SVG.
void saveChartImages(QWidget* form, const QString& dir) {
    auto* chart = form->findChild<tallyrig::ChartView*>(QStringLiteral("MSChart1"));
    if (chart == nullptr) return;
    saveContextMenu(chart->viewport(), QPoint(chart->width() / 2, chart->height() / 2), dir,
                    "screen_chart_menu.png");
    for (const char* name : {"mode_chart_saved.png", "mode_chart_saved.svg"}) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(name);
        const bool ok = chart->writeImage(path);
        std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    }
}

// A year from the middle of the selector, its summary and the summary's chart.
void shootYearSummary(tallyrig::MainWindow& window, const QString& out) {
    // A window closed just before is deleted first: going, it shows the main window.
    QTest::qWait(50);
    auto* years = window.findChild<QComboBox*>(QStringLiteral("Combo2"));
    if (years->count() < 2) return;
    const int pick = years->count() / 2;
    years->setCurrentIndex(pick);
    emit years->activated(pick);
    QWidget* summary = topLevel("Form9");
    if (summary == nullptr) return;
    save(summary, out, "year_summary.png");
    saveScreen(out, "screen_year.png");
    summary->findChild<QAction*>(QStringLiteral("mnuChart"))->trigger();
    if (QWidget* chart = topLevel("Form10")) {
        save(chart, out, "year_chart.png");
        chart->close();
        QTest::qWait(50);
    }
    summary->close();
    QTest::qWait(50);
}

void shootUnknownQsos(tallyrig::MainWindow& window, const QString& out) {
    window.findChild<QAction*>(QStringLiteral("mnuShowUnknown"))->trigger();
    if (QWidget* viewer = topLevel("Form14")) {
        save(viewer, out, "unknown_qsos.png");
        viewer->close();
        QTest::qWait(50);
    }
}

/// Picks the item of a window's selector by its text, as a user does.
void chooseItem(QWidget* window, const char* selector, const char* text) {
    auto* combo = window->findChild<QComboBox*>(QString::fromLatin1(selector));
    const int i = combo->findText(QString::fromLatin1(text));
    if (i < 0) return;
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

/// The filter of the progress window.
void chooseFilter(QWidget* progress, const char* text) {
    chooseItem(progress, "Combo2", text);
}

/// The progress of DXCC all-time, opened by a double click on the CW Confirmed count, and
/// of WAZ, from the Progress menu and from its CW count; with filters.
/// The list of QSOs that a grid cell opens, and the grid's menu offering it.
void qsoListShots(QWidget* opener, const char* gridName, int row, int column, const QString& out,
                  const char* name) {
    auto* grid = opener->findChild<tallyrig::GridView*>(QString::fromLatin1(gridName));
    if (grid == nullptr) return;
    emit grid->qsosRequested(row, column);
    QTest::qWait(100);
    for (QWidget* w : opener->findChildren<QWidget*>(QStringLiteral("QsoList"))) {
        if (!w->isVisible()) continue;
        save(w, out, name);
        closeAndWait(w);
    }
}

void progressShots(QWidget* table, const QString& out) {
    auto* grid = table->findChild<tallyrig::GridView*>(QStringLiteral("MSFlexGrid1"));
    const QPoint cw = grid->visualRect(grid->model()->index(2, 2)).center();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cw);
    if (QWidget* progress = topLevel("FormProgress")) {
        save(progress, out, "progress_dxcc_all.png");
        qsoListShots(progress, "MSFlexGrid1", 1, 3, out, "qso_list_progress_letter.png");
        qsoListShots(progress, "MSFlexGrid1", 1, 0, out, "qso_list_progress_value.png");
        // Scrolled down, the head row stays in view.
        auto* rows = progress->findChild<tallyrig::GridView*>(QStringLiteral("MSFlexGrid1"));
        rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum() / 2);
        save(progress, out, "progress_dxcc_scrolled.png");
        rows->verticalScrollBar()->setValue(0);
        chooseFilter(progress, "not confirmed");
        save(progress, out, "progress_dxcc_not_confirmed.png");
        saveScreen(out, "screen_progress.png");
        // The QSLs to chase of the column.
        if (auto* chase = progress->findChild<QPushButton*>(QStringLiteral("Command1"))) {
            chase->click();
            if (QWidget* list = topLevel("QsoList")) {
                save(list, out, "qso_list_not_confirmed.png");
                closeAndWait(list);
            }
        }
        closeAndWait(progress);
    }
    trigger(table, "mnuProgressWaz");
    if (QWidget* progress = topLevel("FormProgress")) {
        save(progress, out, "progress_waz_all.png");
        closeAndWait(progress);
    }
    trigger(table, "mnuProgressUsaca");
    if (QWidget* progress = topLevel("FormProgress")) {
        save(progress, out, "progress_usaca_all.png");
        closeAndWait(progress);
    }
    // WAZ CW Worked: the zones still needed on CW, with what they have elsewhere.
    auto* waz = table->findChild<tallyrig::GridView*>(QStringLiteral("MSFlexGrid6"));
    QTest::mouseDClick(waz->viewport(), Qt::LeftButton, {},
                       waz->visualRect(waz->model()->index(1, 2)).center());
    if (QWidget* progress = topLevel("FormProgress")) {
        chooseFilter(progress, "not worked");
        save(progress, out, "progress_waz_cw_not_worked.png");
        closeAndWait(progress);
    }
}

/// The award table for all operators and for the first operator of the selector.
void awardShots(tallyrig::MainWindow& window, const QString& out) {
    QTest::qWait(50);
    trigger(&window, "mnuAward");
    if (QWidget* table = topLevel("Form5")) {
        save(table, out, "award_table_all.png");
        saveScreen(out, "screen_award_table.png");
        auto* grid = table->findChild<tallyrig::GridView*>(QStringLiteral("MSFlexGrid1"));
        saveContextMenu(grid->viewport(), grid->visualRect(grid->model()->index(2, 2)).center(),
                        out, "award_cell_menu.png");
        qsoListShots(table, "MSFlexGrid1", 2, 2, out, "qso_list_dxcc_cw_confirmed.png");
        qsoListShots(table, "MSFlexGrid7", 1, 3, out, "qso_list_challenge.png");
        progressShots(table, out);
        closeAndWait(table);
    }
    auto* operators = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    if (operators->count() < 2) return;
    operators->setCurrentIndex(1);
    emit operators->activated(1);
    trigger(&window, "mnuAward");
    if (QWidget* table = topLevel("Form5")) {
        save(table, out, "award_table_operator.png");
        closeAndWait(table);
    }
    operators->setCurrentIndex(0);
    emit operators->activated(0);
}

/// The More awards window, and the progress of WAS on 20m and of VUCC on 2m from it.
void moreAwardShots(tallyrig::MainWindow& window, const QString& out) {
    QTest::qWait(50);
    trigger(&window, "mnuMoreAwards");
    QWidget* more = topLevel("FormMoreAwards");
    if (more == nullptr) return;
    save(more, out, "more_awards_all.png");
    saveScreen(out, "screen_more_awards.png");
    auto openFrom = [&](const char* gridName, int row, int column, const char* file,
                        const char* filter) {
        auto* grid = more->findChild<tallyrig::GridView*>(QString::fromLatin1(gridName));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(row, column)).center());
        if (QWidget* progress = topLevel("FormProgress")) {
            if (filter != nullptr) chooseFilter(progress, filter);
            save(progress, out, file);
            closeAndWait(progress);
        }
    };
    openFrom("MSFlexGrid1", 1, 11, "progress_was_20m_not_worked.png", "not worked");
    openFrom("MSFlexGrid2", 1, 2, "progress_vucc_2m.png", nullptr);
    openFrom("MSFlexGrid3", 1, 1, "progress_wpx_mixed.png", nullptr);
    closeAndWait(more);
}

/// The timeline of DXCC all-time MIXED, of WAZ on CW, and its values by call.
void timelineShots(tallyrig::MainWindow& window, const QString& out) {
    trigger(&window, "mnuTimeline");
    QWidget* timeline = topLevel("FormTimeline");
    if (timeline == nullptr) return;
    save(timeline, out, "timeline_dxcc_mixed.png");
    saveScreen(out, "screen_timeline.png");
    chooseItem(timeline, "Combo1", "WAZ");
    chooseItem(timeline, "Combo2", "CW");
    chooseItem(timeline, "Combo3", "Sort by Call");
    save(timeline, out, "timeline_waz_cw.png");
    closeAndWait(timeline);
}

}  // namespace

/// The needed check with a callsign typed, and with one that is no callsign.
void neededShots(tallyrig::MainWindow& window, const QString& out) {
    trigger(&window, "mnuNeeded");
    QWidget* box = topLevel("FormNeeded");
    if (box == nullptr) return;
    auto* call = box->findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* band = box->findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* mode = box->findChild<QComboBox*>(QStringLiteral("Combo2"));
    band->setCurrentText(QStringLiteral("40m"));
    mode->setCurrentText(QStringLiteral("CW"));
    QTest::keyClicks(call, QStringLiteral("K1ABC"));
    save(box, out, "needed_check.png");
    call->clear();
    QTest::keyClicks(call, QStringLiteral("K1A-BC"));
    save(box, out, "needed_check_bad_call.png");
    closeAndWait(box);
}

/// The DXCC submission list, mixed and by band.
void submissionShots(tallyrig::MainWindow& window, const QString& out) {
    trigger(&window, "mnuSubmission");
    QWidget* list = topLevel("FormSubmission");
    if (list == nullptr) return;
    save(list, out, "submission_mixed.png");
    auto* scope = list->findChild<QComboBox*>(QStringLiteral("Combo1"));
    scope->setCurrentIndex(scope->findText(QStringLiteral("bands")));
    emit scope->activated(scope->currentIndex());
    save(list, out, "submission_bands.png");
    closeAndWait(list);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(tallyrig::kApplicationName));
    QApplication::setFont(tallyrig::appFont());
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_shots LOG.adi OUT_DIR\n");
        return 2;
    }
    const QString log = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    tallyrig::setMessageHook([](const QString& text, const QString& detail) {
        std::printf("message: %s | %s\n", qPrintable(text), qPrintable(detail));
    });

    {  // A first start: no settings file yet.
        QTemporaryDir folder;
        tallyrig::MainWindow window(folder.path().toStdString());
        window.load();
        save(&window, out, "main_no_settings.png");
    }

    {  // A log from another program: the offer to convert it, grabbed while it waits.
        QTemporaryDir foreign;
        const QString path = foreign.filePath(QStringLiteral("wsjtx_log.adi"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("WSJT-X ADIF Export<eoh>\n"
                       "<call:5>QA1AB <qso_date:8>20240101 <band:3>20m <mode:3>FT8 <eor>\n");
            file.close();
        }
        settingsWritten(tallyrig::writeSettings(
            foreign.path().toStdString() + "/" + tallyrig::kSettingsFileName,
            {QFile::encodeName(path).toStdString(), "wsjtx_log.adi"}));
        QTimer::singleShot(500, [&out] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                save(box, out, "offer_convert.png");
                saveScreen(out, "screen_offer_convert.png");
                box->close();
            }
        });
        tallyrig::MainWindow window(foreign.path().toStdString());
        window.load();
    }

    QTemporaryDir folder;
    const std::string settings = folder.path().toStdString() + "/" + tallyrig::kSettingsFileName;
    settingsWritten(tallyrig::writeSettings(
        settings, {QFile::encodeName(log).toStdString(),
                   QFile::encodeName(QFileInfo(log).fileName()).toStdString()}));
    tallyrig::MainWindow window(folder.path().toStdString());
    window.load();
    save(&window, out, "main_all.png");
    saveScreen(out, "screen_main.png");
    qsoListShots(&window, "MSFlexGrid1", 6, 1, out, "qso_list_20m_cw.png");

    auto* operators = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    if (operators->count() > 1) {
        operators->setCurrentIndex(1);
        emit operators->activated(1);
        save(&window, out, "main_operator.png");
    }
    window.findChild<QAction*>(QStringLiteral("mnuChart"))->trigger();
    if (QWidget* chart = topLevel("Form3")) {
        save(chart, out, "mode_chart_operator.png");
        chart->close();
        QTest::qWait(50);
    }
    operators->setCurrentIndex(0);
    emit operators->activated(0);
    window.findChild<QAction*>(QStringLiteral("mnuChart"))->trigger();
    if (QWidget* chart = topLevel("Form3")) {
        save(chart, out, "mode_chart_all.png");
        saveScreen(out, "screen_chart.png");
        saveChartImages(chart, out);
        chart->close();
        QTest::qWait(50);
    }
    shootYearSummary(window, out);
    shootUnknownQsos(window, out);
    window.findChild<QAction*>(QStringLiteral("mnuUnique"))->trigger();
    saveMainMenus(window, out);
    continentShots(window, out);
    qslShots(window, out);
    awardShots(window, out);
    neededShots(window, out);
    submissionShots(window, out);
    moreAwardShots(window, out);
    timelineShots(window, out);
    return 0;
}
