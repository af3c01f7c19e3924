#include "store/log_scanner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "base/message_text.h"
#include "base/workers.h"
#include "store/records.h"
#include "store/text_encoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyrig {

namespace {

std::string failure(const std::string& path, const std::string& reason) {
    return "cannot read log " + quotedName(path) + ": " + reason;
}

Status tooLarge(const std::string& path, std::size_t largest) {
    return Status(StatusCode::TooLarge, failure(path, "the log is larger than the " +
                                                          std::to_string(largest) +
                                                          " bytes the largest log may have"));
}

/// A read of a whole file told as the log's: the file named, a file too large as such.
Status asLogRead(const Status& read, const std::string& path) {
    if (read.code() == StatusCode::TooLarge) return tooLarge(path, kLargestLog);
    return read.withContext(failure(path, ""));
}

const char* findLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; p + 16 <= end; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return p;
}

/// Short values known to be in a list, with their index there: a small direct-mapped
/// cache in front of the list's hash lookup, for the few values most lines repeat.
class KnownValues {
public:
    static constexpr std::int64_t kUnknown = -1;

    std::int64_t find(std::string_view v) const {
        Slot key;
        if (!keyOf(v, key)) return kUnknown;
        const Slot& at = m_slots[slotOf(key)];
        return at.lo == key.lo && at.hi == key.hi ? at.id : kUnknown;
    }

    void remember(std::string_view v, std::int64_t id) {
        Slot key;
        if (!keyOf(v, key)) return;
        key.id = id;
        m_slots[slotOf(key)] = key;
    }

private:
    struct Slot {
        std::uint64_t lo = 0;
        std::uint64_t hi = 0;  // holds the length byte: never 0 in a used slot
        std::int64_t id = kUnknown;
    };

    static bool keyOf(std::string_view v, Slot& key) {
        if (v.size() > 15) return false;
        char bytes[16] = {};
        if (!v.empty()) std::memcpy(bytes, v.data(), v.size());
        bytes[15] = static_cast<char>(v.size() + 1);
        std::memcpy(&key.lo, bytes, 8);
        std::memcpy(&key.hi, bytes + 8, 8);
        return true;
    }

    static std::size_t slotOf(const Slot& key) {
        return static_cast<std::size_t>(((key.lo ^ (key.hi * 0x9E3779B97F4A7C15ull)) *
                                         0xD6E8FEB86659FD93ull) >> 58);
    }

    std::array<Slot, 64> m_slots{};
};

/// The steps the scanner takes for each line, in file order, on the line's Record.
/// Slot values are kept as views into the store's strings or the file's text while the
/// scan runs and written back when it ends.
class Scanner {
public:
    explicit Scanner(LogStore& store)
        : m_store(store),
          m_operator(store.scanEnd.recordOperator),
          m_year(store.scanEnd.recordYear),
          m_dxcc(store.scanEnd.recordDxcc),
          m_dxccLength(-1) {}

    enum class Kept { No, All, AllAndCurrent };

    /// Takes the steps for line r, in file order; says whether r goes into allQso (and
    /// currentQso). Sets r's operator index.
    Kept line(Record& r) {
        LogStore& s = m_store;
        const std::string_view l = r.text();
        if (r.has(Lit::QsoDate)) m_year = midText(l, r.pos(Prefix::QsoDate) + 14, 4);

        const std::size_t p = r.pos(Prefix::Dxcc);
        m_dxccLength = fieldLength(midText(l, p + 6, 1));
        m_dxcc = midText(l, p + 8, static_cast<std::size_t>(m_dxccLength));

        const auto op = r.operatorValue();
        if (op) m_operator = *op;
        // Walks compare operators by their index in the list, which the value joins here.
        std::int64_t id = m_knownOperators.find(m_operator);
        if (id == KnownValues::kUnknown) {
            s.operatorList.add(m_operator);
            id = s.operatorList.indexOf(m_operator);
            m_knownOperators.remember(m_operator, id);
        }
        r.setOperatorId(op ? static_cast<std::int32_t>(id) : Record::kNoOperator);

        Kept kept = Kept::No;
        if (r.has(Lit::Call)) {
            if (r.has(Lit::Dxcc0) || !r.has(Lit::Dxcc)) {
                s.unknownQsoLines.push_back(l);
                ++s.unknownQsoCount;
            } else {
                kept = isDeletedDxccField(m_dxcc, m_dxccLength) ? Kept::All : Kept::AllAndCurrent;
            }
        }
        if (m_knownYears.find(m_year) == KnownValues::kUnknown) {
            s.yearList.add(m_year);
            m_knownYears.remember(m_year, 0);
        }
        return kept;
    }

