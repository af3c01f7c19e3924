#include "timeline/timeline.h"

#include <algorithm>
#include <atomic>
#include <bit>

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
    qso.call = fields[QsoColumn::Call].value_or("");
    qso.band = fields[QsoColumn::Band].value_or("");
    qso.mode = fields[QsoColumn::Mode].value_or("");
    if (record < store.allQsoLine.size()) qso.line = store.allQsoLine[record];
    return qso;
}

constexpr std::size_t kReadAhead = 4;

/// The first cache lines of a record's line, where its CALL, BAND and MODE mostly are.
void prefetchFields(const LogStore& store, std::uint32_t record) {
    if (record >= store.allQso.size()) return;
    const std::string_view line = store.allQso[record].text();
    for (std::size_t at = 0; at < std::min<std::size_t>(line.size(), 192); at += 64) {
        __builtin_prefetch(line.data() + at);
    }
}

/// Threads for reading the lines of `records` first records, or for the columns after
/// them: each record a wait for memory more than work.
unsigned lineThreads(std::size_t records) {
    return static_cast<unsigned>(std::clamp<std::size_t>(records / FirstQsoLines::kPart, 1,
                                                         workerThreads(kMostWalkThreads)));
}

using FirstOf = FirstQsoSink::FirstOf;

FirstQso firstQso(const LogStore& store, const FirstOf& first, const FirstQsoLines* read) {
    const FirstQso* known = read != nullptr ? read->find(first.record) : nullptr;
    FirstQso qso = known != nullptr ? *known : readFirstQso(store, first.record);
    qso.stamp = unpackedStamp(first.packed);
    return qso;
}

/// The entry of a column of values in every tally of inAll for a value whose entry in the
/// first of them is first: nothing where a tally lacks it.
std::optional<FirstOf> inEvery(const FirstQsoSink& sink, const std::vector<std::size_t>& inAll,
                               FirstOf first) {
    for (std::size_t k = 1; k < inAll.size(); ++k) {
        const std::optional<FirstOf> other = sink.firstOf(inAll[k], first.value);
        if (!other) return std::nullopt;
        first.undated += other->undated;
        if (!other->dated() || !first.dated()) {
            first.record = FirstQsoSink::kNoRecord;
        } else if ((other->packed >> 1) > (first.packed >> 1) ||
                   ((other->packed >> 1) == (first.packed >> 1) && other->record > first.record)) {
            // In every tally only from the latest of the firsts on.
            first.record = other->record;
            first.packed = other->packed;
        }
    }
    return first;
}

/// A column's status: one tally, or the values in every tally of inAll.
struct Status {
    std::size_t tally = 0;
    const std::vector<std::size_t>& inAll;

    /// The status's values, each once, in the order of the sink's values.
    std::vector<FirstOf> values(const FirstQsoSink& sink) const {
        std::vector<FirstOf> out;
        if (inAll.empty()) {
            sink.firstsOf(tally, out);
            return out;
        }
        std::vector<FirstOf> firsts;
        sink.firstsOf(inAll.front(), firsts);
        for (const FirstOf& first : firsts) {
            if (const std::optional<FirstOf> all = inEvery(sink, inAll, first)) {
                out.push_back(*all);
            }
        }
        return out;
    }
    /// The entry of value number `value`, or nothing.
    std::optional<FirstOf> find(const FirstQsoSink& sink, std::uint32_t value) const {
        if (inAll.empty()) return sink.firstOf(tally, value);
        const std::optional<FirstOf> first = sink.firstOf(inAll.front(), value);
        return first ? inEvery(sink, inAll, *first) : std::nullopt;
    }
    int lastYear(const FirstQsoSink& sink) const {
        if (inAll.empty()) return sink.lastYear(tally);
        int last = 0;
        for (std::size_t t : inAll) last = std::max(last, sink.lastYear(t));
        return last;
    }
};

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
    const std::size_t word = record / 64;
    if (word >= present.size()) return nullptr;
    const std::uint64_t bit = std::uint64_t{1} << (record % 64);
    if ((present[word] & bit) == 0) return nullptr;
    const std::size_t i =
        before[word] + static_cast<std::size_t>(std::popcount(present[word] & (bit - 1)));
    return i / kPart < parts.size() && i % kPart < parts[i / kPart].size()
               ? &parts[i / kPart][i % kPart]
               : nullptr;
}

