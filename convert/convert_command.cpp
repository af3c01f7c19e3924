#include "convert/convert_command.h"

#include "base/ascii.h"
#include "base/command_line.h"
#include "base/file.h"
#include "base/message_text.h"
#include "base/workers.h"
#include "store/adi_tag.h"
#include "store/atomic_file.h"
#include "store/log_scanner.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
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
    "               ~/.local/share/tallyrig/cty.csv where there is one, else\n"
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

constexpr std::string_view kProgram = "tallyrig-convert";

constexpr OptionSpec kOptions[] = {{"--strict"}, {"--no-fill"}, {"--cty", true}};

int fail(std::string& err, const std::string& message) {
    return failProgram(err, kProgram, message);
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

// The start of the first tag after an <EOR> at or after from, or npos. A value may hold
// "<EOR>"; the part readings then disagree and the log is converted in one piece.
std::size_t recordStartAfter(std::string_view in, std::size_t from) {
    for (std::size_t p = in.find('<', from); p != std::string_view::npos; p = in.find('<', p + 1)) {
        const AdiTag tag = readAdiTag(in, p);
        if (tag.kind == AdiTag::Kind::Mark && ascii::sameNoCase(tag.name, "EOR")) {
            return in.find('<', tag.end);
        }
    }
    return std::string_view::npos;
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
        result = ConvertResult{};
    }
    static_cast<AdiRead&>(result) = std::move(read);
    return result;
}

// Reading and writing a log scales with the processors well past the eight threads of a
// walk (some 100 ms at 8 threads, 65-80 ms at 15 for the 97 MB benchmark log).
constexpr unsigned kMostConvertThreads = 16;

// Parts a thread when the output is written as the parts are done. Smaller parts leave
// less to write once the last is done, and fewer texts alive at once: the texts of parts
// written are used again, and fresh memory costs its first touch.
constexpr unsigned kStreamPartsPerThread = 8;

// One part of a log read and written on one of the reading threads.
struct Part {
    std::size_t begin = 0;
    std::size_t stopAt = 0;
    std::string out;
    LineLogStats stats;
    AdiRead read;
    /// How far the reading has got; npos once the part is done.
    std::atomic<std::size_t> bytesRead{0};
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
// into a stream, each part put as soon as it and those before it are done, so that the
// write overlaps the reading. No result when the parts do not join up (a value holding
// "<EOR>" was taken for a record's end) or one of them fails: the log is then converted in
// one piece, which also finds the first fault (a stream must be restarted for it).
class PartedConversion {
public:
    PartedConversion(std::string_view in, const ConvertOptions& options, std::int64_t total,
                     unsigned threads)
        : m_in(in), m_options(options), m_total(total), m_threads(threads) {
        m_reading.repair = !options.strict;
        m_reading.countLines = false;
        m_reading.lengths = AdiLengths::Bytes;
    }

    std::optional<ConvertResult> run(std::string& out, FileBytes* stream) {
        // A stream takes several parts a thread, in order, so that the first are written
        // while the later are read.
        if (!plan(stream ? m_threads * kStreamPartsPerThread : m_threads)) return std::nullopt;
        bool going = true;
        {
            WorkerPool pool(m_threads, m_parts.size(), [this, stream](std::size_t i) {
                convertPart(i, stream != nullptr);
            });
            // Progress is told on the caller's thread, as the parts get on; a stream is
            // written there too.
            while (going && !allDone()) {
                if (stream) going = putDone(*stream);
                tellProgress();
                std::this_thread::sleep_for(std::chrono::microseconds(stream ? 200 : 1000));
            }
            if (!going) pool.stop();
            pool.join();
        }
        if (stream && going) going = putDone(*stream);
        if (stream && m_written < m_parts.size()) return std::nullopt;
        for (std::size_t i = 0; i < m_parts.size(); ++i)
            if (!joins(i)) return std::nullopt;
        return merge(out, stream != nullptr);
    }

private:
    // The header first: it says whether the file is a LoTW or eQSL download. Then the
    // parts, each from the start of a record; false when the text has no record to part.
    bool plan(unsigned count) {
        std::string headerOut;
        LineLogWriter headerWriter(headerOut, m_headerStats, nullptr, false);
        AdiReadOptions headerReading = m_reading;
        headerReading.stopAt = 1;
        const AdiRead header = readAdi(m_in, headerReading, headerWriter);
        if (!header.ok() || header.stoppedAt >= m_in.size()) return false;
        const std::size_t step = (m_in.size() - header.stoppedAt) / count;
        std::size_t begin = 0;
        for (unsigned i = 1; i <= count; ++i) {
            const std::size_t next = i == count ? std::string_view::npos
                                                : recordStartAfter(m_in, header.stoppedAt + i * step);
            if (next != std::string_view::npos && next <= begin) continue;
            auto part = std::make_unique<Part>();
            part->begin = begin;
            part->stopAt = next;
            m_parts.push_back(std::move(part));
            if (next == std::string_view::npos) break;
            begin = next;
        }
        return true;
    }

