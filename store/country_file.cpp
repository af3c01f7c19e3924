/*
 * Parses cty.csv text into rows of entities and resolves callsigns against them. Once the rows are
 * in, one pass turns their prefix lists into two hash indexes, one of exact calls and one of
 * prefixes, whose entries carry a row number plus the continent and zones after overrides. A
 * lookup cleans the callsign, asks the exact index, then shortens a prefix until one fits. The
 * matches it gives point into the file object, so they must not outlive it. The remaining
 * functions choose which file to read, describe it and install a new one.
 */
#include "store/country_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <ctime>

#include "base/ascii.h"
#include "base/file.h"
#include "base/message_text.h"
#include "store/atomic_file.h"
#include "store/settings.h"

namespace tallyrig {
namespace {

std::string_view trimmed(std::string_view text) {
    return ascii::trimSpaceOrTab(text);
}

// The whole trimmed text has to be a number: " 14 " gives 14, while "14a" and an empty text fail.
// After a failure value may already have been overwritten, so callers must drop it.
bool readInt(std::string_view text, int& value) {
    text = trimmed(text);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> splitPrefixes(std::string_view list) {
    list = trimmed(list);
    // One closing ';' goes, so that it does not stick to the last entry: "K =W1AW;" gives "K" and
    // "=W1AW".
    if (!list.empty() && list.back() == ';') list.remove_suffix(1);
    std::vector<std::string> prefixes;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(' ', start);
        if (end == std::string_view::npos) end = list.size();
        // Two blanks in a row give an empty piece, which is skipped.
        if (end > start) prefixes.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return prefixes;
}

using ascii::isDigit;

// Reads the overrides after an entry's call or prefix: (cq) [itu] {cont} <lat/lon> ~tz~.
bool readOverrides(std::string_view text, int& cq, int& itu, std::string& continent) {
    // Each turn takes one bracketed piece off the front: "(8)[11]" sets cq to 8, then itu to 11.
    // What is not named keeps the value the caller passed in, which is how a row's defaults
    // survive. Positions and time zones are stepped over unread.
    while (!text.empty()) {
        const char open = text.front();
        const char close = open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}'
                           : open == '<' ? '>' : open == '~' ? '~' : '\0';
        if (close == '\0') return false;
        // The search starts after the opening sign because '~' closes itself; from 0 it would find
        // the opening one.
        const std::size_t end = text.find(close, 1);
        if (end == std::string_view::npos) return false;
        const std::string_view inside = text.substr(1, end - 1);
        if (open == '(' && !readInt(inside, cq)) return false;
        if (open == '[' && !readInt(inside, itu)) return false;
        if (open == '{') continent = std::string(inside);
        text.remove_prefix(end + 1);
    }
    return true;
}

// Portable indicators that say nothing about where the station is.
bool isPlainModifier(std::string_view part) {
    return part == "P" || part == "M" || part == "QRP" || part == "A" || part == "B" ||
           part == "LH";
}

// The edition an exact call "VER20230502" stands for, as 2023-05-02; "" for any other call.
std::string versionDate(std::string_view call) {
    if (call.size() != 11 || call.substr(0, 3) != "VER") return {};
    for (char c : call.substr(3))
        if (!isDigit(c)) return {};
    return std::string(call.substr(3, 4)) + "-" + std::string(call.substr(7, 2)) + "-" +
           std::string(call.substr(9, 2));
}

}  // namespace

namespace {

std::uint64_t hashOf(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : s) {
        // Through unsigned char, so that a byte above 127 is not sign-extended into the high bits.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Multiplying carries changes upwards only, so the high bits are folded down into the low ones
    // that pick the slot.
    return h ^ (h >> 29);
}

}  // namespace

// Gives the slot that holds key or, failing that, the empty slot where it belongs. The mask works
// only for a power-of-two table that is not empty, and the loop ends only because insert keeps at
// least half of the slots free.
std::size_t CountryFile::Index::slotOf(std::string_view key, std::uint64_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.size == 0 || std::string_view(slot.key, slot.size) == key) return i;
    }
}

