/*
 * Cross-checks a loaded log store and the counts made from it. One function runs the counting
 * walks in a chain, each starting from the state the one before it left, and gathers their
 * results; another then tests those results against each other and against the same store. Two
 * more compare two stores and test one store's own invariants. The checks return an empty string
 * when all is well, otherwise a text for the first disagreement found, so later tests may rely on
 * earlier ones having passed.
 */
#include "tests/support/walk_checks.h"

#include <array>
#include <string_view>
#include <unordered_set>

#include "store/log_scanner.h"
#include "store/records.h"

namespace tallyrig {

namespace {

// Holds the literal flags and prefix positions kept in the record against a fresh search of its
// text. containsText gives 0 for absent, so a position of 0 must mean the same in both.
std::string literalsDisagree(const Record& r) {
    for (std::size_t i = 0; i < kLitCount; ++i) {
        const Lit lit = static_cast<Lit>(i);
        if (r.has(lit) != (containsText(r.text(), literalText(lit)) != 0)) {
            return "has() disagrees with containsText for " + std::string(literalText(lit));
        }
    }
    for (std::size_t i = 0; i < kPrefixCount; ++i) {
        const Prefix p = static_cast<Prefix>(i);
        if (r.pos(p) != containsText(r.text(), prefixText(p))) {
            return "pos() disagrees with containsText for " + std::string(prefixText(p));
        }
    }
    return {};
}

// Needs a line that has a DXCC field. In "<DXCC:3>291" the tag is found at position 1, the length
// digit is read at 1 + 6 = 7 and the code starts at 1 + 8 = 9. The layout allows for a single
// length digit.
std::string paddedDxcc(std::string_view line) {
    const std::size_t p = containsText(line, "<DXCC:");
    const std::int64_t n = fieldLength(midText(line, p + 6, 1));
    return padDxccCode(midText(line, p + 8, static_cast<std::size_t>(n)), n);
}

// Adds up the same QSOs three ways, by cell, by band and by mode, and each sum must reach the
// grand total. With cells 2 and 1 in one band and 3 in another, the band totals 3 and 3 must make
// 6, as the cells do.
std::string tallyBroken(const BandModeTally& t) {
    std::int64_t sum = 0;
    std::int64_t bands = 0;
    std::int64_t modes = 0;
    for (const auto& group : t.bandModeCount) {
        for (std::int64_t c : group) {
            // Tested cell by cell, because in the sum a negative count could be hidden by a larger
            // positive one.
            if (c < 0) return "a negative band/mode counter";
            sum += c;
        }
    }
    for (std::int64_t b : t.bandTotal) bands += b;
    for (std::int64_t m : t.modeTotal) modes += m;
    if (sum != t.grandTotal || bands != t.grandTotal || modes != t.grandTotal) {
        return "band/mode totals do not add up";
    }
    const GridText grid = bandModeGrid(t);
    // Row 0 and column 0 are left out; only the cells inside them must hold a value.
    for (std::size_t r = 1; r < grid.size(); ++r) {
        for (std::size_t c = 1; c < grid[r].size(); ++c) {
            if (grid[r][c].empty()) return "an empty band/mode value cell";
        }
    }
    return {};
}

// The tally is borrowed, so the AwardTally it was taken from must outlive the list.
struct AwardPart {
    const DistinctTally* tally;
    /// False for WAC and WAZ DIGITAL: the count for all operators tests other mode literals
    /// there than the count for one, so the operators' parts need not make up All's.
    bool countedAlike;
};

/// Every distinct-value tally of an award count, in one fixed order.
std::vector<AwardPart> awardTallies(const AwardTally& t) {
    // Callers pair two such lists by index, and the unions kept per operator use the same index. A
    // tally added here therefore joins those comparisons too, and the order must not depend on the
    // data.
    std::vector<AwardPart> all;
    auto status = [&](const auto& s, bool alike) {
        for (const DistinctTally& d : s.items) all.push_back({&d, alike});
    };
    for (const StatusTallies& s : t.dxccAllTime.items) status(s, true);
    for (const StatusTallies& s : t.dxccCurrent.items) status(s, true);
    for (const StatusTallies& s : t.bandAllTime) status(s, true);
    for (const StatusTallies& s : t.bandCurrent) status(s, true);
    for (std::size_t c = 0; c < t.wacTally.items.size(); ++c) {
        status(t.wacTally.items[c], c != static_cast<std::size_t>(AwardCategory::Digital));
    }
    for (std::size_t c = 0; c < t.wazTally.items.size(); ++c) {
        status(t.wazTally.items[c], c != static_cast<std::size_t>(WazCategory::Digital));
    }
    status(t.iotaTally, true);
    status(t.usacaTally, true);
    return all;
}

// A subset test; an empty part lies within any whole.
bool within(const DistinctTally& part, const DistinctTally& whole) {
    for (const std::string& e : part.entries()) {
        if (!whole.contains(e)) return false;
    }
    return true;
}

// Serves any group of tallies indexed by AwardStatus, whether for a band, a continent, a zone or
// the island and county awards.
template <typename Tallies>
bool confirmedWithinWorked(const Tallies& s) {
    return within(s[AwardStatus::Confirmed], s[AwardStatus::Worked]);
}

// First demands that each of the operator's tallies lie within All's, including those not marked
// countedAlike: there only the reverse, that the operators together make up All's, is waived. The
// tests that follow look at each count on its own.
std::string awardsBroken(const AwardTally& all, const AwardTally& chosen) {
    const auto a = awardTallies(all);
    const auto c = awardTallies(chosen);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!within(*c[i].tally, *a[i].tally)) return "an operator has award entities All has not";
    }
    for (const AwardTally* t : {&all, &chosen}) {
        for (const auto& s : t->dxccAllTime.items) {
            if (!confirmedWithinWorked(s)) return "a DXCC entity confirmed but not worked";
        }
        for (const auto& s : t->bandAllTime) {
            if (!confirmedWithinWorked(s)) return "a band entity confirmed but not worked";
        }
        for (const auto& s : t->wacTally.items) {
            if (!confirmedWithinWorked(s)) return "a continent confirmed but not worked";
        }
        for (const auto& s : t->wazTally.items) {
            if (!confirmedWithinWorked(s)) return "a zone confirmed but not worked";
        }
        if (!confirmedWithinWorked(t->iotaTally) || !confirmedWithinWorked(t->usacaTally)) {
            return "an island or county confirmed but not worked";
        }
    }
    // For all operators the current entities are a part of all entities.
    for (std::size_t k = 0; k < all.dxccAllTime.items.size(); ++k) {
        for (std::size_t st = 0; st < all.dxccAllTime.items[k].items.size(); ++st) {
            if (!within(all.dxccCurrent.items[k].items[st], all.dxccAllTime.items[k].items[st])) {
                return "a current DXCC entity that is not among all entities";
            }
        }
    }
    return {};
}

