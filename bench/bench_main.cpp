// tallyrig_bench: Google Benchmark's options, plus where the log comes from.

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_log.h"

namespace {

// Turns the command line into benchmark settings, then runs the registered benchmarks. The
// benchmark library takes its own flags first, and main matches what remains against the log
// options. A malformed number only sets a shared flag, so parsing goes on and the run is refused
// after the loop with exit code 2. The log source and line-ends size must be set before anything
// asks for the log.
bool takeNumber(std::string_view arg, std::string_view name, std::int64_t& out, bool& bad) {
    if (!arg.starts_with(name)) return false;
    std::string_view value = arg.substr(name.size());
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    // The whole value must be digits: 12x parses as 12 but stops at x, short of the end, so it
    // counts as bad.
    bad = bad || ec != std::errc() || ptr != value.data() + value.size() || value.empty();
    return true;
}

constexpr const char* kUsage =
    "tallyrig_bench [benchmark options] [--log=FILE | --records=N --line-size=B --callsigns=N]\n"
    "  --log=FILE      time this log instead of a generated one\n"
    "  --records=N     generated log: record lines (300000)\n"
    "  --line-size=B   generated log: bytes a line (300)\n"
    "  --callsigns=N   generated log: callsign pool (100000)\n"
    "  --line-ends-mb=N  the logs with and without line ends: megabytes (64)\n";

}  // namespace

int main(int argc, char** argv) {
    // Removes the flags it recognises from argv and lowers argc, so the loop below can reject
    // whatever it doesn't know.
    benchmark::Initialize(&argc, argv);
    tallyrig::BenchLogSource source;
    bool bad = false;
    std::int64_t lineEndsMb = 64;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--log=")) {
            source.path = std::string(arg.substr(6));
        } else if (!takeNumber(arg, "--records=", source.records, bad) &&
                   !takeNumber(arg, "--line-size=", source.lineSize, bad) &&
                   !takeNumber(arg, "--callsigns=", source.callsigns, bad) &&
                   !takeNumber(arg, "--line-ends-mb=", lineEndsMb, bad)) {
            std::fprintf(stderr, "tallyrig_bench: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        }
    }
    // Rejecting sizes below 1 also keeps a negative from wrapping to a huge unsigned value in the
    // cast below.
    if (bad || lineEndsMb < 1) {
        std::fprintf(stderr, "tallyrig_bench: bad number\n%s", kUsage);
        return 2;
    }
    tallyrig::setBenchLogSource(source);
    // Megabytes to bytes by shifting: 64 becomes 67108864.
    tallyrig::setLineEndsBenchBytes(static_cast<std::uint64_t>(lineEndsMb) << 20);
    std::fprintf(stderr, "bench log %s: %llu bytes, %lld records loaded, cat %.2f ms\n",
                 tallyrig::benchLogPath().c_str(),
                 static_cast<unsigned long long>(tallyrig::benchLogBytes()),
                 static_cast<long long>(tallyrig::benchStore().allQsoCount()),
                 tallyrig::catSeconds() * 1e3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
