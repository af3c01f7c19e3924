// Any bytes as one record line: every reader of fields by name, and the stamp, against a
// plain reading of the fields, byte by byte with no shortcut.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "fuzz/fuzz_check.h"
#include "store/qso_fields.h"
#include "timeline/qso_stamp.h"

using namespace tallyrig;

namespace {

// Both are views into the record line, so same() can compare where a value lies as well as what it
// says.
struct Field {
    std::string_view name;
    std::string_view value;
};

// Every well-formed "<NAME:LEN[:TYPE]>value" in order, a value's bytes skipped.
std::vector<Field> plainFields(std::string_view line) {
    std::vector<Field> fields;
    std::size_t i = 0;
    while ((i = line.find('<', i)) != std::string_view::npos) {
        // i steps past this "<" before any test, so each continue resumes the search just behind
        // it: in "<A<CALL:2>XY" the first "<" fails at the second one, and CALL is still found.
        const std::size_t nameStart = ++i;
        const std::size_t colon = line.find_first_of(":<>", nameStart);
        if (colon == std::string_view::npos || line[colon] != ':' || colon == nameStart) continue;
        std::size_t k = colon + 1;
        while (k < line.size() && ascii::isDigit(line[k])) ++k;
        const std::size_t digits = k - colon - 1;
        // At most eleven digits keep the length computed below within a 64-bit size_t.
        if (digits == 0 || digits > 11) continue;
        std::size_t length = 0;
        for (char c : line.substr(colon + 1, digits)) {
            length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        // A type runs to the next ">"; if a "<" or the end of the line comes first, the test below
        // drops the tag.
        if (k < line.size() && line[k] == ':') k = line.find_first_of("<>", k);
        if (k >= line.size() || line[k] != '>') continue;
        fields.push_back({line.substr(nameStart, colon - nameStart), line.substr(k + 1, length)});
        // Skipping the value keeps a tag inside it from counting as a field: "<NOTES:8><CALL:1>K"
        // gives only NOTES. substr has already cut a length that overruns the line, so i cannot
        // pass the end.
        i = k + 1 + fields.back().value.size();
    }
    return fields;
}

std::optional<std::string_view> firstNamed(const std::vector<Field>& fields,
                                           std::string_view name) {
    for (const Field& f : fields) {
        if (ascii::sameNoCase(f.name, name)) return f.value;
    }
    return std::nullopt;
}

// Both absent, or the same bytes of the line.
bool same(const std::optional<std::string_view>& a, const std::optional<std::string_view>& b) {
    // Addresses are compared, so a reader that returns a later duplicate fails even when its text
    // is equal.
    return a.has_value() == b.has_value() &&
           (!a || (a->data() == b->data() && a->size() == b->size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::vector<Field> fields = plainFields(line);

    const QsoFields all = readQsoFields(line);
    for (std::size_t c = 0; c < kQsoColumnCount; ++c) {
        const auto column = static_cast<QsoColumn>(c);
        FUZZ_CHECK(same(all[column], firstNamed(fields, qsoFieldName(column))));
    }
    const std::optional<std::string_view> date = all[QsoColumn::Date];
    const std::optional<std::string_view> time = all[QsoColumn::Time];
    // The columns are asked for as Time, then Date: the order of the request must not change the
    // answer.
    const QsoFields two = readQsoFields(line, {QsoColumn::Time, QsoColumn::Date});
    FUZZ_CHECK(same(two[QsoColumn::Date], date) && same(two[QsoColumn::Time], time));
    const DateAndTimeFields stampFields = readDateAndTimeFields(line);
    FUZZ_CHECK(same(stampFields.date, date) && same(stampFields.time, time));
    if (!fields.empty()) {
        FUZZ_CHECK(same(adifField(line, fields.front().name), fields.front().value));
        // The last field's name may have occurred earlier in another case, and the first value
        // wins: "<A:1>x<a:1>y" gives x for a.
        FUZZ_CHECK(same(adifField(line, fields.back().name),
                        firstNamed(fields, fields.back().name)));
    }

    // The stamp is that of its two fields alone, and a date is the number its 8 digits spell.
    const QsoStamp stamp = readQsoStamp(line);
    // Rebuilt with exact lengths and the date first, so other fields, duplicates and field order
    // in the line must have no effect on the stamp.
    std::string alone;
    if (date) alone += "<QSO_DATE:" + std::to_string(date->size()) + ">" + std::string(*date);
    if (time) alone += "<TIME_ON:" + std::to_string(time->size()) + ">" + std::string(*time);
    FUZZ_CHECK(readQsoStamp(alone) == stamp);
    if (stamp.dated()) {
        // to_string writes no leading zeros, so a date field of 01234567 must not give a dated
        // stamp.
        FUZZ_CHECK(date && date->size() == 8 && std::to_string(stamp.date) == *date);
        FUZZ_CHECK(time || (stamp.time == 0 && !stamp.seconds));
    } else {
        // Without a date nothing of the time may remain: the stamp equals a default one.
        FUZZ_CHECK(stamp == QsoStamp{});
    }
    return 0;
}
