/*
 * Runs work in child processes and reports how they ended. A program gets its standard input from
 * a file and writes both outputs to unlinked temporary files, which the parent reads after reaping
 * the child, so no pipe can fill up and block it. It is spawned directly, or forked when an
 * address-space limit has to be set before the exec. A callback can also be run in a forked child
 * under a file-size limit.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace tallyrig {

namespace {

/// An unlinked temporary file: the child writes into it, the parent reads it back.
class CaptureFile {
public:
    CaptureFile() {
        const char* dir = std::getenv("TMPDIR");
        std::string tmpl =
            std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/tallyrig-run-XXXXXX";
        // mkstemp writes the chosen name over the X's, so it needs a writable buffer, and unlink
        // then finds the real name there.
        m_fd = ::mkstemp(tmpl.data());
        // The file lives on through its descriptors and vanishes with the last of them, even if
        // the test crashes.
        if (m_fd >= 0) ::unlink(tmpl.c_str());
    }
    ~CaptureFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;
    int fd() const { return m_fd; }
    std::string contents() const {
        std::string text;
        char buf[65536];
        for (off_t at = 0;;) {
            // The child's output moved the file offset it shares with the parent; pread reads from
            // its own position instead.
            const ssize_t n = ::pread(m_fd, buf, sizeof buf, at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buf, static_cast<std::size_t>(n));
            at += n;
        }
        return text;
    }

private:
    int m_fd = -1;
};

ProgramRun finish(pid_t pid, const CaptureFile& out, const CaptureFile& err) {
    ProgramRun run;
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0) {
        // A signal merely interrupts the wait; on another error the run keeps status -1 and signal
        // 0.
        if (errno != EINTR) return run;
    }
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
    run.out = out.contents();
    run.err = err.contents();
    return run;
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      std::size_t addressSpaceLimit, const std::string& input) {
    // Filled completely before argv takes pointers into it, since growth could move the strings.
    std::vector<std::string> owned;
    owned.push_back(program);
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    CaptureFile out;
    CaptureFile err;
    const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (out.fd() < 0 || err.fd() < 0 || in < 0) {
        if (in >= 0) ::close(in);
        return {};
    }

    pid_t pid = -1;
    if (addressSpaceLimit == 0) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in, 0);
        posix_spawn_file_actions_adddup2(&actions, out.fd(), 1);
        posix_spawn_file_actions_adddup2(&actions, err.fd(), 2);
        const int rc =
            ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in);
        if (rc != 0) return {};
    } else {
        // posix_spawn cannot set a limit: fork, and only async-signal-safe calls in the child.
        const rlimit limit{addressSpaceLimit, addressSpaceLimit};
        pid = ::fork();
        if (pid == 0) {
            ::dup2(in, 0);
            ::dup2(out.fd(), 1);
            ::dup2(err.fd(), 2);
            // Failures in the child show up as ordinary exit statuses: 126 when the limit cannot
            // be set, 127 when the exec fails.
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in);
        if (pid < 0) return {};
    }
    return finish(pid, out, err);
}

std::size_t currentAddressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    if (!(statm >> pages)) return 0;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A result of 0 also covers a failed fork.
int killedWhileWriting(std::size_t fileSizeLimit, const std::function<void()>& write) {
    const pid_t pid = ::fork();
    if (pid < 0) return 0;
    if (pid == 0) {
        // Were the signal ignored, an oversized write would fail with an error and the child would
        // live on.
        std::signal(SIGXFSZ, SIG_DFL);
        // The default action of SIGXFSZ dumps core, which is not wanted here.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child leaves through _exit, so stdio buffers and exit handlers copied from the
        // parent do not run a second time.
        write();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}  // namespace tallyrig
