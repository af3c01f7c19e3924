#include "timeline/first_qso.h"

#include <cstring>

namespace tallyrig {

namespace {

constexpr std::size_t kPackedBytes = 7;

/// The value's bytes and its length in one number, never 0; 0 when it is too long.
std::uint64_t packed(std::string_view value) {
    if (value.size() > kPackedBytes) return 0;
    std::uint64_t key = 0;
    std::memcpy(&key, value.data(), value.size());
    return key | (std::uint64_t{value.size() + 1} << 56);
}

std::size_t slotOf(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

const std::vector<FirstQsoSink::ValueFirst> kNoValues;

}  // namespace

FirstQsoSink::FirstQsoSink(std::vector<QsoStamp> stamps) : m_stamps(std::move(stamps)) {}

void FirstQsoSink::TallyFirsts::growPacked() {
    const std::size_t size = packedKeys.empty() ? 64 : packedKeys.size() * 2;
    std::vector<std::uint64_t> keys(size, 0);
    std::vector<std::uint32_t> slots(size, 0);
    for (std::size_t i = 0; i < packedKeys.size(); ++i) {
        if (packedKeys[i] == 0) continue;
        std::size_t s = slotOf(packedKeys[i], size - 1);
        while (keys[s] != 0) s = (s + 1) & (size - 1);
        keys[s] = packedKeys[i];
        slots[s] = packedSlots[i];
    }
    packedKeys.swap(keys);
    packedSlots.swap(slots);
}

FirstQsoSink::ValueFirst& FirstQsoSink::TallyFirsts::entry(std::string_view value) {
    const std::uint64_t key = packed(value);
    if (key == 0) {
        auto it = longValues.find(value);
        if (it == longValues.end()) {
            it = longValues.emplace(std::string(value), static_cast<std::uint32_t>(values.size()))
                     .first;
            values.emplace_back().value = std::string(value);
        }
        return values[it->second];
    }
    if ((packedCount + 1) * 2 > packedKeys.size()) growPacked();
    const std::size_t mask = packedKeys.size() - 1;
    std::size_t s = slotOf(key, mask);
    while (packedKeys[s] != 0) {
        if (packedKeys[s] == key) return values[packedSlots[s]];
        s = (s + 1) & mask;
    }
    packedKeys[s] = key;
    packedSlots[s] = static_cast<std::uint32_t>(values.size());
    ++packedCount;
    values.emplace_back().value = std::string(value);
    return values.back();
}

const FirstQsoSink::ValueFirst* FirstQsoSink::TallyFirsts::find(std::string_view value) const {
    const std::uint64_t key = packed(value);
    if (key == 0) {
        const auto it = longValues.find(value);
        return it == longValues.end() ? nullptr : &values[it->second];
    }
    if (packedKeys.empty()) return nullptr;
    const std::size_t mask = packedKeys.size() - 1;
    for (std::size_t s = slotOf(key, mask); packedKeys[s] != 0; s = (s + 1) & mask) {
        if (packedKeys[s] == key) return &values[packedSlots[s]];
    }
    return nullptr;
}

void FirstQsoSink::take(std::size_t tally, std::uint32_t record, std::string_view value) {
    if (tally >= m_tallies.size()) m_tallies.resize(tally + 1);
    ValueFirst& first = m_tallies[tally].entry(value);
    // A record the stamps do not reach is taken as one without a date: counted, not dropped.
    const QsoStamp stamp = record < m_stamps.size() ? m_stamps[record] : QsoStamp{};
    if (!stamp.dated()) {
        ++first.undated;
        return;
    }
    const std::uint64_t key = stamp.key();
    if (!first.dated() || key < first.stamp.key() ||
        (key == first.stamp.key() && record < first.record)) {
        first.record = record;
        first.stamp = stamp;
    }
}

const std::vector<FirstQsoSink::ValueFirst>& FirstQsoSink::values(std::size_t tally) const {
    return tally < m_tallies.size() ? m_tallies[tally].values : kNoValues;
}

const FirstQsoSink::ValueFirst* FirstQsoSink::find(std::size_t tally,
                                                    std::string_view value) const {
    return tally < m_tallies.size() ? m_tallies[tally].find(value) : nullptr;
}

}  // namespace tallyrig
