// A log too big for the memory there is gives a clear message, in the core and in the
// report command, and never a crash. The limit is an address-space cap in a child process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "report/report.h"
#include "store/log_scanner.h"
#include "tests/support/run_program.h"
#include "tests/support/walk_checks.h"

#include "tests/support/sanitizer.h"

namespace tallyrig {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReport = TALLYRIG_REPORT_BINARY;
constexpr std::size_t kMiB = std::size_t{1} << 20;

struct ChildRun {
    int status = -1;  // exit status, -1 when ended by a signal
    int signal = 0;
    std::string said;
};

/// Runs body in a forked child whose address space may grow by headroom bytes at most, and
/// returns what body said and how the child ended.
ChildRun inLimitedChild(std::size_t headroom, const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const std::size_t cap = currentAddressSpace() + headroom;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const rlimit limit{cap, cap};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
        ::alarm(120);  // a child that waits for ever fails the test instead of hanging it
        // Whatever happens, the child ends here and never runs on into the other tests.
        int status = 0;
        std::string said;
        try {
            said = body();
        } catch (const std::exception& e) {
            said = std::string("exception: ") + e.what();
            status = 3;
        } catch (...) {
            said = "exception";
            status = 3;
        }
        if (::write(fds[1], said.data(), said.size()) < 0) ::_exit(125);
        ::_exit(status);
    }
    ::close(fds[1]);
    ChildRun run;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        run.said.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
    return run;
}

class MemoryLimit : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef TALLYRIG_UNDER_ASAN
        GTEST_SKIP()
            << "AddressSanitizer reserves terabytes of shadow memory: no address-space cap fits";
#endif
        m_dir = fs::temp_directory_path() / ("tallyrig-memory-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        fs::remove_all(m_dir);
    }

    /// A file of size bytes that takes no disk: all of it a hole.
    std::string sparseFile(std::size_t size) const {
        const std::string p = (m_dir / "huge.adi").string();
        const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        ::close(fd);
        return p;
    }

    /// A log whose text fits in a few megabytes but whose records need many times more.
    std::string manyTinyRecords(std::size_t bytes) const {
        const std::string p = (m_dir / "tiny.adi").string();
        const std::string line = "<CALL:<DXCC:\n";
        std::string chunk;
        while (chunk.size() < kMiB) chunk += line;
        std::ofstream out(p, std::ios::binary);
        for (std::size_t written = 0; written < bytes; written += chunk.size()) out << chunk;
        return p;
    }

    fs::path m_dir;
};

TEST_F(MemoryLimit, FileLargerThanTheMemoryAvailableIsRefusedWithAMessage) {
    const std::string path = sparseFile(std::size_t{4} << 30);
    const ChildRun run = inLimitedChild(256 * kMiB, [&] {
        LogText text;
        const Status r = readLogFile(path, text);
        return std::string(r.code() == StatusCode::OutOfMemory ? "OutOfMemory " : "other ") + r.message();
    });
    EXPECT_EQ(run.signal, 0);
    ASSERT_EQ(run.status, 0) << run.said;
    EXPECT_EQ(run.said.rfind("OutOfMemory ", 0), 0u) << run.said;
    EXPECT_NE(run.said.find(path), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("too large for the memory available"), std::string::npos) << run.said;
}

TEST_F(MemoryLimit, LogWhoseRecordsDoNotFitIsRefusedAndLeavesNoHalfLoadedStore) {
    const std::string path = manyTinyRecords(32 * kMiB);
    const ChildRun run = inLimitedChild(96 * kMiB, [&] {
        LogStore store;
        const Status r = loadLog(store, path);
        return std::string(r.code() == StatusCode::OutOfMemory ? "OutOfMemory " : "other ") +
               std::to_string(store.allQsoCount()) + " " + r.message();
    });
    EXPECT_EQ(run.signal, 0) << "the load died instead of reporting";
    ASSERT_EQ(run.status, 0) << run.said;
    EXPECT_EQ(run.said.rfind("OutOfMemory 0 ", 0), 0u) << run.said;
    EXPECT_NE(run.said.find(path), std::string::npos) << run.said;
}

// Big enough for the load and the walks to share their work out over threads, small
// enough for one. Every thread asks for a stack bigger than the cap, so none can start.
TEST_F(MemoryLimit, LogLoadsAndCountsWhenNoThreadCanBeStarted) {
    const std::string path = (m_dir / "log.adi").string();
    {
        const std::string line =
            "<CALL:5>QA1AA<QSO_DATE:8:D>20240101<DXCC:3>291<OPERATOR:6>QB1ABC"
            "<BAND:3>20m<MODE:2>CW<EOR>\r\n";
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 100000; ++i) out << line;
    }
    const ChildRun run = inLimitedChild(96 * kMiB, [&] {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, std::size_t{1} << 30);
        pthread_setattr_default_np(&attr);
        LogStore store;
        const Status r = loadLog(store, path);
        const std::string walks = checkWalks(store, runEveryWalk(store, "QB1ABC", "2024"));
        return std::to_string(store.allQsoCount()) + " " + r.message() + walks;
    });
    EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal;
    ASSERT_EQ(run.status, 0) << run.said;
    EXPECT_EQ(run.said, "100000 ");
}

// The cap swept from almost nothing to enough: wherever the memory runs out (reading,
// loading, counting or writing the report) the command ends with a report or one line.
TEST_F(MemoryLimit, ReportUnderAnyCapFinishesOrRefusesCleanly) {
    const std::string path = (m_dir / "operators.adi").string();
    {
        // Under 1 MiB, so that it loads on one thread, and with many distinct operators,
        // whose lists make the report far bigger than the load.
        std::ofstream out(path, std::ios::binary);
        out << "header<EOH>\r\n";
        for (int i = 0; i < 10000; ++i) {
            out << "<CALL:5>QA" << 100 + i % 900 << "<DXCC:3>291<QSO_DATE:8:D>" << 1990 + i % 30
                << "0101<OPERATOR:6>Q" << 10000 + i << "<BAND:3>20m<QSL_SENT:1>Y\r\n";
        }
    }
    ASSERT_LT(fs::file_size(path), kMiB);
    bool finished = false;
    for (std::size_t cap = kMiB; cap <= 64 * kMiB && !finished; cap += kMiB / 4) {
        const ChildRun run = inLimitedChild(cap, [&] {
            std::string out;
            std::string err;
            const int status = runReport({"--json", "--year", "2000", path}, out, err);
            return std::to_string(status) + " " + err;
        });
        ASSERT_EQ(run.signal, 0) << "cap " << cap;
        ASSERT_EQ(run.status, 0) << "cap " << cap << ": " << run.said;
        finished = run.said == "0 ";
        if (!finished) {
            EXPECT_EQ(run.said.rfind("2 tallyrig-report: ", 0), 0u)
                << "cap " << cap << ": " << run.said;
            EXPECT_NE(run.said.find(path), std::string::npos) << run.said;
            EXPECT_NE(run.said.find("too large for the memory available"), std::string::npos)
                << run.said;
        }
    }
    EXPECT_TRUE(finished) << "64 MiB more were not enough for a 1 MiB log";
}

TEST_F(MemoryLimit, ReportCommandSaysTheFileIsTooLarge) {
    for (const std::string& path : {sparseFile(std::size_t{4} << 30), manyTinyRecords(32 * kMiB)}) {
        const ProgramRun run = runProgram(kReport, {"--json", path}, 128 * kMiB);
        EXPECT_EQ(run.signal, 0) << path;
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("too large for the memory available"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

}  // namespace
}  // namespace tallyrig
