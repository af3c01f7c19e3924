#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tallyrig {

/// The columns a QSO list shows, in their order on screen and in the report.
enum class QsoColumn {
    Call,
    Date,
    Time,
    Band,
    Mode,
    Submode,
    Dxcc,
    Cont,
    Cqz,
    QslSent,
    QslRcvd,
    LotwSent,
    LotwRcvd,
    EqslSent,
    EqslRcvd,
    Operator,
};
inline constexpr std::size_t kQsoColumnCount = 16;

/// The ADIF field name each column reads.
std::string_view qsoFieldName(QsoColumn column);

/// The fields of one record line that a QSO list shows: each the value its length states,
/// cut at the end of the line; none where the line has no such field. Field names match in
/// any case, as ADIF has them; the first field of a name wins.
struct QsoFields {
    std::array<std::optional<std::string_view>, kQsoColumnCount> values;

    const std::optional<std::string_view>& operator[](QsoColumn c) const {
        return values[static_cast<std::size_t>(c)];
    }
};

/// Reads the fields in one pass over line. The views point into line.
QsoFields readQsoFields(std::string_view line);
/// Only the columns given, the pass ending once they are found: what a sort needs.
QsoFields readQsoFields(std::string_view line, std::initializer_list<QsoColumn> columns);

/// The QSO_DATE and TIME_ON fields of line: readQsoFields(line, {QsoColumn::Date,
/// QsoColumn::Time}) without the search through every column's name, for reading the stamp
/// of every record.
struct DateAndTimeFields {
    std::optional<std::string_view> date;
    std::optional<std::string_view> time;
};
DateAndTimeFields readDateAndTimeFields(std::string_view line);

class CountryFile;

/// The country file's name of the entity of an ADIF DXCC code ("291", "1", "001"); empty
/// without a file, for a code it lacks, or a text that is no code.
std::string_view entityName(std::string_view dxccCode, const CountryFile* countryFile);

/// The Mode column's text: the mode, then the submode where the record has one.
std::string modeText(const QsoFields& fields);

/// One field of line by name (any case), read the same way.
std::optional<std::string_view> adifField(std::string_view line, std::string_view name);

}  // namespace tallyrig