    void finish() {
        LogStore& s = m_store;
        // Views may point into the very strings they replace: copy first.
        std::string op(m_operator), year(m_year);
        std::string dxcc = m_dxccLength < 0 ? std::string(m_dxcc) : padDxccCode(m_dxcc, m_dxccLength);
        s.scanEnd.recordOperator = std::move(op);
        s.scanEnd.recordYear = std::move(year);
        s.scanEnd.recordDxcc = std::move(dxcc);
    }

private:
    LogStore& m_store;
    std::string_view m_operator;
    std::string_view m_year;
    std::string_view m_dxcc;
    std::int64_t m_dxccLength;  // -1 until a line set it: m_dxcc is then the old padded slot
    KnownValues m_knownOperators;
    KnownValues m_knownYears;
};

/// Where each line of [begin, end) starts, one after another. The range starts at a line.
template <typename Visit>
void forEachLine(const char* begin, const char* end, Visit visit) {
    const char* p = begin;
    while (p < end) {
        const char* e = findLineEnd(p, end);
        visit(std::string_view(p, static_cast<std::size_t>(e - p)));
        if (e < end && *e == '\r' && e + 1 < end && e[1] == '\n') ++e;
        p = e + 1;
    }
}

/// The start of the first line that begins at or after p (p itself when a line starts there).
/// Reads only up to the next line end, so that finding every piece's start costs one pass
/// over the text, however few line ends it holds.
const char* nextLineStart(const char* begin, const char* p, const char* end) {
    if (p <= begin) return begin;
    if (p >= end) return end;
    // A line starts at p when the byte before ends a line, unless that byte is the CR of a CR LF.
    if (p[-1] == '\n' || (p[-1] == '\r' && *p != '\n')) return p;
    const char* e = p[-1] == '\r' ? p : findLineEnd(p, end);
    if (e == end) return end;
    if (*e == '\r' && e + 1 < end && e[1] == '\n') ++e;
    return e + 1;
}

/// The lines of one piece of the text, examined by a worker, then sorted by the scanner.
/// The number of lines in [begin, end), which starts at a line and never splits a CR LF:
/// every LF and every CR, less the CR LF pairs, plus a last line without its end.
std::size_t countLines(const char* begin, const char* end) {
    const std::size_t size = static_cast<std::size_t>(end - begin);
    std::size_t lf = 0, cr = 0, crlf = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    // Byte counters, folded into the totals before any of them can overflow.
    while (i + 17 <= size) {
        __m128i accLf = zero, accCr = zero, accPair = zero;
        for (int rounds = 0; rounds < 255 && i + 17 <= size; ++rounds, i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i));
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i + 1));
            const __m128i isCr = _mm_cmpeq_epi8(here, crs);
            accLf = _mm_sub_epi8(accLf, _mm_cmpeq_epi8(here, lfs));
            accCr = _mm_sub_epi8(accCr, isCr);
            accPair = _mm_sub_epi8(accPair, _mm_and_si128(isCr, _mm_cmpeq_epi8(after, lfs)));
        }
        auto total = [&](__m128i acc) {
            const __m128i sums = _mm_sad_epu8(acc, zero);
            return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                   static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
        };
        lf += total(accLf);
        cr += total(accCr);
        crlf += total(accPair);
    }
#endif
    for (; i < size; ++i) {
        lf += begin[i] == '\n';
        cr += begin[i] == '\r';
        crlf += begin[i] == '\r' && i + 1 < size && begin[i + 1] == '\n';
    }
    const bool openLast = size != 0 && end[-1] != '\n' && end[-1] != '\r';
    return lf + cr - crlf + (openLast ? 1 : 0);
}

/// One piece of the text: its lines are examined by a worker into allQso, from `first` on.
struct Chunk {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::size_t lines = 0;
    std::size_t first = 0;
};

/// A line this long is examined in parts on several threads: a log written without line
/// ends is one such line, and would otherwise keep one thread busy while the rest wait.
constexpr std::size_t kLongLine = std::size_t{4} << 20;

