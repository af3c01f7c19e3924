#include "timeline/timeline.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "base/workers.h"
#include "store/log_store.h"
#include "store/qso_fields.h"

namespace tallyrig {

namespace {

/// The record's call, band, mode and line.
FirstQso readFirstQso(const LogStore& store, std::uint32_t record) {
    FirstQso qso;
    qso.record = record;
    if (record >= store.allQso.size()) return qso;
    const QsoFields fields = readQsoFields(store.allQso[record].text(),
                                           {QsoColumn::Call, QsoColumn::Band, QsoColumn::Mode});
    qso.call = std::string(fields[QsoColumn::Call].value_or(""));
    qso.band = std::string(fields[QsoColumn::Band].value_or(""));
    qso.mode = std::string(fields[QsoColumn::Mode].value_or(""));
    if (record < store.allQsoLine.size()) qso.line = store.allQsoLine[record];
    return qso;
}

FirstQso firstQso(const LogStore& store, const FirstQsoSink::ValueFirst& first,
                  const FirstQsoLines* read) {
    const FirstQso* known = read != nullptr ? read->find(first.record) : nullptr;
    FirstQso qso = known != nullptr ? *known : readFirstQso(store, first.record);
    qso.stamp = first.stamp;
    return qso;
}

using ValueFirst = FirstQsoSink::ValueFirst;

/// The values of a column's status: one tally's, or those in every tally of inAll.
struct StatusValues {
    std::vector<ValueFirst> values;
    int lastYear = 0;
};

StatusValues statusValues(const FirstQsoSink& sink, std::size_t tally,
                          const std::vector<std::size_t>& inAll) {
    StatusValues out;
    if (inAll.empty()) {
        out.values = sink.values(tally);
        out.lastYear = sink.lastYear(tally);
        return out;
    }
    for (std::size_t t : inAll) out.lastYear = std::max(out.lastYear, sink.lastYear(t));
    for (const ValueFirst& first : sink.values(inAll.front())) {
        ValueFirst all = first;
        bool everywhere = true;
        for (std::size_t k = 1; k < inAll.size() && everywhere; ++k) {
            const std::optional<ValueFirst> other = sink.find(inAll[k], first.value);
            if (!other) {
                everywhere = false;
                break;
            }
            all.undated += other->undated;
            if (!other->dated() || !all.dated()) {
                all.record = FirstQsoSink::kNoRecord;
            } else if (other->stamp.key() > all.stamp.key() ||
                       (other->stamp.key() == all.stamp.key() && other->record > all.record)) {
                // In every tally only from the latest of the firsts on.
                all.record = other->record;
                all.stamp = other->stamp;
            }
        }
        if (everywhere) out.values.push_back(std::move(all));
    }
    return out;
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

const FirstQso* FirstQsoLines::find(std::uint32_t record) const {
    const auto it = std::lower_bound(records.begin(), records.end(), record);
    return it == records.end() || *it != record ? nullptr : &qsos[it - records.begin()];
}

FirstQsoLines readFirstQsoLines(const LogStore& store, const FirstQsoSink& sink) {
    FirstQsoLines lines;
    lines.records = sink.firstRecords();
    lines.qsos.resize(lines.records.size());
    const std::size_t n = lines.records.size();
    const auto threads =
        static_cast<unsigned>(std::clamp<std::size_t>(n / 2048, 1, workerThreads()));
    runOnWorkers(threads, [&](unsigned t) {
        for (std::size_t i = n * t / threads; i < n * (t + 1) / threads; ++i) {
            lines.qsos[i] = readFirstQso(store, lines.records[i]);
        }
    });
    return lines;
}

Timeline buildTimeline(const LogStore& store, const FirstQsoSink& sink, const TimelineAward& award,
                       std::size_t column, const FirstQsoLines* read) {
    const TimelineColumn& tallies = award.columns[column];
    Timeline timeline;
    timeline.award = award.title;
    timeline.column = tallies.head;

    const StatusValues worked = statusValues(sink, tallies.worked, tallies.workedInAll);
    const StatusValues confirmed = statusValues(sink, tallies.confirmed, tallies.confirmedInAll);
    std::unordered_map<std::string_view, const ValueFirst*> confirmedOf;
    for (const ValueFirst& c : confirmed.values) confirmedOf.emplace(c.value, &c);

    // New ones by year, worked and confirmed apart: a value confirmed in a later year
    // counts new there.
    std::map<int, TimelineYear> byYear;
    std::vector<const ValueFirst*> dated;
    for (const ValueFirst& w : worked.values) {
        timeline.noDate += w.undated;
        if (!w.dated()) {
            ++timeline.undatedWorked;
            continue;
        }
        ++byYear[w.stamp.year()].newWorked;
        dated.push_back(&w);
    }
    // Put in order before the lines are read: each value's first is a record of its own.
    std::stable_sort(dated.begin(), dated.end(), [](const ValueFirst* a, const ValueFirst* b) {
        if (a->stamp.key() != b->stamp.key()) return a->stamp.key() < b->stamp.key();
        return a->record < b->record;
    });
    timeline.first.reserve(dated.size());
    for (const ValueFirst* w : dated) {
        TimelineValue& value = timeline.first.emplace_back();
        value.value = w->value;
        if (award.nameOf) value.name = award.nameOf(w->value);
        value.worked = firstQso(store, *w, read);
        if (const auto it = confirmedOf.find(w->value);
            it != confirmedOf.end() && it->second->dated()) {
            // Often the first QSO is the one confirmed: its line is read once.
            value.confirmed =
                it->second->record == w->record ? value.worked : firstQso(store, *it->second, read);
        }
    }
    for (const ValueFirst& c : confirmed.values) {
        if (c.dated()) {
            ++byYear[c.stamp.year()].newConfirmed;
        } else {
            ++timeline.undatedConfirmed;
        }
    }

    if (byYear.empty()) return timeline;
    // On to the column's last QSO: years with nothing new are years of the log too.
    const int last = std::max({byYear.rbegin()->first, worked.lastYear, confirmed.lastYear});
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
