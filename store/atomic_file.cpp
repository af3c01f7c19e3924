#include "store/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "base/file.h"
#include "base/message_text.h"

namespace tallyrig {

namespace {

constexpr std::string_view kTempPrefix = ".tallyrig-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kPidDigits = 10;
constexpr std::size_t kRandomChars = 6;
// A temporary file this old is left over from a write that never ended, whoever made it.
constexpr time_t kStaleSeconds = 15 * 60;

Status failure(const std::string& path, const std::string& reason) {
    return Status(StatusCode::WriteFailed, "cannot write " + quotedName(path) + ": " + reason);
}

Status failed(const std::string& path, int err) {
    return failure(path, std::strerror(err));
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t umaskNow() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

/// A fresh name of the fixed form .tallyrig-PID-XXXXXX.tmp: 31 bytes whatever the target's
/// name, and the creator's pid tells a later write whether the file is still in use.
std::string temporaryName() {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 rng(
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Room for any long; a process id has far fewer than kPidDigits digits.
    char pid[24];
    std::snprintf(pid, sizeof pid, "%010ld", static_cast<long>(::getpid()));
    std::string name(kTempPrefix);
    name.append(pid, kPidDigits);
    name += '-';
    for (std::size_t i = 0; i < kRandomChars; ++i) name += kChars[rng() % (sizeof kChars - 1)];
    name.append(kTempSuffix);
    return name;
}

/// Removes our temporary files in folder that a write killed half-way left behind: those
/// whose creator is gone, and any old enough that no write can still be at it.
void removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int dfd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (!isTemporaryFileName(name)) continue;
        struct stat info {};
        if (::fstatat(dfd, e->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        const long pid = std::strtol(
            std::string(name.substr(kTempPrefix.size(), kPidDigits)).c_str(), nullptr, 10);
        const bool creatorGone = pid > 0 && pid != ::getpid() &&
                                 ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        if (creatorGone || now - info.st_mtime > kStaleSeconds) ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(dir);
}

/// Gives the new file the old one's owner and mode, or a new file's usual mode.
void takeOverAttributes(int fd, const struct stat* old) {
    if (old == nullptr) {
        ::fchmod(fd, 0666 & ~umaskNow());
        return;
    }
    // Best effort: only root may give a file away, but a user may pick one of its groups.
    bool ownerKept = ::fchown(fd, old->st_uid, old->st_gid) == 0;
    if (!ownerKept && old->st_uid == ::geteuid()) ownerKept = ::fchown(fd, -1, old->st_gid) == 0;
    // A set-id bit belongs to its owner: it is not handed on to another.
    const mode_t mode = old->st_mode & (ownerKept ? 07777 : 01777);
    ::fchmod(fd, mode);
}

void syncFolder(const std::string& folder) {
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isOpen()) ::fsync(fd.get());
}

/// Names the unnamed file fd at name. 0, or the error of the link.
int linkUnnamed(int fd, const std::string& name) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int err = errno;
    if (err != ENOENT) return err;
    // Without /proc; this form needs a privilege, so its own error is the less telling one.
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return err;
}

enum class Step { Done, Failed, NoUnnamedFile };

using Producer = std::function<bool(FileBytes&)>;

class FdBytes final : public FileBytes {
public:
    explicit FdBytes(int fd) : m_fd(fd) {}
    bool put(std::string_view piece) override {
        if (m_err != 0 || !writeAll(m_fd, piece, m_err)) return false;
#if defined(__linux__)
        // The disk starts on what is written while the rest is made, so that the flush
        // before the rename has little left to wait for (for a big file, most of its time).
        ::sync_file_range(m_fd, static_cast<off_t>(m_size), static_cast<off_t>(piece.size()),
                          SYNC_FILE_RANGE_WRITE);
#endif
        m_size += piece.size();
        return true;
    }
    bool restart() override {
        if (m_err == 0 && (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)) m_err = errno;
        m_size = 0;
        return m_err == 0;
    }
    int error() const { return m_err; }

private:
    int m_fd;
    int m_err = 0;
    std::size_t m_size = 0;  // bytes put so far
};

struct Attempt {
    Step step = Step::Done;
    int err = 0;
};

/// Links a new name in folder to fd and renames it over target.
Attempt linkThenRename(int fd, const std::string& folder, const std::string& target) {
    for (int tries = 0; tries < 100; ++tries) {
        const std::string temp = folder + "/" + temporaryName();
        const int err = linkUnnamed(fd, temp);
        if (err == EEXIST) continue;
        if (err != 0)
            return {err == ENOENT || err == EPERM ? Step::NoUnnamedFile : Step::Failed, err};
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            const int renameErr = errno;
            ::unlink(temp.c_str());
            return {Step::Failed, renameErr};
        }
        return {};
    }
    return {Step::Failed, EEXIST};
}

/// The write through an unnamed file: a kill at any point before it is linked leaves nothing.
Attempt writeUnnamed(const std::string& folder, const std::string& target, const struct stat* old,
                     const Producer& produce) {
    FileDescriptor fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        const int err = errno;
        const bool unsupported = err == EOPNOTSUPP || err == EISDIR || err == EINVAL;
        return {unsupported ? Step::NoUnnamedFile : Step::Failed, err};
    }
    int err = 0;
    FdBytes bytes(fd.get());
    if (!produce(bytes) || bytes.error() != 0) return {Step::Failed, bytes.error()};
    takeOverAttributes(fd.get(), old);
    if (::fsync(fd.get()) != 0) return {Step::Failed, errno};
    if (old == nullptr) {
        err = linkUnnamed(fd.get(), target);
        if (err == 0) return {};
        if (err != EEXIST)
            return {err == ENOENT || err == EPERM ? Step::NoUnnamedFile : Step::Failed, err};
        // Made meanwhile by someone else: replaced like any existing file.
    }
    return linkThenRename(fd.get(), folder, target);
}

/// The write through a named temporary file, for file systems without unnamed ones.
Attempt writeNamed(const std::string& folder, const std::string& target, const struct stat* old,
                   const Producer& produce) {
    std::string temp;
    FileDescriptor fd;
    for (int tries = 0; tries < 100 && fd.get() < 0; ++tries) {
        temp = folder + "/" + temporaryName();
        fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.get() < 0 && errno != EEXIST) return {Step::Failed, errno};
    }
    if (fd.get() < 0) return {Step::Failed, EEXIST};
    auto abandon = [&](int err) {
        fd.reset();
        ::unlink(temp.c_str());
        return Attempt{Step::Failed, err};
    };
    FdBytes bytes(fd.get());
    if (!produce(bytes) || bytes.error() != 0) return abandon(bytes.error());
    takeOverAttributes(fd.get(), old);
    if (::fsync(fd.get()) != 0) return abandon(errno);
    if (fd.close() != 0) return abandon(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(errno);
    return {};
}

}  // namespace

