#include "store/log_scanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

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

std::size_t lineEnds(const char* data, std::size_t size) {
    return static_cast<std::size_t>(std::count(data, data + size, '\n') +
                                    std::count(data, data + size, '\r'));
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

class Scanner {
public:
    explicit Scanner(LogStore& store) : m_store(store) {}

    void line(std::string_view l) {
        const Record r(l);
        LogStore& s = m_store;
        if (r.has(Lit::QsoDate)) s.recordYear = midText(l, r.pos(Prefix::QsoDate) + 14, 4);

        const std::size_t p = r.pos(Prefix::Dxcc);
        const std::int64_t n = fieldLength(midText(l, p + 6, 1));
        s.recordDxcc = padDxccCode(midText(l, p + 8, static_cast<std::size_t>(n)), n);

        if (const auto op = r.operatorValue()) s.recordOperator = *op;

        if (r.has(Lit::Call)) {
            if (r.has(Lit::Dxcc0) || !r.has(Lit::Dxcc)) {
                s.unknownQsoText.append(l);
                s.unknownQsoText.append("\r\n");
                ++s.unknownQsoCount;
            } else {
                if (!isDeletedDxcc(s.recordDxcc)) {
                    s.currentIndex.push_back(static_cast<std::uint32_t>(s.allQso.size()));
                }
                s.allQso.push_back(r);
            }
        }
        // Most lines repeat the operator and year of the line before: skip the lookup.
        if (!m_anyLine || s.recordOperator != m_lastOperator) {
            s.operatorList.add(s.recordOperator);
            m_lastOperator = s.recordOperator;
        }
        if (!m_anyLine || s.recordYear != m_lastYear) {
            s.yearList.add(s.recordYear);
            m_lastYear = s.recordYear;
        }
        m_anyLine = true;
    }

private:
    LogStore& m_store;
    bool m_anyLine = false;
    std::string m_lastOperator;
    std::string m_lastYear;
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
    try {
        // Headroom so that a file growing while read is still read whole.
        text.data.reset(new char[expected + 1]);
    } catch (const std::bad_alloc&) {
        return {ReadStatus::TooLarge,
                failure(path, "the file (" + std::to_string(expected) +
                                  " bytes) is too large for the memory available")};
    }
    std::size_t got = 0;
    while (got < expected) {
        const ssize_t n = ::read(fd.get(), text.data.get() + got, expected - got);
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
    const char* p = text.data.get();
    const char* end = p + text.size;
    // The store owns the bytes before any record points into them, also when a step below
    // runs out of memory and the caller discards the half-made store.
    store.adoptText(std::move(text.data), text.size);
    // A stored line holds "<CALL:" and "<DXCC:", so it takes 12 bytes at least.
    const std::size_t bound = std::min(lineEnds(p, text.size), text.size / 12) + 1;
    store.allQso.reserve(store.allQso.size() + bound);
    Scanner scanner(store);
    while (p < end) {
        const char* e = findLineEnd(p, end);
        scanner.line(std::string_view(p, static_cast<std::size_t>(e - p)));
        if (e < end && *e == '\r' && e + 1 < end && e[1] == '\n') ++e;
        p = e + 1;
    }
}

void scanLogText(LogStore& store, std::string_view text) {
    LogText copy;
    copy.data.reset(new char[text.size() + 1]);
    std::memcpy(copy.data.get(), text.data(), text.size());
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
