// Opening the progress window from the award table, as a user does, on the benchmark log:
// the award table is counted and shown first, outside the timing. And the More awards
// window from the menu: its counts and its drawing, all that a user waits for.
#include <QApplication>
#include <QWidget>
#include <chrono>
#include <memory>

#include "awards/award_table_window.h"
#include "awards/more_awards_window.h"
#include "bench/bench_app.h"
#include "bench/bench_log.h"
#include "main_window/award_timeline.h"
#include "timeline/timeline_window.h"

namespace tallyrig {
namespace {

/// Closes the progress window and lets it go, as the event loop would.
bool closeProgress(AwardTableWindow& table) {
    if (QWidget* w = table.progressWindow()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return table.progressWindow() == nullptr;
}

void BM_OpenProgressWindow(benchmark::State& state) {
    ensureApplication();
    catSeconds();
    const Selection all;
    AwardTableWindow table(awardSummary(walkStore(), all, WalkState{}).tally, all);
    table.show();
    // The country file is read at the first opening; every later one reads the tallies only.
    table.openProgress({ProgressAward::DxccAllTime, 0});
    closeProgress(table);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        table.openProgress({ProgressAward::DxccAllTime, 0});
        QApplication::processEvents();  // laid out and drawn
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
        if (!closeProgress(table)) {
            state.SkipWithError("the progress window did not go");
            return;
        }
    }
    reportAgainstCat(state, total, catSeconds(), benchLogBytes());
}
TALLYRIG_LOG_BENCHMARK(BM_OpenProgressWindow);

/// Times open(), which counts and makes a window, until the window is shown and drawn.
template <typename Open>
void timeOpening(benchmark::State& state, Open open) {
    ensureApplication();
    catSeconds();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            auto window = open();
            window->show();
            QApplication::processEvents();  // laid out and drawn
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(took.count());
            total += took.count();
        }
        QApplication::processEvents();
    }
    reportAgainstCat(state, total, catSeconds(), benchLogBytes());
}

void BM_OpenMoreAwardsWindow(benchmark::State& state) {
    const Selection all;
    timeOpening(state, [&] {
        return std::make_unique<MoreAwardsWindow>(
            moreAwardsSummary(walkStore(), all, WalkState{}).tally, all);
    });
}
TALLYRIG_LOG_BENCHMARK(BM_OpenMoreAwardsWindow);

/// From the menu to the timeline drawn: the walks with their sinks, then the window.
void BM_OpenTimelineWindow(benchmark::State& state) {
    const LogStore& store = walkStore();
    timeOpening(state, [&] {
        return std::make_unique<TimelineWindow>(
            store, countAwardTimelines(store, Selection{}, WalkState{}, nullptr).tally, "All");
    });
}
TALLYRIG_LOG_BENCHMARK(BM_OpenTimelineWindow);

}  // namespace
}  // namespace tallyrig