// The filter's bit for a hash: from its high half, as the slot comes from the low one.
std::size_t CountryFile::Index::filterBit(std::uint64_t hash) const {
    // The mask needs a power of two here as well: 64 slots have 8 filter words, which is 512 bits.
    return static_cast<std::size_t>(hash >> 32) & (m_filter.size() * 64 - 1);
}

// Slot and filter positions both depend on the table's size, so each stored key is hashed and
// placed anew, and its filter bit set again, rather than copied across.
void CountryFile::Index::grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    // Eight bits a slot: some sixteen a key, so that few keys not there pass.
    m_filter.assign(m_slots.size() / 8, 0);
    for (const Slot& slot : old) {
        if (slot.size == 0) continue;
        const std::uint64_t hash = hashOf(std::string_view(slot.key, slot.size));
        m_slots[slotOf(std::string_view(slot.key, slot.size), hash)] = slot;
        const std::size_t bit = filterBit(hash);
        m_filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
}

void CountryFile::Index::insert(std::string_view key, const Entry& entry) {
    // Size 0 marks a free slot, so an empty key could not be told from none.
    if (key.empty()) return;
    if (key.size() > kInline) {
        // emplace leaves an existing key alone, so here too the first row wins.
        m_long.emplace(std::string(key), entry);
        return;
    }
    // Keeps the table at most half full: the 32nd key still fits 64 slots (64 > 64 is false), the
    // 33rd doubles them to 128. The first insert makes the table. This has to come before the slot
    // is chosen, as growing moves the slots.
    if ((m_used + 1) * 2 > m_slots.size()) grow();
    const std::uint64_t hash = hashOf(key);
    Slot& slot = m_slots[slotOf(key, hash)];
    if (slot.size != 0) return;  // the first row that names a key keeps it
    std::copy(key.begin(), key.end(), slot.key);
    slot.size = static_cast<std::uint8_t>(key.size());
    slot.entry = entry;
    const std::size_t bit = filterBit(hash);
    m_filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
    ++m_used;
}

const CountryFile::Entry* CountryFile::Index::find(std::string_view key) const {
    if (key.size() > kInline) {
        // Checked first because the map wants a std::string, which would be built for nothing.
        if (m_long.empty()) return nullptr;
        const auto it = m_long.find(std::string(key));
        return it == m_long.end() ? nullptr : &it->second;
    }
    if (m_slots.empty() || key.empty()) return nullptr;
    // Most keys asked are not there (a callsign's longer prefixes): the filter, small
    // enough to stay in the cache, turns them away without a look at the table.
    const std::uint64_t hash = hashOf(key);
    const std::size_t bit = filterBit(hash);
    // A clear bit proves the key absent, as insert and grow set one for each key in the table. A
    // set bit may belong to another key, so the slot still decides.
    if ((m_filter[bit / 64] >> (bit % 64) & 1) == 0) return nullptr;
    const Slot& slot = m_slots[slotOf(key, hash)];
    return slot.size == 0 ? nullptr : &slot.entry;
}

