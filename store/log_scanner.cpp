#include "store/log_scanner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "base/message_text.h"
#include "base/text_buffer.h"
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

/// The load reads and examines memory at the pace of each processor's own copying, as far
/// as the walks' ceiling.
unsigned loadThreads() {
    return workerThreads(kMostWalkThreads);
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

/// The distinct values of one piece, in order of first appearance, with their index there.
/// Most pieces hold one or two: searched in a line, with a map once they are many.
class PieceValues {
public:
    std::int32_t add(std::string_view v) {
        // Lines mostly repeat the value of the line before.
        if (m_lastId >= 0 && same(v, m_last)) return m_lastId;
        m_last = v;
        m_lastId = addNew(v);
        return m_lastId;
    }
    const std::vector<std::string_view>& values() const { return m_values; }

private:
    static constexpr std::size_t kSearchedInLine = 16;
    static constexpr std::int64_t kNotFound = -1;

    /// a == b for the few bytes of an operator or a year, without a call to memcmp.
    static bool same(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    std::int32_t addNew(std::string_view v) {
        std::int64_t id = find(v);
        if (id == kNotFound) {
            id = static_cast<std::int64_t>(m_values.size());
            m_values.push_back(v);
            if (!m_index.empty()) {
                m_index.emplace(v, static_cast<std::int32_t>(id));
            } else if (m_values.size() > kSearchedInLine) {
                for (std::size_t i = 0; i < m_values.size(); ++i)
                    m_index.emplace(m_values[i], static_cast<std::int32_t>(i));
            }
        }
        return static_cast<std::int32_t>(id);
    }

    std::int64_t find(std::string_view v) const {
        if (!m_index.empty()) {
            const auto it = m_index.find(v);
            return it == m_index.end() ? kNotFound : it->second;
        }
        for (std::size_t i = 0; i < m_values.size(); ++i)
            if (same(m_values[i], v)) return static_cast<std::int64_t>(i);
        return kNotFound;
    }

    std::vector<std::string_view> m_values;
    std::unordered_map<std::string_view, std::int32_t> m_index;
    std::string_view m_last;
    std::int32_t m_lastId = -1;
};

/// One piece of the text, a run of whole lines. A worker examines every line of it on its
/// own; what depends on the lines before (the operator and year carried on from the last
/// line that had one) is kept as the piece's own lists, joined in file order afterwards.
struct Piece {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::size_t lines = 0;
    /// Where its lines' slots start in allQso: its kept records are written there, from
    /// the front.
    std::size_t first = 0;
    std::size_t kept = 0;
    /// A bit a line, set for a kept line, then a bit a kept record, set for a current
    /// one: what allQsoLine and currentIndex take from the piece, at two bits a line.
    std::vector<std::uint64_t> keptBits;
    std::size_t currentBitsAt = 0;  // the word in keptBits where the second part starts

    /// Operator values in order of first appearance; a kept record's operator index is
    /// its index here until the join.
    PieceValues operators;
    PieceValues years;
    /// Lines before the piece's first operator (year): they carry the value from before.
    bool carriesOperator = false;
    bool carriesYear = false;
    std::optional<std::string_view> lastOperator;
    std::optional<std::string_view> lastYear;
    /// The DXCC slot as the piece's last line sets it.
    std::string_view lastDxcc;
    std::int64_t lastDxccLength = 0;

    std::vector<std::string_view> unknownQsoLines;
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

/// A line this long is examined in parts on several threads: a log written without line
/// ends is one such line, and would otherwise keep one thread busy while the rest wait.
constexpr std::size_t kLongLine = std::size_t{4} << 20;

Record examineLine(std::string_view l) {
    if (l.size() < 2 * kLongLine) return Record(l);
    const std::size_t parts = std::min<std::size_t>(loadThreads(), l.size() / kLongLine);
    if (parts < 2) return Record(l);
    const std::size_t step = l.size() / parts + 1;
    std::vector<Record> found(parts);
    runOnWorkers(static_cast<unsigned>(parts), [&found, l, step](unsigned k) {
        found[k] = Record(l, k * step, (k + 1) * step);
    });
    for (std::size_t k = 1; k < parts; ++k) found[0].joinLater(found[k]);
    return found[0];
}

/// Examines every line of c on a worker: each line's record, whether it is kept (a
/// QSO with a usable DXCC field) or unknown (a QSO without), and the piece's operator and
/// year lists. The kept records go to records[c.first...].
void examinePiece(Piece& c, Record* records) {
    if (c.lines == 0) return;
    const std::size_t lineWords = c.lines / 64 + 1;
    c.currentBitsAt = lineWords;
    c.keptBits.assign(2 * lineWords, 0);
    std::uint64_t* bits = c.keptBits.data();
    std::size_t line = 0;
    forEachLine(c.begin, c.end, [&](std::string_view l) {
        Record r = examineLine(l);
        if (r.has(Lit::QsoDate)) {
            c.lastYear = midText(l, r.pos(Prefix::QsoDate) + 14, 4);
            c.years.add(*c.lastYear);
        } else if (!c.lastYear) {
            c.carriesYear = true;
        }

        const std::size_t p = r.pos(Prefix::Dxcc);
        c.lastDxccLength = fieldLength(midText(l, p + 6, 1));
        c.lastDxcc = midText(l, p + 8, static_cast<std::size_t>(c.lastDxccLength));

        if (const auto op = r.operatorValue()) {
            c.lastOperator = *op;
            r.setOperatorId(c.operators.add(*op));
        } else {
            if (!c.lastOperator) c.carriesOperator = true;
            r.setOperatorId(Record::kNoOperator);
        }

        if (r.has(Lit::Call)) {
            if (r.has(Lit::Dxcc0) || !r.has(Lit::Dxcc)) {
                c.unknownQsoLines.push_back(l);
            } else {
                bits[line / 64] |= std::uint64_t{1} << (line % 64);
                // A piece holds at most as many kept records as lines: the bits fit.
                if (!isDeletedDxccField(c.lastDxcc, c.lastDxccLength))
                    bits[lineWords + c.kept / 64] |= std::uint64_t{1} << (c.kept % 64);
                records[c.first + c.kept] = r;
                ++c.kept;
            }
        }
        ++line;
    });
}

/// The slots of allQso, sized piece by piece on the calling thread while the workers
/// examine the pieces sized already: the first touch of that fresh memory, which the sizing
/// does and which alone took longer than the workers' reading of the file, then runs beside
/// the examining instead of before it.
class PieceSlots {
public:
    PieceSlots(std::vector<Record>& records, const std::vector<Piece>& pieces, std::size_t total)
        : m_records(records), m_pieces(pieces), m_caller(std::this_thread::get_id()) {
        if (total > m_records.capacity()) {
            const std::size_t had = m_records.size();
            m_records.reserve(total);
            adviseLargePages(m_records.data() + had, (total - had) * sizeof(Record));
        }
    }

    /// Where the workers write: the storage stays put, every slot being sized within it.
    Record* records() const { return m_records.data(); }

    /// On the calling thread: sizes the slots of every piece up to k.
    void sizeUpTo(std::size_t k) {
        for (; m_sized <= k && m_sized < m_pieces.size(); ++m_sized) {
            const Piece& c = m_pieces[m_sized];
            m_records.resize(std::max(m_records.size(), c.first + c.lines));
            m_ready.store(m_sized + 1, std::memory_order_release);
            m_ready.notify_all();
        }
    }

    /// Returns once piece k's slots are sized. The calling thread sizes them itself: it
    /// examines pieces too when no worker thread could be had.
    void waitFor(std::size_t k) {
        if (std::this_thread::get_id() == m_caller) {
            sizeUpTo(k);
            return;
        }
        for (std::size_t ready = m_ready.load(std::memory_order_acquire); ready <= k;
             ready = m_ready.load(std::memory_order_acquire)) {
            m_ready.wait(ready, std::memory_order_acquire);
        }
    }

private:
    std::vector<Record>& m_records;
    const std::vector<Piece>& m_pieces;
    const std::thread::id m_caller;
    std::size_t m_sized = 0;  // the calling thread's alone
    std::atomic<std::size_t> m_ready{0};
};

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
    // In slices on the load's threads: the first touch of fresh memory, not the copy, is
    // most of a read from the page cache, and alone it took as long as the examining.
    return asLogRead(readFileText(path, out, loadThreads(), kLargestLog), path);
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
                                      static_cast<std::size_t>(left), out, loadThreads(), kLargestLog),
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
    const std::size_t count =
        std::max<std::size_t>(1, size / pieceBytes + (size % pieceBytes != 0));
    std::vector<Piece> pieces(count);
    for (std::size_t k = 0; k < count; ++k) {
        pieces[k].begin = k == 0 ? data : pieces[k - 1].end;
        // Each search starts where the last one ended: a piece holding no line start stays
        // empty, and a long line is read once, not once for every piece it spans.
        pieces[k].end =
            k + 1 == count
                ? data + size
                : nextLineStart(data, std::max(pieces[k].begin, data + pieceBytes * (k + 1)),
                                data + size);
    }
    for (const Piece& c : pieces) {
        // Only a piece that long can hold a line too long for a record: refused before the
        // records are examined.
        if (static_cast<std::size_t>(c.end - c.begin) <= Record::kMaxLine) continue;
        forEachLine(c.begin, c.end, [](std::string_view l) {
            if (l.size() > Record::kMaxLine) throw std::length_error("a line of 4 GiB or more");
        });
    }
    // A thread a megabyte at most: a small text cut in tiny pieces (as tests cut it) would
    // otherwise keep many threads waiting on each other for every few bytes.
    const unsigned workers =
        count == 1 ? 0
                   : static_cast<unsigned>(std::min<std::size_t>(
                         loadThreads(), std::max<std::size_t>(2, size / kScanPieceBytes)));

    // Every line gets a slot in allQso, in file order: each piece writes its kept records
    // at the front of its own slots, and the join moves them down after those before, so
    // no second copy of the records is ever held.
    WorkerPool(workers, count, [&pieces](std::size_t k) {
        pieces[k].lines = countLines(pieces[k].begin, pieces[k].end);
    }).join();
    std::vector<Record>& records = store.allQso;
    std::size_t stored = records.size();
    const std::size_t firstLine = stored;  // line numbers start again with each text
    std::size_t total = stored;
    for (Piece& c : pieces) {
        c.first = total;
        total += c.lines;
    }
    PieceSlots slots(records, pieces, total);
    WorkerPool pool(workers, count, [&pieces, &slots](std::size_t k) {
        slots.waitFor(k);
        examinePiece(pieces[k], slots.records());
    });
    slots.sizeUpTo(count - 1);

    // The join, on this thread in file order as the pieces are done: what each line
    // carries on to the next, and every kept record moved down to follow the last.
    std::string_view carriedOperator = store.scanEnd.recordOperator;
    std::string_view carriedYear = store.scanEnd.recordYear;
    const Piece* lastLines = nullptr;
    std::vector<std::int32_t> operatorIds;
    for (std::size_t k = 0; k < count; ++k) {
        pool.waitFor(k);
        Piece& c = pieces[k];
        if (c.lines != 0) lastLines = &c;
        if (c.carriesOperator) store.operatorList.add(carriedOperator);
        operatorIds.clear();
        for (const std::string_view v : c.operators.values()) {
            store.operatorList.add(v);
            operatorIds.push_back(static_cast<std::int32_t>(store.operatorList.indexOf(v)));
        }
        if (c.lastOperator) carriedOperator = *c.lastOperator;
        if (c.carriesYear) store.yearList.add(carriedYear);
        for (const std::string_view v : c.years.values()) store.yearList.add(v);
        if (c.lastYear) carriedYear = *c.lastYear;

        // Every slot moved to is at or before the one moved from, and belongs to this
        // piece or one before: no worker writes there any more.
        if (c.kept != 0) {
            const std::uint64_t* keptLines = c.keptBits.data();
            const std::uint64_t* current = keptLines + c.currentBitsAt;
            std::size_t i = 0;
            for (std::size_t word = 0; word < c.currentBitsAt; ++word) {
                for (std::uint64_t w = keptLines[word]; w != 0; w &= w - 1, ++i) {
                    const std::size_t line =
                        word * 64 + static_cast<std::size_t>(__builtin_ctzll(w));
                    Record r = records[c.first + i];
                    if (r.operatorId() >= 0)
                        r.setOperatorId(operatorIds[static_cast<std::size_t>(r.operatorId())]);
                    records[stored + i] = r;
                    store.allQsoLine.push_back(
                        static_cast<std::uint32_t>(c.first - firstLine + line + 1));
                    if ((current[i / 64] >> (i % 64)) & 1u)
                        store.currentIndex.push_back(static_cast<std::uint32_t>(stored + i));
                }
            }
        }
        stored += c.kept;
        c.keptBits = {};

        store.unknownQsoLines.insert(store.unknownQsoLines.end(), c.unknownQsoLines.begin(),
                                     c.unknownQsoLines.end());
        store.unknownQsoCount += static_cast<std::int64_t>(c.unknownQsoLines.size());
        c.unknownQsoLines = {};
    }
    pool.join();
    records.resize(stored);

    // Views may point into the very strings they replace: copy first.
    std::string op(carriedOperator), year(carriedYear);
    store.scanEnd.recordOperator = std::move(op);
    store.scanEnd.recordYear = std::move(year);
    if (lastLines != nullptr) {
        const Piece& last = *lastLines;
        store.scanEnd.recordDxcc = last.lastDxccLength < 0
                                       ? std::string(last.lastDxcc)
                                       : padDxccCode(last.lastDxcc, last.lastDxccLength);
    }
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