    std::size_t endOf(const Part& part) const {
        return part.stopAt == std::string_view::npos ? m_in.size() : part.stopAt;
    }

    void convertPart(std::size_t i, bool streamed) {
        Part& part = *m_parts[i];
        try {
            if (streamed) part.out = takeSpare();
            // The first part's text becomes the whole joined output: room for all of it.
            reserveFor(part.out, i == 0 && !streamed ? m_in.size() : endOf(part) - part.begin);
            PartWriter writer(part, m_options.fill ? m_options.countryFile : nullptr, i == 0);
            writer.setService(m_headerStats.service);
            AdiReadOptions mine = m_reading;
            mine.begin = part.begin;
            mine.stopAt = part.stopAt;
            part.read = readAdi(m_in, mine, writer);
        } catch (const std::bad_alloc&) {
            part.read = AdiRead{};
            part.read.status = AdiStatus::OutOfMemory;
        }
        part.bytesRead.store(std::string_view::npos, std::memory_order_release);
    }

    bool isDone(std::size_t i) const {
        return m_parts[i]->bytesRead.load(std::memory_order_acquire) == std::string_view::npos;
    }

    bool allDone() const {
        for (std::size_t i = 0; i < m_parts.size(); ++i)
            if (!isDone(i)) return false;
        return true;
    }

    // Whether part i was read whole and ends where the next begins.
    bool joins(std::size_t i) const {
        const Part& part = *m_parts[i];
        if (!part.read.ok()) return false;
        const std::size_t next = i + 1 < m_parts.size() ? m_parts[i + 1]->begin : m_in.size();
        return part.read.stoppedAt == next;
    }

    // Puts the parts done so far, in order, each freed once put; false once a part does
    // not join up or a put failed: nothing more is then put.
    bool putDone(FileBytes& stream) {
        for (; m_written < m_parts.size() && isDone(m_written); ++m_written) {
            if (!joins(m_written) || !stream.put(m_parts[m_written]->out)) return false;
            giveBack(m_parts[m_written]->out);
        }
        return true;
    }

    // The text of a part already written, kept for a later part: fresh memory costs its
    // first touch (the system clears every page it hands out), which was a good part of
    // the command's time, and memory used again does not.
    std::string takeSpare() {
        const std::lock_guard<std::mutex> lock(m_spareLock);
        if (m_spare.empty()) return {};
        std::string text = std::move(m_spare.back());
        m_spare.pop_back();
        return text;
    }

    void giveBack(std::string& text) {
        text.clear();
        const std::lock_guard<std::mutex> lock(m_spareLock);
        m_spare.push_back(std::move(text));
        text = std::string();
    }

    void tellProgress() const {
        if (!m_options.progress) return;
        std::size_t done = 0;
        for (const auto& part : m_parts) {
            const std::size_t n = part->bytesRead.load(std::memory_order_acquire);
            done += n == std::string_view::npos ? endOf(*part) - part->begin : n;
        }
        m_options.progress(static_cast<std::int64_t>(done), m_total);
    }

