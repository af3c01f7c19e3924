// tallyrig-genlog: writes a made-up but realistic log for tests, benchmarks and demos.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/log_generator.h"

namespace {

enum class ExitStatus { Ok = 0, UsageOrFileError = 2 };

constexpr const char* kUsage =
    "usage: tallyrig-genlog [--records N] [--seed S] [--line-size BYTES] [--callsigns N]\n"
    "                       [--field-lines] [--distinct-dxcc] [-o FILE]\n"
    "  --records N        record lines after the header (default 4000)\n"
    "  --seed S           the same seed always gives the same log (default 1)\n"
    "  --line-size BYTES  pad record lines to about BYTES (default 0: no padding)\n"
    "  --callsigns N      size of the pool of worked callsigns (default 1000)\n"
    "  --field-lines      each field on a line of its own, names lower-case, as some\n"
    "                     loggers export (for the converter)\n"
    "  --distinct-dxcc    every record a DXCC code of its own: 1, 2, 3 and on\n"
    "                     (the award progress at its largest)\n"
    "  -o FILE            write FILE instead of standard output\n"
    "A big log for benchmarks: --records 300000 --line-size 300 --callsigns 100000\n";

struct Args {
    tallyrig::LogOptions options;
    std::string output;  // empty: standard output
    bool help = false;
};

template <typename T>
bool parseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

/// An empty text on success, otherwise what was wrong.
std::string parseArgs(int argc, char** argv, Args& args) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            args.help = true;
            continue;
        }
        if (arg == "--field-lines") {
            args.options.fieldLines = true;
            continue;
        }
        if (arg == "--distinct-dxcc") {
            args.options.distinctDxcc = true;
            continue;
        }
        if (arg != "--records" && arg != "--seed" && arg != "--line-size" && arg != "--callsigns" &&
            arg != "-o")
            return "unknown option " + std::string(arg);
        if (i + 1 >= argc) return std::string(arg) + " needs a value";
        std::string_view value = argv[++i];
        bool ok = true;
        if (arg == "--records")
            ok = parseNumber(value, args.options.records);
        else if (arg == "--seed")
            ok = parseNumber(value, args.options.seed);
        else if (arg == "--line-size")
            ok = parseNumber(value, args.options.lineSize);
        else if (arg == "--callsigns")
            ok = parseNumber(value, args.options.callsigns);
        else
            args.output = std::string(value);
        if (!ok) return std::string(arg) + ": not a number: " + std::string(value);
        if (arg == "-o" && value.empty()) return "-o needs a file name";
    }
    return tallyrig::checkLogOptions(args.options);
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string error = parseArgs(argc, argv, args);
    if (args.help && error.empty()) {
        std::fputs(kUsage, stdout);
        return static_cast<int>(ExitStatus::Ok);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "tallyrig-genlog: %s\n%s", error.c_str(), kUsage);
        return static_cast<int>(ExitStatus::UsageOrFileError);
    }
    tallyrig::LogWriteResult result = args.output.empty()
                                       ? tallyrig::writeLog(stdout, "standard output", args.options)
                                       : tallyrig::writeLogFile(args.output, args.options);
    if (!result.ok) {
        std::fprintf(stderr, "tallyrig-genlog: %s\n", result.message.c_str());
        return static_cast<int>(ExitStatus::UsageOrFileError);
    }
    return static_cast<int>(ExitStatus::Ok);
}
