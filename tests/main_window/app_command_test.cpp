// The desktop program's command line, run as a user runs it, without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace tallyrig {
namespace {

/// Runs tallyrig with no display at all: neither X, Wayland nor a platform of Qt's own.
ProgramRun runWithoutDisplay(const std::vector<std::string>& args) {
    // Each -u makes env drop one variable before it starts the program, so the rest of the
    // caller's environment still reaches tallyrig. The order matters: env reads its own options
    // first, then the program path, and hands on whatever follows.
    std::vector<std::string> all = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                    TALLYRIG_APP_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram("/usr/bin/env", all);
}

TEST(AppCommandTest, HelpAndVersionNeedNoDisplay) {
    const ProgramRun help = runWithoutDisplay({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tallyrig [--cty FILE] [LOG]"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    const ProgramRun version = runWithoutDisplay({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tallyrig " TALLYRIG_VERSION "\n");
}

// /dev/full accepts the open but fails writes with "no space left", which stands in for a full
// disk.
TEST(AppCommandTest, HelpAndVersionToAFullDiskFailInOneLine) {
    for (const char* ask : {"--help", "--version"}) {
        // With sh -c the words after the script become $0 and $1, here the program and the option,
        // so neither needs quoting inside the script. exec replaces the shell, so the status is
        // tallyrig's own.
        const ProgramRun run = runProgram(
            "/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", TALLYRIG_APP_BINARY, ask});
        EXPECT_EQ(run.status, 2) << ask;
        EXPECT_EQ(run.err, "tallyrig: cannot write to standard output\n") << ask;
    }
}

TEST(AppCommandTest, CommandLineMistakesSayWhatAndWhereToLook) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "tallyrig: unknown option \"--frobnicate\" (see tallyrig --help)\n"},
        {{"a.adi", "b.adi"}, "tallyrig: more than one LOG given: \"a.adi\" and \"b.adi\" (see tallyrig --help)\n"},
    };
    // The offscreen platform needs no display, so status 2 here can come from the arguments and
    // not from a missing display.
    for (const auto& [args, message] : cases) {
        std::vector<std::string> all = {"QT_QPA_PLATFORM=offscreen", TALLYRIG_APP_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        const ProgramRun run = runProgram("/usr/bin/env", all);
        EXPECT_EQ(run.status, 2) << message;
        // Qt may say something of its own first; ours is the last line.
        EXPECT_TRUE(run.err.ends_with("\n" + message) || run.err == message) << run.err;
    }
}

TEST(AppCommandTest, WithoutADisplaySaysSoInOneLine) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 std::vector<std::string>{"some.adi"}}) {
        const ProgramRun run = runWithoutDisplay(args);
        EXPECT_EQ(run.status, 2) << "an exit, not an abort: signal " << run.signal;
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.out, "");
        // The first newline must also be the last character, which means exactly one line. On
        // empty output both sides equal npos, so the two searches below are what reject silence.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find("needs a display"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("tallyrig-report"), std::string::npos) << run.err;
    }
}

TEST(AppCommandTest, ADisplayThatCannotBeReachedSaysSoInOneLine) {
    // With the Wayland and Qt platform variables removed, DISPLAY is the one of the three that
    // still names somewhere to connect.
    const ProgramRun run =
        runProgram("/usr/bin/env", {"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                    "DISPLAY=:9731", TALLYRIG_APP_BINARY, "some.adi"});
    EXPECT_EQ(run.status, 2) << "an exit, not an abort: signal " << run.signal;
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    // rfind with position 0 can match only at the start, so this is a prefix test; the text inside
    // the brackets is left open.
    EXPECT_EQ(run.err.rfind("tallyrig: cannot open the display (", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("tallyrig-report"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tallyrig