    // The parts' counts added up, and for out their texts joined: into the first part's
    // text when it has the room, each part freed as soon as it is copied.
    ConvertResult merge(std::string& out, bool streamed) {
        ConvertResult result;
        result.parts = m_parts.size();
        std::size_t bytes = 0;
        for (const auto& part : m_parts) bytes += part->out.size();
        const bool inPlace = streamed || m_parts[0]->out.capacity() >= bytes;
        if (!streamed && inPlace) {
            out.swap(m_parts[0]->out);
        } else if (!streamed) {
            out.reserve(bytes);
            preferLargePages(out);
        }
        result.stats.service = m_headerStats.service;
        for (auto& part : m_parts) {
            if (!streamed && !(inPlace && part == m_parts[0])) out += part->out;
            std::string().swap(part->out);  // freed as soon as copied, to keep the peak low
            result.stats += part->stats;
            result.merge(part->read);
        }
        return result;
    }

    std::string_view m_in;
    const ConvertOptions& m_options;
    std::int64_t m_total;
    unsigned m_threads;
    AdiReadOptions m_reading;
    LineLogStats m_headerStats;
    std::vector<std::unique_ptr<Part>> m_parts;
    std::size_t m_written = 0;  // parts put into the stream
    std::mutex m_spareLock;
    std::vector<std::string> m_spare;  // texts of parts written, for the parts to come
};

}  // namespace

/// Whether path names this process's standard input (/dev/stdin, /proc/self/fd/0).
bool isStandardInput(const std::string& path) {
    struct stat named {};
    struct stat input {};
    return ::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) &&
           ::fstat(STDIN_FILENO, &input) == 0 && input.st_dev == named.st_dev &&
           input.st_ino == named.st_ino;
}

