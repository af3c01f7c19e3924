#include "store/log_scanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "store/records.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyrig {

namespace {

std::string failure(const std::string& path, const std::string& reason) {
    return "cannot read log \"" + path + "\": " + reason;
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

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

/// The steps the scanner takes for each line, in file order, on the line's Record.
/// Slot values are kept as views into the store's strings or the file's text while the
/// scan runs and written back when it ends.
class Scanner {
public:
    explicit Scanner(LogStore& store)
        : m_store(store),
          m_operator(store.recordOperator),
          m_year(store.recordYear),
          m_dxcc(store.recordDxcc),
          m_dxccLength(-1) {}

    /// r is read, then replaced by the next stored record's facts (allQso is compacted in
    /// place: the next stored index never passes the line index).
    void line(Record& r, std::vector<Record>& slots, std::size_t& stored) {
        LogStore& s = m_store;
        const std::string_view l = r.text();
        if (r.has(Lit::QsoDate)) m_year = midText(l, r.pos(Prefix::QsoDate) + 14, 4);

        const std::size_t p = r.pos(Prefix::Dxcc);
        m_dxccLength = fieldLength(midText(l, p + 6, 1));
        m_dxcc = midText(l, p + 8, static_cast<std::size_t>(m_dxccLength));

        const auto op = r.operatorValue();
        if (op) m_operator = *op;
        // Walks compare operators by their index in the list, which the value joins here.
        if (!m_anyLine || m_operator != m_lastOperator) {
            s.operatorList.add(m_operator);
            m_lastOperator = m_operator;
            m_lastOperatorId = static_cast<std::int32_t>(s.operatorList.indexOf(m_operator));
        }
        r.setOperatorId(op ? m_lastOperatorId : Record::kNoOperator);

        if (r.has(Lit::Call)) {
            if (r.has(Lit::Dxcc0) || !r.has(Lit::Dxcc)) {
                s.unknownQsoText.append(l);
                s.unknownQsoText.append("\r\n");
                ++s.unknownQsoCount;
            } else {
                if (!isDeletedDxccField(m_dxcc, m_dxccLength)) {
                    s.currentIndex.push_back(static_cast<std::uint32_t>(stored));
                }
                slots[stored++] = r;
            }
        }
        // Most lines repeat one of the last few years: skip the lookup then.
        if (!m_anyLine || !recentYear(m_year)) {
            s.yearList.add(m_year);
            m_recentYears[m_nextRecent++ % m_recentYears.size()] = m_year;
        }
        m_anyLine = true;
    }

    void finish() {
        LogStore& s = m_store;
        // Views may point into the very strings they replace: copy first.
        std::string op(m_operator), year(m_year);
        std::string dxcc = m_dxccLength < 0 ? std::string(m_dxcc) : padDxccCode(m_dxcc, m_dxccLength);
        s.recordOperator = std::move(op);
        s.recordYear = std::move(year);
        s.recordDxcc = std::move(dxcc);
    }

private:
    bool recentYear(std::string_view year) const {
        for (std::size_t i = 0; i < m_recentYears.size() && i < m_nextRecent; ++i) {
            if (m_recentYears[i] == year) return true;
        }
        return false;
    }

    LogStore& m_store;
    std::string_view m_operator;
    std::string_view m_year;
    std::string_view m_dxcc;
    std::int64_t m_dxccLength;  // -1 until a line set it: m_dxcc is then the old padded slot
    bool m_anyLine = false;
    std::string_view m_lastOperator;
    std::int32_t m_lastOperatorId = Record::kNoOperator;
    std::array<std::string_view, 4> m_recentYears{};
    std::size_t m_nextRecent = 0;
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
const char* nextLineStart(const char* begin, const char* p, const char* end) {
    if (p <= begin) return begin;
    // A line starts at p when the byte before ends a line, unless that byte is the CR of a CR LF.
    const char* q = p;
    while (q < end) {
        const char before = q[-1];
        if ((before == '\n') || (before == '\r' && *q != '\n')) return q;
        ++q;
    }
    return end;
}

constexpr std::size_t kParallelBytes = std::size_t{4} << 20;

/// Runs work(0) .. work(threads - 1) at once and waits for all of them. A share whose thread
/// cannot be started (a process or memory limit) is done on the calling thread instead.
template <typename Work>
void onThreads(unsigned threads, const Work& work) {
    std::vector<std::jthread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
        try {
            pool.emplace_back(work, t);
        } catch (const std::system_error&) {
            work(t);
        }
    }
}

/// Fills slots[first ..] with the Record of every line in order, sharing the work out
/// over a few threads on a big text. Returns the number of lines.
std::size_t examineLines(const char* data, std::size_t size, std::vector<Record>& slots,
                         std::size_t first) {
    unsigned threads = std::thread::hardware_concurrency();
    threads = size < kParallelBytes ? 1 : std::clamp(threads, 1u, 8u);
    std::vector<const char*> cut(threads + 1);
    cut[0] = data;
    cut[threads] = data + size;
    for (unsigned t = 1; t < threads; ++t) {
        cut[t] = nextLineStart(data, data + size / threads * t, data + size);
        if (cut[t] < cut[t - 1]) cut[t] = cut[t - 1];
    }
    std::vector<std::size_t> lines(threads, 0);
    auto count = [&](unsigned t) { forEachLine(cut[t], cut[t + 1], [&](std::string_view) { ++lines[t]; }); };
    auto fill = [&](unsigned t, std::size_t at) {
        forEachLine(cut[t], cut[t + 1], [&](std::string_view l) { slots[at++] = Record(l); });
    };
    if (threads == 1) {
        count(0);
        if (slots.size() < first + lines[0]) slots.resize(first + lines[0]);
        fill(0, first);
        return lines[0];
    }
    onThreads(threads, count);
    std::size_t total = 0;
    std::vector<std::size_t> at(threads);
    for (unsigned t = 0; t < threads; ++t) {
        at[t] = first + total;
        total += lines[t];
    }
    if (slots.size() < first + total) slots.resize(first + total);
    onThreads(threads, [&](unsigned t) { fill(t, at[t]); });
    return total;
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

ReadResult readLogFile(const std::string& path, LogText& out) {
    if (path.empty()) return {ReadStatus::Missing, failure(path, "no file name given")};
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int err = errno;
        const ReadStatus st = (err == EACCES || err == EPERM) ? ReadStatus::NoAccess
                              : (err == ENOENT || err == ENOTDIR) ? ReadStatus::Missing
                                                                  : ReadStatus::ReadError;
        return {st, failure(path, std::strerror(err))};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return {ReadStatus::ReadError, failure(path, std::strerror(errno))};
    if (S_ISDIR(info.st_mode)) return {ReadStatus::NotAFile, failure(path, "it is a folder")};
    if (!S_ISREG(info.st_mode)) return {ReadStatus::NotAFile, failure(path, "not a regular file")};

    const std::size_t expected = static_cast<std::size_t>(info.st_size);
    LogText text;
    text.data = TextBuffer(expected);
    if (expected != 0 && text.data.data() == nullptr) {
        return {ReadStatus::TooLarge,
                failure(path, "the file (" + std::to_string(expected) +
                                  " bytes) is too large for the memory available")};
    }
    std::size_t got = 0;
    while (got < expected) {
        const ssize_t n = ::read(fd.get(), text.data.data() + got, expected - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {ReadStatus::ReadError, failure(path, std::strerror(errno))};
        }
        if (n == 0) break;  // the file shrank while being read: take what is there
        got += static_cast<std::size_t>(n);
    }
    text.size = got;
    out = std::move(text);
    return {};
}

void scanLog(LogStore& store, LogText text) {
    const char* data = text.data.data();
    // The store owns the bytes before any record points into them, also when a step below
    // runs out of memory and the caller discards the half-made store.
    store.adoptText(std::move(text.data), text.size);
    std::vector<Record>& slots = store.allQso;
    const std::size_t first = slots.size();
    const std::size_t lines = examineLines(data, text.size, slots, first);
    Scanner scanner(store);
    std::size_t stored = first;
    for (std::size_t i = first; i < first + lines; ++i) scanner.line(slots[i], slots, stored);
    scanner.finish();
    slots.resize(stored);
}

void scanLogText(LogStore& store, std::string_view text) {
    LogText copy;
    copy.data = TextBuffer(text.size());
    if (!text.empty() && copy.data.data() == nullptr) throw std::bad_alloc();
    if (!text.empty()) std::memcpy(copy.data.data(), text.data(), text.size());
    copy.size = text.size();
    scanLog(store, std::move(copy));
}

ReadResult loadLog(LogStore& store, const std::string& path) {
    LogText text;
    ReadResult r = readLogFile(path, text);
    if (!r.ok()) return r;
    const std::size_t size = text.size;
    try {
        scanLog(store, std::move(text));
    } catch (const std::bad_alloc&) {
        // The text fitted but its records do not: no half-loaded log stays behind.
        store.discardLog();
        return {ReadStatus::TooLarge,
                failure(path, "the log (" + std::to_string(size) +
                                  " bytes) is too large for the memory available")};
    }
    return r;
}

std::vector<std::string> operatorItems(const LogStore& store) {
    return selectorItems("All", store.operatorList);
}

std::vector<std::string> yearItems(const LogStore& store) {
    return selectorItems("Year", store.yearList);
}

}  // namespace tallyrig