bool sameCounts(const BandModeTally& a, const BandModeTally& b) {
    return a.bandModeCount == b.bandModeCount && a.grandTotal == b.grandTotal;
}

}  // namespace

// The order of the walks is part of the test, since each one passes its end state to the next. The
// sums over years and over operators are made only when the list has at most maxListed entries,
// which bounds the number of walks; the two Summed flags tell checkWalks whether those sums exist.
WalkResults runEveryWalk(const LogStore& store, const std::string& op,
                         const std::string& year, std::size_t maxListed) {
    WalkResults w;
    const Selection everyone;
    // The chain begins with the state that loading the log left behind.
    WalkState walk = store.loadedWalkState();
    // Does what carry does, but moves the tally out, where carry returns a copy.
    const auto awardWalk = [&](const Selection& selection, AwardTally& tally) {
        Walked<AwardTally> counted = countAwards(store, selection, walk);
        walk = counted.after;
        tally = std::move(counted.tally);
    };
    // The count passed in has already read walk by the time the body runs, so overwriting it here
    // hands the new state to the next walk and not to the current one.
    const auto carry = [&walk](auto walked) {
        walk = walked.after;
        return walked.tally;
    };
    // Counted again later, after the filtered walks have changed the starting state; both counts
    // for All must come out the same.
    w.bandModeAll = carry(countBandMode(store, everyone, walk));
    // The chosen operator goes first, so the walks for All start from a state that filtered walks
    // have left.
    for (const bool all : {false, true}) {
        const Selection selection = all ? everyone : Selection::fromOperatorItem(op);
        if (all) {
            awardWalk(selection, w.awardsAll);
        } else {
            Walked<AwardSummary> grids = awardSummary(store, selection, walk);
            walk = grids.after;
            w.awardGridsChosen = std::move(grids.tally);
            awardWalk(selection, w.awardsChosen);
        }
        (all ? w.bandModeAllAgain : w.bandModeChosen) = carry(countBandMode(store, selection, walk));
        (all ? w.continentsAll : w.continentsChosen) = carry(countContinents(store, selection, walk));
        (all ? w.qslAll : w.qslChosen) = carry(qslSummary(store, selection, walk));
        (all ? w.requestedAll : w.requestedChosen) = carry(qslRequestedSummary(store, selection, walk));
        // The callsign count and the year walk do not depend on the operator, so they run in one
        // of the two rounds only. The year selection names no operator.
        if (!all) {
            w.unique = countUniqueCallsigns(store);
            Selection ofYear;
            ofYear.year = year;
            w.yearChosen = carry(countYear(store, ofYear, walk));
        }
    }
    // A plain recount to hold against countUniqueCallsigns. The set keeps views into the records'
    // text, which the store owns for the whole call.
    std::unordered_set<std::string_view> calls;
    for (const Record& r : store.allQso) {
        // The 6 is the length of the "<CALL:" tag. Records whose callsign cannot be read add
        // nothing to the set.
        if (const auto call = readCallsign(r.text(), containsText(r.text(), "<CALL:"), 6))
            calls.insert(*call);
    }
    w.uniqueBySet = static_cast<std::int64_t>(calls.size());

    // Every year walk from here starts from the same year slot, so each record counts in
    // exactly one listed year.
    const auto& years = store.yearList.entries();
    // With more years than this the flag stays unset and checkWalks leaves the yearly sum alone.
    if (years.size() <= maxListed) {
        w.perYearSummed = true;
        for (const std::string& y : years) {
            Selection ofYear;
            ofYear.year = y;
            const YearTally t = carry(countYear(store, ofYear, walk));
            for (const std::int64_t n : t.counters.modes) w.yearModeSum += n;
        }
    }

    // Every walk from here starts from the same slot value, so each record counts for
    // exactly one listed operator.
    const auto& operators = store.operatorList.entries();
    // A logged operator named "All" would be taken for the selector's item of that name, and the
    // walk would count everyone instead of one operator, spoiling the sums.
    if (operators.size() <= maxListed && !store.operatorList.contains("All")) {
        w.perOperatorSummed = true;
        // One empty set for each award tally, in the order of awardTallies, since the loop below
        // fills them by index.
        w.awardUnion.assign(awardTallies(w.awardsAll).size(), {});
        for (const std::string& name : operators) {
            const Selection selection = Selection::fromOperatorItem(name);
            AwardTally awards;
            awardWalk(selection, awards);
            const auto tallies = awardTallies(awards);
            for (std::size_t i = 0; i < tallies.size(); ++i) {
                const auto& entries = tallies[i].tally->entries();
                w.awardUnion[i].insert(entries.begin(), entries.end());
            }
            w.bandModeSum += carry(countBandMode(store, selection, walk)).grandTotal;
            // Only the cells are added up, not the totals, so the later comparison has to use the
            // cells as well.
            const ContinentTally continents = carry(countContinents(store, selection, walk));
            for (std::size_t c = 0; c < ContinentTally::kContinents; ++c) {
                for (std::size_t s = 0; s < ContinentTally::kSlots; ++s) {
                    w.continentSum.counts[c][s] += continents.counts[c][s];
                }
            }
            w.qslSum += carry(countQsl(store, selection, walk));
        }
    }
    return w;
}