bool isTemporaryFileName(std::string_view name) {
    if (name.size() != kTempPrefix.size() + kPidDigits + 1 + kRandomChars + kTempSuffix.size()) {
        return false;
    }
    if (name.substr(0, kTempPrefix.size()) != kTempPrefix) return false;
    if (name.substr(name.size() - kTempSuffix.size()) != kTempSuffix) return false;
    const std::string_view pid = name.substr(kTempPrefix.size(), kPidDigits);
    for (const char c : pid) {
        if (c < '0' || c > '9') return false;
    }
    return name[kTempPrefix.size() + kPidDigits] == '-';
}

Result<std::string> writeTarget(const std::string& path) {
    std::string at = path;
    auto cannot = [](const std::string& why) { return Status(StatusCode::WriteFailed, why); };
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
        std::vector<char> buf(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 2);
        const ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
        if (n < 0 || static_cast<std::size_t>(n) >= buf.size()) {
            return cannot(n < 0 ? std::strerror(errno) : "the link changed while being read");
        }
        std::string next(buf.data(), static_cast<std::size_t>(n));
        if (next.empty()) return cannot("an empty symbolic link");
        // A relative link is relative to the folder holding it.
        at = next.front() == '/' ? next : folderOf(at) + "/" + next;
    }
    return cannot(std::strerror(ELOOP));
}

Status writeFileAtomically(const std::string& path, std::string_view bytes,
                                const WriteOptions& options) {
    return writeFileAtomically(
        path, [bytes](FileBytes& file) { return file.put(bytes); }, options);
}

Status writeFileAtomically(const std::string& path, const Producer& produce,
                           const WriteOptions& options) {
    if (path.empty()) return failure(path, "no file name given");
    const Result<std::string> followed = writeTarget(path);
    if (!followed.ok()) return failure(path, followed.status().message());
    const std::string& target = *followed;

    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        return failure(path, "a folder or other non-file is in its place");
    }
    // A file its owner made read-only stays as it is, even for root, who could replace it.
    if (exists &&
        ((info.st_mode & 0222) == 0 ||
         (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES))) {
        return Status(StatusCode::ReadOnly, quotedName(path) + " is read-only: it was left as it was");
    }

    const std::string folder = folderOf(target);
    removeStaleTemporaries(folder);
    const struct stat* old = exists ? &info : nullptr;
    Attempt a{Step::NoUnnamedFile, 0};
    if (options.unnamedTemporary) a = writeUnnamed(folder, target, old, produce);
    if (a.step == Step::NoUnnamedFile) a = writeNamed(folder, target, old, produce);
    if (a.step != Step::Done) {
        return a.err == 0 ? Status(StatusCode::WriteFailed, {}) : failed(path, a.err);
    }
    syncFolder(folder);
    return {};
}

}  // namespace tallyrig
