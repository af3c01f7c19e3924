#include "convert/convert_command.h"

#include "base/ascii.h"
#include "base/command_line.h"
#include "base/file.h"
#include "base/message_text.h"
#include "base/workers.h"
#include "store/adi_tag.h"
#include "store/atomic_file.h"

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

constexpr std::string_view kHelp =
    "\n"
    "Rewrites the ADIF log IN (ADI format, as any logger writes it) into OUT in the form\n"
    "Tallyrig reads: a header line, then one record per line ending in <EOR>, lines ended\n"
    "by CR LF. OUT \"-\" writes the log to standard output.\n"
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
    "    else up to the next tag when it is close. Each kind of repair is named once on\n"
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

Status readConvertInput(const std::string& path, FileText& in) {
    const Status read = readFileText(path, in, workerThreads(kMostConvertThreads));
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

/// The country file a conversion asks for: the one named with --cty, or the default one.
struct CountryFileChoice {
    std::string path;
    bool named = false;
};

/// What the command says after OUT's name when nothing could be written.
std::string notWritten(const std::string& outPath) {
    return outPath == "-" ? "nothing was written" : quotedName(outPath) + " was not written";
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
    const Status written = writeFileAtomically(outPath, [&](FileBytes& file) {
        result = convertAdiText(text, file, options);
        return result.ok();
    });
    return result.ok() ? written : Status();
}

/// The lines on standard error that say what the conversion repaired, dropped and changed.
std::string conversionNotes(const std::string& inPath, const ConvertResult& result) {
    const LineLogStats& s = result.stats;
    const std::string prefix = std::string(kProgram) + ": " + quotedName(inPath) + ": ";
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

    std::optional<CountryFile> countryFile;
    std::string countryNote = "no country file (--no-fill)";
    if (options.fill) {
        Result<CountryFile> loaded = CountryFile::load(cty.path);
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

    FileText input;
    if (const Status read = readConvertInput(inPath, input); !read.ok()) {
        if (read.code() == StatusCode::OutOfMemory) return fail(err, outOfMemory(inPath, outPath));
        return fail(err, read.message());
    }
    ConvertResult result;
    const Status written = convertInto(outPath, input, options, result, out);
    if (!result.ok()) {
        return fail(err, "cannot convert " + quotedName(inPath) + ": line " + std::to_string(result.line) +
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
