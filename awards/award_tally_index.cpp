/*
 * Keeps the held bits of values that have no fixed place in SeenValues, and ties each award's
 * tallies to bit positions in a TallyGroup. A group is bound first; a lookup then yields a value's
 * bits, and adding appends the value to those lists whose bit was still clear. Bound groups point
 * into the caller's TallyLists, which must stay in place while they are used.
 */
#include "awards/award_tally_index.h"

#include <functional>

namespace tallyrig::award_index {

std::uint64_t& SeenValues::heldOther(std::string_view value) {
    const std::size_t hash = std::hash<std::string_view>{}(value);
    // The size starts at 64 and doubles, so it stays a power of two and can serve as a mask: hash
    // 130 starts at slot 2.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.key.data() == nullptr) {
            // At most half the slots fill, so probing always reaches a free one: the 33rd value in
            // 64 slots grows the table first. Growing moves the slots, hence the new search.
            if (2 * (m_used + 1) > m_slots.size()) {
                grow();
                return heldOther(value);
            }
            // The value may view a buffer that does not outlive the record: keep a copy.
            slot.key = m_keys.emplace_back(value);
            slot.hash = hash;
            ++m_used;
            return slot.held;
        }
        if (slot.hash == hash && slot.key == value) return slot.held;
    }
}

void SeenValues::grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& o : old) {
        if (o.key.data() == nullptr) continue;
        // Old keys are distinct, so a free slot is enough and no text is compared; the stored hash
        // saves hashing again.
        std::size_t i = o.hash & mask;
        while (m_slots[i].key.data() != nullptr) i = (i + 1) & mask;
        m_slots[i] = o;
    }
}

TallyGroup dxccGroup(TallyLists& lists, bool current) {
    // Fifteen slots of three bits take 45 of the 64; band 2 is slot 7, and its status 1 is bit 22.
    TallyGroup g(3);
    for (std::size_t s = 0; s < 3; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        for (std::size_t c = 0; c < award_rules::kCategorySlots; ++c) {
            g.bind(c, status, lists,
                   dxccTallyIndex(current, static_cast<AwardCategory>(c), status));
        }
        for (std::size_t b = 0; b < kAwardBandCount; ++b) {
            g.bind(award_rules::kCategorySlots + b, status, lists,
                   bandTallyIndex(current, b, status));
        }
    }
    return g;
}

namespace {

/// Worked and Confirmed of each category, numbered by indexOf.
template <typename Category>
TallyGroup workedConfirmedGroup(TallyLists& lists, std::size_t categories,
                                std::size_t (*indexOf)(Category, AwardStatus)) {
    TallyGroup g(2);
    for (std::size_t c = 0; c < categories; ++c) {
        for (AwardStatus status : {AwardStatus::Worked, AwardStatus::Confirmed}) {
            g.bind(c, status, lists, indexOf(static_cast<Category>(c), status));
        }
    }
    return g;
}

/// Worked, Confirmed and Granted of one slot, numbered by indexOf.
TallyGroup statusGroup(TallyLists& lists, std::size_t (*indexOf)(AwardStatus)) {
    TallyGroup g(3);
    for (std::size_t s = 0; s < 3; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        g.bind(0, status, lists, indexOf(status));
    }
    return g;
}

}  // namespace

TallyGroup wacGroup(TallyLists& lists) {
    return workedConfirmedGroup<AwardCategory>(lists, kAwardCategoryCount, wacTallyIndex);
}

TallyGroup wazGroup(TallyLists& lists) {
    return workedConfirmedGroup<WazCategory>(lists, kWazCategoryCount, wazTallyIndex);
}

TallyGroup iotaGroup(TallyLists& lists) {
    return statusGroup(lists, iotaTallyIndex);
}

TallyGroup usacaGroup(TallyLists& lists) {
    return statusGroup(lists, usacaTallyIndex);
}

}  // namespace tallyrig::award_index