// Goes from the counts to the records and then to the lists, and names the first difference. Two
// equal stores give an empty string.
std::string compareStores(const LogStore& a, const LogStore& b) {
    // Has to come first, because the loop below uses a's positions to index b.
    if (a.allQsoCount() != b.allQsoCount()) {
        return "QSO counts differ: " + std::to_string(a.allQsoCount()) + " and " +
               std::to_string(b.allQsoCount());
    }
    for (std::size_t i = 0; i < a.allQso.size(); ++i) {
        // Compares the characters and not the addresses, as each store may hold its text in a
        // buffer of its own.
        if (a.allQso[i].text() != b.allQso[i].text())
            return "QSO " + std::to_string(i) + " differs";
        // The ids are compared as they stand, so the two stores must also have numbered their
        // operators alike.
        if (a.allQso[i].operatorId() != b.allQso[i].operatorId()) {
            return "the operator of QSO " + std::to_string(i) + " differs";
        }
    }
    if (a.allQsoLine != b.allQsoLine) return "the QSOs' line numbers differ";
    if (a.currentIndex != b.currentIndex) return "the current QSOs differ";
    if (a.unknownQsoText() != b.unknownQsoText() || a.unknownQsoCount != b.unknownQsoCount) {
        return "the unknown QSOs differ";
    }
    if (a.operatorList.entries() != b.operatorList.entries()) return "the operator lists differ";
    if (a.yearList.entries() != b.yearList.entries()) return "the year lists differ";
    if (a.scanEnd != b.scanEnd) {
        return "the slot values left differ";
    }
    return {};
}

