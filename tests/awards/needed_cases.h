/*
 * Pairs a three-QSO log and a five-entity country file, both held as text, with the answers
 * expected for eleven calls looked up against them. An answer is one string whose order counts:
 * new one comes first, then new band, new mode, new band and mode, worked and last confirmed, and
 * equal statuses keep the order of the awards. joinedNeeded() writes a computed result in the same
 * form, so a test can compare two strings. The expected texts are derived from the log and the
 * country file, so a changed QSO, zone or continent there calls for new answers in the table.
 */
#pragma once

// The needed check's table of cases, which the core, the window and the report answer alike.
#include <string>
#include <vector>

namespace tallyrig::test {

// W1QN: United States, 20m CW, confirmed; DL2QN: Germany, 40m SSB, worked only; Y21QN: the
// deleted German Democratic Republic, 20m CW, confirmed, in the zones and continent of DL2QN.
inline constexpr const char* kNeededLog =
    "header<EOH>\n"
    "<CALL:4>W1QN<DXCC:3>291<BAND:3>20m<MODE:2>CW<QSL_RCVD:1>Y<CONT:2>NA<CQZ:1>5<ITUZ:1>8\n"
    "<CALL:5>DL2QN<DXCC:3>230<BAND:3>40m<MODE:3>SSB<CONT:2>EU<CQZ:2>14<ITUZ:2>28\n"
    "<CALL:5>Y21QN<DXCC:3>229<BAND:3>20m<MODE:2>CW<QSL_RCVD:1>Y<CONT:2>EU<CQZ:2>14<ITUZ:2>28\n";

// 3Y is Bouvet by prefix, but the exact call 3Y0K is in Antarctica.
inline constexpr const char* kNeededCountryFile =
    "K,United States,291,NA,5,8,37.53,91.67,5.0,K W N;\n"
    "DL,Fed. Rep. of Germany,230,EU,14,28,51.00,-10.00,-1.0,DA DJ DK DL;\n"
    "Y2,German Democratic Republic,229,EU,14,28,52.00,-13.00,-1.0,Y2 Y3 Y4;\n"
    "3Y/b,Bouvet,24,AF,38,67,-54.42,-3.38,-1.0,3Y;\n"
    "CE9,Antarctica,13,SA,12,74,-90.00,0.00,0.0,CE9 KC4 =3Y0K(13)[73];\n";

// One question and its expected answer. An empty band or mode leaves the band or mode columns out
// of the answer: 3Y0K, asked with neither, lists MIXED columns only. An entity of 0 goes with an
// empty answer, as for W1AW/MM. The fields are plain pointers that own nothing; the table fills
// them with string literals, which live as long as the program.
struct NeededCase {
    const char* what;
    const char* call;
    const char* band;  // "" for any band
    const char* mode;  // "" for any mode
    int dxcc;          // 0: no entity
    /// The ranked answer, "award/column: status" joined by "; ".
    const char* needed;
};

// The table is built on the first call and kept until the program ends, so callers may hold on to
// the reference. Being inline, the function shares one table among the sources that include it.
inline const std::vector<NeededCase>& neededCases() {
    // How a row follows from the log: W1AW on 40m PHONE is entity 291, which W1QN confirmed on 20m
    // CW only. DXCC all-time has both mode and band columns, so PHO and 40m are each a new band
    // and mode, while MIXED is confirmed. DXCC Challenge has band columns only and reports a new
    // band; WAC has no band columns and reports a new mode. DL2XYZ is only worked for DXCC, yet
    // confirmed for WAC/MIXED, because Y21QN confirms the same continent, EU.
    static const std::vector<NeededCase> cases = {
        {"never worked", "3Y1ABC", "20m", "CW", 24,
         "DXCC all-time/MIXED: new one; DXCC all-time/CW: new one; "
         "DXCC all-time/20m: new one; DXCC current/MIXED: new one; DXCC current/CW: new one; "
         "DXCC current/20m: new one; DXCC Challenge/20m: new one; WAC/MIXED: new one; "
         "WAC/CW: new one; WAZ/MIXED: new one; WAZ/CW: new one; WPX/MIXED: new one; "
         "WPX/CW: new one; WPX/20m: new one; WITUZ/MIXED: new one; WITUZ/CW: new one; "
         "WITUZ/20m: new one; 5BDXCC/20m: new one; 5BWAZ/20m: new one"},
        {"new band", "W1AW", "40m", "CW", 291,
         "DXCC all-time/40m: new band; DXCC current/40m: new band; "
         "DXCC Challenge/40m: new band; WPX/40m: new band; WITUZ/40m: new band; "
         "5BDXCC/40m: new band; 5BWAZ/40m: new band; DXCC all-time/MIXED: confirmed; "
         "DXCC all-time/CW: confirmed; DXCC current/MIXED: confirmed; "
         "DXCC current/CW: confirmed; WAC/MIXED: confirmed; WAC/CW: confirmed; "
         "WAZ/MIXED: confirmed; WAZ/CW: confirmed; WPX/MIXED: confirmed; WPX/CW: confirmed; "
         "WITUZ/MIXED: confirmed; WITUZ/CW: confirmed"},
        {"new mode", "W1AW", "20m", "PHONE", 291,
         "DXCC all-time/PHO: new mode; DXCC current/PHO: new mode; WAC/PHO: new mode; "
         "WAZ/PHO: new mode; WPX/PHO: new mode; WITUZ/PHO: new mode; "
         "DXCC all-time/MIXED: confirmed; DXCC all-time/20m: confirmed; "
         "DXCC current/MIXED: confirmed; DXCC current/20m: confirmed; "
         "DXCC Challenge/20m: confirmed; WAC/MIXED: confirmed; WAZ/MIXED: confirmed; "
         "WPX/MIXED: confirmed; WPX/20m: confirmed; WITUZ/MIXED: confirmed; "
         "WITUZ/20m: confirmed; 5BDXCC/20m: confirmed; 5BWAZ/20m: confirmed"},
        {"new band and mode", "W1AW", "40m", "PHONE", 291,
         "DXCC Challenge/40m: new band; 5BDXCC/40m: new band; 5BWAZ/40m: new band; "
         "WAC/PHO: new mode; WAZ/PHO: new mode; DXCC all-time/PHO: new band and mode; "
         "DXCC all-time/40m: new band and mode; DXCC current/PHO: new band and mode; "
         "DXCC current/40m: new band and mode; WPX/PHO: new band and mode; "
         "WPX/40m: new band and mode; WITUZ/PHO: new band and mode; "
         "WITUZ/40m: new band and mode; DXCC all-time/MIXED: confirmed; "
         "DXCC current/MIXED: confirmed; WAC/MIXED: confirmed; WAZ/MIXED: confirmed; "
         "WPX/MIXED: confirmed; WITUZ/MIXED: confirmed"},
        {"worked, not confirmed", "DL2XYZ", "40m", "PHONE", 230,
         "DXCC all-time/MIXED: worked, not confirmed; "
         "DXCC all-time/PHO: worked, not confirmed; DXCC all-time/40m: worked, not confirmed; "
         "DXCC current/MIXED: worked, not confirmed; DXCC current/PHO: worked, not confirmed; "
         "DXCC current/40m: worked, not confirmed; DXCC Challenge/40m: worked, not confirmed; "
         "WAC/PHO: worked, not confirmed; WAZ/PHO: worked, not confirmed; "
         "WPX/MIXED: worked, not confirmed; WPX/PHO: worked, not confirmed; "
         "WPX/40m: worked, not confirmed; WITUZ/PHO: worked, not confirmed; "
         "WITUZ/40m: worked, not confirmed; 5BDXCC/40m: worked, not confirmed; "
         "5BWAZ/40m: worked, not confirmed; WAC/MIXED: confirmed; WAZ/MIXED: confirmed; "
         "WITUZ/MIXED: confirmed"},
        {"confirmed", "w1aw", "20m", "CW", 291,
         "DXCC all-time/MIXED: confirmed; DXCC all-time/CW: confirmed; "
         "DXCC all-time/20m: confirmed; DXCC current/MIXED: confirmed; "
         "DXCC current/CW: confirmed; DXCC current/20m: confirmed; "
         "DXCC Challenge/20m: confirmed; WAC/MIXED: confirmed; WAC/CW: confirmed; "
         "WAZ/MIXED: confirmed; WAZ/CW: confirmed; WPX/MIXED: confirmed; WPX/CW: confirmed; "
         "WPX/20m: confirmed; WITUZ/MIXED: confirmed; WITUZ/CW: confirmed; "
         "WITUZ/20m: confirmed; 5BDXCC/20m: confirmed; 5BWAZ/20m: confirmed"},
        {"a deleted entity counts for no current award", "Y21ABC", "20m", "CW", 229,
         "DXCC all-time/MIXED: confirmed; DXCC all-time/CW: confirmed; "
         "DXCC all-time/20m: confirmed; WAC/MIXED: confirmed; WAC/CW: confirmed; "
         "WAZ/MIXED: confirmed; WAZ/CW: confirmed; WPX/MIXED: confirmed; WPX/CW: confirmed; "
         "WPX/20m: confirmed; WITUZ/MIXED: confirmed; WITUZ/CW: confirmed; "
         "WITUZ/20m: confirmed; 5BWAZ/20m: confirmed"},
        {"a portable call signs from its prefix", "DL/W1AW", "40m", "PHONE", 230,
         "WPX/MIXED: new one; WPX/PHO: new one; WPX/40m: new one; "
         "DXCC all-time/MIXED: worked, not confirmed; "
         "DXCC all-time/PHO: worked, not confirmed; DXCC all-time/40m: worked, not confirmed; "
         "DXCC current/MIXED: worked, not confirmed; DXCC current/PHO: worked, not confirmed; "
         "DXCC current/40m: worked, not confirmed; DXCC Challenge/40m: worked, not confirmed; "
         "WAC/PHO: worked, not confirmed; WAZ/PHO: worked, not confirmed; "
         "WITUZ/PHO: worked, not confirmed; WITUZ/40m: worked, not confirmed; "
         "5BDXCC/40m: worked, not confirmed; 5BWAZ/40m: worked, not confirmed; "
         "WAC/MIXED: confirmed; WAZ/MIXED: confirmed; WITUZ/MIXED: confirmed"},
        {"an exact call beats its prefix", "3Y0K", "", "", 13,
         "DXCC all-time/MIXED: new one; DXCC current/MIXED: new one; WAC/MIXED: new one; "
         "WAZ/MIXED: new one; WPX/MIXED: new one; WITUZ/MIXED: new one"},
        {"a maritime mobile has no entity", "W1AW/MM", "20m", "CW", 0, ""},
        {"a call of no entity", "QQ1ABC", "", "", 0, ""},
    };
    return cases;
}

/// "award/column: status" joined by "; ", as the table writes an answer.
template <typename Items, typename Text>
std::string joinedNeeded(const Items& items, Text statusText) {
    // The items keep the order they come in. Sorting them here would hide a wrong ranking from the
    // comparison with the table. No items give an empty string, which is what the rows without an
    // entity expect.
    std::string out;
    for (const auto& item : items) {
        // A non-empty result means that an entry is already there, since an entry holds at least
        // its slash and colon. The separator therefore stands between entries and not at either
        // end.
        if (!out.empty()) out += "; ";
        // Award WAC, column CW and a status text of "confirmed" give "WAC/CW: confirmed". The
        // caller supplies the wording through statusText, and the std::string around it lets that
        // return a literal or a string view.
        out += item.award + "/" + item.column + ": " + std::string(statusText(item.status));
    }
    return out;
}

}  // namespace tallyrig::test
