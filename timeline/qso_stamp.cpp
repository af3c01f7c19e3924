#include "timeline/qso_stamp.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/workers.h"
#include "store/log_store.h"

namespace tallyrig {

namespace {

using ascii::isDigit;
using ascii::sameNoCase;

/// The number the digits spell; REQUIRES: every character a digit.
std::uint32_t digitsValue(std::string_view digits) {
    std::uint32_t n = 0;
    for (char c : digits) n = n * 10 + static_cast<std::uint32_t>(c - '0');
    return n;
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c); });
}

/// One field of a line: <name:length[:type]>value.
struct Field {
    std::string_view name;
    std::string_view value;
};

/// Calls visit(field) for each field from the start of the line until visit returns
/// false. What is not a field is passed over a character at a time.
template <typename Visit>
void forEachField(std::string_view line, Visit&& visit) {
    std::size_t at = 0;
    while (at < line.size()) {
        // Fields usually follow each other with a blank between: no call for the search.
        while (at < line.size() && line[at] != '<') ++at;
        if (at == line.size()) return;
        const std::size_t start = at++;
        std::size_t colon = at;
        while (colon < line.size() && line[colon] != ':' && line[colon] != '<' &&
               line[colon] != '>') {
            ++colon;
        }
        if (colon == line.size()) return;
        if (line[colon] != ':') continue;  // <EOR>, or a stray "<"
        std::size_t p = colon + 1;
        std::uint64_t length = 0;
        const std::size_t digits = p;
        while (p < line.size() && isDigit(line[p]) && p - digits < 9) {
            length = length * 10 + static_cast<std::uint64_t>(line[p] - '0');
            ++p;
        }
        if (p == digits) continue;
        if (p < line.size() && line[p] == ':') {
            // The type indicator: one letter, or none.
            ++p;
            while (p < line.size() && line[p] != '>' && line[p] != '<' && p - colon < 16) ++p;
        }
        if (p >= line.size() || line[p] != '>') continue;
        const std::size_t valueStart = p + 1;
        const std::size_t valueLength =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, line.size() - valueStart));
        if (!visit(Field{line.substr(start + 1, colon - start - 1),
                         line.substr(valueStart, valueLength)})) {
            return;
        }
        at = valueStart + valueLength;
    }
}

std::uint32_t usableDate(std::string_view value) {
    if (value.size() != 8 || !allDigits(value)) return 0;
    const std::uint32_t year = digitsValue(value.substr(0, 4));
    const std::uint32_t month = digitsValue(value.substr(4, 2));
    const std::uint32_t day = digitsValue(value.substr(6, 2));
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
    return digitsValue(value);
}

void readTime(std::string_view value, QsoStamp& stamp) {
    if ((value.size() != 4 && value.size() != 6) || !allDigits(value)) return;
    const std::uint32_t hours = digitsValue(value.substr(0, 2));
    const std::uint32_t minutes = digitsValue(value.substr(2, 2));
    const std::uint32_t secs = value.size() == 6 ? digitsValue(value.substr(4, 2)) : 0;
    if (hours > 23 || minutes > 59 || secs > 59) return;
    stamp.time = hours * 10000 + minutes * 100 + secs;
    stamp.seconds = value.size() == 6;
}

std::string twoDigits(std::uint32_t n) {
    return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

std::optional<std::string_view> adifField(std::string_view line, std::string_view name) {
    std::optional<std::string_view> found;
    forEachField(line, [&](const Field& f) {
        if (!sameNoCase(f.name, name)) return true;
        found = f.value;
        return false;
    });
    return found;
}

QsoStamp readQsoStamp(std::string_view line) {
    QsoStamp stamp;
    bool haveDate = false;
    bool haveTime = false;
    forEachField(line, [&](const Field& f) {
        if (!haveDate && sameNoCase(f.name, "QSO_DATE")) {
            haveDate = true;
            stamp.date = usableDate(f.value);
        } else if (!haveTime && sameNoCase(f.name, "TIME_ON")) {
            haveTime = true;
            readTime(f.value, stamp);
        }
        return !(haveDate && haveTime);
    });
    if (!stamp.dated()) stamp = QsoStamp{};
    return stamp;
}

std::vector<QsoStamp> qsoStamps(const LogStore& store) {
    std::vector<QsoStamp> stamps(store.allQso.size());
    const std::size_t n = stamps.size();
    // Lines are read on their own: any cut of the records gives the same stamps.
    const unsigned threads =
        static_cast<unsigned>(std::clamp<std::size_t>(n / 16384, 1, workerThreads()));
    auto readRange = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) stamps[i] = readQsoStamp(store.allQso[i].text());
    };
    runOnWorkers(threads, [&](unsigned t) { readRange(n * t / threads, n * (t + 1) / threads); });
    return stamps;
}

QsoStampCache::QsoStampCache(const LogStore& store)
    : m_store(&store), m_stamps(store.allQso.size(), QsoStamp{0, kUnread, false}) {}

QsoStampCache::QsoStampCache(std::vector<QsoStamp> stamps) : m_stamps(std::move(stamps)) {}

QsoStamp QsoStampCache::at(std::uint32_t record) {
    if (record >= m_stamps.size()) return {};
    QsoStamp& stamp = m_stamps[record];
    if (stamp.time == kUnread) stamp = readQsoStamp(m_store->allQso[record].text());
    return stamp;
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