Status readConvertInput(const std::string& path, FileText& in) {
    // Standard input, as "-" or by a name of its own (/dev/stdin), is read to its end.
    if (path == "-" || isStandardInput(path)) return readLogStream(STDIN_FILENO, "standard input", in);
    const Status read = readFileText(path, in, workerThreads(kMostConvertThreads), kLargestLog);
    if (read.code() == StatusCode::TooLarge) {
        return Status(StatusCode::TooLarge, "cannot read " + quotedName(path) +
                                                ": the log is larger than the " +
                                                std::to_string(kLargestLog) +
                                                " bytes the largest log may have");
    }
    return read.withContext("cannot read " + quotedName(path) + ": ");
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
        result = PartedConversion(in, options, total, threads).run(out, nullptr);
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
        result = PartedConversion(in, options, total, threads).run(text, &out);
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

/// The country file a conversion asks for: the one named with --cty, or the default one.
struct CountryFileChoice {
    std::string path;
    bool named = false;
};

/// What the command says after OUT's name when nothing could be written.
std::string notWritten(const std::string& outPath) {
    return outPath == "-" ? "nothing was written" : quotedName(outPath) + " was not written";
}

/// IN as messages name it.
std::string inName(const std::string& inPath) {
    return inPath == "-" ? "standard input" : quotedName(inPath);
}

std::string outOfMemory(const std::string& inPath, const std::string& outPath) {
    return "cannot convert " + quotedName(inPath) +
           ": the file is too large for the memory available; " + notWritten(outPath);
}

/// Whether IN and OUT are one file: converting would then destroy the log.
bool sameFile(const std::string& inPath, const std::string& outPath) {
    struct stat inInfo {};
    struct stat outInfo {};
    return outPath != "-" && ::stat(inPath.c_str(), &inInfo) == 0 &&
           ::stat(outPath.c_str(), &outInfo) == 0 && inInfo.st_dev == outInfo.st_dev &&
           inInfo.st_ino == outInfo.st_ino;
}

/// Lets the file a write to outPath will replace give back its cached pages: else the
/// rename that puts the new file in place drops them, some 10 ms for a file of 100 MB.
/// The file itself is left as it is; only a regular file is opened.
void dropCachedPages(const std::string& outPath) {
    const Result<std::string> target = writeTarget(outPath);
    struct stat info {};
    if (!target.ok() || ::stat(target->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    const FileDescriptor fd(::open(target->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.isOpen()) ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_DONTNEED);
}

/// Converts text into OUT: standard output, or a file written as the text is converted,
/// which a log that cannot be converted leaves as it was. A failed write gives its status.
Status convertInto(const std::string& outPath, FileText& input, const ConvertOptions& options,
                   ConvertResult& result, std::string& out) {
    const std::string_view text = input.text();
    if (outPath == "-") {
        std::string converted;
        result = convertAdiText(text, converted, options);
        input = FileText{};  // given back before the copy, to keep the peak low
        if (result.ok()) out += converted;
        return {};
    }
    // The old file's pages are dropped while the log is converted, off the way of the rename.
    std::future<void> oldPagesDropped;
    try {
        oldPagesDropped = std::async(std::launch::async, dropCachedPages, outPath);
    } catch (const std::system_error&) {
    }
    const Status written = writeFileAtomically(outPath, [&](FileBytes& file) {
        result = convertAdiText(text, file, options);
        return result.ok();
    });
    return result.ok() ? written : Status();
}

/// The lines on standard error that say what the conversion repaired, dropped and changed.
std::string conversionNotes(const std::string& inPath, const ConvertResult& result) {
    const LineLogStats& s = result.stats;
    const std::string prefix = std::string(kProgram) + ": " + inName(inPath) + ": ";
    std::string notes;
    for (std::size_t k = 0; k < kAdiRepairKinds; ++k) {
        if (result.repairs[k].count > 0)
            notes += prefix + repairText(static_cast<AdiRepair>(k), result.repairs[k]) + "\n";
    }
    if (result.lengthsInCharacters) notes += prefix + "its lengths count UTF-8 characters, not bytes\n";
    if (result.emptyRecords > 0)
        notes += prefix + plural(result.emptyRecords, "empty record", "empty records") + " dropped\n";
    if (s.lineBreaks > 0) {
        notes += prefix + plural(s.lineBreaks, "line break", "line breaks") +
                 " inside values replaced by blanks\n";
    }
    if (s.modesMoved > 0) {
        notes += prefix + plural(s.modesMoved, "MODE value", "MODE values") +
                 " that ADIF lists as a submode written as the mode, with the old value as SUBMODE\n";
    }
    if (s.bandsFilled > 0) {
        notes += prefix + plural(s.bandsFilled, "record", "records") +
                 " without BAND given the band of their FREQ\n";
    }
    if (s.serviceQsls > 0) {
        const bool lotw = s.service == QslService::Lotw;
        notes += prefix + "a " + (lotw ? "LoTW report" : "eQSL download") + ": " +
                 plural(s.serviceQsls, "QSL received", "QSLs received") + " written as " +
                 (lotw ? "LOTW_QSL_RCVD" : "eQSL_QSL_RCVD") + ", not as paper cards\n";
    }
    return notes;
}

/// The last line: the records written, the entities filled and the country file used, or
/// why none was (countryNote).
std::string summaryLine(const std::string& outPath, const ConvertResult& result,
                        const ConvertOptions& options, const CountryFileChoice& cty,
                        const std::string& countryNote) {
    const LineLogStats& s = result.stats;
    const std::string outName = outPath == "-" ? "standard output" : quotedName(outPath);
    std::string summary = std::string(kProgram) + ": " + plural(s.records, "record", "records") +
                          " written to " + outName + "; ";
    if (options.countryFile) {
        summary += plural(s.entitiesFilled, "entity", "entities") + " filled from the callsign";
        if (s.continentsFilled + s.cqZonesFilled + s.ituZonesFilled > 0) {
            summary += " (and " + plural(s.continentsFilled, "continent", "continents") + ", " +
                       plural(s.cqZonesFilled, "CQ zone", "CQ zones") + ", " +
                       plural(s.ituZonesFilled, "ITU zone", "ITU zones") + ")";
        }
        const std::string& date = options.countryFile->date();
        summary += "; " + plural(s.withoutEntity, "record", "records") + " left without an entity" +
                   "; country file " + quotedName(cty.path) + (date.empty() ? "" : " of " + date);
    } else {
        summary += "no entity filled; " + plural(s.withoutEntity, "record", "records") +
                   " left without an entity; " + countryNote;
    }
    return summary + "\n";
}

int convertFiles(const std::string& inPath, const std::string& outPath, ConvertOptions options,
                 const CountryFileChoice& cty, std::string& out, std::string& err) {
    if (sameFile(inPath, outPath)) {
        return fail(err, quotedName(inPath) + " and " + quotedName(outPath) +
                             " are the same file; give OUT another name");
    }

    // The country file is read beside the log, on a thread of its own where one can be had;
    // standard input is read only once the country file is known to be usable.
    std::future<Result<CountryFile>> countryLoad;
    if (options.fill && inPath != "-" && !isStandardInput(inPath)) {
        try {
            countryLoad = std::async(std::launch::async, [&cty] { return CountryFile::load(cty.path); });
        } catch (const std::system_error&) {
        }
    }
    const bool readBeside = countryLoad.valid();
    FileText input;
    Status read;
    if (readBeside) read = readConvertInput(inPath, input);

    std::optional<CountryFile> countryFile;
    std::string countryNote = "no country file (--no-fill)";
    if (options.fill) {
        Result<CountryFile> loaded = readBeside ? countryLoad.get() : CountryFile::load(cty.path);
        if (loaded.ok()) {
            countryFile = std::move(loaded).value();
        } else if (cty.named) {
            return fail(err, loaded.status().message());
        } else {
            // The default one missing is the usual case, with its own advice; one that is
            // there but cannot be used says why first.
            const bool missing = loaded.status().code() == StatusCode::Missing;
            countryNote = missing ? "country file " + quotedName(cty.path) + " cannot be read"
                                  : loaded.status().message();
            err += std::string(kProgram) + ": " +
                   (missing ? "no country file at " + quotedName(cty.path) +
                                  " (install hamradio-files, or give one with --cty FILE)"
                            : loaded.status().message()) +
                   ": entities are not filled\n";
        }
    }
    options.fill = options.fill && countryFile;
    options.countryFile = countryFile ? &*countryFile : nullptr;

    if (!readBeside) read = readConvertInput(inPath, input);
    if (!read.ok()) {
        if (read.code() == StatusCode::OutOfMemory) return fail(err, outOfMemory(inPath, outPath));
        return fail(err, read.message());
    }
    ConvertResult result;
    const Status written = convertInto(outPath, input, options, result, out);
    if (!result.ok()) {
        return fail(err, "cannot convert " + inName(inPath) + ": line " + std::to_string(result.line) +
                             ": " + result.problem + "; " + notWritten(outPath));
    }
    if (!written.ok()) return fail(err, written.message());
    err += conversionNotes(inPath, result);
    err += summaryLine(outPath, result, options, cty, countryNote);
    return exitStatus(ExitCode::Ok);
}

}  // namespace

int runConvert(const std::vector<std::string>& args, std::string& out, std::string& err,
               std::string_view countryFile) {
    const Result<CommandLine> line = parseCommandLine(args, kOptions, kProgram);
    if (!line.ok()) return fail(err, line.status().message());
    if (line->ask == CommandLine::Ask::Help) {
        out += std::string(kUsage) + std::string(kHelp);
        return exitStatus(ExitCode::Ok);
    }
    if (line->ask == CommandLine::Ask::Version) {
        out += std::string(kProgram) + " " TALLYRIG_VERSION "\n";
        return exitStatus(ExitCode::Ok);
    }
    const std::vector<std::string>& files = line->operands;
    if (files.size() != 2) {
        return fail(err, "expected two files, IN and OUT, got " + std::to_string(files.size()) +
                             seeHelp(kProgram));
    }
    ConvertOptions options;
    options.strict = line->has("--strict");
    options.fill = !line->has("--no-fill");
    const std::string* named = line->value("--cty");
    const CountryFileChoice cty{named ? *named : std::string(countryFile), named != nullptr};
    try {
        return convertFiles(files[0], files[1], options, cty, out, err);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    out.clear();
    return fail(err, outOfMemory(files[0], files[1]));
}

}  // namespace tallyrig
