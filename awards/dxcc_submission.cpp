/*
 * Lists DXCC slots that are confirmed but not granted, picks the QSO that stands for each, and
 * writes those QSOs as ADIF. dxccSubmission turns a scope into column numbers and runs the award
 * count with a sink that gathers the QSOs of those columns; the finished tallies then decide which
 * gathered slots are listed. Columns below kCategorySlots are categories, the rest bands, and the
 * helpers share that numbering. The list keeps indexes into allQso, so submissionAdif needs the
 * same store with its records in the same order.
 */
#include "awards/dxcc_submission.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_map>

#include "awards/award_rules.h"
#include "awards/award_summary.h"
#include "store/country_file.h"
#include "store/records.h"

namespace tallyrig {

namespace {

using namespace award_rules;

// Indexed by SubmissionScope and cast back to it, so the order must match the enum: "5band" at 6
// is FiveBand.
constexpr std::array<std::string_view, 7> kScopeNames = {"mixed", "cw",    "phone", "digital",
                                                         "sat",   "bands", "5band"};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

/// The slot columns of a scope: 0..4 the categories, 5..14 the bands.
std::vector<std::size_t> columnsOf(SubmissionScope scope) {
    switch (scope) {
        case SubmissionScope::Bands: {
            std::vector<std::size_t> all;
            for (std::size_t b = 0; b < kAwardBandCount; ++b) all.push_back(kCategorySlots + b);
            return all;
        }
        case SubmissionScope::FiveBand: {
            // 80m, 40m, 20m, 15m, 10m, in the award table's band order.
            std::vector<std::size_t> five;
            for (std::size_t b = 0; b < kAwardBandCount; ++b) {
                const std::string_view band = kAwardBandHeads[b];
                if (band == "10m" || band == "15m" || band == "20m" || band == "40m" ||
                    band == "80m")
                    five.push_back(kCategorySlots + b);
            }
            return five;
        }
        default:
            // A category scope's number is its column, so Mixed to Sat must keep the order of
            // AwardCategory.
            return {static_cast<std::size_t>(scope)};
    }
}

const StatusTallies& talliesOf(const AwardTally& tally, std::size_t column) {
    return column < kCategorySlots ? tally.dxccAllTime[static_cast<AwardCategory>(column)]
                                   : tally.bandAllTime[column - kCategorySlots];
}

std::string_view headOf(std::size_t column) {
    return column < kCategorySlots ? kAwardCategoryHeads[column]
                                   : kAwardBandHeads[column - kCategorySlots];
}

/// The ADIF credit of the column's facet.
std::string_view facetCredit(std::size_t column) {
    // The facet names no particular mode or band: CW, phone and digital share one answer, the ten
    // bands another. It therefore says something only about a record already known to belong to
    // the column.
    if (column == index(AwardCategory::Mixed)) return "DXCC";
    if (column == index(AwardCategory::Sat)) return "DXCC_SATELLITE";
    return column < kCategorySlots ? "DXCC_MODE" : "DXCC_BAND";
}

std::optional<std::string_view> fieldOf(std::string_view line, std::string_view tag) {
    const std::size_t p = containsText(line, tag);
    if (p == 0) return std::nullopt;
    return readShortLengthValue(line, p, tag.size());
}

std::optional<std::string_view> submittedList(const Record& r) {
    return fieldOf(r.text(), "<CREDIT_SUBMITTED:");
}

/// A QSO's worth as the one to submit: LoTW, then a card, then the most recent.
struct Rank {
    // date and time view the record's text, so a Rank must not outlive the store's records.
    int confirmation = 0;
    std::string_view date;
    std::string_view time;
    std::uint32_t record = 0;

