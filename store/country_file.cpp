#include "store/country_file.h"

#include <charconv>

#include "store/atomic_file.h"

namespace tallyrig {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool readInt(std::string_view text, int& value) {
    text = trimmed(text);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> splitPrefixes(std::string_view list) {
    list = trimmed(list);
    if (!list.empty() && list.back() == ';') list.remove_suffix(1);
    std::vector<std::string> prefixes;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(' ', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) prefixes.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return prefixes;
}

}  // namespace

std::optional<CountryFile> CountryFile::parseCsv(std::string_view text, std::string& error) {
    CountryFile file;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (trimmed(line).empty()) continue;

        // Prefix,Name,DXCC,Continent,CQ,ITU,Lat,Lon,TZ,Prefixes;
        std::vector<std::string_view> columns;
        std::size_t start = 0;
        for (int i = 0; i < 9; ++i) {
            const std::size_t comma = line.find(',', start);
            if (comma == std::string_view::npos) break;
            columns.push_back(line.substr(start, comma - start));
            start = comma + 1;
        }
        CountryEntity entity;
        if (columns.size() != 9 || !readInt(columns[2], entity.dxcc) ||
            !readInt(columns[4], entity.cqZone) || !readInt(columns[5], entity.ituZone)) {
            error = "line " + std::to_string(lineNumber) + " is not a country-file row";
            return std::nullopt;
        }
        entity.primaryPrefix = std::string(trimmed(columns[0]));
        entity.waeOnly = !entity.primaryPrefix.empty() && entity.primaryPrefix.front() == '*';
        entity.name = std::string(trimmed(columns[1]));
        entity.continent = std::string(trimmed(columns[3]));
        entity.prefixes = splitPrefixes(line.substr(start));
        file.m_entities.push_back(std::move(entity));
    }
    if (file.m_entities.empty()) {
        error = "holds no country-file rows";
        return std::nullopt;
    }
    return file;
}

std::optional<CountryFile> CountryFile::load(const std::string& path, std::string& error) {
    std::string text;
    if (!readWholeFile(path, text)) {
        error = "cannot be read";
        return std::nullopt;
    }
    return parseCsv(text, error);
}

const CountryEntity* CountryFile::entity(int dxcc) const {
    for (const CountryEntity& entity : m_entities)
        if (entity.dxcc == dxcc && !entity.waeOnly) return &entity;
    return nullptr;
}

std::vector<const CountryEntity*> CountryFile::currentEntities() const {
    std::vector<const CountryEntity*> current;
    for (const CountryEntity& entity : m_entities)
        if (!entity.waeOnly) current.push_back(&entity);
    return current;
}

}  // namespace tallyrig
