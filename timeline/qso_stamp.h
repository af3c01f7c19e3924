#pragma once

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

/// QSO_DATE: 8 digits, a month 01..12, a day 01..31, a year from 1900. TIME_ON: 4 or 6
/// digits (hhmm, hhmmss) within the day; anything else counts as 0000. Both read by name,
/// as a QSO list reads its fields.
QsoStamp readQsoStamp(std::string_view line);

/// readQsoStamp of every allQso record, in allQso order; shared out over threads.
std::vector<QsoStamp> qsoStamps(const LogStore& store);

/// The stamps of a log's allQso records, each read from its line when first asked for.
/// Threads may share one as long as no two ask for the same record.
class QsoStampCache {
public:
    explicit QsoStampCache(const LogStore& store);
    /// The stamps of records 0, 1, ... as given; a record past them has no date.
    explicit QsoStampCache(std::vector<QsoStamp> stamps);

    QsoStamp at(std::uint32_t record);

private:
    static constexpr std::uint32_t kUnread = 0xFFFFFFFFu;  // as a time: not read yet

    const LogStore* m_store = nullptr;
    std::vector<QsoStamp> m_stamps;
};

/// "2024-03-09"; "" for a stamp without a date.
std::string dateText(const QsoStamp& stamp);
/// "13:05", or "13:05:42" for a time written with its seconds.
std::string timeText(const QsoStamp& stamp);

}  // namespace tallyrig
