// Opening a QSO list window as a double click does, for lists of 10000 rows and of every
// record of the benchmark log: the time from the list to the window drawn on screen.
#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <numeric>

#include "bench/bench_app.h"
#include "bench/bench_log.h"
#include "ui/qso_list_window.h"

namespace tallyrig {
namespace {

void BM_OpenQsoList(benchmark::State& state) {
    ensureApplication();
    const LogStore& store = benchStore();
    QsoList list;
    const std::size_t rows =
        std::min<std::size_t>(static_cast<std::size_t>(state.range(0)), store.allQso.size());
    list.records.resize(rows);
    std::iota(list.records.begin(), list.records.end(), std::uint32_t{0});
    QWidget opener;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QPointer<QsoListWindow> w = QsoListWindow::open(&opener, store, list, nullptr, {"20m", ""});
        QApplication::processEvents();  // laid out and drawn
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!w.isNull()) {
            state.SkipWithError("the list window did not go");
            return;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
    reportAgainstCat(state, total, catSeconds(), benchLogBytes());
}
TALLYRIG_LOG_BENCHMARK(BM_OpenQsoList)->Arg(10000)->Arg(300000);

}  // namespace
}  // namespace tallyrig
