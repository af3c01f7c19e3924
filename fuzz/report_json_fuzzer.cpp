// Any operator, year and file name texts through the report: its JSON must parse strictly
// and give the texts back as read single-byte. The award progress carries the log's own
// values (islands, counties, zones) into the JSON as well.
#include <cstddef>
#include <cstdint>
#include <string>

#include "awards/award_progress.h"
#include "fuzz/fuzz_check.h"
#include "report/json_value.h"
#include "report/report.h"
#include "store/log_scanner.h"
#include "tests/support/json_read.h"

using namespace tallyrig;

namespace {

// The declared length is value's byte count, so a value that itself holds '<' or line breaks is
// still covered by it: field("CALL", "QA1") gives "<CALL:3>QA1".
std::string field(const std::string& name, const std::string& value) {
    return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// get<std::string>() throws on a node of another type, so the type is checked first.
std::string decoded(const std::string& json) {
    std::string error;
    const nlohmann::json node = readJsonStrict(json, error);
    FUZZ_CHECK(node.is_string());
    return node.get<std::string>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The order of these reads fixes which bytes become which text; changing it gives every saved
    // input another meaning.
    InputParts parts(data, size);
    const std::string op = parts.next();
    const std::string year = parts.next();
    const std::string file = parts.next();
    const std::string extra = parts.rest();

    FUZZ_CHECK(decoded(jsonQuote(op)) == singleByteReading(op));
    FUZZ_CHECK(decoded(jsonQuote(extra)) == singleByteReading(extra));

    // QSO_DATE declares 8 bytes whatever length year has: with "2024" the declared length runs on
    // over "<OPE" of the next field. extra goes in raw, so it can bring tags of its own.
    const std::string log = "export<EOH>\r\n" + field("CALL", "QA1") + field("DXCC", "291") +
                            "<QSO_DATE:8:D>" + year + field("OPERATOR", op) + "\r\n" +
                            field("CALL", op) + field("DXCC", "6") + "\r\n" + extra + "\r\n";
    LogStore store;
    scanLogText(store, log);
    ReportOptions options;
    options.logFile = file;
    options.operatorName = op;
    options.year = year;
    options.json = true;
    options.progress = true;
    const Report report = countReport(store, options);
    std::string error;
    const nlohmann::json parsed = readJsonStrict(reportJson(report), error);
    FUZZ_CHECK(parsed.is_object());
    // A missing key yields null here, which equals no string, so the check fails instead of
    // value() throwing.
    FUZZ_CHECK(parsed.value("file", nlohmann::json()) == singleByteReading(file));
    FUZZ_CHECK(parsed.value("operator", nlohmann::json()) == singleByteReading(op));
    const nlohmann::json progress = parsed.value("progress", nlohmann::json());
    FUZZ_CHECK(progress.is_array() && progress.size() == kProgressAwardCount);
    FUZZ_CHECK(!reportText(report).empty());
    return 0;
}