// Splits each entry into key and overrides: "KG4(8)[11]" becomes the prefix KG4 with CQ zone 8 and
// ITU zone 11, and its row's continent. A leading '=' sends the key to the exact calls instead.
// Rows are taken in file order, which matters because the first to name a key keeps it.
Status CountryFile::buildIndex() {
    for (std::size_t row = 0; row < m_entities.size(); ++row) {
        const CountryEntity& entity = m_entities[row];
        for (const std::string& written : entity.prefixes) {
            std::string_view text = written;
            const bool exactCall = !text.empty() && text.front() == '=';
            if (exactCall) text.remove_prefix(1);
            // Without an override find_first_of gives npos, and min turns that into the full
            // length.
            const std::size_t end = std::min(text.find_first_of("([{<~"), text.size());
            Entry entry;
            entry.row = static_cast<std::uint32_t>(row);
            int cq = entity.cqZone;
            int itu = entity.ituZone;
            std::string continent = entity.continent;
            // An end of 0 means an entry without a key, such as "=" or "(8)". The continent must
            // have two letters because exactly two are copied below; this also catches a bad
            // default from the row.
            if (end == 0 || !readOverrides(text.substr(end), cq, itu, continent) ||
                continent.size() != 2) {
                return Status(StatusCode::BadInput, "the entry " + quotedName(written) + " of " +
                                                        entity.name + " cannot be read");
            }
            entry.cqZone = static_cast<std::int16_t>(cq);
            entry.ituZone = static_cast<std::int16_t>(itu);
            entry.continent[0] = continent[0];
            entry.continent[1] = continent[1];
            std::string key(text.substr(0, end));
            // lookup asks in capitals, so keys must be stored that way to be found.
            for (char& c : key) c = ascii::toUpper(c);
            if (exactCall && m_date.empty()) m_date = versionDate(key);
            if (exactCall) {
                m_exactCalls.insert(key, entry);
            } else {
                // Bounds the search in longestPrefix, which would otherwise start from the whole
                // call.
                m_longestPrefix = std::max(m_longestPrefix, key.size());
                m_prefixes.insert(key, entry);
            }
        }
    }
    return {};
}

void CountryFile::fill(const Entry& entry, CountryMatch& match) const {
    match.entity = &m_entities[entry.row];
    match.dxcc = match.entity->dxcc;
    // The two letters have no closing zero, hence the explicit length. The view points into the
    // index entry, not into a copy.
    match.continent = std::string_view(entry.continent, 2);
    match.cqZone = entry.cqZone;
    match.ituZone = entry.ituZone;
}

bool CountryFile::exact(std::string_view call, CountryMatch& match) const {
    const Entry* entry = m_exactCalls.find(call);
    if (!entry) return false;
    fill(*entry, match);
    return true;
}

bool CountryFile::longestPrefix(std::string_view call, CountryMatch& match) const {
    // With a longest prefix of 4, "W1ABC" is tried as W1AB, W1A, W1 and W, and the first hit is
    // the longest. An empty call finds nothing.
    for (std::size_t n = std::min(call.size(), m_longestPrefix); n > 0; --n) {
        if (const Entry* entry = m_prefixes.find(call.substr(0, n))) {
            fill(*entry, match);
            return true;
        }
    }
    return false;
}

