/*
 * Supplies the log that benchmarks run on and the time cat takes over it, the unit their results
 * are given in. The path, size, loaded store and cat time are each worked out on first use and
 * then kept, the later ones starting from benchLogPath. The source must therefore be set before
 * any of them is asked for; setting it afterwards does not change a path already chosen. Errors in
 * this preparation end the program through benchFail.
 */
#include "bench/bench_log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "store/log_scanner.h"
#include "tools/log_generator.h"

extern char** environ;

namespace tallyrig {
namespace {

BenchLogSource& source() {
    static BenchLogSource s;
    return s;
}

[[noreturn]] void fail(const std::string& message) {
    benchFail(message);
}

/// A temporary file, removed when the program ends.
struct TempFile {
    std::string path;
    ~TempFile() {
        if (!path.empty()) ::unlink(path.c_str());
    }
};

}  // namespace

void benchFail(const std::string& message) {
    std::fprintf(stderr, "tallyrig_bench: %s\n", message.c_str());
    std::exit(2);
}

const std::string& benchTempFile(const char* stem) {
    // Holds pointers so that growth of the vector moves them and not the TempFile objects:
    // references returned earlier stay valid.
    static std::vector<std::unique_ptr<TempFile>> files;
    // mkstemp needs the six X characters at the end and overwrites them in place, so name holds
    // the real path afterwards.
    std::string name = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) fail("cannot create a temporary file: " + std::string(std::strerror(errno)));
    ::close(fd);
    files.push_back(std::make_unique<TempFile>(TempFile{std::move(name)}));
    return files.back()->path;
}

void setBenchLogSource(const BenchLogSource& s) {
    source() = s;
}

namespace {
std::uint64_t g_lineEndsBytes = std::uint64_t{64} << 20;
}  // namespace

void setLineEndsBenchBytes(std::uint64_t bytes) {
    g_lineEndsBytes = bytes;
}
std::uint64_t lineEndsBenchBytes() {
    return g_lineEndsBytes;
}

const std::string& benchLogPath() {
    static const std::string path = [] {
        // A given log is used as it is; the record, line size and callsign settings then play no
        // part.
        if (!source().path.empty()) return source().path;
        LogOptions options;
        options.records = source().records;
        options.lineSize = source().lineSize;
        options.callsigns = source().callsigns;
        std::string bad = checkLogOptions(options);
        if (!bad.empty()) fail(bad);
        const std::string name = benchTempFile("tallyrig-bench");
        LogWriteResult written = writeLogFile(name, options);
        if (!written.ok) fail(written.message);
        return name;
    }();
    return path;
}

std::uint64_t benchLogBytes() {
    static const std::uint64_t bytes = [] {
        std::error_code ec;
        // The error_code overload reports a failure through ec instead of throwing, so it can end
        // in fail with the path named.
        std::uint64_t size = std::filesystem::file_size(benchLogPath(), ec);
        if (ec) fail(benchLogPath() + ": " + ec.message());
        return size;
    }();
    return bytes;
}

// The load happens inside the first call, so a first call from a timed body would count it in the
// measurement.
LogStore& walkStore() {
    static LogStore store = [] {
        LogStore s;
        Status result = loadLog(s, benchLogPath());
        if (!result.ok()) fail(result.message());
        return s;
    }();
    return store;
}

// The buffer is static, so repeated timings do not pay for allocating it, but two threads must not
// call this at once.
std::uint64_t catFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(path + ": " + std::strerror(errno));
    // cat's buffer size: 128 KiB.
    static std::vector<char> buffer(128 * 1024);
    std::uint64_t total = 0;
    while (true) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(path + ": " + std::strerror(errno));
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
    }
    ::close(fd);
    return total;
}

bool runCat(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Takes effect in the child only: its standard output goes to /dev/null while this program's
    // stays as it was.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("cat"), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, and there is then no child to wait for.
    if (spawned != 0) return false;
    int status = 0;
    // The child has to be waited for, both to time its whole run and to leave no zombie; a signal
    // merely restarts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double bestCatSeconds(const std::string& path) {
    catFile(path);  // into the page cache first, as every later reader finds it
    // The yardstick is the command itself, `cat FILE > /dev/null`; where no cat can be
    // run, reading the file as cat does.
    const bool haveCat = runCat(path);
    // Larger than any real timing, so the first run replaces it. The minimum is kept because other
    // load on the machine can only lengthen a run.
    double best = 1e30;
    for (int i = 0; i < 7; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (haveCat) {
            runCat(path);
        } else {
            // Uses the byte count, so the compiler cannot drop the call as having no effect.
            benchmark::DoNotOptimize(catFile(path));
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

double catSeconds() {
    static const double seconds = bestCatSeconds(benchLogPath());
    return seconds;
}

void reportAgainstCat(benchmark::State& state, double totalSeconds, double cat,
                      std::uint64_t bytes) {
    const auto iterations = static_cast<double>(state.iterations());
    // No iterations means nothing was timed, and the division below would be by zero.
    if (iterations == 0) return;
    // Mean time per iteration over cat's: 2 s for 10 iterations against a cat of 0.1 s gives 2.
    state.counters["x_cat"] = totalSeconds / iterations / cat;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}

}  // namespace tallyrig
