// Any bytes as an ADI file for the converter: parsed in each length mode, and converted
// with entities filled from a small country file; a converted log reads back through the
// scanner and converts again to itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/adi_parser.h"
#include "convert/convert_command.h"
#include "fuzz/fuzz_check.h"
#include "store/country_file.h"
#include "store/log_scanner.h"

using namespace tallyrig;

namespace {

bool inside(std::string_view v, std::string_view text) {
    return v.empty() ||
           (v.data() >= text.data() && v.data() + v.size() <= text.data() + text.size());
}

// A few rows with each kind of entry: prefixes, exact calls, overrides and a WAE row.
const CountryFile& countryFile() {
    static const CountryFile file = [] {
        auto parsed = CountryFile::parseCsv(
            "K,United States,291,NA,5,8,37.53,91.67,5.0,AA K N W =W1AW/KH6 K6(3)[6] KG4(8)[11];\n"
            "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IT9 =IT9XX{AF};\n"
            "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I IK =IK0ABC(33)<1/2>~3~;\n"
            "DL,Fed. Rep. of Germany,230,EU,14,28,51.0,-10.0,-1.0,DA DL;\n");
        FUZZ_CHECK(parsed.ok());
        return *parsed;
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (AdiLengths mode : {AdiLengths::Bytes, AdiLengths::Utf8Characters, AdiLengths::Detect}) {
        const AdiParse parse = parseAdi(text, mode);
        if (!parse.ok()) {
            FUZZ_CHECK(parse.records.empty() && parse.line >= 1 && !parse.problem.empty());
            continue;
        }
        for (const AdiRecord& r : parse.records) {
            FUZZ_CHECK(!r.fields.empty());
            for (const AdiField& f : r.fields) {
                FUZZ_CHECK(inside(f.name, text) && inside(f.type, text) && inside(f.value, text));
                FUZZ_CHECK(!f.name.empty() && f.line >= 1);
                if (mode == AdiLengths::Bytes) FUZZ_CHECK(!parse.lengthsInCharacters);
            }
        }
    }

    ConvertOptions options;
    options.countryFile = &countryFile();
    std::string out;
    const ConvertResult converted = convertAdiText(text, out, options);
    // Read in parts on several threads, the answer is the same.
    ConvertOptions parted = options;
    parted.partsFrom = 0;
    std::string inParts;
    const ConvertResult partsResult = convertAdiText(text, inParts, parted);
    if (!converted.ok()) {
        FUZZ_CHECK(out.empty());
        FUZZ_CHECK(partsResult.status == converted.status && partsResult.line == converted.line &&
                   partsResult.problem == converted.problem && inParts.empty());
        return 0;
    }
    // One line per record after the header line, every line ended by CR LF.
    std::size_t lines = 0;
    for (std::size_t at = 0; at < out.size(); ++lines) {
        const std::size_t end = out.find("\r\n", at);
        FUZZ_CHECK(end != std::string::npos);
        FUZZ_CHECK(out.substr(at, end - at).find_first_of("\r\n") == std::string::npos);
        at = end + 2;
    }
    AdiReadOptions forgiving;
    forgiving.repair = true;
    const AdiParse parse = parseAdi(text, forgiving);
    FUZZ_CHECK(parse.ok());
    FUZZ_CHECK(lines == parse.records.size() + 1);

    LogStore store;
    scanLogText(store, out);
    FUZZ_CHECK(store.allQsoCount() + store.unknownQsoCount <=
               static_cast<std::int64_t>(parse.records.size()));

    FUZZ_CHECK(partsResult.ok() && inParts == out);
    FUZZ_CHECK(partsResult.stats.records == converted.stats.records &&
               partsResult.stats.entitiesFilled == converted.stats.entitiesFilled &&
               partsResult.stats.withoutEntity == converted.stats.withoutEntity &&
               partsResult.emptyRecords == converted.emptyRecords);
    for (std::size_t k = 0; k < kAdiRepairKinds; ++k) {
        FUZZ_CHECK(partsResult.repairs[k].count == converted.repairs[k].count);
        FUZZ_CHECK(partsResult.repairs[k].firstLine == converted.repairs[k].firstLine);
    }

    std::string again;
    FUZZ_CHECK(convertAdiText(out, again, options).ok());
    FUZZ_CHECK(again == out);
    // A strict reading of the converted log agrees: nothing in it needs a repair.
    std::string strict;
    options.strict = true;
    FUZZ_CHECK(convertAdiText(out, strict, options).ok());
    FUZZ_CHECK(strict == out);
    return 0;
}
