#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyrig {

class LogStore;

/// When a QSO was made, as far as its QSO_DATE and TIME_ON tell.
struct QsoStamp {
    /// yyyymmdd; 0 when the record has no usable QSO_DATE.
    std::uint32_t date = 0;
    /// hhmmss; 0 for a time that is missing or unusable.
    std::uint32_t time = 0;
    /// The time was written with its seconds.
    bool seconds = false;

    bool dated() const { return date != 0; }
    int year() const { return static_cast<int>(date / 10000); }
    /// One number that orders stamps by date, then time.
    std::uint64_t key() const { return std::uint64_t{date} * 1000000 + time; }
    bool operator==(const QsoStamp&) const = default;
};

/// A stamp in one number: key() times two plus the seconds flag, so that it orders by
/// key() once shifted right by one; 0 for a stamp without a date.
inline std::uint64_t packedStamp(const QsoStamp& stamp) {
    return stamp.dated() ? stamp.key() * 2 + (stamp.seconds ? 1 : 0) : 0;
}
inline QsoStamp unpackedStamp(std::uint64_t packed) {
    if (packed == 0) return {};
    const std::uint64_t key = packed / 2;
    return {static_cast<std::uint32_t>(key / 1000000), static_cast<std::uint32_t>(key % 1000000),
            (packed & 1) != 0};
}

/// QSO_DATE: 8 digits, a month 01..12, a day 01..31, a year from 1900. TIME_ON: 4 or 6
/// digits (hhmm, hhmmss) within the day; anything else counts as 0000. Both read by name,
/// as a QSO list reads its fields.
QsoStamp readQsoStamp(std::string_view line);

/// readQsoStamp of every allQso record, in allQso order; shared out over threads.
std::vector<QsoStamp> qsoStamps(const LogStore& store);

/// The stamps of a log's allQso records, each read from its line when first asked for.
/// Threads may share one: two that ask for the same record at once each read it.
class QsoStampCache {
public:
    explicit QsoStampCache(const LogStore& store);
    /// The stamps of records 0, 1, ... as given; a record past them has no date.
    explicit QsoStampCache(std::vector<QsoStamp> stamps);

    QsoStamp at(std::uint32_t record) { return unpackedStamp(packedAt(record)); }
    /// packedStamp of the record's stamp.
    std::uint64_t packedAt(std::uint32_t record) {
        if (record >= m_packed.size()) return 0;
        std::atomic_ref<std::uint64_t> packed(m_packed[record]);
        std::uint64_t stamp = packed.load(std::memory_order_relaxed);
        if (stamp == kUnread) {
            stamp = readPacked(record);
            packed.store(stamp, std::memory_order_relaxed);
        }
        return stamp;
    }

private:
    static constexpr std::uint64_t kUnread = ~std::uint64_t{0};  // no stamp packs to it

    std::uint64_t readPacked(std::uint32_t record) const;

    const LogStore* m_store = nullptr;
    std::vector<std::uint64_t> m_packed;
};

/// "2024-03-09"; "" for a stamp without a date.
std::string dateText(const QsoStamp& stamp);
/// "13:05", or "13:05:42" for a time written with its seconds.
std::string timeText(const QsoStamp& stamp);

}  // namespace tallyrig
