#include "timeline/qso_stamp.h"

#include <algorithm>

#include "base/workers.h"
#include "store/log_store.h"
#include "store/qso_fields.h"

namespace tallyrig {

namespace {

/// The number the digits spell; false when one is no digit. One pass, as every record's
/// stamp is read.
bool readDigits(std::string_view digits, std::uint32_t& n) {
    n = 0;
    for (char c : digits) {
        const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(c) - '0');
        if (digit > 9) return false;
        n = n * 10 + digit;
    }
    return true;
}

std::uint32_t usableDate(std::string_view value) {
    std::uint32_t date = 0;
    if (value.size() != 8 || !readDigits(value, date)) return 0;
    const std::uint32_t year = date / 10000;
    const std::uint32_t month = date / 100 % 100;
    const std::uint32_t day = date % 100;
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
    return date;
}

void readTime(std::string_view value, QsoStamp& stamp) {
    std::uint32_t time = 0;
    if ((value.size() != 4 && value.size() != 6) || !readDigits(value, time)) return;
    const bool seconds = value.size() == 6;
    if (!seconds) time *= 100;
    const std::uint32_t hours = time / 10000;
    const std::uint32_t minutes = time / 100 % 100;
    const std::uint32_t secs = time % 100;
    if (hours > 23 || minutes > 59 || secs > 59) return;
    stamp.time = time;
    stamp.seconds = seconds;
}

/// The lines lie far apart and each takes only some tens of nanoseconds to read: without
/// asking for them some records ahead, the walk would mostly wait for memory.
constexpr std::size_t kPrefetchAhead = 16;

/// Asks for the bytes a stamp is most often read from: the line's start up to a little past
/// where "<QSO_DATE:" is written, at most 512 bytes.
void prefetchStampBytes(const Record& record) {
#if defined(__GNUC__)
    const std::string_view line = record.text();
    const std::size_t date = record.pos(Prefix::QsoDate);
    const std::size_t last = std::min<std::size_t>({line.size(), date + 64, 512});
    for (std::size_t offset = 0; offset < last; offset += 64) {
        __builtin_prefetch(line.data() + offset);
    }
#else
    (void)record;
#endif
}

std::string twoDigits(std::uint32_t n) {
    return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

QsoStamp readQsoStamp(std::string_view line) {
    const DateAndTimeFields fields = readDateAndTimeFields(line);
    QsoStamp stamp;
    if (fields.date) stamp.date = usableDate(*fields.date);
    if (!stamp.dated()) return {};
    if (fields.time) readTime(*fields.time, stamp);
    return stamp;
}

std::vector<QsoStamp> qsoStamps(const LogStore& store) {
    std::vector<QsoStamp> stamps(store.allQso.size());
    const std::size_t n = stamps.size();
    // Lines are read on their own: any cut of the records gives the same stamps.
    const unsigned threads = walkThreads(n);
    auto readRange = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (i + kPrefetchAhead < to) prefetchStampBytes(store.allQso[i + kPrefetchAhead]);
            stamps[i] = readQsoStamp(store.allQso[i].text());
        }
    };
    runOnWorkers(threads, [&](unsigned t) { readRange(n * t / threads, n * (t + 1) / threads); });
    return stamps;
}

QsoStampCache::QsoStampCache(const LogStore& store)
    : m_store(&store), m_packed(store.allQso.size(), kUnread) {}

QsoStampCache::QsoStampCache(std::vector<QsoStamp> stamps) : m_packed(stamps.size()) {
    for (std::size_t i = 0; i < stamps.size(); ++i) m_packed[i] = packedStamp(stamps[i]);
}

std::uint64_t QsoStampCache::readPacked(std::uint32_t record) const {
    return packedStamp(readQsoStamp(m_store->allQso[record].text()));
}

std::string dateText(const QsoStamp& stamp) {
    if (!stamp.dated()) return {};
    return std::to_string(stamp.year()) + "-" + twoDigits(stamp.date / 100) + "-" +
           twoDigits(stamp.date);
}

std::string timeText(const QsoStamp& stamp) {
    std::string text = twoDigits(stamp.time / 10000) + ":" + twoDigits(stamp.time / 100);
    if (stamp.seconds) text += ":" + twoDigits(stamp.time);
    return text;
}

}  // namespace tallyrig
