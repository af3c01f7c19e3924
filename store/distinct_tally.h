#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tallyrig {

/// Distinct text values in the order of their first addition. A value joins only when
/// no entry equals it whole (same length, same characters, case-sensitive).
class DistinctTally {
public:
    /// Adds value unless an equal entry exists; true when it was added.
    bool add(std::string_view value);
    bool contains(std::string_view value) const;
    /// The entry's index, or -1.
    std::int64_t indexOf(std::string_view value) const;
    std::int64_t count() const { return static_cast<std::int64_t>(m_entries.size()); }
    const std::vector<std::string>& entries() const { return m_entries; }
    void clear();

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::string> m_entries;
    std::unordered_map<std::string, std::int64_t, Hash, std::equal_to<>> m_index;
};

}  // namespace tallyrig
