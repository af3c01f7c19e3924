#include "timeline/timeline.h"

#include <algorithm>
#include <map>

#include "store/log_store.h"

namespace tallyrig {

namespace {

FirstQso firstQso(const LogStore& store, const FirstQsoSink::ValueFirst& first) {
    FirstQso qso;
    qso.record = first.record;
    qso.stamp = first.stamp;
    if (first.record >= store.allQso.size()) return qso;
    const std::string_view line = store.allQso[first.record].text();
    qso.call = std::string(adifField(line, "CALL").value_or(""));
    qso.band = std::string(adifField(line, "BAND").value_or(""));
    qso.mode = std::string(adifField(line, "MODE").value_or(""));
    return qso;
}

bool earlier(const FirstQso& a, const FirstQso& b) {
    if (a.stamp.key() != b.stamp.key()) return a.stamp.key() < b.stamp.key();
    return a.record < b.record;
}

std::string countText(std::int64_t n, const TimelineAward& award) {
    return std::to_string(n) + " " + (n == 1 ? award.one : award.many);
}

}  // namespace

std::int64_t Timeline::workedTotal() const {
    return (years.empty() ? 0 : years.back().worked) + undatedWorked;
}

std::int64_t Timeline::confirmedTotal() const {
    return (years.empty() ? 0 : years.back().confirmed) + undatedConfirmed;
}

Timeline buildTimeline(const LogStore& store, const FirstQsoSink& sink, const TimelineAward& award,
                       std::size_t column) {
    const TimelineColumn& tallies = award.columns[column];
    Timeline timeline;
    timeline.award = award.title;
    timeline.column = tallies.head;

    // New ones by year, worked and confirmed apart: a value confirmed in a later year
    // counts new there.
    std::map<int, TimelineYear> byYear;
    for (const FirstQsoSink::ValueFirst& worked : sink.values(tallies.worked)) {
        timeline.noDate += worked.undated;
        if (!worked.dated()) {
            ++timeline.undatedWorked;
            continue;
        }
        ++byYear[worked.stamp.year()].newWorked;
        TimelineValue value;
        value.value = worked.value;
        if (award.nameOf) value.name = award.nameOf(worked.value);
        value.worked = firstQso(store, worked);
        if (const FirstQsoSink::ValueFirst* confirmed = sink.find(tallies.confirmed, worked.value);
            confirmed != nullptr && confirmed->dated()) {
            value.confirmed = firstQso(store, *confirmed);
        }
        timeline.first.push_back(std::move(value));
    }
    for (const FirstQsoSink::ValueFirst& confirmed : sink.values(tallies.confirmed)) {
        if (confirmed.dated()) {
            ++byYear[confirmed.stamp.year()].newConfirmed;
        } else {
            ++timeline.undatedConfirmed;
        }
    }
    std::stable_sort(
        timeline.first.begin(), timeline.first.end(),
        [](const TimelineValue& a, const TimelineValue& b) { return earlier(a.worked, b.worked); });

    if (byYear.empty()) return timeline;
    // On to the column's last QSO: years with nothing new are years of the log too.
    const int last = std::max(
        {byYear.rbegin()->first, sink.lastYear(tallies.worked), sink.lastYear(tallies.confirmed)});
    TimelineYear total;
    for (int year = byYear.begin()->first; year <= last; ++year) {
        const auto it = byYear.find(year);
        total.year = year;
        total.newWorked = it == byYear.end() ? 0 : it->second.newWorked;
        total.newConfirmed = it == byYear.end() ? 0 : it->second.newConfirmed;
        total.worked += total.newWorked;
        total.confirmed += total.newConfirmed;
        timeline.years.push_back(total);
    }
    return timeline;
}

GridText timelineYearGrid(const Timeline& timeline) {
    GridText grid;
    grid.push_back({"Year", "New worked", "New confirmed", "Worked", "Confirmed"});
    for (const TimelineYear& y : timeline.years) {
        grid.push_back({std::to_string(y.year), plainNumber(y.newWorked),
                        plainNumber(y.newConfirmed), plainNumber(y.worked),
                        plainNumber(y.confirmed)});
    }
    return grid;
}

GridText timelineValueGrid(const Timeline& timeline, const TimelineAward& award) {
    GridText grid;
    grid.push_back({award.valueHead, "Name", "First worked", "Time", "Call", "Band", "Mode",
                    "First confirmed"});
    for (const TimelineValue& v : timeline.first) {
        grid.push_back({v.value, v.name, dateText(v.worked.stamp), timeText(v.worked.stamp),
                        v.worked.call, v.worked.band, v.worked.mode,
                        v.confirmed ? dateText(v.confirmed->stamp) : std::string()});
    }
    return grid;
}

std::string noDateText(const Timeline& timeline, const TimelineAward& award) {
    if (timeline.noDate == 0) return {};
    return "No date: " + std::to_string(timeline.noDate) +
           (timeline.noDate == 1 ? " QSO" : " QSOs") + " without a usable QSO_DATE; " +
           countText(timeline.undatedWorked, award) + " worked and " +
           std::to_string(timeline.undatedConfirmed) + " confirmed only on them";
}

void sortGridRows(GridText& grid, std::size_t column, bool descending) {
    if (grid.size() < 3) return;
    auto isNumber = [](const std::string& s) {
        return !s.empty() && s.size() <= 18 &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    auto cell = [column](const std::vector<std::string>& row) -> const std::string& {
        static const std::string kEmpty;
        return column < row.size() ? row[column] : kEmpty;
    };
    // -1, 0, 1 as a sorts before, with or after b, ascending.
    auto compare = [&](const std::string& a, const std::string& b) {
        if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
        const bool na = isNumber(a);
        const bool nb = isNumber(b);
        if (na != nb) return na ? -1 : 1;
        if (na) {
            const long long x = std::stoll(a);
            const long long y = std::stoll(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return a < b ? -1 : (a > b ? 1 : 0);
    };
    std::stable_sort(grid.begin() + 1, grid.end(), [&](const auto& a, const auto& b) {
        const std::string& x = cell(a);
        const std::string& y = cell(b);
        // Empty cells stay last either way.
        if (x.empty() != y.empty()) return y.empty();
        const int order = compare(x, y);
        return descending ? order > 0 : order < 0;
    });
}

std::string timelineCaption(std::string_view selectedOperator) {
    return "Timeline by Operator: " + std::string(selectedOperator);
}

TimelineChart timelineChart(const Timeline& timeline) {
    TimelineChart chart;
    chart.bars.seriesNames = {"New worked", "New confirmed"};
    chart.lines.seriesNames = {"Worked", "Confirmed"};
    for (const TimelineYear& y : timeline.years) {
        chart.bars.rowLabels.push_back(std::to_string(y.year));
        chart.lines.rowLabels.push_back(std::to_string(y.year));
        chart.bars.counts.push_back({y.newWorked, y.newConfirmed});
        chart.lines.counts.push_back({y.worked, y.confirmed});
    }
    return chart;
}

}  // namespace tallyrig
