#include "timeline/qso_stamp.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/workers.h"
#include "store/log_store.h"
#include "store/qso_fields.h"

namespace tallyrig {

namespace {

using ascii::isDigit;

/// The number the digits spell; REQUIRES: every character a digit.
std::uint32_t digitsValue(std::string_view digits) {
    std::uint32_t n = 0;
    for (char c : digits) n = n * 10 + static_cast<std::uint32_t>(c - '0');
    return n;
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c); });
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

QsoStamp readQsoStamp(std::string_view line) {
    const QsoFields fields = readQsoFields(line, {QsoColumn::Date, QsoColumn::Time});
    QsoStamp stamp;
    if (const auto& date = fields[QsoColumn::Date]) stamp.date = usableDate(*date);
    if (!stamp.dated()) return {};
    if (const auto& time = fields[QsoColumn::Time]) readTime(*time, stamp);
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
