// Any bytes as a log file: the scan, then every walk of the program, then the report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "report/report.h"
#include "store/log_form.h"
#include "store/log_scanner.h"
#include "tests/support/json_read.h"
#include "tests/support/walk_checks.h"

using namespace tallyrig;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The form test reads the same bytes first, as the app and the report do.
    const LogForm form = checkLogForm(text);
    FUZZ_CHECK(form.ok() == form.reason.empty());
    FUZZ_CHECK(form.reason.find('\n') == std::string::npos);
    LogStore store;
    scanLogText(store, text);
    FUZZ_CHECK_EMPTY(checkStore(store, true));
    // A second load, in pieces of a few bytes: inputs this small reach the threaded load.
    LogStore fresh;
    scanLogText(fresh, text, 1 + size % 64);
    FUZZ_CHECK_EMPTY(compareStores(store, fresh));

    // An operator the input itself names, picked by the input's length.
    const std::vector<std::string> operators = operatorItems(store);
    const std::string op = operators[size % operators.size()];
    const std::vector<std::string> years = yearItems(store);
    const std::string year = years[size % years.size()];
    const WalkResults walks = runEveryWalk(store, op, year);
    FUZZ_CHECK_EMPTY(checkWalks(store, walks));

    // The report runs every walk again, in the app's order, on the fresh load.
    ReportOptions options;
    options.logFile = "fuzz.adi";
    options.operatorName = op;
    if (year != "Year") options.year = year;
    const Report report = countReport(fresh, options);
    const std::string json = reportJson(report);
    std::string error;
    const nlohmann::json parsed = readJsonStrict(json, error);
    FUZZ_CHECK(parsed.is_object() && parsed.contains("log"));
    const nlohmann::json& log = parsed["log"];
    FUZZ_CHECK(log.value("allQsoCount", std::int64_t{-1}) == fresh.allQsoCount());
    const nlohmann::json listed = log.value("operators", nlohmann::json::array());
    FUZZ_CHECK(listed.size() == operators.size());
    for (std::size_t i = 0; i < operators.size(); ++i) {
        FUZZ_CHECK(listed[i] == singleByteReading(operators[i]));
    }
    FUZZ_CHECK(!reportText(report).empty());
    return 0;
}
