#include "awards/award_range_count.h"

#include <algorithm>

namespace tallyrig::award_index {

namespace {

using namespace award_rules;

constexpr std::uint8_t kFactsKnown = 1;
constexpr std::uint8_t kConfirmed = 2;
constexpr std::uint8_t kHasCredit = 4;
constexpr std::uint8_t kOperatorValue = 8;     // the operator extraction yields a value
constexpr std::uint8_t kOperatorMatches = 16;  // and that value is the selected operator
constexpr std::uint8_t kCreditsKnown = 32;
constexpr std::uint8_t kCwGrantYear = 64;  // with kCreditsKnown: the year allows CW

/// Fills in f for r, keeping f's operator flags.
void noteFacts(const Record& r, RecordFacts& f) {
    const std::uint32_t slots = dxccSlots(r);
    std::uint8_t flags = (f.flags & (kOperatorValue | kOperatorMatches)) | kFactsKnown;
    if (dxccConfirmed(r)) flags |= kConfirmed;
    if (r.has(Lit::CreditGranted)) flags |= kHasCredit;
    f.number = static_cast<std::int16_t>(DxccCode(r).number());
    f.flags = flags;
    f.taken = static_cast<std::uint16_t>(slots);
}

}  // namespace

RangeCounter::RangeCounter(const LogStore& store, TallyLists& lists,
                           std::optional<std::string_view> selected, std::size_t first,
                           std::size_t end, std::string_view startOperator, RecordSink* sink,
                           bool countTallies)
    : m_store(store),
      m_oneOperator(selected.has_value()),
      m_selected(selected.value_or(std::string_view())),
      m_first(first),
      m_end(end),
      m_sink(sink),
      m_counting(countTallies),
      m_operator(startOperator),
      m_facts(end - first),
      m_dxccAllTime(dxccGroup(lists, false)),
      m_dxccCurrent(dxccGroup(lists, true)),
      m_wac(wacGroup(lists)),
      m_waz(wazGroup(lists)),
      m_iota(iotaGroup(lists)),
      m_usaca(usacaGroup(lists)) {
    for (TallyGroup* group : {&m_dxccAllTime, &m_dxccCurrent, &m_wac, &m_waz, &m_iota, &m_usaca})
        group->listenFor(sink);
    m_allTimeNeeded =
        needs(m_dxccAllTime) || needs(m_wac) || needs(m_waz) || needs(m_iota) || needs(m_usaca);
    m_currentNeeded = needs(m_dxccCurrent);
}

void RangeCounter::allTime(std::size_t from, std::size_t to) {
    // For one operator the pass also notes each record's operator for the current pass.
    if (!m_allTimeNeeded && !m_oneOperator) return;
    const auto& all = m_store.allQso;
    for (std::size_t i = from; i < to; ++i) {
        if (i + kPrefetchAhead < m_end) prefetchLine(all[i + kPrefetchAhead]);
        allTimeRecord(i);
    }
}

void RangeCounter::current(std::size_t from, std::size_t to) {
    if (!m_currentNeeded) return;
    // currentQso(j + 1) is allQso[currentIndex[j]]; the index finds the record's facts.
    if (needs(m_dxccAllTime)) {
        m_store.currentIndex.forEach(from, to, [this](std::uint32_t i) { currentRecord(i); });
        return;
    }
    // No facts were noted in the all-time pass: each line is read here, fetched ahead (the
    // current records run mostly one after another in allQso).
    const auto& all = m_store.allQso;
    m_store.currentIndex.forEach(from, to, [this, &all](std::uint32_t i) {
        if (i + kPrefetchAhead < m_end) prefetchLine(all[i + kPrefetchAhead]);
        currentRecord(i);
    });
}

void RangeCounter::allTimeRecord(std::size_t i) {
    const Record& r = m_store.allQso[i];
    RecordFacts& f = m_facts[i - m_first];
    if (m_oneOperator) {
        std::uint8_t operatorFlags = 0;
        if (const auto op = r.operatorValue()) {
            m_operator = *op;
            operatorFlags = kOperatorValue;
            if (m_operator == m_selected) operatorFlags |= kOperatorMatches;
        }
        f.flags = operatorFlags;
        if (m_operator != m_selected) return;
    }
    const auto record = static_cast<std::uint32_t>(i);
    if (needs(m_dxccAllTime)) {
        noteFacts(r, f);
        countDxcc(r, record, f, m_dxccAllTime, false);
    }
    if (needs(m_wac)) countWac(r, record);
    if (needs(m_iota)) countIota(r, record);
    if (needs(m_usaca)) countUsaca(r, record);
    if (needs(m_waz)) countWaz(r, record);
}

void RangeCounter::currentRecord(std::size_t i) {
    RecordFacts& f = m_facts[i - m_first];
    if (m_oneOperator) {
        // The same operator extraction as in the all-time pass, from the facts noted there.
        if ((f.flags & kOperatorValue) != 0) {
            m_currentMatches = (f.flags & kOperatorMatches) != 0;
        }
        if (!m_currentMatches) return;
    }
    const Record& r = m_store.allQso[i];
    if ((f.flags & kFactsKnown) == 0) noteFacts(r, f);
    countDxcc(r, static_cast<std::uint32_t>(i), f, m_dxccCurrent, true);
}

void RangeCounter::countDxcc(const Record& r, std::uint32_t record, RecordFacts& f,
                             TallyGroup& group, bool currentPass) {
    std::optional<DxccCode> code;
    if (f.number < 0) code.emplace(r);
    // A list alone holds nothing: every record is told afresh.
    std::uint64_t noneHeld = 0;
    std::uint64_t& held = !m_counting ? noneHeld
                          : code      ? group.held(*code)
                                      : group.heldThreeDigits(f.number);

    const std::uint32_t slots = f.taken;
    const std::uint64_t status = statusBits((f.flags & kConfirmed) != 0);
    std::uint64_t bits = group.atEach(slots, status);
    if (const std::uint32_t band = slots >> kCategorySlots; band != 0) {
        bits |= group.at(kCategorySlots + static_cast<std::size_t>(std::countr_zero(band)), status);
    }
    // Granted is tested where the tally counted does not hold the code yet, and where the
    // sink is to hear every record that grants it.
    if ((f.flags & kHasCredit) != 0) {
        std::uint32_t open = 0;
        for (std::uint32_t rest = slots; rest != 0; rest &= rest - 1) {
            const auto slot = static_cast<std::size_t>(std::countr_zero(rest));
            const std::uint64_t granted = group.at(slot, kGrantedBit);
            if ((group.told() & granted) != 0 || (m_counting && (held & granted) == 0))
                open |= 1u << slot;
        }
        if (open != 0) bits |= grantedBits(r, f, group, open, currentPass);
    }
    if ((group.told() & bits) != 0) {
        if (code) {
            group.tell(*m_sink, record, bits, code->text());
        } else {
            const std::array<char, 3> text = threeDigits(f.number);
            group.tell(*m_sink, record, bits, std::string_view(text.data(), text.size()));
        }
    }
    if (!m_counting) return;
    if (code) {
        group.add(*code, held, bits);
    } else {
        group.addThreeDigits(f.number, held, bits);
    }
}

/// The Granted bits of the open slots. The credit list and the year are read once per
/// record and noted, so the current pass need not come back to the line.
std::uint64_t RangeCounter::grantedBits(const Record& r, RecordFacts& f, const TallyGroup& group,
                                        std::uint32_t open, bool currentPass) {
    constexpr std::uint32_t kCwSlot = 1u << index(AwardCategory::Cw);
    if ((f.flags & kCreditsKnown) == 0) {
        const auto list = dxccCreditList(r);
        f.credits = static_cast<std::uint16_t>(list ? m_creditNames.of(*list) : 0);
        f.flags |= kCreditsKnown;
        if ((f.credits & kCwSlot) != 0 && cwGrantYear(r)) f.flags |= kCwGrantYear;
    }
    std::uint32_t granted = open & grantedSlots(f.credits, currentPass);
    if ((f.flags & kCwGrantYear) == 0) granted &= ~kCwSlot;
    std::uint64_t bits = 0;
    for (; granted != 0; granted &= granted - 1) {
        bits |= group.at(static_cast<std::size_t>(std::countr_zero(granted)), kGrantedBit);
    }
    return bits;
}

void RangeCounter::countWorkedConfirmed(const Record& r, std::uint32_t record, TallyGroup& group,
                                        std::string_view value, std::uint32_t categories) {
    const std::uint64_t bits = group.atEach(categories, statusBits(paperConfirmed(r)));
    if ((group.told() & bits) != 0) group.tell(*m_sink, record, bits, value);
    if (m_counting) group.add(value, group.held(value), bits);
}

void RangeCounter::countWac(const Record& r, std::uint32_t record) {
    if (const auto cont = wacContinent(r)) {
        countWorkedConfirmed(r, record, m_wac, *cont, wacSlots(r, m_oneOperator));
    }
}

void RangeCounter::countWaz(const Record& r, std::uint32_t record) {
    if (const auto zone = wazZone(r)) {
        countWorkedConfirmed(r, record, m_waz, *zone, wazSlots(r, m_oneOperator));
    }
}

/// IOTA and USA-CA: Worked always, Confirmed by paper QSL only, Granted by the
/// application's credit list.
template <std::size_t N>
void RangeCounter::countWithAppCredit(const Record& r, std::uint32_t record, TallyGroup& group,
                                      std::string_view value,
                                      const std::array<std::string_view, N>& grantNames) {
    std::uint64_t noneHeld = 0;
    std::uint64_t& held = m_counting ? group.held(value) : noneHeld;
    std::uint64_t bits = statusBits(paperConfirmed(r));
    const bool grantTold = (group.told() & kGrantedBit) != 0;
    if ((grantTold || (m_counting && (held & kGrantedBit) == 0)) &&
        appCreditGrants(r, grantNames)) {
        bits |= kGrantedBit;
    }
    if ((group.told() & bits) != 0) group.tell(*m_sink, record, bits, value);
    if (m_counting) group.add(value, held, bits);
}

void RangeCounter::countIota(const Record& r, std::uint32_t record) {
    if (const auto ref = iotaReference(r))
        countWithAppCredit(r, record, m_iota, *ref, kIotaGrantNames);
}

void RangeCounter::countUsaca(const Record& r, std::uint32_t record) {
    if (const auto county = usacaCounty(r)) {
        countWithAppCredit(r, record, m_usaca, *county, kUsacaGrantNames);
    }
}

}  // namespace tallyrig::award_index