// Cleans the call into a local buffer, then narrows it to the part that tells the place. match is
// written only when the result is Found.
CallLookup CountryFile::lookup(std::string_view written, CountryMatch& match) const {
    char buffer[64];
    std::size_t size = 0;
    for (char c : written) {
        // Blanks and line breaks (which the converter writes as blanks) are no part of it;
        // anything but letters, digits and '/' makes it no callsign.
        if (ascii::isBlankOrLineEnd(c)) continue;
        c = ascii::toUpper(c);
        if (size == sizeof buffer || !((c >= 'A' && c <= 'Z') || isDigit(c) || c == '/'))
            return CallLookup::Unknown;
        buffer[size++] = c;
    }
    const std::string_view call(buffer, size);
    if (call.empty()) return CallLookup::Unknown;
    // Asked before the call is split, so an exact entry that contains a '/' wins over the rules
    // for suffixes below, /MM and /AM included.
    if (exact(call, match)) return CallLookup::Found;

    // Split at '/', dropping what says nothing about the place.
    std::string_view parts[4];
    std::size_t count = 0;
    char area = 0;
    // "W1ABC/4/P" leaves one part, W1ABC, and area '4'; the P is dropped. Empty parts, as from a
    // closing '/', are skipped.
    for (std::size_t start = 0; start <= call.size();) {
        std::size_t end = call.find('/', start);
        if (end == std::string_view::npos) end = call.size();
        const std::string_view part = call.substr(start, end - start);
        start = end + 1;
        if (part == "MM" || part == "AM") return CallLookup::NoEntity;
        if (part.empty() || isPlainModifier(part)) continue;
        // A single digit is a call area only after a real part; in front it is kept as a part of
        // its own.
        if (part.size() == 1 && isDigit(part[0]) && count > 0) {
            area = part[0];
            continue;
        }
        if (count == std::size(parts)) return CallLookup::Unknown;
        parts[count++] = part;
    }
    if (count == 0) return CallLookup::Unknown;

    // For "DL/W1ABC" the shorter part, DL, becomes the base. Parts of equal length leave the
    // earlier one in place, and a call area is not used when there are two parts or more.
    std::string_view base = parts[0];
    if (count >= 2) {
        // The shorter part is the prefix the station signs from.
        for (std::size_t i = 1; i < count; ++i)
            if (parts[i].size() < base.size()) base = parts[i];
        return longestPrefix(base, match) ? CallLookup::Found : CallLookup::Unknown;
    }
    if (area == 0) {
        // Something was dropped, as in "W1ABC/P", so the bare call gets its own try at the exact
        // entries. With equal sizes it is the call already tried above.
        if (base.size() != call.size() && exact(base, match)) return CallLookup::Found;
        return longestPrefix(base, match) ? CallLookup::Found : CallLookup::Unknown;
    }
    // W1ABC/4 signs from call area 4: W4ABC. The area is the last digit before the suffix.
    std::string moved(base);
    const std::size_t digit = moved.find_last_of("0123456789");
    if (digit == std::string::npos) {
        moved += area;
    } else {
        // The whole run of digits gives way to the one area digit: "W12AB/4" becomes W4AB.
        std::size_t first = digit;
        while (first > 0 && isDigit(moved[first - 1])) --first;
        moved.replace(first, digit - first + 1, 1, area);
    }
    // Only prefixes are asked, since the changed call is not the one the station holds.
    return longestPrefix(moved, match) ? CallLookup::Found : CallLookup::Unknown;
}

// Reads row by row and stops at the first bad one; the indexes are built last, when all rows are
// in place.
Result<CountryFile> CountryFile::parseCsv(std::string_view text) {
    CountryFile file;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // An editor on another system may have left CR alone at the ends of the rows.
        std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        // CR LF is taken as one row end; otherwise each would add an empty row and the line
        // numbers in messages would run double.
        if (end != std::string_view::npos && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n') {
            ++end;
        }
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        // Blank rows are skipped but already counted, so the numbers match what an editor shows.
        if (trimmed(line).empty()) continue;

        // Prefix,Name,DXCC,Continent,CQ,ITU,Lat,Lon,TZ,Prefixes;
        std::vector<std::string_view> columns;
        std::size_t start = 0;
        // Only the first nine commas split the row. After them start stands at the prefix list,
        // which is taken whole.
        for (int i = 0; i < 9; ++i) {
            const std::size_t comma = line.find(',', start);
            if (comma == std::string_view::npos) break;
            columns.push_back(line.substr(start, comma - start));
            start = comma + 1;
        }
        CountryEntity entity;
        if (columns.size() != 9 || !readInt(columns[2], entity.dxcc) ||
            !readInt(columns[4], entity.cqZone) || !readInt(columns[5], entity.ituZone)) {
            // cty.dat rows: "Name:  CQ:  ITU:  Cont:  Lat:  Lon:  TZ:  Prefix:".
            if (file.m_entities.empty() && columns.empty() &&
                std::count(line.begin(), line.end(), ':') >= 7) {
                return Status(StatusCode::BadInput,
                              "it is in cty.dat form, which carries no DXCC codes: give the "
                              "cty.csv file");
            }
            return Status(StatusCode::BadInput,
                          "line " + std::to_string(lineNumber) + " is not a country-file row");
        }
        entity.primaryPrefix = std::string(trimmed(columns[0]));
        entity.waeOnly = !entity.primaryPrefix.empty() && entity.primaryPrefix.front() == '*';
        entity.name = std::string(trimmed(columns[1]));
        entity.continent = std::string(trimmed(columns[3]));
        // The views in columns and the list point into text; the entity takes copies, so text need
        // not outlive the parse.
        entity.prefixes = splitPrefixes(line.substr(start));
        file.m_entities.push_back(std::move(entity));
    }
    if (file.m_entities.empty()) return Status(StatusCode::BadInput, "it holds no country-file rows");
    if (Status built = file.buildIndex(); !built.ok()) return built;
    return file;
}

