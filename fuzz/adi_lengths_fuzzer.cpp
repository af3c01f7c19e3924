// Well-formed records made from the input, some of their stated lengths a few bytes too
// long or too short: the forgiving reading and the conversion, in one piece and in parts,
// give as many records as were made. A repair that joined two records or split one would
// show here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/adi_parser.h"
#include "convert/convert_command.h"
#include "fuzz/fuzz_check.h"

using namespace tallyrig;

namespace {

constexpr std::string_view kNames[] = {"CALL", "QSO_DATE", "BAND", "MODE",     "COMMENT",
                                       "NAME", "QTH",      "NOTES", "DXCC",    "FREQ",
                                       "RST_SENT", "qsl_rcvd"};
constexpr std::string_view kBetween[] = {"", " ", "\n", "\r\n"};

struct Field {
    std::string_view name;
    std::string value;
    std::string_view after;
    int off = 0;  // added to the stated length
};

// A value's bytes as a logger writes them: no "<" (a value holding a tag is a fault of its
// own, not a length a few bytes off) and no control characters.
std::string valueOf(std::string bytes) {
    for (char& c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '<') c = '[';
        if (u < 0x20 || u == 0x7F) c = ' ';
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputParts in(data, size);
    std::vector<std::vector<Field>> records;
    for (std::string shape = in.next(); !shape.empty() && records.size() < 200; shape = in.next()) {
        std::vector<Field> fields;
        for (std::size_t i = 0; i < shape.size() && i < 8; ++i) {
            const auto b = static_cast<unsigned char>(shape[i]);
            Field f{kNames[b % std::size(kNames)], valueOf(in.next()), kBetween[(b >> 4) & 3]};
            const int by = 1 + (b >> 2) % 9;
            if ((b >> 6) == 2) f.off = by;
            if ((b >> 6) == 3 && f.value.size() >= static_cast<std::size_t>(by)) f.off = -by;
            fields.push_back(std::move(f));
        }
        records.push_back(std::move(fields));
    }
    if (records.empty()) return 0;

    std::string text = size % 2 ? "made by hand <ADIF_VER:5>3.1.4 <EOH>\n" : "";
    std::size_t made = 0;
    std::int64_t empty = 0;
    bool broken = false;
    for (std::size_t r = 0; r < records.size(); ++r) {
        // The last record's lengths stay right: one past the end of the file is refused.
        const bool last = r + 1 == records.size();
        for (const Field& f : records[r]) {
            const int off = last ? 0 : f.off;
            broken = broken || off != 0;
            text += "<" + std::string(f.name) + ":" +
                    std::to_string(static_cast<long long>(f.value.size()) + off) + ">" + f.value +
                    std::string(f.after);
        }
        text += "<EOR>\n";
        if (records[r].empty()) ++empty;
        else ++made;
    }

    AdiReadOptions forgiving;
    forgiving.repair = true;
    forgiving.countLines = false;
    const AdiParse parse = parseAdi(text, forgiving);
    FUZZ_CHECK(parse.ok());
    FUZZ_CHECK(parse.records.size() == made);
    FUZZ_CHECK(parse.emptyRecords == empty);

    ConvertOptions options;
    options.fill = false;
    std::string out;
    const ConvertResult whole = convertAdiText(text, out, options);
    FUZZ_CHECK(whole.ok());
    FUZZ_CHECK(whole.stats.records == static_cast<std::int64_t>(made));
    ConvertOptions parted = options;
    parted.partsFrom = 0;
    std::string inParts;
    const ConvertResult parts = convertAdiText(text, inParts, parted);
    FUZZ_CHECK(parts.ok() && inParts == out);
    // With no length off, nothing is repaired.
    if (!broken) {
        for (const AdiRepairCount& r : whole.repairs) FUZZ_CHECK(r.count == 0);
    }
    return 0;
}
