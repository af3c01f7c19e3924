#include "main_window/first_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "store/settings.h"

namespace tallyrig {
namespace {

namespace fs = std::filesystem;

class FirstLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("tallyrig-firstlog-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "examples");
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
    fs::current_path(m_dir);
    const SeedResult seeded = seedSettings(m_settings, "./examples/../examples/sample.adi");
    fs::current_path(before);
    EXPECT_EQ(seeded.status, SeedStatus::Seeded);
    EXPECT_EQ(readSettings(m_settings).fileName, (m_dir / "examples" / "sample.adi").string());
}

TEST_F(FirstLogTest, ExistingSettingsAreLeftAlone) {
    std::ofstream(m_settings) << "[User]\nFileName=/elsewhere/mine.adi\nFileTitle=mine.adi\n";
    EXPECT_EQ(seedSettings(m_settings, (m_dir / "examples" / "sample.adi").string()).status,
              SeedStatus::SettingsExist);
    EXPECT_EQ(readSettings(m_settings).fileName, "/elsewhere/mine.adi");
}

TEST_F(FirstLogTest, NothingIsWrittenWithoutARegularFile) {
    for (const std::string& log :
         {std::string(), (m_dir / "missing.adi").string(), (m_dir / "examples").string()}) {
        EXPECT_EQ(seedSettings(m_settings, log).status, SeedStatus::NoFirstLog) << log;
        EXPECT_FALSE(fs::exists(m_settings)) << log;
    }
}

TEST_F(FirstLogTest, UnwritableFolderIsReported) {
    const SeedResult seeded = seedSettings((m_dir / "gone" / kSettingsFileName).string(),
                                           (m_dir / "examples" / "sample.adi").string());
    EXPECT_EQ(seeded.status, SeedStatus::WriteFailed);
    EXPECT_NE(seeded.message.find(kSettingsFileName), std::string::npos) << seeded.message;
}

}  // namespace
}  // namespace tallyrig
