// The desktop program's command line, run as a user runs it, without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace tallyrig {
namespace {

/// Runs tallyrig with no display at all: neither X, Wayland nor a platform of Qt's own.
ProgramRun runWithoutDisplay(const std::vector<std::string>& args) {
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

TEST(AppCommandTest, WithoutADisplaySaysSoInOneLine) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 std::vector<std::string>{"some.adi"}}) {
        const ProgramRun run = runWithoutDisplay(args);
        EXPECT_EQ(run.status, 2) << "an exit, not an abort: signal " << run.signal;
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find("needs a display"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("tallyrig-report"), std::string::npos) << run.err;
    }
}

TEST(AppCommandTest, ADisplayThatCannotBeReachedSaysSoInOneLine) {
    const ProgramRun run =
        runProgram("/usr/bin/env", {"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                    "DISPLAY=:9731", TALLYRIG_APP_BINARY, "some.adi"});
    EXPECT_EQ(run.status, 2) << "an exit, not an abort: signal " << run.signal;
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.rfind("tallyrig: cannot open the display (", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("tallyrig-report"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tallyrig
