/*
 * Splits a program's arguments into options and operands, and ends a program by writing its output
 * and choosing its exit status. Parsing goes left to right and stops at the first mistake or at a
 * request for help or version. Messages gather in an error string that finishProgram writes after
 * standard output.
 */
#include "base/command_line.h"

#include <cstdio>

#include "base/message_text.h"

namespace tallyrig {

bool CommandLine::has(std::string_view name) const {
    for (const auto& [given, value] : options) {
        if (given == name) return true;
    }
    return false;
}

// Runs through the whole list without stopping, so a repeated option yields its last value. The
// pointer is into options and lasts only while that vector is unchanged.
const std::string* CommandLine::value(std::string_view name) const {
    const std::string* last = nullptr;
    for (const auto& [given, value] : options) {
        if (given == name) last = &value;
    }
    return last;
}

std::string seeHelp(std::string_view program) {
    return " (see " + std::string(program) + " --help)";
}

Result<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                     std::span<const OptionSpec> options, std::string_view program,
                                     UnknownOptions unknown) {
    CommandLine line;
    auto mistake = [&](const std::string& what) {
        return Status(StatusCode::BadInput, what + seeHelp(program));
    };
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The size test makes a lone "-" an operand.
        if (optionsEnd || a.size() < 2 || a[0] != '-') {
            line.operands.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnd = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            // Returns at once, but a mistake earlier in the arguments has already been reported
            // instead.
            line.ask = CommandLine::Ask::Help;
            return line;
        }
        if (a == "--version") {
            line.ask = CommandLine::Ask::Version;
            return line;
        }
        const std::size_t equals = a.find('=');
        // Without "=", equals is npos and substr takes the whole argument.
        const std::string_view name = std::string_view(a).substr(0, equals);
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& o : options) {
            if (o.name == name) spec = &o;
        }
        // A value glued on with "=" belongs to an option that takes one.
        if (spec == nullptr || (!spec->takesValue && equals != std::string::npos)) {
            // Only this argument is kept; a separate value after it is read on its own in the next
            // turn.
            if (unknown == UnknownOptions::Keep) {
                line.operands.push_back(a);
                continue;
            }
            return mistake("unknown option " + quotedName(a));
        }
        if (!spec->takesValue) {
            // The stored name is a view of the OptionSpec's text, which must outlive the returned
            // CommandLine.
            line.options.emplace_back(spec->name, std::string());
        } else if (equals != std::string::npos) {
            // "--cty=" is accepted and gives an empty value.
            line.options.emplace_back(spec->name, a.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like: "--cty --json" gives --cty the value
            // "--json".
            line.options.emplace_back(spec->name, args[++i]);
        } else {
            return mistake("option " + std::string(spec->name) + " needs a value");
        }
    }
    return line;
}

int failProgram(std::string& err, std::string_view program, std::string_view message) {
    // A file name or an option may hold a line break: the message stays one line.
    err += std::string(program) + ": " + oneLine(message) + "\n";
    return exitStatus(ExitCode::Failure);
}

int finishProgram(std::string_view program, int status, std::string_view out, std::string err) {
    // fwrite may only fill the buffer, so a failed write can first show in the flush.
    const bool written = (out.empty() || std::fwrite(out.data(), 1, out.size(), stdout) == out.size()) &&
                         std::fflush(stdout) == 0;
    if (!written) status = failProgram(err, program, "cannot write to standard output");
    if (!err.empty()) std::fputs(err.c_str(), stderr);
    return status;
}

}  // namespace tallyrig
