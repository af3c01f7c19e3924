#include "convert/convert_command.h"

#include "store/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tallyrig {

namespace {

constexpr std::string_view kUsage =
    "Usage: tallyrig-convert IN OUT\n"
    "       tallyrig-convert --help | --version\n";

constexpr const char* kSeeUsage = "(usage: tallyrig-convert IN OUT, or --help)";

constexpr std::string_view kHelp =
    "\n"
    "Rewrites the ADIF log IN (ADI format, as any logger writes it) into OUT in the form\n"
    "Tallyrig reads: a header line, then one record per line ending in <EOR>, lines ended\n"
    "by CR LF.\n"
    "\n"
    "Reading IN:\n"
    "  - field names and the <EOH> and <EOR> marks in any case; records over several lines\n"
    "    or several on one line;\n"
    "  - values by their stated length in bytes. Some loggers count UTF-8 characters\n"
    "    instead: when bytes leave text glued to a value and characters read the whole\n"
    "    file cleanly, the file is read by characters;\n"
    "  - an optional header: text before the first \"<\", up to <EOH>; it is not copied;\n"
    "  - text between fields (comments of some reports) and tags without a length outside\n"
    "    records are skipped; <EOR> marks with no field before them are dropped.\n"
    "\n"
    "Writing OUT:\n"
    "  - lengths in bytes, as Tallyrig reads them;\n"
    "  - field names upper-case, except eQSL_QSL_SENT and eQSL_QSL_RCVD;\n"
    "  - QSO_DATE as <QSO_DATE:8:D>; type indicators on other fields are dropped;\n"
    "  - BAND values with lower-case m, cm and mm (20M becomes 20m, 70CM 70cm);\n"
    "    MODE, SUBMODE, PROP_MODE, CONT and the QSL, LoTW and eQSL sent and received\n"
    "    flags upper-case; every other value unchanged, byte for byte;\n"
    "  - a line break inside a value (CR LF, CR or LF) becomes one blank, and the field's\n"
    "    length is adjusted, so that each record stays on one line.\n"
    "\n"
    "A file that cannot be parsed (a tag that never closes, a length that is not a number or\n"
    "runs past the end of the file, a record not ended by <EOR>, ...) is refused with the\n"
    "line and the problem, and OUT is not touched. OUT is written to a temporary file beside\n"
    "it and renamed into place only when complete. IN is never changed and may not be OUT.\n"
    "\n"
    "Exit status: 0 on success, 2 on any error.\n";

int fail(std::string& err, const std::string& message) {
    err += "tallyrig-convert: " + message + "\n";
    return static_cast<int>(ConvertExit::Failure);
}

std::string plural(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The whole of IN. Folders, FIFOs and devices are refused without blocking on them.
bool readInput(const std::string& path, std::string& out, std::string& message) {
    auto failed = [&](const std::string& reason) {
        message = "cannot read \"" + path + "\": " + reason;
        return false;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(std::strerror(errno));
    struct stat info {};
    std::string reason;
    if (::fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        reason = "it is a folder";
    } else if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
    } else {
        out.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buf[65536];
    while (reason.empty()) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) reason = std::strerror(errno);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return reason.empty() || failed(reason);
}

}  // namespace

ConvertResult convertAdiText(std::string_view in, std::string& out,
                             const ConvertOptions& options) {
    const auto total = static_cast<std::int64_t>(in.size());
    if (options.progress) options.progress(0, total);
    ConvertResult result;
    AdiParse parse = parseAdi(in);
    out.clear();
    if (!parse.ok()) {
        result.status = parse.status;
        result.line = parse.line;
        result.problem = std::move(parse.problem);
        return result;
    }
    result.emptyRecords = parse.emptyRecords;
    result.lengthsInCharacters = parse.lengthsInCharacters;
    out = lineLogText(parse.records, &result.stats);
    if (options.progress) options.progress(0, total);
    return result;
}

int runConvert(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::vector<std::string> files;
    bool optionsEnd = false;
    for (const std::string& a : args) {
        if (!optionsEnd && (a == "--help" || a == "-h")) {
            out += std::string(kUsage) + std::string(kHelp);
            return static_cast<int>(ConvertExit::Ok);
        }
        if (!optionsEnd && a == "--version") {
            out += "tallyrig-convert " TALLYRIG_VERSION "\n";
            return static_cast<int>(ConvertExit::Ok);
        }
        if (!optionsEnd && a == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
            return fail(err, "unknown option \"" + a + "\" " + kSeeUsage);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) {
        return fail(err, "expected two files, IN and OUT, got " + std::to_string(files.size()) +
                             " " + kSeeUsage);
    }
    const std::string& inPath = files[0];
    const std::string& outPath = files[1];

    struct stat inInfo {};
    struct stat outInfo {};
    if (::stat(inPath.c_str(), &inInfo) == 0 && ::stat(outPath.c_str(), &outInfo) == 0 &&
        inInfo.st_dev == outInfo.st_dev && inInfo.st_ino == outInfo.st_ino) {
        return fail(err, "\"" + inPath + "\" and \"" + outPath +
                             "\" are the same file; give OUT another name");
    }

    std::string text;
    std::string message;
    if (!readInput(inPath, text, message)) return fail(err, message);

    std::string converted;
    const ConvertResult result = convertAdiText(text, converted);
    if (!result.ok()) {
        return fail(err, "cannot convert \"" + inPath + "\": line " + std::to_string(result.line) +
                             ": " + result.problem + "; \"" + outPath + "\" was not written");
    }
    if (const WriteResult w = writeFileAtomically(outPath, converted); !w.ok()) {
        return fail(err, w.message);
    }

    out += "tallyrig-convert: " + plural(result.stats.records, "record", "records") +
           " written to \"" + outPath + "\"";
    if (result.lengthsInCharacters) out += "; its lengths count UTF-8 characters, not bytes";
    if (result.emptyRecords > 0) {
        out += "; " + plural(result.emptyRecords, "empty record", "empty records") + " dropped";
    }
    if (result.stats.lineBreaks > 0) {
        out += "; " + plural(result.stats.lineBreaks, "line break", "line breaks") +
               " inside values replaced by blanks";
    }
    out += "\n";
    return static_cast<int>(ConvertExit::Ok);
}

}  // namespace tallyrig
