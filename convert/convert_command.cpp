#include "convert/convert_command.h"

#include "store/atomic_file.h"
#include "store/log_scanner.h"
#include "store/message_text.h"
#include "store/worker_threads.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace tallyrig {

namespace {

constexpr std::string_view kUsage =
    "Usage: tallyrig-convert [--strict] [--no-fill] [--cty FILE] IN OUT\n"
    "       tallyrig-convert --help | --version\n";

constexpr const char* kSeeUsage = "(usage: tallyrig-convert IN OUT, or --help)";

constexpr std::string_view kHelp =
    "\n"
    "Rewrites the ADIF log IN (ADI format, as any logger writes it) into OUT in the form\n"
    "Tallyrig reads: a header line, then one record per line ending in <EOR>, lines ended\n"
    "by CR LF. IN \"-\" reads the log from standard input, OUT \"-\" writes it to standard\n"
    "output.\n"
    "\n"
    "Options:\n"
    "  --strict     refuse a value whose stated length does not fit, instead of repairing it\n"
    "  --no-fill    do not fill DXCC, CONT, CQZ and ITUZ from the callsign\n"
    "  --cty FILE   the country file to fill them from, in cty.csv form (default\n"
    "               /usr/share/hamradio-files/cty.csv, from Debian's hamradio-files)\n"
    "\n"
    "Reading IN:\n"
    "  - field names and the <EOH> and <EOR> marks in any case; records over several lines\n"
    "    or several on one line;\n"
    "  - values by their stated length in bytes. A value whose length does not end where a\n"
    "    blank or the next tag begins is repaired: read as UTF-8 characters when that fits,\n"
    "    else up to the next tag when it is close; a repaired value never takes in a tag,\n"
    "    so that no repair joins two fields or two records. Each kind of repair is named once on\n"
    "    standard error, with its first line and a count. With --strict such a file is\n"
    "    refused, unless reading every length as UTF-8 characters fits the whole file;\n"
    "  - an optional header: text before the first \"<\", up to <EOH>; it is not copied.\n"
    "    A header PROGRAMID of LoTW or eQSL.cc marks a download of that service;\n"
    "  - text between fields (comments of some reports) and tags without a length outside\n"
    "    records are skipped; <EOR> marks with no field before them are dropped.\n"
    "\n"
    "Writing OUT:\n"
    "  - lengths in bytes, as Tallyrig reads them;\n"
    "  - field names upper-case, except eQSL_QSL_SENT and eQSL_QSL_RCVD;\n"
    "  - QSO_DATE as <QSO_DATE:8:D>; type indicators on other fields are dropped;\n"
    "  - BAND values with lower-case m, cm and mm (20M becomes 20m, 70CM 70cm);\n"
    "    MODE, SUBMODE, PROP_MODE, CONT and the QSL, LoTW and eQSL sent and received\n"
    "    flags upper-case; CQZ and ITUZ as plain integers (05 becomes 5); every other value\n"
    "    unchanged, byte for byte;\n"
    "  - a MODE that ADIF lists as a submode or as import-only (USB, LSB, PSK31, FT4, JS8,\n"
    "    Q65, ...) becomes its mode (SSB, PSK, MFSK, ...) with the old value as SUBMODE;\n"
    "    an existing SUBMODE is kept;\n"
    "  - a missing or empty BAND from FREQ, by the ADIF band edges (14.074 gives 20m);\n"
    "  - in a LoTW report or an eQSL download, QSL_RCVD, QSLRDATE, QSL_SENT and QSLSDATE\n"
    "    become that service's fields, and its sent flag is Y when absent;\n"
    "  - DXCC, CONT, CQZ and ITUZ, where missing or empty, from the callsign through the\n"
    "    country file: exact calls first, then the longest prefix; PREFIX/CALL and\n"
    "    CALL/PREFIX use the prefix, /P /M /QRP /A /B /LH are ignored, W1ABC/4 signs from\n"
    "    area 4, /MM and /AM have no entity. A record with a DXCC gets the continent and\n"
    "    zones of its callsign when that names the same entity, else the entity's own.\n"
    "    A stored value is never changed;\n"
    "  - a line break inside a value (CR LF, CR or LF) becomes one blank, and the field's\n"
    "    length is adjusted, so that each record stays on one line.\n"
    "\n"
    "A file that cannot be parsed (a tag that never closes, a length that is not a number or\n"
    "runs past the end of the file, a record not ended by <EOR>, UTF-16 text, ...) is\n"
    "refused with the line and the problem, and OUT is not touched. OUT is written to a\n"
    "temporary file beside it and renamed into place only when complete. IN is read as it\n"
    "was when the conversion started, is never changed and may not be OUT. Standard error\n"
    "ends with one line: the records written, the entities filled, the records left without\n"
    "an entity and the country file used.\n"
    "\n"
    "Exit status: 0 on success, 2 on any error.\n";

int fail(std::string& err, const std::string& message) {
    err += "tallyrig-convert: " + message + "\n";
    return static_cast<int>(ConvertExit::Failure);
}

std::string plural(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The writer, telling the caller how far the reading has got.
class ProgressWriter : public LineLogWriter {
public:
    ProgressWriter(std::string& out, LineLogStats& stats, const CountryFile* countryFile,
                   const Progress& progress, std::int64_t total)
        : LineLogWriter(out, stats, countryFile), m_progress(progress), m_total(total) {}
    void progress(std::size_t bytesRead) override {
        if (m_progress) m_progress(static_cast<std::int64_t>(bytesRead), m_total);
    }

private:
    const Progress& m_progress;
    std::int64_t m_total;
};

std::string repairText(AdiRepair kind, const AdiRepairCount& r) {
    std::string what;
    switch (kind) {
        case AdiRepair::CharacterLength:
            what = r.count == 1 ? " value whose length counts UTF-8 characters, not bytes, read whole"
                                : " values whose lengths count UTF-8 characters, not bytes, read whole";
            break;
        case AdiRepair::ValueLonger:
            what = r.count == 1 ? " value longer than its stated length, read up to the next tag"
                                : " values longer than their stated length, read up to the next tag";
            break;
        case AdiRepair::ValueShorter:
            what = r.count == 1 ? " value shorter than its stated length, ended where the next tag starts"
                                : " values shorter than their stated length, ended where the next tag starts";
            break;
    }
    return "repaired " + std::to_string(r.count) + what + " (first on line " +
           std::to_string(r.firstLine) + ", " + r.firstTag + ")";
}

}  // namespace

namespace {

bool sameNoCase(char a, char b) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return up(a) == up(b);
}

// The start of the first tag after an <EOR> at or after from, or npos. A value may hold
// "<EOR>"; the part readings then disagree and the log is converted in one piece.
std::size_t recordStartAfter(std::string_view in, std::size_t from) {
    for (std::size_t p = in.find('<', from); p != std::string_view::npos; p = in.find('<', p + 1)) {
        if (p + 5 <= in.size() && sameNoCase(in[p + 1], 'E') && sameNoCase(in[p + 2], 'O') &&
            sameNoCase(in[p + 3], 'R') && in[p + 4] == '>') {
            return in.find('<', p + 5);
        }
    }
    return std::string_view::npos;
}

ConvertResult failed(AdiRead& read) {
    ConvertResult result;
    result.status = read.status;
    result.line = read.line;
    result.problem = std::move(read.problem);
    return result;
}

// Large pages for a big text, where the system offers them: writing 100 MB then costs
// some fifty page faults instead of 25000.
void preferLargePages(std::string& text) {
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    if (text.capacity() < 2 * kLarge) return;
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (start + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t last = (start + text.capacity()) & ~(kLarge - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void reserveFor(std::string& out, std::size_t inBytes) {
    // Room for what fills add, so that the text is rarely copied to grow; pages never
    // written cost no memory.
    try {
        out.reserve(inBytes + inBytes / 2 + 4096);
    } catch (const std::bad_alloc&) {
        out.reserve(inBytes + 4096);
    }
    preferLargePages(out);
}

// The log in one piece on this thread.
ConvertResult convertWhole(std::string_view in, std::string& out, const ConvertOptions& options,
                           std::int64_t total) {
    ConvertResult result;
    reserveFor(out, in.size());
    ProgressWriter writer(out, result.stats, options.fill ? options.countryFile : nullptr,
                          options.progress, total);
    AdiReadOptions reading;
    reading.repair = !options.strict;
    reading.countLines = false;
    AdiRead read = readAdi(in, reading, writer);
    if (!read.ok()) {
        out.clear();
        return failed(read);
    }
    result.emptyRecords = read.emptyRecords;
    result.lengthsInCharacters = read.lengthsInCharacters;
    for (std::size_t k = 0; k < kAdiRepairKinds; ++k) result.repairs[k] = std::move(read.repairs[k]);
    return result;
}

// Reading and writing a log scales with the processors well past the eight threads of a
// walk (some 100 ms at 8 threads, 65-80 ms at 15 for the 97 MB benchmark log).
constexpr unsigned kMostConvertThreads = 16;

// Parts a thread when the output is written as the parts are done.
constexpr unsigned kStreamPartsPerThread = 4;

// One part of a log read and written on one of the reading threads.
struct Part {
    std::size_t begin = 0;
    std::size_t stopAt = 0;
    std::string out;
    LineLogStats stats;
    AdiRead read;
    std::atomic<std::size_t> bytesRead{0};
    bool outOfMemory = false;
};

class PartWriter : public LineLogWriter {
public:
    PartWriter(Part& part, const CountryFile* countryFile, bool headerLine)
        : LineLogWriter(part.out, part.stats, countryFile, headerLine), m_part(part) {}
    void progress(std::size_t bytesRead) override {
        m_part.bytesRead.store(bytesRead - m_part.begin, std::memory_order_relaxed);
    }

private:
    Part& m_part;
};

// The log in parts, each begun at a record, read on several threads. Into out, joined; or
// into stream when not null, each part put as soon as it and those before it are done, so
// that the write overlaps the reading. Empty when the parts do not join up (a value holding
// "<EOR>" was taken for a record's end) or one of them fails: the log is then converted in
// one piece, which also finds the first fault (a stream must be restarted for it).
std::optional<ConvertResult> convertInParts(std::string_view in, std::string& out,
                                            FileBytes* stream, const ConvertOptions& options,
                                            std::int64_t total, unsigned threads) {
    const CountryFile* countryFile = options.fill ? options.countryFile : nullptr;
    AdiReadOptions reading;
    reading.repair = !options.strict;
    reading.countLines = false;
    reading.lengths = AdiLengths::Bytes;

    // The header first: it says whether the file is a LoTW or eQSL download.
    std::string headerOut;
    LineLogStats headerStats;
    LineLogWriter headerWriter(headerOut, headerStats, nullptr, false);
    AdiReadOptions headerReading = reading;
    headerReading.stopAt = 1;
    const AdiRead header = readAdi(in, headerReading, headerWriter);
    if (!header.ok() || header.stoppedAt >= in.size()) return std::nullopt;

    // A stream takes several parts a thread, in order, so that the first are written while
    // the later are read.
    const unsigned count = stream ? threads * kStreamPartsPerThread : threads;
    std::vector<std::unique_ptr<Part>> parts;
    const std::size_t step = (in.size() - header.stoppedAt) / count;
    std::size_t begin = 0;
    for (unsigned i = 1; i <= count; ++i) {
        std::size_t next = i == count ? std::string_view::npos
                                      : recordStartAfter(in, header.stoppedAt + i * step);
        if (next != std::string_view::npos && next <= begin) continue;
        auto part = std::make_unique<Part>();
        part->begin = begin;
        part->stopAt = next;
        parts.push_back(std::move(part));
        if (next == std::string_view::npos) break;
        begin = next;
    }
    auto endOf = [&](const Part& part) {
        return part.stopAt == std::string_view::npos ? in.size() : part.stopAt;
    };
    // Whether part i was read whole and ends where the next begins.
    auto joins = [&](std::size_t i) {
        const Part& part = *parts[i];
        if (part.outOfMemory || !part.read.ok()) return false;
        const std::size_t next = i + 1 < parts.size() ? parts[i + 1]->begin : in.size();
        return part.read.stoppedAt == next;
    };

    std::atomic<std::size_t> nextPart{0};
    std::atomic<bool> stop{false};
    std::atomic<unsigned> running{0};
    auto convertPart = [&](std::size_t i) {
        Part& part = *parts[i];
        try {
            // The first part's text becomes the whole joined output: room for all of it.
            reserveFor(part.out, i == 0 && !stream ? in.size() : endOf(part) - part.begin);
            PartWriter writer(part, countryFile, i == 0);
            writer.setService(headerStats.service);
            AdiReadOptions mine = reading;
            mine.begin = part.begin;
            mine.stopAt = part.stopAt;
            part.read = readAdi(in, mine, writer);
        } catch (const std::bad_alloc&) {
            part.outOfMemory = true;
        }
        part.bytesRead.store(std::string_view::npos, std::memory_order_release);
    };
    auto work = [&] {
        for (std::size_t i = nextPart++; i < parts.size() && !stop.load(std::memory_order_relaxed);
             i = nextPart++) {
            convertPart(i);
        }
        running.fetch_sub(1, std::memory_order_acq_rel);
    };
    std::vector<std::thread> workers;
    bool started = true;
    for (unsigned t = 0; t < std::min<std::size_t>(threads, parts.size()); ++t) {
        running.fetch_add(1, std::memory_order_acq_rel);
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            // No thread to be had (a memory cap counts their stacks): one piece then.
            running.fetch_sub(1, std::memory_order_acq_rel);
            started = false;
            stop.store(true, std::memory_order_relaxed);
            break;
        }
    }
    // Progress is told on the caller's thread, as the parts get on; a stream is written
    // there too.
    std::size_t written = 0;
    bool writing = stream != nullptr && started;
    auto putDone = [&] {
        while (writing && written < parts.size() &&
               parts[written]->bytesRead.load(std::memory_order_acquire) == std::string_view::npos) {
            if (!joins(written)) {
                writing = false;
                stop.store(true, std::memory_order_relaxed);
                break;
            }
            if (!stream->put(parts[written]->out)) {
                writing = false;
                stop.store(true, std::memory_order_relaxed);
                break;
            }
            std::string().swap(parts[written]->out);
            ++written;
        }
    };
    while (running.load(std::memory_order_acquire) > 0) {
        putDone();
        std::size_t done = 0;
        for (const auto& part : parts) {
            const std::size_t n = part->bytesRead.load(std::memory_order_acquire);
            done += n == std::string_view::npos ? endOf(*part) - part->begin : n;
        }
        if (options.progress) options.progress(static_cast<std::int64_t>(done), total);
        std::this_thread::sleep_for(std::chrono::microseconds(stream ? 200 : 1000));
    }
    for (std::thread& t : workers) t.join();
    if (!started) return std::nullopt;
    putDone();
    if (stream && written < parts.size()) return std::nullopt;

    // A part that failed, ran out of memory or did not end where the next begins sends the
    // log to the reading in one piece.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!joins(i)) return std::nullopt;

    ConvertResult result;
    result.parts = parts.size();
    std::size_t bytes = 0;
    for (const auto& part : parts) bytes += part->out.size();
    const bool inPlace = stream || parts[0]->out.capacity() >= bytes;
    if (!stream && inPlace) {
        out.swap(parts[0]->out);
    } else if (!stream) {
        out.reserve(bytes);
        preferLargePages(out);
    }
    result.stats.service = headerStats.service;
    for (auto& part : parts) {
        if (!stream && !(inPlace && part == parts[0])) out += part->out;
        std::string().swap(part->out);  // freed as soon as copied, to keep the peak low
        result.stats += part->stats;
        result.emptyRecords += part->read.emptyRecords;
        for (std::size_t k = 0; k < kAdiRepairKinds; ++k) {
            AdiRepairCount& r = result.repairs[k];
            const AdiRepairCount& p = part->read.repairs[k];
            if (r.count == 0) {
                r.firstLine = p.firstLine;
                r.firstTag = p.firstTag;
            }
            r.count += p.count;
        }
    }
    return result;
}

}  // namespace

bool readConvertInput(const std::string& path, ConvertInput& in, std::string& message) {
    auto failed = [&](const std::string& reason) {
        message = "cannot read " + quotedName(path) + ": " + reason;
        return false;
    };
    // Standard input, as "-" or by a name of its own (/dev/stdin), is read to its end.
    auto fromStream = [&] {
        LogText text;
        const ReadResult read = readLogStream(STDIN_FILENO, "standard input", text);
        if (!read.ok()) {
            message = read.message;
            return false;
        }
        in = ConvertInput{};
        in.buffer = std::move(text.data);
        in.size = text.size;
        return true;
    };
    if (path == "-") return fromStream();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(std::strerror(errno));
    struct stat info {};
    struct stat input {};
    std::string reason;
    if (::fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        reason = "it is a folder";
    } else if (!S_ISREG(info.st_mode)) {
        if (::fstat(STDIN_FILENO, &input) == 0 && input.st_dev == info.st_dev &&
            input.st_ino == info.st_ino) {
            ::close(fd);
            return fromStream();
        }
        reason = "not a regular file";
    } else if (static_cast<std::uint64_t>(info.st_size) > kLargestLog) {
        reason = "the log is larger than the " + std::to_string(kLargestLog) +
                 " bytes the largest log may have";
    }
    // The file as it is now: a log that grows meanwhile is read up to its size at the start.
    const std::size_t size = reason.empty() ? static_cast<std::size_t>(info.st_size) : 0;
    in = ConvertInput{};
    if (size > 0) {
        in.buffer = TextBuffer(size);
        if (!in.buffer.data()) {
            ::close(fd);
            throw std::bad_alloc();
        }
    }
    // A big file is read in slices on several threads: the copy and the first touch of
    // fresh memory then share the processors. A slice that ends early (the file shrank)
    // ends the text there.
    struct Slice {
        std::size_t from = 0;
        std::size_t to = 0;
        std::size_t got = 0;
        int error = 0;
    };
    const unsigned threads = size >= (std::size_t{16} << 20) ? workerThreads(kMostConvertThreads) : 1;
    std::vector<Slice> slices(threads);
    for (unsigned i = 0; i < threads; ++i) {
        slices[i].from = size / threads * i;
        slices[i].to = i + 1 == threads ? size : size / threads * (i + 1);
    }
    auto readSlice = [&](Slice& slice) {
        for (std::size_t at = slice.from; at < slice.to;) {
            const ssize_t n = ::pread(fd, in.buffer.data() + at, slice.to - at,
                                      static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) slice.error = errno;
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
            slice.got = at - slice.from;
        }
    };
    if (reason.empty() && size > 0) {
        std::vector<std::thread> readers;
        for (std::size_t i = 1; i < slices.size(); ++i) {
            try {
                readers.emplace_back(readSlice, std::ref(slices[i]));
            } catch (const std::system_error&) {
                readSlice(slices[i]);
            }
        }
        readSlice(slices[0]);
        for (std::thread& t : readers) t.join();
    }
    std::size_t got = 0;
    for (const Slice& slice : slices) {
        if (slice.error != 0 && reason.empty()) reason = std::strerror(slice.error);
        got = slice.from + slice.got;
        if (slice.from + slice.got < slice.to) break;
    }
    in.size = reason.empty() ? got : 0;
    ::close(fd);
    return reason.empty() || failed(reason);
}

ConvertResult convertAdiText(std::string_view in, std::string& out,
                             const ConvertOptions& options) {
    const auto total = static_cast<std::int64_t>(in.size());
    if (options.progress) options.progress(0, total);
    out.clear();
    const unsigned threads = workerThreads(kMostConvertThreads);
    std::optional<ConvertResult> result;
    // Parts that do not join up leave out as it was: empty.
    if (in.size() >= options.partsFrom && threads > 1)
        result = convertInParts(in, out, nullptr, options, total, threads);
    if (!result) result = convertWhole(in, out, options, total);
    if (options.progress) options.progress(0, total);
    return std::move(*result);
}

ConvertResult convertAdiText(std::string_view in, FileBytes& out, const ConvertOptions& options) {
    const auto total = static_cast<std::int64_t>(in.size());
    if (options.progress) options.progress(0, total);
    const unsigned threads = workerThreads(kMostConvertThreads);
    std::optional<ConvertResult> result;
    std::string text;
    if (in.size() >= options.partsFrom && threads > 1) {
        result = convertInParts(in, text, &out, options, total, threads);
        if (!result && !out.restart()) return ConvertResult{};
    }
    if (!result) {
        result = convertWhole(in, text, options, total);
        if (result->ok()) out.put(text);
    }
    if (options.progress) options.progress(0, total);
    return std::move(*result);
}

namespace {

int convertFiles(const std::string& inPath, const std::string& outPath, bool strict, bool fill,
                 const std::string& ctyPath, bool ctyGiven, std::string& out, std::string& err) {
    const std::string inName = inPath == "-" ? "standard input" : quotedName(inPath);
    const bool toStdout = outPath == "-";
    const std::string outName = toStdout ? "standard output" : quotedName(outPath);
    if (!toStdout) {
        struct stat inInfo {};
        struct stat outInfo {};
        if (::stat(inPath.c_str(), &inInfo) == 0 && ::stat(outPath.c_str(), &outInfo) == 0 &&
            inInfo.st_dev == outInfo.st_dev && inInfo.st_ino == outInfo.st_ino) {
            return fail(err, quotedName(inPath) + " and " + quotedName(outPath) +
                                 " are the same file; give OUT another name");
        }
    }

    std::optional<CountryFile> countryFile;
    std::string countryNote;
    if (fill) {
        std::string why;
        countryFile = CountryFile::load(ctyPath, why);
        if (!countryFile) {
            if (ctyGiven) return fail(err, "the country file " + quotedName(ctyPath) + " " + why);
            countryNote = "country file " + quotedName(ctyPath) + " " + why;
            err += "tallyrig-convert: no country file at " + quotedName(ctyPath) +
                   " (install hamradio-files, or give one with --cty FILE): entities are not "
                   "filled\n";
        }
    }

    ConvertInput input;
    std::string message;
    if (!readConvertInput(inPath, input, message)) return fail(err, message);
    const std::string_view text = input.text();

    ConvertOptions options;
    options.strict = strict;
    options.fill = fill && countryFile;
    options.countryFile = countryFile ? &*countryFile : nullptr;
    auto refused = [&](const ConvertResult& r) {
        return fail(err, "cannot convert " + inName + ": line " + std::to_string(r.line) +
                             ": " + r.problem + "; " +
                             (toStdout ? "nothing was written" : outName + " was not written"));
    };
    ConvertResult result;
    if (toStdout) {
        std::string converted;
        result = convertAdiText(text, converted, options);
        if (!result.ok()) return refused(result);
        input = ConvertInput{};
        out += converted;
    } else {
        // Written as it is converted; a log that cannot be converted leaves OUT as it was.
        const WriteResult w = writeFileAtomically(outPath, [&](FileBytes& file) {
            result = convertAdiText(text, file, options);
            return result.ok();
        });
        if (!result.ok()) return refused(result);
        if (!w.ok()) return fail(err, w.message);
    }
    const LineLogStats& s = result.stats;
    const std::string prefix = "tallyrig-convert: " + inName + ": ";
    for (std::size_t k = 0; k < kAdiRepairKinds; ++k) {
        if (result.repairs[k].count > 0)
            err += prefix + repairText(static_cast<AdiRepair>(k), result.repairs[k]) + "\n";
    }
    if (result.lengthsInCharacters) err += prefix + "its lengths count UTF-8 characters, not bytes\n";
    if (result.emptyRecords > 0)
        err += prefix + plural(result.emptyRecords, "empty record", "empty records") + " dropped\n";
    if (s.lineBreaks > 0) {
        err += prefix + plural(s.lineBreaks, "line break", "line breaks") +
               " inside values replaced by blanks\n";
    }
    if (s.modesMoved > 0) {
        err += prefix + plural(s.modesMoved, "MODE value", "MODE values") +
               " that ADIF lists as a submode written as the mode, with the old value as SUBMODE\n";
    }
    if (s.bandsFilled > 0) {
        err += prefix + plural(s.bandsFilled, "record", "records") +
               " without BAND given the band of their FREQ\n";
    }
    if (s.serviceQsls > 0) {
        const bool lotw = s.service == QslService::Lotw;
        err += prefix + "a " + (lotw ? "LoTW report" : "eQSL download") + ": " +
               plural(s.serviceQsls, "QSL received", "QSLs received") + " written as " +
               (lotw ? "LOTW_QSL_RCVD" : "eQSL_QSL_RCVD") + ", not as paper cards\n";
    }

    std::string summary = "tallyrig-convert: " + plural(s.records, "record", "records") +
                          " written to " + outName + "; ";
    if (options.countryFile) {
        summary += plural(s.entitiesFilled, "entity", "entities") + " filled from the callsign";
        if (s.continentsFilled + s.cqZonesFilled + s.ituZonesFilled > 0) {
            summary += " (and " + plural(s.continentsFilled, "continent", "continents") + ", " +
                       plural(s.cqZonesFilled, "CQ zone", "CQ zones") + ", " +
                       plural(s.ituZonesFilled, "ITU zone", "ITU zones") + ")";
        }
        summary += "; " + plural(s.withoutEntity, "record", "records") + " left without an entity" +
                   "; country file " + quotedName(ctyPath) +
                   (countryFile->date().empty() ? "" : " of " + countryFile->date());
    } else {
        summary += "no entity filled; " + plural(s.withoutEntity, "record", "records") +
                   " left without an entity; " + (fill ? countryNote : "no country file (--no-fill)");
    }
    err += summary + "\n";
    return static_cast<int>(ConvertExit::Ok);
}

}  // namespace

int runConvert(const std::vector<std::string>& args, std::string& out, std::string& err,
               std::string_view countryFile) {
    std::vector<std::string> files;
    bool optionsEnd = false;
    bool strict = false;
    bool fill = true;
    bool ctyGiven = false;
    std::string ctyPath(countryFile);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsEnd && (a == "--help" || a == "-h")) {
            out += std::string(kUsage) + std::string(kHelp);
            return static_cast<int>(ConvertExit::Ok);
        }
        if (!optionsEnd && a == "--version") {
            out += "tallyrig-convert " TALLYRIG_VERSION "\n";
            return static_cast<int>(ConvertExit::Ok);
        }
        if (!optionsEnd && a == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && a == "--strict") {
            strict = true;
        } else if (!optionsEnd && a == "--no-fill") {
            fill = false;
        } else if (!optionsEnd && (a == "--cty" || a.rfind("--cty=", 0) == 0)) {
            if (a == "--cty") {
                if (i + 1 >= args.size()) return fail(err, "--cty needs a FILE " + std::string(kSeeUsage));
                ctyPath = args[++i];
            } else {
                ctyPath = a.substr(6);
            }
            ctyGiven = true;
        } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
            return fail(err, "unknown option \"" + a + "\" " + kSeeUsage);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) {
        return fail(err, "expected two files, IN and OUT, got " + std::to_string(files.size()) +
                             " " + kSeeUsage);
    }
    try {
        return convertFiles(files[0], files[1], strict, fill, ctyPath, ctyGiven, out, err);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    out.clear();
    return fail(err, "cannot convert " + quotedName(files[0]) +
                         ": the file is too large for the memory available; " +
                         (files[1] == "-" ? "nothing was written" : quotedName(files[1]) + " was not written"));
}

}  // namespace tallyrig