Record examineLine(std::string_view l) {
    if (l.size() < 2 * kLongLine) return Record(l);
    const std::size_t parts = std::min<std::size_t>(workerThreads(), l.size() / kLongLine);
    if (parts < 2) return Record(l);
    const std::size_t step = l.size() / parts + 1;
    std::vector<Record> found(parts);
    runOnWorkers(static_cast<unsigned>(parts), [&found, l, step](unsigned k) {
        found[k] = Record(l, k * step, (k + 1) * step);
    });
    for (std::size_t k = 1; k < parts; ++k) found[0].joinLater(found[k]);
    return found[0];
}

std::vector<std::string> selectorItems(std::string first, const DistinctTally& list) {
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(list.count()) + 1);
    items.push_back(std::move(first));
    const auto& entries = list.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i == 0 && entries[i].empty()) continue;
        items.push_back(entries[i]);
    }
    return items;
}

}  // namespace

Status readLogFile(const std::string& path, LogText& out) {
    // In slices on the walks' threads: the first touch of fresh memory, not the copy, is
    // most of a read from the page cache, and alone it took as long as the examining.
    return asLogRead(readFileText(path, out, workerThreads(), kLargestLog), path);
}

Status readLogStream(int fd, const std::string& name, LogText& out, std::size_t largest) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Status(StatusCode::ReadFailed, failure(name, std::strerror(errno)));
    if (S_ISDIR(info.st_mode)) return Status(StatusCode::NotAFile, failure(name, "it is a folder"));
    if (S_ISREG(info.st_mode)) {
        // A file given as input: read from where the descriptor stands, as cat would.
        const off_t at = std::max<off_t>(0, ::lseek(fd, 0, SEEK_CUR));
        const off_t left = std::max<off_t>(0, info.st_size - at);
        return asLogRead(readFileText(fd, static_cast<std::size_t>(at),
                                      static_cast<std::size_t>(left), out, workerThreads(), kLargestLog),
                         name);
    }
    // A pipe, a terminal or a device: its size is known at its end only. The buffer doubles
    // as it fills, up to one byte past the largest log, which is enough to refuse it.
    LogText text;
    std::size_t got = 0;
    bool formChecked = false;
    auto checkForm = [&]() -> std::optional<Status> {
        formChecked = true;
        const std::string_view start(text.data.data(), std::min(got, kFormCheckBytes));
        if (const TextEncoding enc = recogniseEncoding(start); enc != TextEncoding::Bytes)
            return Status(StatusCode::BadInput,
                          failure(name, "it is " + std::string(encodingName(enc)) +
                                            " text, not ADIF: save the log as UTF-8 (or ASCII)"));
        if (looksBinary(start))
            return Status(StatusCode::BadInput, failure(name, "it holds binary data, not ADIF text"));
        return std::nullopt;
    };
    for (;;) {
        if (got == text.data.capacity()) {
            if (got > largest) return tooLarge(name, largest);
            const std::size_t capacity = std::min(
                largest + 1, std::max<std::size_t>(std::size_t{1} << 16, 2 * got));
            TextBuffer bigger(capacity);
            if (bigger.data() == nullptr) {
                return Status(StatusCode::OutOfMemory,
                              failure(name, "the log (more than " + std::to_string(got) +
                                                " bytes) is too large for the memory available"));
            }
            if (got != 0) std::memcpy(bigger.data(), text.data.data(), got);
            text.data = std::move(bigger);
        }
        const ssize_t n = ::read(fd, text.data.data() + got, text.data.capacity() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                // Standard input left non-blocking by whoever started us: wait for it.
                pollfd p{fd, POLLIN, 0};
                ::poll(&p, 1, -1);
                continue;
            }
            return Status(StatusCode::ReadFailed, failure(name, std::strerror(errno)));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (!formChecked && got >= kFormCheckBytes)
            if (auto refused = checkForm()) return *refused;
    }
    if (!formChecked)
        if (auto refused = checkForm()) return *refused;
    if (got > largest) return tooLarge(name, largest);
    text.size = got;
    out = std::move(text);
    return {};
}

