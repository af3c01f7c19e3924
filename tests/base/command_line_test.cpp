/*
 * Checks how a program's arguments become options, operands and a request to run, show help or
 * show the version. Good lines are compared part by part, and bad ones by their exact message,
 * which names the program passed in. The failure report that a program prints is checked last.
 */
#include "base/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyrig {
namespace {

// The true marks an option that takes a value; --json is a plain switch. Help and version are
// understood without being listed.
constexpr OptionSpec kOptions[] = {{"--json"}, {"--cty", true}};

TEST(CommandLine, ReadsOptionsValuesAndOperands) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Ask ask;
        std::vector<std::string> operands;
        const char* cty;  // nullptr: not given
        bool json;
    };
    // A value may follow as the next argument or after "=", and the last one given wins, so b.csv
    // gives way to c.csv. "--cty=" sets an empty value, which is not the same as leaving the
    // option out.
    const Case cases[] = {
        {{"log.adi"}, CommandLine::Ask::Run, {"log.adi"}, nullptr, false},
        {{"--json", "-"}, CommandLine::Ask::Run, {"-"}, nullptr, true},
        {{"--cty", "a.csv", "x"}, CommandLine::Ask::Run, {"x"}, "a.csv", false},
        {{"--cty=b.csv", "--cty", "c.csv"}, CommandLine::Ask::Run, {}, "c.csv", false},
        {{"--cty="}, CommandLine::Ask::Run, {}, "", false},
        // After "--" a name may start with a dash, and "--" itself once more is a name.
        {{"--", "-in.adi", "--", "--json"}, CommandLine::Ask::Run, {"-in.adi", "--", "--json"},
         nullptr, false},
        // Help and version answer at once, whatever follows them.
        {{"a", "--help", "--frobnicate"}, CommandLine::Ask::Help, {"a"}, nullptr, false},
        {{"-h"}, CommandLine::Ask::Help, {}, nullptr, false},
        {{"--version", "--cty"}, CommandLine::Ask::Version, {}, nullptr, false},
        {{"--", "--help"}, CommandLine::Ask::Run, {"--help"}, nullptr, false},
    };
    for (const Case& c : cases) {
        const Result<CommandLine> line = parseCommandLine(c.args, kOptions, "prog");
        ASSERT_TRUE(line.ok()) << line.status().message();
        EXPECT_EQ(line->ask, c.ask) << c.args.front();
        EXPECT_EQ(line->operands, c.operands) << c.args.front();
        EXPECT_EQ(line->has("--json"), c.json) << c.args.front();
        const std::string* cty = line->value("--cty");
        // Null means not given, so presence is compared first, and the text only when there is
        // one.
        ASSERT_EQ(cty != nullptr, c.cty != nullptr) << c.args.front();
        if (cty != nullptr) {
            EXPECT_EQ(*cty, c.cty);
        }
    }
}

TEST(CommandLine, NamesEachMistakeTheSameWayInEveryProgram) {
    // A switch accepts no value, so "--json=yes" is rejected and quoted whole. A line break inside
    // an argument is shown as \n, which keeps the message on one line.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate", "log.adi"}, "unknown option \"--frobnicate\" (see prog --help)"},
        {{"-x"}, "unknown option \"-x\" (see prog --help)"},
        {{"--json=yes"}, "unknown option \"--json=yes\" (see prog --help)"},
        {{"--bad\nline"}, "unknown option \"--bad\\nline\" (see prog --help)"},
        {{"log.adi", "--cty"}, "option --cty needs a value (see prog --help)"},
    };
    for (const auto& [args, message] : cases) {
        const Result<CommandLine> line = parseCommandLine(args, kOptions, "prog");
        ASSERT_FALSE(line.ok()) << message;
        EXPECT_EQ(line.status().code(), StatusCode::BadInput);
        EXPECT_EQ(line.status().message(), message);
    }
    // The desktop program's first look leaves the toolkit's options for the toolkit.
    const Result<CommandLine> kept =
        parseCommandLine({"-platform", "offscreen", "--version"}, {}, "prog", UnknownOptions::Keep);
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept->ask, CommandLine::Ask::Version);
    EXPECT_EQ(kept->operands, (std::vector<std::string>{"-platform", "offscreen"}));
}

TEST(CommandLine, AFailureIsOneLineWithTheProgramsName) {
    std::string err = "earlier warning\n";
    // The return value is 2. The report is appended, so the earlier warning stays, and the break
    // inside the message is escaped while a real one ends the line.
    EXPECT_EQ(failProgram(err, "prog", "cannot read \"a\nb\""), 2);
    EXPECT_EQ(err, "earlier warning\nprog: cannot read \"a\\nb\"\n");
}

}  // namespace
}  // namespace tallyrig