// Tests what a store must keep true whatever log was read. With deep set, each record's flags and
// positions are searched for anew as well, which costs one pass over the line per literal.
std::string checkStore(const LogStore& store, bool deep) {
    if (store.currentQsoCount() > store.allQsoCount()) return "more current QSOs than QSOs";
    std::int64_t current = 0;
    const char* previousEnd = nullptr;
    // Null only for a store without QSOs, and then the loop that uses it does not run.
    const char* first = store.allQso.empty() ? nullptr : store.allQso.front().text().data();
    for (const Record& r : store.allQso) {
        const std::string_view l = r.text();
        if (l.find_first_of("\r\n") != std::string_view::npos)
            return "a stored line holds a line end";
        // This must hold before paddedDxcc is called below, as that function takes a DXCC field
        // for granted.
        if (!r.has(Lit::Call) || !r.has(Lit::Dxcc) || r.has(Lit::Dxcc0)) {
            return "a stored line without CALL or with an unknown DXCC";
        }
        // The lines are views into the one buffer read from the file, in file order.
        if (previousEnd != nullptr && l.data() < previousEnd) return "stored lines out of order";
        // The next line may begin exactly here but not earlier, so stored lines cannot overlap.
        previousEnd = l.data() + l.size();
        // Measured from the start of the first stored line, the end of any line can be at most the
        // buffer's size away.
        if (static_cast<std::size_t>(previousEnd - first) > store.textSize()) {
            return "a stored line lies outside the file's buffer";
        }
        // Recounts the current QSOs from the text itself, independently of the index the store
        // keeps.
        if (!isDeletedDxcc(paddedDxcc(l))) ++current;
        // Lines of 1,048,576 bytes or more skip the repeated searches, which would take too long
        // on them.
        if (deep && l.size() < (1u << 20)) {
            const std::string broken = literalsDisagree(r);
            if (!broken.empty()) return broken;
        }
    }
    if (current != store.currentQsoCount())
        return "current QSO count differs from the deleted list";
    // currentQso counts from 1, allQso from 0. Records are matched by the address of their text
    // and k only moves forward: with A B C D stored and A C current, k stops at 0 and then at 2.
    // Were C listed before A, the search for A would run off the end and fail.
    for (std::int64_t i = 1, k = 0; i <= store.currentQsoCount(); ++i) {
        while (store.allQso[static_cast<std::size_t>(k)].text().data() !=
               store.currentQso(i).text().data()) {
            if (++k >= store.allQsoCount()) return "currentQso is not a subsequence of allQso";
        }
    }

    std::int64_t unknown = 0;
    const std::string unknownText = store.unknownQsoText();
    // The step past each CR LF starts the next line, so a text without lines gives a count of 0.
    for (std::size_t at = 0; at < unknownText.size();) {
        const std::size_t end = unknownText.find("\r\n", at);
        if (end == std::string::npos) return "unknownQsoText does not end with CR LF";
        const std::string_view l = std::string_view(unknownText).substr(at, end - at);
        if (containsText(l, "<CALL:") == 0) return "an unknown line without CALL";
        // A line is kept as unknown when it has no DXCC field or when its code is a single 0; one
        // with another code belongs among the QSOs.
        if (containsText(l, "<DXCC:1>0") == 0 && containsText(l, "<DXCC:") != 0) {
            return "an unknown line with a usable DXCC field";
        }
        ++unknown;
        at = end + 2;
    }
    if (unknown != store.unknownQsoCount) return "unknownQsoCount differs from the lines kept";

    for (const std::string& y : store.yearList.entries()) {
        if (y.size() > 4) return "a year longer than four characters";
    }
    // Both lists must open with their fixed first item, even when the log names no operator or
    // year.
    if (operatorItems(store).front() != "All" || yearItems(store).front() != "Year") {
        return "the selectors do not start with All and Year";
    }
    return {};
}

