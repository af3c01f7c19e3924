/*
 * Checks how the log for a start is found: seedSettings writes a first settings file naming a log,
 * readSettings reads it back, and startLogFromArguments takes a log from the command line instead.
 * The fixture gives each test a folder of its own with one sample log and the path of a settings
 * file that does not exist yet. Two tests change the current folder, which belongs to the whole
 * process, and put it back before they end.
 */
#include "main_window/first_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/settings.h"

namespace tallyrig {
namespace {

namespace fs = std::filesystem;

class FirstLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs and neighbouring tests apart. The
        // folder is removed first because an aborted run with the same id may have left one
        // behind, and an old settings file would change the outcome.
        m_dir = fs::temp_directory_path() /
                ("tallyrig-firstlog-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "examples");
        // The stream is a temporary, so the file is flushed and closed by the end of the
        // statement.
        std::ofstream(m_dir / "examples" / "sample.adi") << "hdr<EOH>\n";
        m_settings = (m_dir / kSettingsFileName).string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    std::string m_settings;
};

TEST_F(FirstLogTest, FirstStartNamesTheLogInFull) {
    const std::string log = (m_dir / "examples" / "sample.adi").string();
    EXPECT_EQ(seedSettings(m_settings, log).status, SeedStatus::Seeded);
    const LogChoice choice = readSettings(m_settings);
    EXPECT_EQ(choice.fileName, log);
    EXPECT_EQ(choice.fileTitle, "sample.adi");
}

TEST_F(FirstLogTest, RelativePathIsTakenFromTheCurrentFolder) {
    const fs::path before = fs::current_path();
    // The relative path is resolved inside seedSettings, so the folder needs to be changed only
    // around that call. The dots go too: ./examples/../examples/sample.adi is stored as the full
    // path of examples/sample.adi below m_dir.
    fs::current_path(m_dir);
    const SeedResult seeded = seedSettings(m_settings, "./examples/../examples/sample.adi");
    fs::current_path(before);
    EXPECT_EQ(seeded.status, SeedStatus::Seeded);
    EXPECT_EQ(readSettings(m_settings).fileName, (m_dir / "examples" / "sample.adi").string());
}

TEST_F(FirstLogTest, TheCommandLineNamesTheLogByItsBytes) {
    struct Case {
        std::vector<const char*> args;
        std::string path;   // below m_dir, or "/" for a full one
        const char* error;  // the start of the error, or "" for none
    };
    // The bytes \xf6 and \xff are not valid UTF-8 here and must come through unchanged. After "--"
    // a leading dash belongs to a file name, and a lone "-" is a file name as well.
    const Case cases[] = {
        {{}, "", ""},
        {{"J\xf6rg.adi"}, "/J\xf6rg.adi", ""},
        {{"./logs/../J\xf6rg.adi"}, "/J\xf6rg.adi", ""},
        {{"--", "-odd.adi"}, "/-odd.adi", ""},
        {{"/tmp/x\xff.adi"}, "/tmp/x\xff.adi", ""},
        {{"-"}, "/-", ""},
        {{"--nope"}, "", "unknown option \"--nope\" (see tallyrig --help)"},
        {{"a.adi", "b.adi"}, "", "more than one LOG given: \"a.adi\" and \"b.adi\""},
        {{"--cty", "new.csv", "a.adi"}, "/a.adi", ""},
        {{"--cty=new.csv"}, "", ""},
        {{"a.adi", "--cty"}, "", "option --cty needs"},
    };
    const fs::path before = fs::current_path();
    fs::current_path(m_dir);
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"tallyrig"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const StartLog start = startLogFromArguments(static_cast<int>(argv.size()), argv.data());
        // Empty paths and those under /tmp/ are expected as written; the others get m_dir in
        // front, so "/-" becomes a file called "-" in the test folder.
        const std::string expected =
            c.path.empty() || c.path.rfind("/tmp/", 0) == 0 ? c.path : m_dir.string() + c.path;
        EXPECT_EQ(start.path, expected) << (c.args.empty() ? "" : c.args[0]);
        // An empty expected error is a prefix of anything, so the next line is needed to prove
        // that no error was given.
        EXPECT_EQ(start.error.rfind(c.error, 0), 0u) << start.error;
        EXPECT_EQ(start.error.empty(), *c.error == '\0');
        // True where no country file is expected: on an error, without arguments, or when the
        // first argument is not --cty. For {"--cty", "new.csv", "a.adi"} it is false, and the file
        // must come back as "new.csv", not made into a full path as the log is.
        const bool named = !start.error.empty() || c.args.empty() ||
                           std::string(c.args[0]).rfind("--cty", 0) != 0;
        EXPECT_EQ(start.countryFile.value_or(""), named ? "" : "new.csv") << c.args[0];
    }
    fs::current_path(before);
}

TEST_F(FirstLogTest, ExistingSettingsAreLeftAlone) {
    std::ofstream(m_settings) << "[User]\nFileName=/elsewhere/mine.adi\nFileTitle=mine.adi\n";
    // The sample log exists, so the settings file already present is the only thing that can stop
    // the seeding.
    EXPECT_EQ(seedSettings(m_settings, (m_dir / "examples" / "sample.adi").string()).status,
              SeedStatus::SettingsExist);
    EXPECT_EQ(readSettings(m_settings).fileName, "/elsewhere/mine.adi");
}

TEST_F(FirstLogTest, NothingIsWrittenWithoutARegularFile) {
    // An empty name, a missing file and a folder: all three must be refused before the settings
    // file is created.
    for (const std::string& log :
         {std::string(), (m_dir / "missing.adi").string(), (m_dir / "examples").string()}) {
        EXPECT_EQ(seedSettings(m_settings, log).status, SeedStatus::NoFirstLog) << log;
        EXPECT_FALSE(fs::exists(m_settings)) << log;
    }
}

TEST_F(FirstLogTest, UnwritableFolderIsReported) {
    // The folder "gone" is not created, while the log is a real file, so the failure must come
    // from writing the settings.
    const SeedResult seeded = seedSettings((m_dir / "gone" / kSettingsFileName).string(),
                                           (m_dir / "examples" / "sample.adi").string());
    EXPECT_EQ(seeded.status, SeedStatus::WriteFailed);
    EXPECT_NE(seeded.message.find(kSettingsFileName), std::string::npos) << seeded.message;
}

}  // namespace
}  // namespace tallyrig
