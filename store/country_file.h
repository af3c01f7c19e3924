#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

/// The entities of a country file, in file order.
class CountryFile {
public:
    /// Reads text in cty.csv form. A row that cannot be read fails the whole file, with
    /// its line number in `error`: a half-read country file would fill wrong entities.
    static std::optional<CountryFile> parseCsv(std::string_view text, std::string& error);
    static std::optional<CountryFile> load(const std::string& path, std::string& error);

    const std::vector<CountryEntity>& entities() const { return m_entities; }
    /// The entity's own row (never a WAE-only one); null for a code the file lacks.
    const CountryEntity* entity(int dxcc) const;
    /// One row per DXCC code, the entity's own, in file order: the file lists current
    /// entities only.
    std::vector<const CountryEntity*> currentEntities() const;

private:
    std::vector<CountryEntity> m_entities;
};

/// Where Debian's hamradio-files package puts the country file.
inline constexpr std::string_view kDefaultCountryFile = "/usr/share/hamradio-files/cty.csv";

}  // namespace tallyrig