// The results must come from runEveryWalk on this same store, because its QSO count n serves as
// the exact total or the upper limit throughout.
std::string checkWalks(const LogStore& store, const WalkResults& w) {
    const std::int64_t n = store.allQsoCount();
    for (const BandModeTally* t : {&w.bandModeAll, &w.bandModeChosen, &w.bandModeAllAgain}) {
        const std::string broken = tallyBroken(*t);
        if (!broken.empty()) return broken;
    }
    if (w.bandModeAll.grandTotal != n) return "All does not count every QSO";
    if (!sameCounts(w.bandModeAll, w.bandModeAllAgain)) return "All counted twice differs";
    if (w.bandModeChosen.grandTotal > n) return "an operator has more QSOs than the log";

    const std::string awards = awardsBroken(w.awardsAll, w.awardsChosen);
    if (!awards.empty()) return awards;
    for (const GridText& g : w.awardGridsChosen.grids) {
        for (std::size_t r = 1; r < g.size(); ++r) {
            for (std::size_t c = 1; c < g[r].size(); ++c) {
                if (g[r][c].empty()) return "an empty award value cell";
            }
        }
    }

    std::int64_t continentQsos = 0;
    for (std::size_t c = 0; c < ContinentTally::kContinents; ++c) {
        std::int64_t all = 0;
        std::int64_t chosen = 0;
        for (std::size_t s = 0; s < ContinentTally::kSlots; ++s) {
            // Testing the operator's cell is enough: the next test requires All's cell to be at
            // least as large, so that cannot be negative either.
            if (w.continentsChosen.counts[c][s] < 0) return "a negative continent counter";
            if (w.continentsChosen.counts[c][s] > w.continentsAll.counts[c][s]) {
                return "an operator has more QSOs in a continent cell than All";
            }
            all += w.continentsAll.counts[c][s];
            chosen += w.continentsChosen.counts[c][s];
        }
        if (all != w.continentsAll.totals[c] || chosen != w.continentsChosen.totals[c]) {
            return "a continent total is not the sum of its cells";
        }
        continentQsos += all;
    }
    // An upper limit and not an equality, which leaves room for QSOs that fall under no continent.
    if (continentQsos > n) return "more QSOs by continent than in the log";
    if (continentGrid(w.continentsAll).size() != 14) return "the continent grid is not 14 rows";

    // Puts the six counters in a fixed order so that All's and the operator's can be compared by
    // index.
    const auto fields = [](const QslTally& t) {
        return std::array{t.qslSent, t.qslRcvd, t.lotwSent, t.lotwRcvd, t.eqslSent, t.eqslRcvd};
    };
    const auto all = fields(w.qslAll.tally);
    const auto chosen = fields(w.qslChosen.tally);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] < 0 || all[i] > n) return "a QSL count outside 0 .. allQsoCount";
        if (chosen[i] < 0 || chosen[i] > all[i]) return "an operator has more QSL flags than All";
    }
    // Both sheets count the same flags in separate walks that start from different states, so
    // equal tallies also show that the starting state did no harm.
    if (!(w.requestedAll.tally == w.qslAll.tally) ||
        !(w.requestedChosen.tally == w.qslChosen.tally)) {
        return "the requested sheet counted differently from the QSL summary";
    }
    for (const QslSummary* q : {&w.qslAll, &w.qslChosen}) {
        for (std::size_t r = 1; r < q->grid.size(); ++r) {
            for (std::size_t c = 1; c < q->grid[r].size(); ++c) {
                if (q->grid[r][c].empty()) return "an empty QSL value cell";
            }
        }
    }
    for (const auto& [name, text] : w.requestedChosen.sheet.labels()) {
        if (text.empty()) return "an empty label on the requested sheet: " + std::string(name);
    }

    if (w.unique.uniqueCount != w.uniqueBySet)
        return "unique callsigns differ from a plain set's count";
    // A QSO gives at most one new callsign or one unreadable one, so together they cannot exceed
    // n.
    if (w.unique.uniqueCount + w.unique.unreadableCount > n) return "more callsigns than QSOs";

    std::int64_t yearQsos = 0;
    for (const std::int64_t modeQsos : w.yearChosen.counters.modes) yearQsos += modeQsos;
    if (yearQsos > n) return "a year has more QSOs than the log";
    // One QSO can add at most one entity and one zone to its year.
    if (w.yearChosen.yearDxccCount() > yearQsos || w.yearChosen.yearWazCount() > yearQsos) {
        return "a year has more entities or zones than QSOs";
    }
    for (const GridText& g : yearGrids(w.yearChosen)) {
        for (std::size_t r = 1; r < g.size(); ++r) {
            for (std::size_t c = 1; c < g[r].size(); ++c) {
                if (g[r][c].empty()) return "an empty year value cell";
            }
        }
    }
    // The listed years split the log, so their QSOs must make up n exactly; a shortfall means a
    // record counted in no year, an excess one counted twice.
    if (w.perYearSummed && w.yearModeSum != n) return "the years' QSOs do not add up to the log's";

    // When the operators were not walked one by one the sums are still zero, and comparing them
    // would fail for any log with QSOs.
    if (w.perOperatorSummed) {
        if (w.bandModeSum != n) return "the operators' QSOs do not add up to the log's";
        for (std::size_t c = 0; c < ContinentTally::kContinents; ++c) {
            for (std::size_t s = 0; s < ContinentTally::kSlots; ++s) {
                if (w.continentSum.counts[c][s] != w.continentsAll.counts[c][s]) {
                    return "the operators' continent counts do not add up to All's";
                }
            }
        }
        if (!(w.qslSum == w.qslAll.tally))
            return "the operators' QSL counts do not add up to All's";
        const auto all = awardTallies(w.awardsAll);
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!all[i].countedAlike) continue;
            const auto& entries = all[i].tally->entries();
            // Copied into a set so that the order of All's entries plays no part in the
            // comparison.
            if (w.awardUnion[i] != std::set<std::string>(entries.begin(), entries.end())) {
                return "the operators' award entities do not make All's";
            }
        }
    }
    return {};
}

}  // namespace tallyrig