    // Compares confirmation, then date, time and record, so a LoTW QSO of 20010101 beats a card
    // QSO of 20230101. YYYYMMDD sorts correctly as text, and a missing date, being empty, ranks
    // below a present one. The record index settles ties for the later record, whatever order they
    // are heard in.
    bool operator<(const Rank& o) const {
        if (confirmation != o.confirmation) return confirmation < o.confirmation;
        if (date != o.date) return date < o.date;
        if (time != o.time) return time < o.time;
        return record < o.record;
    }
};

std::string_view dateOf(const Record& r) {
    return r.has(Lit::QsoDate) ? midText(r.text(), r.pos(Prefix::QsoDate) + 14, 8)
                               : std::string_view();
}

Rank rankOf(const Record& r, std::uint32_t record) {
    return {r.has(Lit::LotwRcvd)  ? 2
            : r.has(Lit::QslRcvd) ? 1
                                  : 0,
            dateOf(r), fieldOf(r.text(), "<TIME_ON:").value_or(std::string_view()), record};
}

struct SlotState {
    bool submitted = false;
    bool any = false;
    Rank best;
};

}  // namespace

std::optional<SubmissionScope> submissionScopeOf(std::string_view word) {
    for (std::size_t i = 0; i < kScopeNames.size(); ++i)
        if (sameWord(word, kScopeNames[i])) return static_cast<SubmissionScope>(i);
    return std::nullopt;
}

std::string_view submissionScopeName(SubmissionScope scope) {
    return kScopeNames[static_cast<std::size_t>(scope)];
}

// record must be a valid index into allQso. The texts are copied, and a missing field becomes an
// empty string.
SubmissionQso recordQso(const LogStore& store, std::uint32_t record) {
    const Record& r = store.allQso[record];
    return {record,
            std::string(readCallsign(r.text(), r.pos(Prefix::Call), 6).value_or("")),
            std::string(dateOf(r)),
            std::string(fieldOf(r.text(), "<BAND:").value_or("")),
            std::string(fieldOf(r.text(), "<MODE:").value_or("")),
            r.has(Lit::LotwRcvd),
            r.has(Lit::QslRcvd)};
}

std::string_view submissionStatusText(SubmissionStatus status) {
    return status == SubmissionStatus::Submitted ? "submitted" : "ready";
}

std::string submissionTotals(const SubmissionList& list) {
    std::int64_t granted = 0;
    std::int64_t submitted = 0;
    std::int64_t ready = 0;
    // An entity counts once in each column that lists it: ready on 20m and 40m, it adds 2 to
    // ready.
    for (const SubmissionColumn& c : list.columns) {
        granted += c.granted;
        submitted += c.submitted;
        ready += c.ready;
    }
    return "granted " + std::to_string(granted) + ", submitted " + std::to_string(submitted) +
           ", ready " + std::to_string(ready);
}

std::string submissionAdif(const LogStore& store, const SubmissionList& list) {
    std::vector<std::uint32_t> records;
    for (const SubmissionColumn& c : list.columns)
        for (const SubmissionSlot& s : c.slotList) records.push_back(s.qso.record);
    // unique drops adjacent repeats, so the sort must come first: 7, 3, 7 becomes 3, 7. Index
    // order is also log order.
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    std::string out = "Tallyrig DXCC submission list (" +
                      std::string(submissionScopeName(list.scope)) + ")<EOH>\r\n";
    for (std::uint32_t r : records) {
        std::string_view line = store.allQso[r].text();
        // Trailing blanks and line ends go first, or the mark would not be found in the last five
        // characters.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        out += line;
        // The log's own records may end without the mark: ADIF needs it.
        const std::string_view tail = line.substr(line.size() < 5 ? 0 : line.size() - 5);
        if (!sameWord(tail, "<EOR>")) out += "<EOR>";
        out += "\r\n";
    }
    return out;
}

// Tries the award table's credit name as a substring, then compares whole items with the facet,
// because DXCC is also the start of DXCC_BAND. With "IOTA, dxcc_band:card" and column 7, the
// second item loses its medium and its leading blank and then matches DXCC_BAND.
bool submittedFor(std::string_view list, std::size_t column) {
    if (containsText(list, kDxccCredits[column]) != 0) return true;
    const std::string_view facet = facetCredit(column);
    // start may equal the size, for an empty list or after a final comma: that gives one empty
    // item, which matches nothing. After the last item start is size + 1 and the loop ends.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view item = list.substr(start, end - start);
        item = item.substr(0, item.find(':'));
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (sameWord(item, facet)) return true;
        start = end + 1;
    }
    return false;
}

