/*
 * Feeds short ADIF logs to convertAdiText and compares the converted text byte for byte with what
 * is expected, then checks the counts, fault lines and repairs reported in ConvertResult. Two
 * helpers strip the header line from the output: one converts with default options, the other with
 * a small country table that is parsed once and shared. The later tests turn from single records
 * to whole logs: a log converted in parts must equal one converted in one piece, converting a
 * converted log must change nothing, and the converted text must load into a LogStore with the
 * literals found.
 */
#include "convert/line_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "convert/convert_command.h"
#include "store/country_file.h"
#include "store/log_scanner.h"
#include "store/log_store.h"
#include "base/workers.h"

namespace tallyrig {
namespace {

// The converted text after its header line.
std::string convertedRecords(const std::string& in) {
    // Runs with default options, so no country file is set and entity, continent and zones are not
    // filled in. BAND, SUBMODE and the service QSL flags still can be, because they come from the
    // log itself.
    std::string out;
    const ConvertResult r = convertAdiText(in, out);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so compile
    // only in functions returning void. A failed conversion is therefore reported and the function
    // carries on.
    EXPECT_TRUE(r.ok()) << "[" << in << "] line " << r.line << ": " << r.problem;
    const std::string header = lineLogHeader();
    EXPECT_EQ(out.substr(0, header.size()), header);
    // If the output is shorter than the header, substr with a start past the end would throw. The
    // smaller of the two sizes yields an empty string instead, and the test goes on to its
    // comparison.
    return out.substr(std::min(header.size(), out.size()));
}

// A hex escape in a literal takes in every hex digit that follows it, so text put after \xA9 must
// not begin with 0-9 or a-f unless the literal is split there.
struct Case {
    const char* what;
    std::string in;
    std::string out;  // records only, each line ending in CR LF
};

TEST(LineLogTest, WritesEveryRecordOnOneLineInTheFormTheProgramTests) {
    // Lengths in the expected text count bytes of the value as written. The COMMENT of 11 bytes,
    // ab CR LF cd LF ef CR g, comes out with 10, since CR LF together becomes one blank.
    // Jos\xC3\xA9 is 4 characters but 5 bytes, so NAME:4 becomes NAME:5. In the type indicator
    // case a BAND appears that the input lacks: it is worked out from FREQ and goes at the end of
    // the record.
    const Case cases[] = {
        {"lower-case names", "<call:4>QB1A<band:3>20m<eor>", "<CALL:4>QB1A<BAND:3>20m<EOR>\r\n"},
        {"record over several lines", "<CALL:4>QB1A\r\n<BAND:3>20m\r\n<EOR>\r\n",
         "<CALL:4>QB1A<BAND:3>20m<EOR>\r\n"},
        {"two records on a line", "<CALL:4>QB1A <EOR> <CALL:4>QB1B <EOR>\n",
         "<CALL:4>QB1A<EOR>\r\n<CALL:4>QB1B<EOR>\r\n"},
        {"UTF-8 length in bytes", "<NAME:5>Jos\xC3\xA9<CALL:1>A<EOR>",
         "<NAME:5>Jos\xC3\xA9<CALL:1>A<EOR>\r\n"},
        {"UTF-8 length in characters", "<NAME:4>Jos\xC3\xA9 <CALL:1>A<EOR>",
         "<NAME:5>Jos\xC3\xA9<CALL:1>A<EOR>\r\n"},
        {"no header", "<CALL:1>A<EOR>", "<CALL:1>A<EOR>\r\n"},
        {"header ended by lower-case eoh", "Exported\n<adif_ver:5>3.1.1\n<eoh>\n<call:1>A<eor>\n",
         "<CALL:1>A<EOR>\r\n"},
        {"header of fields only", "<ADIF_VER:5>3.1.4<EOH><CALL:1>A<EOR>", "<CALL:1>A<EOR>\r\n"},
        {"date without D", "<qso_date:8>20240315<EOR>", "<QSO_DATE:8:D>20240315<EOR>\r\n"},
        {"date with lower-case d", "<QSO_DATE:8:d>20240315<EOR>",
         "<QSO_DATE:8:D>20240315<EOR>\r\n"},
        {"other type indicators dropped",
         "<FREQ:6:N>14.074<APP_X_DATE:8:D>20240315<QSO_DATE_OFF:8:D>20240316<EOR>",
         "<FREQ:6>14.074<APP_X_DATE:8>20240315<QSO_DATE_OFF:8>20240316<BAND:3>20m<EOR>\r\n"},
        {"band units lower-case",
         "<BAND:3>20M<BAND:4>70CM<BAND:5>1.25M<BAND:3>6MM<BAND:5>SubMM<EOR>",
         "<BAND:3>20m<BAND:4>70cm<BAND:5>1.25m<BAND:3>6mm<BAND:5>submm<EOR>\r\n"},
        {"band SAT and unknown values as written", "<BAND:3>SAT<BAND:3>sat<BAND:4>20 M<EOR>",
         "<BAND:3>SAT<BAND:3>sat<BAND:4>20 M<EOR>\r\n"},
        {"mode, submode, propagation, continent upper-case",
         "<mode:4>mfsk<submode:3>ft4<prop_mode:3>sat<cont:2>eu<EOR>",
         "<MODE:4>MFSK<SUBMODE:3>FT4<PROP_MODE:3>SAT<CONT:2>EU<EOR>\r\n"},
        {"zones as plain integers", "<cqz:2>05<ituz:3> 08<CQZ:1>0<ITUZ:2>x1<EOR>",
         "<CQZ:1>5<ITUZ:1>8<CQZ:1>0<ITUZ:2>x1<EOR>\r\n"},
        {"QSL flags",
         "<qsl_sent:1>y<qsl_rcvd:1>n<lotw_qsl_sent:1>r<lotw_qsl_rcvd:1>y<eqsl_qsl_sent:1>y"
         "<EQSL_QSL_RCVD:1>y<EOR>",
         "<QSL_SENT:1>Y<QSL_RCVD:1>N<LOTW_QSL_SENT:1>R<LOTW_QSL_RCVD:1>Y<eQSL_QSL_SENT:1>Y"
         "<eQSL_QSL_RCVD:1>Y<EOR>\r\n"},
        {"other values byte for byte",
         "<name:4>john<gridsquare:6>FN31pr<qsl_sent_via:1>e<comment:9>a<b>c \xC3\xA9t<EOR>",
         "<NAME:4>john<GRIDSQUARE:6>FN31pr<QSL_SENT_VIA:1>e<COMMENT:9>a<b>c \xC3\xA9t<EOR>\r\n"},
        {"line breaks become blanks", "<COMMENT:11>ab\r\ncd\nef\rg<EOR>",
         "<COMMENT:10>ab cd ef g<EOR>\r\n"},
        {"empty value", "<RST_RCVD:0><CALL:1>A<EOR>", "<RST_RCVD:0><CALL:1>A<EOR>\r\n"},
        {"name with a blank", "<Seq (S):3>001<EOR>", "<SEQ (S):3>001<EOR>\r\n"},
        {"remarks and marks outside fields", "r<EOH><CALL:1>A // QB1A\n<EOR>\n<APP_LoTW_EOF>\n",
         "<CALL:1>A<EOR>\r\n"},
        {"empty records dropped", "<EOR><CALL:1>A<EOR><EOR>", "<CALL:1>A<EOR>\r\n"},
        {"empty file", "", ""},
    };
    // EXPECT lets the loop run on after a mismatch, so one run lists all failing rows, each named
    // by its what.
    for (const Case& c : cases) EXPECT_EQ(convertedRecords(c.in), c.out) << c.what;
}

TEST(LineLogTest, HeaderLineCarriesTheProgramAndEndsTheHeader) {
    const std::string h = lineLogHeader();
    // Equal positions mean that ADIF_VER is the first field. Both being npos would also compare
    // equal, but the check of the last 7 characters below rules that out, as it needs a '<'. The
    // version value is left open, so a new program version does not break the test.
    EXPECT_EQ(h.find("<ADIF_VER:5>3.1.4<PROGRAMID:16>tallyrig-convert<PROGRAMVERSION:"),
              h.find('<'));
    EXPECT_NE(h.front(), '<');  // text first, so that readers see a header
    EXPECT_EQ(h.substr(h.size() - 7), "<EOH>\r\n");
    // The first LF is the last character, so the header is exactly one line. The helpers depend on
    // this when they cut it off by its size.
    EXPECT_EQ(h.find('\n'), h.size() - 1);
}

TEST(LineLogTest, CountsRecordsAndLineBreaks) {
    std::string out;
    // The leading <EOR> closes a record without fields, which goes to emptyRecords and not to
    // stats.records. The breaks are one for the CR LF in the first value and two for the separate
    // LFs in the second, 3 in all.
    const ConvertResult r = convertAdiText("<EOR><COMMENT:4>a\r\nb<EOR><COMMENT:3>a\n\n<EOR>", out);
    ASSERT_TRUE(r.ok()) << r.problem;
    EXPECT_EQ(r.stats.records, 2);
    EXPECT_EQ(r.stats.lineBreaks, 3);
    EXPECT_EQ(r.emptyRecords, 1);
}

// Names and values are copied, upper-cased and searched for line breaks several bytes at a
// time: every short length, each byte of a value a line break in turn, must come out as a
// byte-by-byte copy would write it.
TEST(LineLogTest, NamesAndValuesOfEveryShortLengthComeOutWhole) {
    // Mixes letters of both cases with bytes that must stay as they are. '@' lies just before 'A',
    // and 0xE9 is 'i' with the top bit set, so a sloppy range test on several bytes at once would
    // change one of them. No ':' or '>' may be added, since either would end the name early. Both
    // strings must stay at least 24 bytes long, or the longer lengths would not be reached.
    const std::string nameBytes = "aZ_9\xE9q-wX.yz~m0bN@kr}uv!jpt";
    const std::string valueBytes = "0123456789abcdefghijKLMNOPQRSTUV";
    // 24 name lengths times 625 combinations of value length and break position make 15000
    // conversions, so raising the limits makes the test slower quickly.
    for (std::size_t nameSize = 1; nameSize <= 24; ++nameSize) {
        const std::string name = nameBytes.substr(0, nameSize);
        std::string upper = name;
        // Only a to z are changed, by plain arithmetic, so the expected name depends neither on
        // the locale nor on whether char is signed.
        for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        for (std::size_t size = 0; size <= 24; ++size) {
            // A value as it is, then with a CR and with an LF at each place.
            for (std::size_t at = 0; at <= 2 * size; ++at) {
                std::string value = valueBytes.substr(0, size);
                // Each place takes two steps: at 1 puts CR and at 2 puts LF at index 0, up to at 2
                // * size, which puts LF at the last index. At 0 leaves the value whole, and it is
                // the only step for an empty value.
                if (at > 0) value[(at - 1) / 2] = at % 2 ? '\r' : '\n';
                std::string written = value;
                // A value holds at most one break here, never CR LF, so each break turns into one
                // blank and the length stays size on both sides.
                std::replace(written.begin(), written.end(), '\r', ' ');
                std::replace(written.begin(), written.end(), '\n', ' ');
                const std::string field = "<" + name + ":" + std::to_string(size) + ">";
                EXPECT_EQ(convertedRecords(field + value + "<EOR>"),
                          "<" + upper + ":" + std::to_string(size) + ">" + written + "<EOR>\r\n")
                    << "name of " << nameSize << " bytes, value of " << size << ", break " << at;
            }
        }
    }
}

// Also used by the band test, with a difference: there the strings carry their own <EOR>, while
// the mode test appends a CALL and the <EOR> itself.
struct ModeCase {
    const char* in;   // the MODE and SUBMODE fields as a log writes them
    const char* out;  // as converted
};

TEST(LineLogTest, ModesAreWrittenAsAdif31WritesThem) {
    // A submode found in MODE is replaced by its parent mode and moves to SUBMODE. With no SUBMODE
    // in the record, a new one follows MODE directly; an empty one is filled where it stands, even
    // ahead of MODE. So <SUBMODE:0><MODE:3>FT4 gives <SUBMODE:3>FT4<MODE:4>MFSK, which needs the
    // whole record to be read before its first field is written.
    const ModeCase cases[] = {
        {"<MODE:3>USB", "<MODE:3>SSB<SUBMODE:3>USB"},
        {"<MODE:3>lsb", "<MODE:3>SSB<SUBMODE:3>LSB"},
        {"<MODE:5>PSK31", "<MODE:3>PSK<SUBMODE:5>PSK31"},
        {"<MODE:5>PSK63", "<MODE:3>PSK<SUBMODE:5>PSK63"},
        {"<MODE:6>PSK125", "<MODE:3>PSK<SUBMODE:6>PSK125"},
        {"<MODE:3>FT4", "<MODE:4>MFSK<SUBMODE:3>FT4"},
        {"<MODE:3>JS8", "<MODE:4>MFSK<SUBMODE:3>JS8"},
        {"<MODE:3>Q65", "<MODE:4>MFSK<SUBMODE:3>Q65"},
        {"<MODE:4>FST4", "<MODE:4>MFSK<SUBMODE:4>FST4"},
        {"<MODE:5>JT65A", "<MODE:4>JT65<SUBMODE:5>JT65A"},
        {"<MODE:3>PCW", "<MODE:2>CW<SUBMODE:3>PCW"},
        {"<MODE:5>DSTAR", "<MODE:12>DIGITALVOICE<SUBMODE:5>DSTAR"},
        {"<MODE:12>OLIVIA 8/250", "<MODE:6>OLIVIA<SUBMODE:12>OLIVIA 8/250"},
        // An existing SUBMODE is kept; an empty one takes the old value.
        {"<MODE:3>USB<SUBMODE:3>xyz", "<MODE:3>SSB<SUBMODE:3>XYZ"},
        {"<SUBMODE:0><MODE:3>FT4", "<SUBMODE:3>FT4<MODE:4>MFSK"},
        // Modes stay, and values ADIF does not list are kept.
        {"<MODE:3>FT8", "<MODE:3>FT8"},
        {"<MODE:3>ssb<SUBMODE:3>usb", "<MODE:3>SSB<SUBMODE:3>USB"},
        {"<MODE:4>MFSK<SUBMODE:3>FT4", "<MODE:4>MFSK<SUBMODE:3>FT4"},
        {"<MODE:4>DATA", "<MODE:4>DATA"},
        {"<MODE:0>", "<MODE:0>"},
    };
    for (const ModeCase& c : cases) {
        // The CALL after the fields shows that a new SUBMODE lands next to MODE and not at the end
        // of the record, where a missing BAND goes.
        EXPECT_EQ(convertedRecords(std::string(c.in) + "<CALL:1>A<EOR>"),
                  std::string(c.out) + "<CALL:1>A<EOR>\r\n")
            << c.in;
    }
}

TEST(LineLogTest, ARecordWithoutBandTakesTheBandOfItsFrequency) {
    // Frequencies are in MHz. 28, 144 and 1.8000 are the lower edges of their bands, so an edge
    // has to count as inside. A decimal comma makes the value no frequency: 14,074 gets no band,
    // whereas 14.074 gets 20m.
    const ModeCase cases[] = {
        {"<FREQ:6>14.074<EOR>", "<FREQ:6>14.074<BAND:3>20m<EOR>"},
        {"<freq:2>28<EOR>", "<FREQ:2>28<BAND:3>10m<EOR>"},
        {"<FREQ:3>144<EOR>", "<FREQ:3>144<BAND:2>2m<EOR>"},
        {"<FREQ:7>432.100<EOR>", "<FREQ:7>432.100<BAND:4>70cm<EOR>"},
        {"<FREQ:6>1.8000<EOR>", "<FREQ:6>1.8000<BAND:4>160m<EOR>"},
        {"<FREQ:6>5.3570<EOR>", "<FREQ:6>5.3570<BAND:3>60m<EOR>"},
        // An empty BAND takes it where it stands; a stored one always wins.
        {"<BAND:0><FREQ:5>7.074<EOR>", "<BAND:3>40m<FREQ:5>7.074<EOR>"},
        {"<BAND:3>40m<FREQ:6>14.074<EOR>", "<BAND:3>40m<FREQ:6>14.074<EOR>"},
        // No band for a frequency between bands, or for text that is no frequency.
        {"<FREQ:4>16.0<EOR>", "<FREQ:4>16.0<EOR>"},
        {"<FREQ:3>abc<EOR>", "<FREQ:3>abc<EOR>"},
        {"<FREQ:6>14,074<EOR>", "<FREQ:6>14,074<EOR>"},
        {"<FREQ:0><EOR>", "<FREQ:0><EOR>"},
    };
    for (const ModeCase& c : cases) {
        EXPECT_EQ(convertedRecords(std::string("<CALL:1>A") + c.in),
                  std::string("<CALL:1>A") + c.out + "\r\n")
            << c.in;
    }
    std::string out;
    // Just the first record gains a band, 10m from 28. The second brings its own BAND, which is
    // not counted as filled.
    const ConvertResult r = convertAdiText("<FREQ:2>28<CALL:1>A<EOR><BAND:3>20m<CALL:1>B<EOR>", out);
    EXPECT_EQ(r.stats.bandsFilled, 1);
}

TEST(LineLogTest, LotwAndEqslDownloadsConfirmThroughTheirService) {
    // The PROGRAMID in the header, in either case, decides whether the plain QSL fields are
    // renamed to those of the service. A record that already has LOTW_QSL_RCVD keeps its QSL_RCVD
    // name, since renaming would give it the same field twice. A missing sent flag is added at the
    // end as Y, and one that is there stays, even as N. The spellings eQSL_QSL_RCVD and
    // EQSL_QSLRDATE differ in case, and the comparison is exact.
    const Case cases[] = {
        {"LoTW report",
         "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<eoh>\n"
         "<CALL:4>QB1A<QSL_RCVD:1>Y<QSLRDATE:8>20240101<EOR>",
         "<CALL:4>QB1A<LOTW_QSL_RCVD:1>Y<LOTW_QSLRDATE:8>20240101<LOTW_QSL_SENT:1>Y<EOR>\r\n"},
        {"LoTW report with its own sent flag",
         "<PROGRAMID:4>lotw<EOH><CALL:4>QB1A<QSL_RCVD:1>y<LOTW_QSL_SENT:1>N<EOR>",
         "<CALL:4>QB1A<LOTW_QSL_RCVD:1>Y<LOTW_QSL_SENT:1>N<EOR>\r\n"},
        {"LoTW report with its own LoTW flag keeps both",
         "<PROGRAMID:4>LoTW<EOH><QSL_RCVD:1>Y<LOTW_QSL_RCVD:1>N<EOR>",
         "<QSL_RCVD:1>Y<LOTW_QSL_RCVD:1>N<LOTW_QSL_SENT:1>Y<EOR>\r\n"},
        {"eQSL download",
         "ADIF 3 Export from eQSL.cc\n<PROGRAMID:20>eQSL.cc DownloadADIF\n<EOH>\n"
         "<CALL:4>QB1A<QSL_SENT:1>Y<QSL_SENT_VIA:1>E<QSL_RCVD:1>Y<QSLRDATE:8>20240101<EOR>",
         "<CALL:4>QB1A<eQSL_QSL_SENT:1>Y<QSL_SENT_VIA:1>E<eQSL_QSL_RCVD:1>Y"
         "<EQSL_QSLRDATE:8>20240101<EOR>\r\n"},
        {"eQSL download without sent flag",
         "<PROGRAMID:7>eQSL.cc<EOH><CALL:4>QB1A<QSL_RCVD:1>Y<EOR>",
         "<CALL:4>QB1A<eQSL_QSL_RCVD:1>Y<eQSL_QSL_SENT:1>Y<EOR>\r\n"},
        {"any other program",
         "<PROGRAMID:6>Log4OM<EOH><CALL:4>QB1A<QSL_RCVD:1>Y<QSLRDATE:8>20240101<EOR>",
         "<CALL:4>QB1A<QSL_RCVD:1>Y<QSLRDATE:8>20240101<EOR>\r\n"},
        {"PROGRAMID in a record is no header",
         "<CALL:4>QB1A<PROGRAMID:4>LoTW<QSL_RCVD:1>Y<EOR>",
         "<CALL:4>QB1A<PROGRAMID:4>LoTW<QSL_RCVD:1>Y<EOR>\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(convertedRecords(c.in), c.out) << c.what;
}

// Rows in cty.csv form, a few of each kind.
constexpr std::string_view kCountryRows =
    "K,United States,291,NA,5,8,37.53,91.67,5.0,AA K N W K6(3)[6];\n"
    "KH6,Hawaii,110,OC,31,61,21.12,157.48,10.0,AH6 KH6 NH6 WH6;\n"
    "DL,Fed. Rep. of Germany,230,EU,14,28,51.0,-10.0,-1.0,DA DL =DL0XX(15)[29];\n"
    "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IT9;\n"
    "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I IK;\n";

const CountryFile& countryRows() {
    // Parsed on the first call and kept until the program ends, so ConvertOptions can hold its
    // address. If the rows do not parse, the failure is reported in whichever test calls first,
    // and an empty CountryFile is returned so that the missing value is never dereferenced.
    static const CountryFile file = [] {
        auto parsed = CountryFile::parseCsv(kCountryRows);
        EXPECT_TRUE(parsed.ok()) << parsed.status().message();
        return parsed.ok() ? *parsed : CountryFile();
    }();
    return file;
}

std::string filledRecords(const std::string& in, ConvertResult* result = nullptr) {
    // Leaves fill at its default, which has to be on for the expected values to appear. The header
    // is cut off by size without being compared, as convertedRecords does that.
    ConvertOptions options;
    options.countryFile = &countryRows();
    std::string out;
    const ConvertResult r = convertAdiText(in, out, options);
    EXPECT_TRUE(r.ok()) << "[" << in << "] line " << r.line << ": " << r.problem;
    // Optional, for callers that need the counts as well as the text.
    if (result) *result = r;
    return out.substr(std::min(lineLogHeader().size(), out.size()));
}

TEST(LineLogTest, EntityContinentAndZonesAreFilledFromTheCallsign) {
    // Missing fields are added at the end in the order DXCC, CONT, CQZ, ITUZ, while empty or blank
    // ones are filled in place. A stored DXCC picks the row. If it agrees with the callsign, the
    // callsign's own overrides apply: K6ABC with 291 gets zones 3 and 6 from K6(3)[6]. If it does
    // not, the entity's general values apply: DL1ABC with 110 gets OC and ITU zone 61 from the KH6
    // row.
    const Case cases[] = {
        {"nothing stored", "<CALL:6>DL1ABC<EOR>",
         "<CALL:6>DL1ABC<DXCC:3>230<CONT:2>EU<CQZ:2>14<ITUZ:2>28<EOR>\r\n"},
        {"prefix overrides", "<call:5>k6abc<EOR>",
         "<CALL:5>k6abc<DXCC:3>291<CONT:2>NA<CQZ:1>3<ITUZ:1>6<EOR>\r\n"},
        {"exact call", "<CALL:5>DL0XX<EOR>",
         "<CALL:5>DL0XX<DXCC:3>230<CONT:2>EU<CQZ:2>15<ITUZ:2>29<EOR>\r\n"},
        {"WAE row gives its parent's code", "<CALL:6>IT9ABC<EOR>",
         "<CALL:6>IT9ABC<DXCC:3>248<CONT:2>EU<CQZ:2>15<ITUZ:2>28<EOR>\r\n"},
        {"empty fields filled where they stand", "<DXCC:0><CALL:6>DL1ABC<CONT:1> <EOR>",
         "<DXCC:3>230<CALL:6>DL1ABC<CONT:2>EU<CQZ:2>14<ITUZ:2>28<EOR>\r\n"},
        {"stored values win", "<CALL:6>DL1ABC<DXCC:3>230<CONT:2>eu<CQZ:2>05<ITUZ:3>028<EOR>",
         "<CALL:6>DL1ABC<DXCC:3>230<CONT:2>EU<CQZ:1>5<ITUZ:2>28<EOR>\r\n"},
        {"stored DXCC of the call: its entry's zones", "<CALL:5>K6ABC<DXCC:3>291<EOR>",
         "<CALL:5>K6ABC<DXCC:3>291<CONT:2>NA<CQZ:1>3<ITUZ:1>6<EOR>\r\n"},
        {"stored DXCC of another entity: that entity's own row",
         "<CALL:6>DL1ABC<DXCC:3>110<CQZ:2>99<EOR>",
         "<CALL:6>DL1ABC<DXCC:3>110<CQZ:2>99<CONT:2>OC<ITUZ:2>61<EOR>\r\n"},
        {"stored DXCC the file lacks", "<CALL:6>DL1ABC<DXCC:3>999<EOR>",
         "<CALL:6>DL1ABC<DXCC:3>999<EOR>\r\n"},
        {"stored DXCC 0 stays without an entity", "<CALL:9>DL1ABC/MM<DXCC:1>0<EOR>",
         "<CALL:9>DL1ABC/MM<DXCC:1>0<EOR>\r\n"},
        {"maritime mobile", "<CALL:9>DL1ABC/MM<EOR>", "<CALL:9>DL1ABC/MM<EOR>\r\n"},
        {"unknown prefix", "<CALL:4>QB1A<EOR>", "<CALL:4>QB1A<EOR>\r\n"},
        {"no callsign", "<BAND:3>20m<EOR>", "<BAND:3>20m<EOR>\r\n"},
        {"portable", "<CALL:10>KH6/DL1ABC<EOR>",
         "<CALL:10>KH6/DL1ABC<DXCC:3>110<CONT:2>OC<CQZ:2>31<ITUZ:2>61<EOR>\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(filledRecords(c.in), c.out) << c.what;

    ConvertResult r;
    // DL1ABC gains an entity, a continent and zones. QB1A matches no row. K6ABC has its entity
    // stored and gains just the continent and zones. K1ABC has DXCC 0, which counts as having no
    // entity and is not replaced. That gives 1 entity, 2 continents, 2 CQ zones and 2 records
    // without an entity.
    filledRecords("<CALL:6>DL1ABC<EOR><CALL:4>QB1A<EOR><CALL:5>K6ABC<DXCC:3>291<EOR>"
                  "<CALL:5>K1ABC<DXCC:1>0<EOR>",
                  &r);
    EXPECT_EQ(r.stats.records, 4);
    EXPECT_EQ(r.stats.entitiesFilled, 1);
    EXPECT_EQ(r.stats.continentsFilled, 2);
    EXPECT_EQ(r.stats.cqZonesFilled, 2);
    EXPECT_EQ(r.stats.withoutEntity, 2);
}

TEST(LineLogTest, WithoutACountryFileOrWithFillOffNothingIsFilled) {
    const std::string in = "<CALL:6>DL1ABC<EOR>";
    EXPECT_EQ(convertedRecords(in), "<CALL:6>DL1ABC<EOR>\r\n");
    ConvertOptions options;
    options.countryFile = &countryRows();
    // The country file stays set, so this shows that fill alone is enough to stop the filling.
    options.fill = false;
    std::string out;
    const ConvertResult r = convertAdiText(in, out, options);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(out, lineLogHeader() + "<CALL:6>DL1ABC<EOR>\r\n");
    // The record is counted as without an entity although DL is in the table, because the count
    // goes by what the record holds after conversion.
    EXPECT_EQ(r.stats.withoutEntity, 1);
}

// Every stored value comes out as it went in, whatever is filled around it.
TEST(LineLogTest, StoredValuesAreNeverChanged) {
    // The second record stores 291 for a DL call, so its gaps are filled from the K row, NA with
    // zones 5 and 8, and not from Germany's. The third and fourth keep a stored continent or zones
    // that disagree with the callsign, and gain the rest from the DL row.
    const std::string in =
        "<CALL:6>DL1ABC<DXCC:3>291<CONT:2>SA<CQZ:2>40<ITUZ:2>90<EOR>"
        "<CALL:6>DL1ABC<DXCC:3>291<EOR>"
        "<CALL:6>DL1ABC<CONT:2>AF<EOR>"
        "<CALL:6>DL1ABC<CQZ:1>1<ITUZ:1>2<EOR>";
    EXPECT_EQ(filledRecords(in),
              "<CALL:6>DL1ABC<DXCC:3>291<CONT:2>SA<CQZ:2>40<ITUZ:2>90<EOR>\r\n"
              "<CALL:6>DL1ABC<DXCC:3>291<CONT:2>NA<CQZ:1>5<ITUZ:1>8<EOR>\r\n"
              "<CALL:6>DL1ABC<CONT:2>AF<DXCC:3>230<CQZ:2>14<ITUZ:2>28<EOR>\r\n"
              "<CALL:6>DL1ABC<CQZ:1>1<ITUZ:1>2<DXCC:3>230<CONT:2>EU<EOR>\r\n");
}

TEST(LineLogTest, ProgressIsToldDuringTheWork) {
    std::string in;
    while (in.size() < (3u << 20)) in += "<CALL:6>DL1ABC<BAND:3>20m<MODE:2>CW<EOR>\r\n";
    std::vector<std::int64_t> told;
    ConvertOptions options;
    options.progress = [&](std::int64_t done, std::int64_t total) {
        EXPECT_EQ(total, static_cast<std::int64_t>(in.size()));
        // The vector is filled without a lock, so the calls must come one at a time. The lambda
        // holds in and told by reference, and both outlive the conversion.
        told.push_back(done);
    };
    std::string out;
    ASSERT_TRUE(convertAdiText(in, out, options).ok());
    // At least four calls: the opening 0, two steps during the work and the closing 0.
    ASSERT_GE(told.size(), 4u);
    EXPECT_EQ(told.front(), 0);
    EXPECT_EQ(told.back(), 0);
    // Stops before the last entry, because the closing 0 falls back from the count before it. The
    // entry before that must have reached 2 MiB of the 3 MiB log.
    for (std::size_t i = 2; i + 1 < told.size(); ++i) EXPECT_GT(told[i], told[i - 1]);
    EXPECT_GE(told[told.size() - 2], 2 << 20);
}

// A big log is converted in parts on several threads; the result is the one a reading in
// one piece gives, record for record, with the same counts and the same first faults.
TEST(LineLogTest, BigLogsConvertAsInOnePiece) {
    const std::string header = "LoTW\n<PROGRAMID:4>LoTW\n<EOH>\n";
    std::vector<std::string> records;
    // The periods 7, 11 and 13 share no factor, so each mix of the three extras turns up within
    // 1001 records, and record 0 has them all. The call digit runs from 1 to 9, which keeps each
    // callsign at the 6 bytes its length states.
    for (int i = 0; i < 110000; ++i) {
        std::string r = "<call:6>DL" + std::to_string(1 + i % 9) + "ABC\n<mode:3>usb\n";
        if (i % 7 == 0) r += "<comment:13>see <eor> too\n";  // a value that looks like an end
        if (i % 11 == 0) r += "<address:3>Main\n";           // a repair
        if (i % 13 == 0) r += "<notes:4>a\r\nb\n";
        r += "<qsl_rcvd:1>Y\n<eor>\n";
        records.push_back(r);
    }
    std::string big = header;
    for (const std::string& r : records) big += r;
    // The size is part of the test: if the records are made shorter or fewer, it fails here
    // instead of passing on a log that is no longer big.
    ASSERT_GT(big.size(), 5u << 20);

    ConvertOptions options;
    options.countryFile = &countryRows();
    std::string out;
    const ConvertResult whole = convertAdiText(big, out, options);
    ASSERT_TRUE(whole.ok()) << whole.problem;

    std::string expected = lineLogHeader();
    std::int64_t repaired = 0;
    for (const std::string& r : records) {
        std::string one;
        // Each record is converted behind the same header, because the LoTW PROGRAMID there is
        // what moves QSL_RCVD to the LoTW field. Without it the text and serviceQsls would differ
        // from the big log's.
        const ConvertResult small = convertAdiText(header + r, one, options);
        ASSERT_TRUE(small.ok()) << small.problem;
        expected += one.substr(lineLogHeader().size());
        repaired += small.repairs[static_cast<int>(AdiRepair::ValueLonger)].count;
    }
    // Compared as a bool, since EXPECT_EQ would print both multi-megabyte strings on a mismatch.
    EXPECT_TRUE(out == expected);
    EXPECT_EQ(whole.stats.records, 110000);
    EXPECT_EQ(whole.stats.entitiesFilled, 110000);
    EXPECT_EQ(whole.stats.modesMoved, 110000);
    EXPECT_EQ(whole.stats.serviceQsls, 110000);
    // The NOTES value occurs for i = 0, 13, 26 and so on, 8461 + 1 = 8462 times, and its CR LF
    // counts as one break.
    EXPECT_EQ(whole.stats.lineBreaks, 110000 / 13 + 1);
    const AdiRepairCount& longer = whole.repairs[static_cast<int>(AdiRepair::ValueLonger)];
    EXPECT_EQ(longer.count, repaired);
    EXPECT_EQ(longer.firstLine, 7u);  // the first record's ADDRESS

    // A fault near the end is found, on its line, as one reading finds it.
    std::string broken = big;
    const std::size_t at = broken.rfind("<mode:3>");
    // Line numbers start at 1 and count from the top of the whole log. A part that counted just
    // from its own start would report a smaller number.
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(broken.begin(), broken.begin() + at, '\n'));
    // The replacement is also 8 bytes long, so nothing after it shifts and the line worked out
    // above stays right.
    broken.replace(at, 8, "<mode:x>");
    std::string none;
    const ConvertResult bad = convertAdiText(broken, none, options);
    EXPECT_EQ(bad.status, AdiStatus::BadLength);
    EXPECT_EQ(bad.line, line);
    // A fault leaves the output string empty, even though nearly the whole log before it was good.
    EXPECT_TRUE(none.empty());
}

// What a file being written would hold.
struct PutBytes final : FileBytes {
    // Grows in the order the pieces are put, so it matches the expected text only if they arrive
    // in record order.
    std::string text;
    bool put(std::string_view piece) override {
        text += piece;
        return true;
    }
    bool restart() override {
        // After a restart the log is put again from its beginning, so text kept from before would
        // appear twice.
        text.clear();
        return true;
    }
};

// Small logs read in parts (the threshold set to 0) give what one reading gives, faults
// and their lines included.
TEST(LineLogTest, PartsAgreeWithOneReadingOnSmallLogs) {
    // Every fifth record has a COMMENT of 7 bytes, a<eor>b, whose inner <eor> is not the end of a
    // record. A cut made there would start a part in the middle of a value.
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "<CALL:6>DL1ABC<COMMENT:" + std::string(i % 5 ? "3>abc" : "7>a<eor>b") + "<EOR>\n";
    std::string plain;
    for (int i = 0; i < 200; ++i) plain += "<CALL:6>DL1ABC<COMMENT:3>abc<EOR>\n";
    const std::string texts[] = {
        plain,
        many,
        "h<EOH>\n" + many + "<CALL:3>QB1A<EOR>\n",  // a repair near the end
        many + "<CALL:x>QB1A<EOR>\n",               // a fault near the end
        many + "<CALL:4>QB1A",                      // a record not ended
        "<PROGRAMID:4>LoTW<EOH>" + many + "<CALL:4>QB1A<QSL_RCVD:1>Y<EOR>",
        "<CALL:4>QB1A<EOR>",
        "",
    };
    for (const std::string& text : texts) {
        ConvertOptions options;
        options.countryFile = &countryRows();
        std::string whole;
        const ConvertResult one = convertAdiText(text, whole, options);
        // Set after the first conversion, so that one runs with the default threshold and stays in
        // one piece. The check that one.parts is 1 keeps the test from comparing two divided runs
        // with each other.
        options.partsFrom = 0;
        std::string parted;
        const ConvertResult parts = convertAdiText(text, parted, options);
        // Shows the last 40 bytes, where most of the texts differ. The min keeps the unsigned
        // subtraction from wrapping for a shorter or empty text.
        EXPECT_EQ(parted, whole) << text.substr(text.size() - std::min<std::size_t>(40, text.size()));
        EXPECT_EQ(one.parts, 1u);
        EXPECT_EQ(parts.status, one.status);
        EXPECT_EQ(parts.line, one.line);
        EXPECT_EQ(parts.problem, one.problem);
        EXPECT_EQ(parts.stats.records, one.stats.records);
        EXPECT_EQ(parts.stats.entitiesFilled, one.stats.entitiesFilled);
        EXPECT_EQ(parts.stats.serviceQsls, one.stats.serviceQsls);
        for (std::size_t k = 0; k < kAdiRepairKinds; ++k) {
            EXPECT_EQ(parts.repairs[k].count, one.repairs[k].count);
            EXPECT_EQ(parts.repairs[k].firstLine, one.repairs[k].firstLine);
        }
        // Put as the parts are done: the same text once the restarts are taken into account.
        PutBytes put;
        const ConvertResult streamed = convertAdiText(text, put, options);
        EXPECT_EQ(streamed.status, one.status);
        EXPECT_EQ(streamed.line, one.line);
        EXPECT_EQ(streamed.stats.records, one.stats.records);
        EXPECT_EQ(streamed.stats.entitiesFilled, one.stats.entitiesFilled);
        // The kinds are added up by hand here, unlike in the loop above, so a further kind has to
        // be added to both sums.
        EXPECT_EQ(streamed.repairs[0].count + streamed.repairs[1].count + streamed.repairs[2].count,
                  one.repairs[0].count + one.repairs[1].count + one.repairs[2].count);
        if (one.ok()) {
            // Compared only on success, as pieces put before a fault was found may still be in
            // put.text.
            EXPECT_EQ(put.text, whole);
        }
    }
    // Where every <EOR> ends a record, the parts join up and are kept.
    if (workerThreads() > 1) {
        ConvertOptions options;
        options.partsFrom = 0;
        std::string out;
        // Uses plain because none of its values contains an <eor>, so a cut after any of them
        // falls between two records.
        EXPECT_GT(convertAdiText(plain, out, options).parts, 1u);
    }
}

// Shared by the two tests below, whose counts depend on it. The first record is spread over
// several lines in lower case; the other two share one line. NAME:4 counts characters, and the
// third record has DXCC 0, which makes it the unknown one when loaded.
const std::string kMixedLog =
    "Log of QA1ABC\r\n<adif_ver:5>3.0.5\r\n<eoh>\r\n"
    "<call:4>QB1A <qso_date:8>20230101 <band:3>20M <mode:2>cw <cont:2>eu <dxcc:3>291\r\n"
    "<operator:6>QA1ABC <qsl_rcvd:1>y <eqsl_qsl_rcvd:1>Y <lotw_qsl_rcvd:1>y\r\n"
    "<comment:13>first\r\nsecond\r\n<eor>\r\n"
    "<CALL:4>QB1B<QSO_DATE:8:D>20240105<BAND:4>160M<MODE:3>ssb<DXCC:2>93<OPERATOR:6>QA1XYZ"
    "<NAME:4>Jos\xC3\xA9<EOR><CALL:4>QB1C<QSO_DATE:8>20240106<BAND:3>sat<PROP_MODE:3>sat"
    "<DXCC:1>0<EOR>\r\n";

TEST(LineLogTest, ConvertingAConvertedLogChangesNothing) {
    // Adds cases whose second conversion could go astray: a PROGRAMID inside a record, a MODE that
    // is moved, an ADDRESS longer than its stated length, a zone with a leading zero and an empty
    // SUBMODE.
    const std::string log = kMixedLog +
                            "<PROGRAMID:4>LoTW<CALL:6>DL1ABC<MODE:3>usb<ADDRESS:2>abc<EOR>"
                            "<CALL:9>KH6/W1ABC<CQZ:2>05<SUBMODE:0><MODE:3>FT4<EOR>";
    for (bool fill : {false, true}) {
        ConvertOptions options;
        options.countryFile = fill ? &countryRows() : nullptr;
        std::string once;
        ASSERT_TRUE(convertAdiText(log, once, options).ok());
        std::string twice;
        // Switched on just for the second pass. The first has to accept the ADDRESS of 3 bytes
        // given as 2, but its output must be good enough to pass with strict set.
        options.strict = true;
        const ConvertResult r = convertAdiText(once, twice, options);
        ASSERT_TRUE(r.ok()) << r.problem;
        EXPECT_EQ(twice, once);
        EXPECT_EQ(r.stats.lineBreaks, 0);
        EXPECT_EQ(r.stats.modesMoved, 0);
        EXPECT_EQ(r.stats.entitiesFilled, 0);
        // The 4 of NAME was rewritten as 5 bytes in the first pass, so the lengths of the
        // converted log already count bytes.
        EXPECT_FALSE(r.lengthsInCharacters);
    }
}

TEST(LineLogTest, ConvertedLogLoadsWithTheLiteralsTheProgramTests) {
    std::string out;
    ASSERT_TRUE(convertAdiText(kMixedLog, out).ok());
    LogStore store;
    scanLogText(store, out);
    // ASSERT, because entries 0 and 1 are indexed below and a shorter list would be read out of
    // bounds.
    ASSERT_EQ(store.allQsoCount(), 2);
    EXPECT_EQ(store.unknownQsoCount, 1);
    EXPECT_EQ(store.currentQsoCount(), 1);  // 093 is a deleted entity

    const Record& first = store.allQso[0];
    // The log has 20M, cw, eu and y, while the literals are matched in the converted spelling, so
    // these are found only if the conversion changed the case.
    for (Lit lit : {Lit::Call, Lit::QsoDate, Lit::Band20m, Lit::ModeCw, Lit::ContEu, Lit::Dxcc291,
                    Lit::Operator, Lit::QslRcvd, Lit::EqslRcvd, Lit::LotwRcvd}) {
        EXPECT_TRUE(first.has(lit)) << literalText(lit) << " in " << first.text();
    }
    EXPECT_EQ(first.operatorValue(), "QA1ABC");
    const Record& second = store.allQso[1];
    EXPECT_TRUE(second.has(Lit::Band160m)) << second.text();
    EXPECT_TRUE(second.has(Lit::ModeSsb)) << second.text();
    // The third record is the one without an entity, and its propagation mode sat has been
    // upper-cased as well.
    EXPECT_NE(store.unknownQsoText().find("<PROP_MODE:3>SAT"), std::string::npos);

    // The header line leaves entry 0 empty, so the first record's operator and year are offered.
    EXPECT_EQ(operatorItems(store), (std::vector<std::string>{"All", "QA1ABC", "QA1XYZ"}));
    EXPECT_EQ(yearItems(store), (std::vector<std::string>{"Year", "2023", "2024"}));
}

}  // namespace
}  // namespace tallyrig
