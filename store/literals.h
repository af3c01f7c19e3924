/*
 * Gives each tag text looked for in a record line a small number, and names the few whose position
 * is kept. An enumerator's value is the index into its table, so enumerators and table rows must
 * stay in the same order. A prefix reaches its text in two steps, from Prefix to Lit to string,
 * all usable in constant expressions.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tallyrig {

/// Every literal tag the program tests on a record line. A test is always
/// "the literal occurs anywhere in the line", exact and case-sensitive.
enum class Lit : std::uint8_t {
    Call,            // "<CALL:"
    Dxcc,            // "<DXCC:"
    // Wherever this text occurs, Dxcc occurs too, so a test for a usable field has to ask for
    // both.
    Dxcc0,           // "<DXCC:1>0"
    Dxcc6,           // "<DXCC:1>6"
    Dxcc110,         // "<DXCC:3>110"
    Dxcc291,         // "<DXCC:3>291"
    QsoDate,         // "<QSO_DATE:8:D>"
    Operator,        // "<OPERATOR:"
    Band6m,
    Band10m,
    Band12m,
    Band15m,
    Band17m,
    Band20m,
    Band30m,
    Band40m,
    Band80m,
    Band160m,
    BandSat,         // "<BAND:3>SAT"
    BandSatBare,     // "BAND:3>SAT"
    PropSat,         // "<PROP_MODE:3>SAT"
    PropSatBare,     // "PROP_MODE:3>SAT"
    ModeCw,
    // The stated length is part of the text: a PSK31 value, with length 5, does not match.
    ModePsk,
    ModeRtty,
    ModeFt8,
    ModeJt9,
    ModeJt65,
    ModeMfsk,
    ModeSsb,
    ModeFm,
    BareCw,          // the mode tests written without "<"
    BareAm,
    BareSsb,
    BareFm,
    BarePsk,
    BareRtty,
    BareMfsk,
    BareJt9,
    BareJt65,
    Cont,            // "<CONT:"
    ContAf,
    ContAn,
    ContAs,
    ContEu,
    ContNa,
    ContOc,
    ContSa,
    // Found wherever one of the seven continent literals above is, and also for two-letter values
    // outside them.
    Cont2,           // "<CONT:2>"
    Cqz,             // "<CQZ:"
    Iota6,           // "<IOTA:6>"
    Cnty,            // "<CNTY:"
    CreditGranted,   // "<CREDIT_GRANTED:"
    AppCredit,       // "<APP_LOGGER32_CREDIT_GRANTED:"
    Band,            // "<BAND:"
    QslSent,
    QslRcvd,
    LotwSent,
    LotwRcvd,
    // The small e counts: a tag spelled EQSL_QSL_SENT is not found.
    EqslSent,        // "<eQSL_QSL_SENT:1>Y"
    EqslRcvd,        // "<eQSL_QSL_RCVD:1>Y"
    // Must stay last, since its value sizes the text table.
    kCount
};

inline constexpr std::size_t kLitCount = static_cast<std::size_t>(Lit::kCount);

// A row too many fails to compile, but a missing one leaves an empty text at the end, and an empty
// text occurs in every line.
inline constexpr std::array<std::string_view, kLitCount> kLitText = {
    "<CALL:",
    "<DXCC:",
    "<DXCC:1>0",
    "<DXCC:1>6",
    "<DXCC:3>110",
    "<DXCC:3>291",
    "<QSO_DATE:8:D>",
    "<OPERATOR:",
    "<BAND:2>6m",
    "<BAND:3>10m",
    "<BAND:3>12m",
    "<BAND:3>15m",
    "<BAND:3>17m",
    "<BAND:3>20m",
    "<BAND:3>30m",
    "<BAND:3>40m",
    "<BAND:3>80m",
    "<BAND:4>160m",
    "<BAND:3>SAT",
    "BAND:3>SAT",
    "<PROP_MODE:3>SAT",
    "PROP_MODE:3>SAT",
    "<MODE:2>CW",
    "<MODE:3>PSK",
    "<MODE:4>RTTY",
    "<MODE:3>FT8",
    "<MODE:3>JT9",
    "<MODE:4>JT65",
    "<MODE:4>MFSK",
    "<MODE:3>SSB",
    "<MODE:2>FM",
    "MODE:2>CW",
    "MODE:2>AM",
    "MODE:3>SSB",
    "MODE:2>FM",
    "MODE:3>PSK",
    "MODE:4>RTTY",
    "MODE:4>MFSK",
    "MODE:3>JT9",
    "MODE:4>JT65",
    "<CONT:",
    "<CONT:2>AF",
    "<CONT:2>AN",
    "<CONT:2>AS",
    "<CONT:2>EU",
    "<CONT:2>NA",
    "<CONT:2>OC",
    "<CONT:2>SA",
    "<CONT:2>",
    "<CQZ:",
    "<IOTA:6>",
    "<CNTY:",
    "<CREDIT_GRANTED:",
    "<APP_LOGGER32_CREDIT_GRANTED:",
    "<BAND:",
    "<QSL_SENT:1>Y",
    "<QSL_RCVD:1>Y",
    "<LOTW_QSL_SENT:1>Y",
    "<LOTW_QSL_RCVD:1>Y",
    "<eQSL_QSL_SENT:1>Y",
    "<eQSL_QSL_RCVD:1>Y",
};

// kCount is no valid argument: it indexes one past the table.
constexpr std::string_view literalText(Lit lit) { return kLitText[static_cast<std::size_t>(lit)]; }

/// The reader prefixes, whose first position every record keeps.
enum class Prefix : std::uint8_t {
    // Numbered apart from Lit: QsoDate is 0 here and 6 there, so a cast between the two enums
    // picks the wrong tag.
    QsoDate,
    Cont2,
    Iota6,
    // The scanner reads the length digit 6 characters past this position and the value 8 past it.
    Dxcc,
    Cqz,
    Band,
    Operator,
    CreditGranted,
    AppCredit,
    Cnty,
    Call,
    kCount
};

inline constexpr std::size_t kPrefixCount = static_cast<std::size_t>(Prefix::kCount);

// A missing row would become Lit value 0, which is Call.
inline constexpr std::array<Lit, kPrefixCount> kPrefixLit = {
    Lit::QsoDate, Lit::Cont2,     Lit::Iota6, Lit::Dxcc, Lit::Cqz,  Lit::Band,
    Lit::Operator, Lit::CreditGranted, Lit::AppCredit, Lit::Cnty, Lit::Call,
};

constexpr Lit prefixLit(Prefix p) { return kPrefixLit[static_cast<std::size_t>(p)]; }
constexpr std::string_view prefixText(Prefix p) { return literalText(prefixLit(p)); }

}  // namespace tallyrig