// One walk serves both the count and the list. counted, when given, receives the full award tally,
// and the result's after is the state at the walk's end.
Walked<SubmissionList> dxccSubmission(const LogStore& store, const Selection& selection,
                                      const WalkState& before, SubmissionScope scope,
                                      const CountryFile* names, AwardTally* counted) {
    const std::vector<std::size_t> columns = columnsOf(scope);
    // What each column's Worked tally hears, value by value: which of those are Confirmed
    // and not Granted is known once the walk is over.
    struct Collector : RecordSink {
        const LogStore& store;
        const std::vector<std::size_t>& columns;
        // Parallel to columns: the index is the position there, not the column number.
        std::vector<std::unordered_map<std::string, SlotState>> seen;

        Collector(const LogStore& s, const std::vector<std::size_t>& c)
            : store(s), columns(c), seen(c.size()) {}

        // Hears a value even when the Worked tally already holds it, so later QSOs of a slot can
        // replace best or set submitted.
        void take(std::size_t tally, std::uint32_t record, std::string_view value) override {
            for (std::size_t c = 0; c < columns.size(); ++c) {
                if (tally != tallyOfColumn(columns[c])) continue;
                const Record& r = store.allQso[record];
                SlotState& s = seen[c][std::string(value)];
                const Rank rank = rankOf(r, record);
                if (!s.any || s.best < rank) s.best = rank;
                s.any = true;
                // CW is read with its year, as the award table grants it.
                if (const auto list = submittedList(r);
                    list && submittedFor(*list, columns[c]) &&
                    (columns[c] != index(AwardCategory::Cw) || cwGrantYear(r)))
                    s.submitted = true;
            }
        }
        // false picks the all-time tallies rather than the current entities'. Worked takes a
        // slot's unconfirmed QSOs too, and one of those may carry the submitted credit.
        static std::size_t tallyOfColumn(std::size_t column) {
            return column < kCategorySlots
                       ? dxccTallyIndex(false, static_cast<AwardCategory>(column),
                                        AwardStatus::Worked)
                       : bandTallyIndex(false, column - kCategorySlots, AwardStatus::Worked);
        }
    } collector(store, columns);
    Walked<AwardTally> walk = countAwards(store, selection, before, {}, &collector);
    const AwardTally& tally = walk.tally;

    Walked<SubmissionList> result;
    result.after = walk.after;
    SubmissionList& list = result.tally;
    list.scope = scope;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const StatusTallies& t = talliesOf(tally, columns[c]);
        SubmissionColumn column;
        column.column = std::string(headOf(columns[c]));
        column.granted = t[AwardStatus::Granted].count();
        // The Confirmed order is kept: with 291, 110, 6 confirmed and 110 granted, 291 and 6 are
        // listed in that order.
        for (const std::string& v : t[AwardStatus::Confirmed].entries()) {
            if (t[AwardStatus::Granted].contains(v)) continue;
            const auto it = collector.seen[c].find(v);
            // A confirmed value was worked: its records were heard.
            if (it == collector.seen[c].end() || !it->second.any) continue;
            const SlotState& s = it->second;
            SubmissionSlot slot;
            slot.value = v;
            // The name stays empty when names is null or does not know the code.
            if (const CountryEntity* e = names ? names->entity(std::atoi(v.c_str())) : nullptr)
                slot.name = e->name;
            slot.status = s.submitted ? SubmissionStatus::Submitted : SubmissionStatus::Ready;
            slot.qso = recordQso(store, s.best.record);
            // The conditional yields the counter itself, so submitted plus ready equals the size
            // of slotList.
            ++(s.submitted ? column.submitted : column.ready);
            column.slotList.push_back(std::move(slot));
        }
        list.columns.push_back(std::move(column));
    }
    // Must come after the loop: tally refers to walk.tally, which the loop reads.
    if (counted) *counted = std::move(walk.tally);
    return result;
}

}  // namespace tallyrig
