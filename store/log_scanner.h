#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/file.h"
#include "base/status.h"
#include "store/log_store.h"

namespace tallyrig {

/// The bytes of a log file, read whole.
using LogText = FileText;

/// The largest log the store takes, from a file or a stream alike: far past any real log,
/// and it keeps an endless stream from taking all the memory.
inline constexpr std::size_t kLargestLog = std::size_t{4} << 30;

/// Opens and reads the file at path whole. Refuses directories, FIFOs and devices
/// without blocking on them. A failure's message names the file and the reason.
Status readLogFile(const std::string& path, LogText& out);

/// Reads a log from an open descriptor to its end: a pipe or a terminal as well as a file
/// (standard input of the report and the converter). name stands for it in messages.
/// A stream is read in steps and refused (BadInput) as soon as its first bytes show binary
/// data, UTF-16 or UTF-32, and (TooLarge) as soon as it runs past largest bytes.
Status readLogStream(int fd, const std::string& name, LogText& out,
                     std::size_t largest = kLargestLog);

/// The size of the pieces the load shares out between threads. Tests and fuzz targets pass
/// a few bytes, so that small inputs take the path of many pieces.
inline constexpr std::size_t kScanPieceBytes = std::size_t{1} << 20;

/// Sorts every line of text into the store and builds the operator and year lists.
/// Lines end at CR LF, a lone CR or a lone LF. The store keeps the bytes. Throws
/// std::bad_alloc when the records do not fit in memory and std::length_error for a line
/// of 4 GiB or more; scanReadLog turns them into OutOfMemory and TooLarge.
void scanLog(LogStore& store, LogText text, std::size_t pieceBytes = kScanPieceBytes);

/// scanLog on the text read from path, turning either failure into a Status with the file
/// named; the store then holds no log at all.
Status scanReadLog(LogStore& store, LogText text, const std::string& path);

/// scanLog on a copy of text; handy for tests and tools.
void scanLogText(LogStore& store, std::string_view text, std::size_t pieceBytes = kScanPieceBytes);

/// readLogFile, then scanReadLog. When the file cannot be read the store is left untouched;
/// when its records do not fit in memory the store holds no log at all.
Status loadLog(LogStore& store, const std::string& path);

/// The operator selector's items: "All", then every listed operator in order, less
/// entry 0 when that is the empty value the header line leaves.
std::vector<std::string> operatorItems(const LogStore& store);
/// The year selector's items: "Year", then the listed years, built the same way.
std::vector<std::string> yearItems(const LogStore& store);

}  // namespace tallyrig
