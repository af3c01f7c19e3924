#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/status.h"

namespace tallyrig {

/// What the three programs exit with: 0 on success, 2 on any error (a usage error, a file
/// that cannot be read or written, a failed write to a standard stream).
enum class ExitCode : int { Ok = 0, Failure = 2 };

constexpr int exitStatus(ExitCode code) {
    return static_cast<int>(code);
}

/// An option a program takes: "--json", or "--cty" with a value (also as "--cty=FILE").
struct OptionSpec {
    std::string_view name;
    bool takesValue = false;
};

struct CommandLine {
    enum class Ask { Run, Help, Version };
    /// --help (or -h) and --version are answered before anything after them is looked at.
    Ask ask = Ask::Run;
    /// The options given, in order, each with its value ("" for one that takes none).
    std::vector<std::pair<std::string_view, std::string>> options;
    /// Everything else: "-" and, after "--", names that start with a dash too.
    std::vector<std::string> operands;

    bool has(std::string_view name) const;
    /// The value the option was given last; nullptr when it was not given.
    const std::string* value(std::string_view name) const;
};

/// What an unknown option does: refused, or kept as an operand for another parser to take
/// (the desktop program's first look, before the toolkit takes out its own options).
enum class UnknownOptions { Refuse, Keep };

/// Reads a program's arguments (without the program's name). A mistake gives BadInput
/// with one line that names it and ends in "(see PROGRAM --help)".
Result<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                     std::span<const OptionSpec> options, std::string_view program,
                                     UnknownOptions unknown = UnknownOptions::Refuse);

/// " (see PROGRAM --help)": the end of every usage mistake's message.
std::string seeHelp(std::string_view program);

/// Appends "PROGRAM: message" as one line to err and returns the failure exit status.
int failProgram(std::string& err, std::string_view program, std::string_view message);

/// Writes out to standard output and then err to standard error, as a program's last step.
/// A failed or short write to standard output turns status into the failure status, with
/// one line on standard error saying so.
int finishProgram(std::string_view program, int status, std::string_view out, std::string err);

}  // namespace tallyrig
