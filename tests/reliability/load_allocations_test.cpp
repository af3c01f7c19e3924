// Loading keeps the file as one buffer: no line is copied or allocated on its own, and a
// walk allocates nothing per record. A program of its own, since it counts every allocation.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "band_mode/band_mode_counter.h"
#include "store/log_scanner.h"

namespace {
std::atomic<std::size_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tallyrig {
namespace {

constexpr std::size_t kLines = 100000;

LogText typicalLog() {
    std::string text = "ADIF export<EOH>\r\n";
    const char* dxcc[] = {"<DXCC:3>291", "<DXCC:2>93", "<DXCC:1>6", "<DXCC:3>110"};
    for (std::size_t i = 0; i < kLines; ++i) {
        text += "<CALL:5>QA" + std::to_string(100 + i % 900) + "<QSO_DATE:8:D>2024" +
                std::to_string(1000 + i % 1000) + dxcc[i % 4] +
                "<OPERATOR:6>QB1ABC<BAND:3>20m<MODE:2>CW<CONT:2>EU<CQZ:2>14<QSL_RCVD:1>Y<EOR>\r\n";
    }
    LogText log;
    log.data = TextBuffer(text.size());
    text.copy(log.data.data(), text.size());
    log.size = text.size();
    return log;
}

TEST(LoadAllocations, ScanAllocatesNothingPerLine) {
    LogText log = typicalLog();
    const char* bytes = log.data.data();
    LogStore store;
    const std::size_t before = g_allocations;
    scanLog(store, std::move(log));
    const std::size_t during = g_allocations - before;
    ASSERT_EQ(store.allQsoCount(), static_cast<std::int64_t>(kLines));
    EXPECT_LT(during, 100u) << "allocations for " << kLines << " lines";
    // Every stored line is a view into the buffer read from the file.
    const std::size_t at = std::string_view(bytes, 18) == "ADIF export<EOH>\r\n" ? 18 : 0;
    EXPECT_EQ(store.allQso.front().text().data(), bytes + at);
    EXPECT_EQ(store.allQso.back().text().data() + store.allQso.back().text().size() + 2,
              bytes + store.textSize());
}

TEST(LoadAllocations, BandModeWalkAllocatesNothingPerRecord) {
    LogStore store;
    scanLog(store, typicalLog());
    const WalkState walk = store.loadedWalkState();
    for (const char* op : {"All", "QB1ABC"}) {
        const Selection selection = Selection::fromOperatorItem(op);
        const std::size_t before = g_allocations;
        const Walked<BandModeTally> counted = countBandMode(store, selection, walk);
        EXPECT_LT(g_allocations - before, 4u) << op;
        EXPECT_EQ(counted.tally.grandTotal, static_cast<std::int64_t>(kLines)) << op;
    }
}

}  // namespace
}  // namespace tallyrig