FirstQsoLines firstQsoRecords(const FirstQsoSink& sink) {
    FirstQsoLines lines;
    lines.records = sink.firstRecords();
    const std::size_t n = lines.records.size();
    lines.parts.resize((n + FirstQsoLines::kPart - 1) / FirstQsoLines::kPart);
    if (n != 0) {
        lines.present.assign(lines.records.back() / 64 + 1, 0);
        lines.before.assign(lines.present.size(), 0);
    }
    for (std::uint32_t record : lines.records) {
        lines.present[record / 64] |= std::uint64_t{1} << (record % 64);
    }
    for (std::size_t w = 1; w < lines.present.size(); ++w) {
        lines.before[w] =
            lines.before[w - 1] + static_cast<std::uint32_t>(std::popcount(lines.present[w - 1]));
    }
    return lines;
}

void readFirstQsoPart(const LogStore& store, FirstQsoLines& lines, std::size_t part) {
    const std::size_t from = part * FirstQsoLines::kPart;
    const std::size_t end = std::min(lines.records.size(), from + FirstQsoLines::kPart);
    std::vector<FirstQso>& qsos = lines.parts[part];
    qsos.reserve(end - from);
    for (std::size_t i = from; i < end; ++i) {
        // The records lie far apart: each record, then its line, is asked for some records
        // ahead, so that the processor waits for several at once rather than each in turn.
        if (i + 2 * kReadAhead < end && lines.records[i + 2 * kReadAhead] < store.allQso.size()) {
            __builtin_prefetch(&store.allQso[lines.records[i + 2 * kReadAhead]]);
        }
        if (i + kReadAhead < end) prefetchFields(store, lines.records[i + kReadAhead]);
        qsos.push_back(readFirstQso(store, lines.records[i]));
    }
}

Timeline buildTimeline(const LogStore& store, const FirstQsoSink& sink, const TimelineAward& award,
                       std::size_t column, const FirstQsoLines* read) {
    const TimelineColumn& tallies = award.columns[column];
    Timeline timeline;
    timeline.award = award.title;
    timeline.column = tallies.head;

    const Status worked{tallies.worked, tallies.workedInAll};
    const Status confirmed{tallies.confirmed, tallies.confirmedInAll};
    const std::vector<FirstOf> workedValues = worked.values(sink);
    const std::vector<FirstOf> confirmedValues = confirmed.values(sink);

    // New ones by year, worked and confirmed apart: a value confirmed in a later year
    // counts new there.
    bool anyDated = false;
    int firstYear = 0;
    int lastYear = 0;
    auto seeYear = [&](int year) {
        firstYear = anyDated ? std::min(firstYear, year) : year;
        lastYear = anyDated ? std::max(lastYear, year) : year;
        anyDated = true;
    };
    std::vector<const FirstOf*> dated;
    for (const FirstOf& w : workedValues) {
        timeline.noDate += w.undated;
        if (!w.dated()) {
            ++timeline.undatedWorked;
            continue;
        }
        seeYear(unpackedStamp(w.packed).year());
        dated.push_back(&w);
    }
    for (const FirstOf& c : confirmedValues) {
        if (c.dated()) {
            seeYear(unpackedStamp(c.packed).year());
        } else {
            ++timeline.undatedConfirmed;
        }
    }
    // Put in order before the lines are read: each value's first is a record of its own.
    // Ties keep the sink's order, the order of the pointers: no stable sort's merges.
    std::sort(dated.begin(), dated.end(), [](const FirstOf* a, const FirstOf* b) {
        if ((a->packed >> 1) != (b->packed >> 1)) return (a->packed >> 1) < (b->packed >> 1);
        if (a->record != b->record) return a->record < b->record;
        return a < b;
    });
    timeline.first.reserve(dated.size());
    for (const FirstOf* w : dated) {
        TimelineValue& value = timeline.first.emplace_back();
        const std::string_view text = sink.valueText(w->value);
        value.value = text;
        if (award.nameOf) value.name = award.nameOf(text);
        value.worked = firstQso(store, *w, read);
        // The value's row in the sink: found at once, where a map of the confirmed
        // values would cost a lookup of its own.
        if (const std::optional<FirstOf> c = confirmed.find(sink, w->value); c && c->dated()) {
            // Often the first QSO is the one confirmed: its line is read once.
            value.confirmed = c->record == w->record ? value.worked : firstQso(store, *c, read);
        }
    }

    if (!anyDated) return timeline;
    // On to the column's last QSO: years with nothing new are years of the log too.
    const int last = std::max({lastYear, worked.lastYear(sink), confirmed.lastYear(sink)});
    timeline.years.resize(static_cast<std::size_t>(last - firstYear + 1));
    for (const FirstOf* w : dated) {
        ++timeline.years[static_cast<std::size_t>(unpackedStamp(w->packed).year() - firstYear)]
              .newWorked;
    }
    for (const FirstOf& c : confirmedValues) {
        if (c.dated()) {
            ++timeline.years[static_cast<std::size_t>(unpackedStamp(c.packed).year() - firstYear)]
                  .newConfirmed;
        }
    }
    TimelineYear total;
    for (std::size_t y = 0; y < timeline.years.size(); ++y) {
        TimelineYear& year = timeline.years[y];
        year.year = firstYear + static_cast<int>(y);
        total.worked += year.newWorked;
        total.confirmed += year.newConfirmed;
        year.worked = total.worked;
        year.confirmed = total.confirmed;
    }
    return timeline;
}