void scanLog(LogStore& store, LogText text, std::size_t pieceBytes) {
    const char* data = text.data.data();
    const std::size_t size = text.size;
    // The store owns the bytes before any record points into them.
    store.adoptText(std::move(text.data), size);

    pieceBytes = std::max<std::size_t>(1, pieceBytes);
    const std::size_t pieces =
        std::max<std::size_t>(1, size / pieceBytes + (size % pieceBytes != 0));
    std::vector<Chunk> chunks(pieces);
    for (std::size_t k = 0; k < pieces; ++k) {
        chunks[k].begin = k == 0 ? data : chunks[k - 1].end;
        // Each search starts where the last one ended: a piece holding no line start stays
        // empty, and a long line is read once, not once for every piece it spans.
        chunks[k].end =
            k + 1 == pieces
                ? data + size
                : nextLineStart(data, std::max(chunks[k].begin, data + pieceBytes * (k + 1)),
                                data + size);
    }
    for (const Chunk& c : chunks) {
        // Only a piece that long can hold a line too long for a record: refused before the
        // records are examined.
        if (static_cast<std::size_t>(c.end - c.begin) <= Record::kMaxLine) continue;
        forEachLine(c.begin, c.end, [](std::string_view l) {
            if (l.size() > Record::kMaxLine) throw std::length_error("a line of 4 GiB or more");
        });
    }
    const unsigned workers = pieces == 1 ? 0 : workerThreads();

    // Every line gets a slot of allQso, in file order; the scanner then moves the lines it
    // keeps to the front, so allQso needs no second copy of the records.
    WorkerPool(workers, pieces, [&chunks](std::size_t k) {
        chunks[k].lines = countLines(chunks[k].begin, chunks[k].end);
    }).join();
    std::vector<Record>& slots = store.allQso;
    std::size_t stored = slots.size();
    std::size_t total = stored;
    const std::size_t firstLine = stored;  // line numbers start again with each text
    for (Chunk& c : chunks) {
        c.first = total;
        total += c.lines;
    }
    slots.resize(total);

    // Workers examine the pieces while this thread sorts those already done, in file
    // order: the steps whose result depends on the lines before stay on one thread.
    WorkerPool pool(workers, pieces, [&chunks, &slots](std::size_t k) {
        Chunk& c = chunks[k];
        std::size_t at = c.first;
        forEachLine(c.begin, c.end, [&](std::string_view l) { slots[at++] = examineLine(l); });
    });
    Scanner scanner(store);
    for (std::size_t k = 0; k < pieces; ++k) {
        pool.waitFor(k);
        const Chunk& c = chunks[k];
        for (std::size_t i = c.first; i < c.first + c.lines; ++i) {
            const Scanner::Kept kept = scanner.line(slots[i]);
            if (kept == Scanner::Kept::No) continue;
            if (kept == Scanner::Kept::AllAndCurrent) {
                store.currentIndex.push_back(static_cast<std::uint32_t>(stored));
            }
            store.allQsoLine.push_back(static_cast<std::uint32_t>(i - firstLine + 1));
            slots[stored++] = slots[i];
        }
    }
    pool.join();
    scanner.finish();
    slots.resize(stored);
}

void scanLogText(LogStore& store, std::string_view text, std::size_t pieceBytes) {
    LogText copy;
    copy.data = TextBuffer(text.size());
    if (!text.empty() && copy.data.data() == nullptr) throw std::bad_alloc();
    if (!text.empty()) std::memcpy(copy.data.data(), text.data(), text.size());
    copy.size = text.size();
    scanLog(store, std::move(copy), pieceBytes);
}

Status scanReadLog(LogStore& store, LogText text, const std::string& path) {
    const std::size_t size = text.size;
    try {
        scanLog(store, std::move(text));
    } catch (const std::bad_alloc&) {
        // The text fitted but its records do not: no half-loaded log stays behind.
        store.discardLog();
        return Status(StatusCode::OutOfMemory,
                      failure(path, "the log (" + std::to_string(size) +
                                        " bytes) is too large for the memory available"));
    } catch (const std::length_error&) {
        store.discardLog();
        return Status(StatusCode::TooLarge, failure(path, "it holds a line of 4 GiB or more"));
    }
    return {};
}

Status loadLog(LogStore& store, const std::string& path) {
    LogText text;
    if (Status read = readLogFile(path, text); !read.ok()) return read;
    return scanReadLog(store, std::move(text), path);
}

std::vector<std::string> operatorItems(const LogStore& store) {
    return selectorItems("All", store.operatorList);
}

std::vector<std::string> yearItems(const LogStore& store) {
    return selectorItems("Year", store.yearList);
}

}  // namespace tallyrig
