#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/log_store.h"
#include "store/text_buffer.h"

namespace tallyrig {

/// The bytes of a log file, read whole.
struct LogText {
    TextBuffer data;
    std::size_t size = 0;
};

enum class ReadStatus { Ok, Missing, NotAFile, NoAccess, ReadError, TooLarge, NotText };

/// The largest log the store takes, from a file or a stream alike: far past any real log,
/// and it keeps an endless stream from taking all the memory.
inline constexpr std::size_t kLargestLog = std::size_t{4} << 30;

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    /// For a failure: one line naming the file and the reason.
    std::string message;
    bool ok() const { return status == ReadStatus::Ok; }
};

/// Opens and reads the file at path whole. Refuses directories, FIFOs and devices
/// without blocking on them.
ReadResult readLogFile(const std::string& path, LogText& out);

/// Reads a log from an open descriptor to its end: a pipe or a terminal as well as a file
/// (standard input of the report and the converter). name stands for it in messages.
/// A stream is read in steps and refused (NotText) as soon as its first bytes show binary
/// data, UTF-16 or UTF-32, and (TooLarge) as soon as it runs past largest bytes.
ReadResult readLogStream(int fd, const std::string& name, LogText& out,
                         std::size_t largest = kLargestLog);

/// The size of the pieces the load shares out between threads. Tests and fuzz targets pass
/// a few bytes, so that small inputs take the path of many pieces.
inline constexpr std::size_t kScanPieceBytes = std::size_t{1} << 20;

/// Sorts every line of text into the store and builds the operator and year lists.
/// Lines end at CR LF, a lone CR or a lone LF. The store keeps the bytes. Throws
/// std::bad_alloc when the records do not fit in memory and std::length_error for a line
/// of 4 GiB or more; scanReadLog turns either into TooLarge.
void scanLog(LogStore& store, LogText text, std::size_t pieceBytes = kScanPieceBytes);

/// scanLog on the text read from path, turning either failure into TooLarge with the file
/// named; the store then holds no log at all.
ReadResult scanReadLog(LogStore& store, LogText text, const std::string& path);

/// scanLog on a copy of text; handy for tests and tools.
void scanLogText(LogStore& store, std::string_view text, std::size_t pieceBytes = kScanPieceBytes);

/// readLogFile, then scanReadLog. When the file cannot be read the store is left untouched;
/// when its records do not fit in memory (TooLarge) the store holds no log at all.
ReadResult loadLog(LogStore& store, const std::string& path);

/// The operator selector's items: "All", then every listed operator in order, less
/// entry 0 when that is the empty value the header line leaves.
std::vector<std::string> operatorItems(const LogStore& store);
/// The year selector's items: "Year", then the listed years, built the same way.
std::vector<std::string> yearItems(const LogStore& store);

}  // namespace tallyrig
