#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tallyrig {

/// splitmix64: a tiny generator whose output is fixed by its seed alone, so a log made
/// today is byte for byte the log made by any other build on any other machine.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next();
    /// A value in [0, n). REQUIRES: n > 0.
    std::uint64_t below(std::uint64_t n);
    /// True about perMille times in a thousand.
    bool chance(std::uint32_t perMille) { return below(1000) < perMille; }

private:
    std::uint64_t m_state;
};

struct LogOptions {
    std::int64_t records = 4000;
    std::uint64_t seed = 1;
    /// Bytes a record line should have, terminator included, give or take a few percent;
    /// shorter lines get a NOTES field. 0 keeps every line as it comes.
    std::int64_t lineSize = 0;
    /// Size of the pool of worked callsigns. Portable, maritime and misspelt variants
    /// of pool calls come on top.
    std::int64_t callsigns = 1000;
    /// Write each field of a record on a line of its own with a lower-case name, and <eor>
    /// on a line after them, as some loggers export (a log only the converter reads).
    bool fieldLines = false;
    /// Give record i (from 0) the DXCC code i + 1, a code no other record has: the
    /// award progress at its largest, a row per record.
    bool distinctDxcc = false;
};

/// The option values the generator accepts; an empty text when options are usable,
/// otherwise one line naming the bad value.
std::string checkLogOptions(const LogOptions& options);

/// Makes a log the way the logger exports it: one header line ending with <EOH>, then
/// options.records record lines, every line ended by CR LF. The lines exercise every
/// literal and reader of the record tests, their quirks included.
/// REQUIRES: checkLogOptions(options) is empty.
class LogGenerator {
public:
    explicit LogGenerator(const LogOptions& options);

    /// Replaces line with the next line, terminator included; false after the last one.
    bool nextLine(std::string& line);

private:
    void header(std::string& line);
    void record(std::string& line);

    LogOptions m_options;
    SplitMix64 m_rng;
    std::int64_t m_next = -1;  // -1: the header is next
};

/// The whole log as one text.
std::string generateLogText(const LogOptions& options);

struct LogWriteResult {
    bool ok = true;
    /// For a failure: one line naming the file and the reason.
    std::string message;
};

/// Writes the log to out; name stands for out in messages.
LogWriteResult writeLog(std::FILE* out, const std::string& name, const LogOptions& options);

/// Writes the log to a temporary file beside path and renames it over path, so that a
/// failed run leaves any old file at path whole.
LogWriteResult writeLogFile(const std::string& path, const LogOptions& options);

}  // namespace tallyrig
