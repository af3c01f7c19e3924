#include "base/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/workers.h"

namespace tallyrig {

void FileDescriptor::reset(int fd) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
}

int FileDescriptor::close() {
    const int r = m_fd >= 0 ? ::close(m_fd) : 0;
    m_fd = -1;
    return r;
}

namespace {

Status openFailure(int err) {
    const StatusCode code = (err == EACCES || err == EPERM)   ? StatusCode::NoAccess
                            : (err == ENOENT || err == ENOTDIR) ? StatusCode::Missing
                                                                : StatusCode::ReadFailed;
    return Status(code, std::strerror(err));
}

// Below this a file is read on the calling thread alone.
constexpr std::size_t kSlicedFrom = std::size_t{16} << 20;
// The slices read in turn: a few large pages of the buffer each, so that two threads seldom
// fault in the same page, and at least two a thread.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kSliceBytes = 2 * kLargePage;

}  // namespace

Status readFileText(const std::string& path, FileText& out, unsigned threads, std::size_t largest) {
    if (path.empty()) return Status(StatusCode::Missing, "no file name given");
    // Not blocking: a FIFO or a device is refused below, never waited on.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isOpen()) return openFailure(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return Status(StatusCode::ReadFailed, std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return Status(StatusCode::NotAFile, "it is a folder");
    if (!S_ISREG(info.st_mode)) return Status(StatusCode::NotAFile, "not a regular file");
    return readFileText(fd.get(), 0, static_cast<std::size_t>(info.st_size), out, threads, largest);
}

Status readFileText(int fd, std::size_t from, std::size_t size, FileText& out, unsigned threads,
                    std::size_t largest) {
    if (size > largest) {
        return Status(StatusCode::TooLarge,
                      "it is larger than the " + std::to_string(largest) + " bytes it may have");
    }
    FileText text;
    if (size > 0) {
        text.data = TextBuffer(size);
        if (text.data.data() == nullptr) {
            return Status(StatusCode::OutOfMemory, "the file (" + std::to_string(size) +
                                                       " bytes) is too large for the memory available");
        }
    }
    // Slices of a big file on several threads: the copy and the first touch of fresh memory
    // then share the processors. The slices are many more than the threads and taken in
    // turn, so that a thread the system leaves waiting holds back one slice, not a share of
    // the file. A slice that ends early (the file shrank) ends the text.
    struct Slice {
        std::size_t from = 0;
        std::size_t to = 0;
        std::size_t got = 0;
        int error = 0;
    };
    const unsigned count = size >= kSlicedFrom ? std::max(threads, 1u) : 1;
    std::size_t sliceBytes = count == 1 ? std::max<std::size_t>(size, 1) : kSliceBytes;
    while (sliceBytes > kLargePage && size / sliceBytes < 2 * std::size_t{count}) sliceBytes /= 2;
    const std::size_t sliceCount =
        std::max<std::size_t>(1, size / sliceBytes + (size % sliceBytes != 0));
    std::vector<Slice> slices(sliceCount);
    for (std::size_t i = 0; i < sliceCount; ++i) {
        slices[i].from = sliceBytes * i;
        slices[i].to = std::min(size, sliceBytes * (i + 1));
    }
    std::atomic<std::size_t> next{0};
    runOnWorkers(size > 0 ? count : 0, [&](unsigned) {
        for (std::size_t i = next++; i < sliceCount; i = next++) {
            Slice& slice = slices[i];
            for (std::size_t at = slice.from; at < slice.to;) {
                const ssize_t n = ::pread(fd, text.data.data() + at, slice.to - at,
                                          static_cast<off_t>(from + at));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) slice.error = errno;
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
                slice.got = at - slice.from;
            }
        }
    });
    std::size_t got = 0;
    for (const Slice& slice : slices) {
        if (slice.error != 0) return Status(StatusCode::ReadFailed, std::strerror(slice.error));
        got = slice.from + slice.got;
        if (got < slice.to) break;
    }
    text.size = got;
    out = std::move(text);
    return {};
}

Status readWholeFile(const std::string& path, std::string& out) {
    FileText text;
    if (Status read = readFileText(path, text); !read.ok()) return read;
    out.assign(text.text());
    return {};
}

bool writeAll(int fd, std::string_view bytes, int& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace tallyrig
