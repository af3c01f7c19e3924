#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/status.h"

namespace tallyrig {

/// One row of a country file in cty.csv form: an entity with its default continent and
/// zones, and the prefixes and exact calls that belong to it.
struct CountryEntity {
    /// As the file writes it; a leading '*' marks a row that counts for WAE only and
    /// shares the DXCC code of its parent entity.
    std::string primaryPrefix;
    std::string name;
    int dxcc = 0;
    std::string continent;
    int cqZone = 0;
    int ituZone = 0;
    bool waeOnly = false;
    /// The entries of the last column as written: "K", "=W1AW", "KG4(8)[11]", ...
    std::vector<std::string> prefixes;
};

/// What a callsign resolves to: the row it belongs to, with the continent and zones of the
/// matching entry (an entry's overrides win over its row's defaults).
struct CountryMatch {
    const CountryEntity* entity = nullptr;
    /// The row's DXCC code; a WAE-only row gives its parent entity's code.
    int dxcc = 0;
    std::string_view continent;
    int cqZone = 0;
    int ituZone = 0;
};

/// How a callsign resolved, for the converter's count of records left without an entity.
enum class CallLookup {
    Found,
    NoEntity,  ///< a maritime or aeronautical mobile (/MM, /AM): no DXCC entity at all
    Unknown,   ///< empty, or no exact call and no prefix of the file fits
};

/// The entities of a country file, in file order.
class CountryFile {
public:
    /// Reads text in cty.csv form; rows end at CR LF, a lone CR or a lone LF. A row that
    /// cannot be read fails the whole file, BadInput naming its line: a half-read country
    /// file would fill wrong entities.
    static Result<CountryFile> parseCsv(std::string_view text);
    /// Reads and parses the file at path. A failure's message names the file and the
    /// reason; its code tells no file at all (Missing) from one that cannot be used.
    static Result<CountryFile> load(const std::string& path);

    const std::vector<CountryEntity>& entities() const { return m_entities; }
    /// The entity's own row (never a WAE-only one); null for a code the file lacks.
    const CountryEntity* entity(int dxcc) const;
    /// One row per DXCC code, the entity's own, in file order: the file lists current
    /// entities only.
    std::vector<const CountryEntity*> currentEntities() const;

    /// The entity of a callsign, in any case: an exact-call entry (=CALL) first, then the
    /// longest prefix. Portable forms: PREFIX/CALL and CALL/PREFIX use the prefix part,
    /// /P /M /QRP /A /B /LH are ignored, a digit suffix (W1ABC/4) replaces the call area,
    /// and /MM and /AM give NoEntity.
    CallLookup lookup(std::string_view call, CountryMatch& match) const;

    /// The file's date, YYYY-MM-DD: its own version line (the exact call =VERyyyymmdd that
    /// Country Files writes into every edition) where it has one, else the day the file was
    /// last changed; empty for text without a version line.
    const std::string& date() const { return m_date; }
    /// The path it was loaded from; empty for a file parsed from text.
    const std::string& path() const { return m_path; }

private:
    struct Entry {
        std::uint32_t row = 0;
        std::int16_t cqZone = 0;
        std::int16_t ituZone = 0;
        char continent[2] = {};
    };
    /// Calls and prefixes to their entries: an open-addressed table with the keys inline,
    /// so that a lookup costs one cache miss; keys too long for a slot are kept apart.
    class Index {
    public:
        void insert(std::string_view key, const Entry& entry);
        const Entry* find(std::string_view key) const;

    private:
        static constexpr std::size_t kInline = 15;
        struct Slot {
            char key[kInline];
            std::uint8_t size = 0;  // 0: empty
            Entry entry;
        };
        std::size_t slotOf(std::string_view key, std::uint64_t hash) const;
        std::size_t filterBit(std::uint64_t hash) const;
        void grow();
        std::vector<Slot> m_slots;
        std::vector<std::uint64_t> m_filter;  // a bit for each key's hash, checked first
        std::size_t m_used = 0;
        std::unordered_map<std::string, Entry> m_long;
    };

    Status buildIndex();
    bool exact(std::string_view call, CountryMatch& match) const;
    bool longestPrefix(std::string_view call, CountryMatch& match) const;
    void fill(const Entry& entry, CountryMatch& match) const;

    std::vector<CountryEntity> m_entities;
    Index m_exactCalls;
    Index m_prefixes;
    std::size_t m_longestPrefix = 0;
    std::string m_date;
    std::string m_path;
};

/// Where Debian's hamradio-files package puts the country file.
inline constexpr std::string_view kDefaultCountryFile = "/usr/share/hamradio-files/cty.csv";

/// cty.csv in the per-user data folder, where a newer file is put; empty without a home.
std::string userCountryFilePath();

/// The country file every program reads: given where one is named (--cty FILE), else the
/// per-user cty.csv where there is one, else Debian's.
std::string countryFilePath(const std::optional<std::string>& given = std::nullopt);

/// "FILE of YYYY-MM-DD", the file quoted, for the programs' notes and the About box.
std::string countryFileText(const CountryFile& file);

/// Copies the country file at source to target (the per-user cty.csv), replacing the old
/// one in one step, once it reads as cty.csv with DXCC codes; otherwise the failure says
/// why, and nothing changed.
Status installCountryFile(const std::string& source, const std::string& target);

}  // namespace tallyrig
