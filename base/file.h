#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/status.h"
#include "base/text_buffer.h"

namespace tallyrig {

/// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset(other.m_fd);
            other.m_fd = -1;
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    /// Closes the one held, if any, and holds fd.
    void reset(int fd = -1);
    /// Closes it now: 0, or the error the close reported (a write may fail only there).
    int close();

private:
    int m_fd;
};

/// A file's bytes, read whole into memory taken in one piece.
struct FileText {
    TextBuffer data;
    std::size_t size = 0;
    std::string_view text() const { return {data.data(), size}; }
};

/// Reads the regular file at path as it is when the reading starts: a file that grows
/// meanwhile is read up to its size then, one that shrinks up to its new end. Folders,
/// FIFOs and devices are refused without blocking on them. A big file is read in slices on
/// up to `threads` threads, which share the first touch of the fresh memory. A failure's
/// message is the reason alone ("it is a folder", the system's words); the code says which:
/// Missing, NoAccess, NotAFile, ReadFailed, OutOfMemory, or TooLarge for a file of more
/// than `largest` bytes, refused before anything is read.
Status readFileText(const std::string& path, FileText& out, unsigned threads = 1,
                    std::size_t largest = std::string_view::npos);

/// The same from an open descriptor of a regular file, `size` bytes from offset `from`.
Status readFileText(int fd, std::size_t from, std::size_t size, FileText& out,
                    unsigned threads = 1, std::size_t largest = std::string_view::npos);

/// readFileText for a small file (settings, a country file), into a string.
Status readWholeFile(const std::string& path, std::string& out);

/// Writes all of bytes to fd, again after an interrupted or short write; false with the
/// system's error in err when a write failed.
bool writeAll(int fd, std::string_view bytes, int& err);

}  // namespace tallyrig