std::vector<std::vector<Timeline>> buildTimelines(const LogStore& store,
                                                  const TimelineSource& source) {
    std::vector<std::vector<Timeline>> timelines(source.awards.size());
    struct Column {
        std::size_t award = 0;
        std::size_t column = 0;
        std::size_t cost = 0;  // about the values it has
    };
    std::vector<Column> columns;
    for (std::size_t a = 0; a < source.awards.size(); ++a) {
        timelines[a].resize(source.awards[a].columns.size());
        for (std::size_t c = 0; c < source.awards[a].columns.size(); ++c) {
            const TimelineColumn& tallies = source.awards[a].columns[c];
            const std::size_t cost = tallies.workedInAll.empty()
                                         ? source.sink.valuesBeside(tallies.worked)
                                         : source.sink.valuesBeside(tallies.workedInAll.front()) *
                                               tallies.workedInAll.size();
            columns.push_back({a, c, cost});
        }
    }
    // The costly columns first, the cheap ones filling in beside them: the threads end
    // about together.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const Column& x, const Column& y) { return x.cost > y.cost; });
    FirstQsoLines lines = firstQsoRecords(source.sink);
    const std::size_t parts = lines.parts.size();
    // Items taken in order: the parts of the lines first, then the columns, one at a time
    // (a column of many values costs a hundred of a few), on one set of threads rather than
    // a set for each. A column waits for every part, each taken before it by a thread that
    // is reading it.
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> partsRead{0};
    auto item = [&](std::size_t k) {
        if (k < parts) {
            struct Count {
                std::atomic<std::size_t>& done;
                ~Count() {
                    done.fetch_add(1, std::memory_order_release);
                    done.notify_all();
                }
            } count{partsRead};
            readFirstQsoPart(store, lines, k);
            return;
        }
        for (std::size_t done; (done = partsRead.load(std::memory_order_acquire)) < parts;) {
            partsRead.wait(done, std::memory_order_acquire);
        }
        const Column& c = columns[k - parts];
        timelines[c.award][c.column] =
            buildTimeline(store, source.sink, source.awards[c.award], c.column, &lines);
    };
    const std::size_t items = parts + columns.size();
    runOnWorkers(lineThreads(lines.records.size()), [&](unsigned) {
        for (std::size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < items;) item(k);
    });
    return timelines;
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