Result<CountryFile> CountryFile::load(const std::string& path) {
    std::string text;
    // Reading and parsing fail with different wording, "cannot be read" and "cannot be used", but
    // both keep the status code they came with.
    if (const Status read = readWholeFile(path, text); !read.ok()) {
        return read.withContext("the country file " + quotedName(path) + " cannot be read: ");
    }
    Result<CountryFile> file = parseCsv(text);
    if (!file.ok()) {
        return Status(file.status().code(), "the country file " + quotedName(path) +
                                                " cannot be used: " + file.status().message());
    }
    file->m_path = path;
    // The file's own version line wins over the day it was copied or unpacked.
    struct stat info {};
    // The fallback is the day of the last change in UTC. If that cannot be had, the date stays
    // empty and the load still succeeds.
    if (file->m_date.empty() && ::stat(path.c_str(), &info) == 0) {
        std::tm day {};
        char date[16];
        if (::gmtime_r(&info.st_mtime, &day) && std::strftime(date, sizeof date, "%Y-%m-%d", &day))
            file->m_date = date;
    }
    return file;
}

std::string userCountryFilePath() {
    const std::string folder = userDataFolder();
    return folder.empty() ? std::string() : folder + "/cty.csv";
}

std::string countryFilePath(const std::optional<std::string>& given) {
    // A named file is returned without a look at the disk, so a wrong name shows up as a failure
    // to load rather than as a silent switch to another file.
    if (given) return *given;
    struct stat info {};
    if (const std::string user = userCountryFilePath();
        !user.empty() && ::stat(user.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return user;
    }
    return std::string(kDefaultCountryFile);
}

std::string countryFileText(const CountryFile& file) {
    return quotedName(file.path()) + (file.date().empty() ? "" : " of " + file.date());
}

// All checks come before the first write, so a file that fails them leaves the target alone. The
// bytes are then copied as they stand, not rebuilt from the parsed rows.
Status installCountryFile(const std::string& source, const std::string& target) {
    const Result<CountryFile> file = CountryFile::load(source);
    if (!file.ok()) return file.status();
    // A file of codes 0 only names no entity, and would leave every callsign unknown.
    bool codes = false;
    for (const CountryEntity& entity : file->entities()) codes |= entity.dxcc > 0;
    if (!codes) {
        return Status(StatusCode::BadInput,
                      "the country file " + quotedName(source) + " holds no DXCC codes");
    }
    std::string text;
    if (Status read = readWholeFile(source, text); !read.ok()) return read;
    const std::size_t slash = target.rfind('/');
    // A target without a '/' lies in the current folder and one like "/cty.csv" in the root, so
    // neither needs a folder made.
    if (slash != std::string::npos && slash > 0 && !makeFolder(target.substr(0, slash))) {
        return Status(StatusCode::WriteFailed, "the folder of " + quotedName(target) + " cannot be made");
    }
    return writeFileAtomically(target, text);
}

// WAE-only rows share their parent's code and are passed over, or one standing earlier in the file
// could be returned in its place.
const CountryEntity* CountryFile::entity(int dxcc) const {
    for (const CountryEntity& entity : m_entities)
        if (entity.dxcc == dxcc && !entity.waeOnly) return &entity;
    return nullptr;
}

// The pointers lead into this object's rows and hold only as long as it does.
std::vector<const CountryEntity*> CountryFile::currentEntities() const {
    std::vector<const CountryEntity*> current;
    for (const CountryEntity& entity : m_entities)
        if (!entity.waeOnly) current.push_back(&entity);
    return current;
}

}  // namespace tallyrig
