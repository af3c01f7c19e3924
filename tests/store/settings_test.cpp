#include "store/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/scoped_dir.h"

namespace tallyrig {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
protected:
    // Declared first: the folder exists before m_dir names it.
    testing::ScopedDir m_scoped;
    const fs::path m_dir = m_scoped.path();
    std::string path() const { return (m_dir / kSettingsFileName).string(); }
    void write(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
    std::string read() const {
        std::string text;
        readWholeFile(path(), text);
        return text;
    }
};

TEST_F(SettingsFile, MissingOrGarbageGivesDefaults) {
    EXPECT_EQ(readSettings(path()).fileName, "0");
    for (const std::string garbage : {std::string(""), std::string("\0\x01\xff[User\n=", 8),
                                      std::string("[User]\nFileTitle\n"), std::string(100000, '[')}) {
        write(garbage);
        const LogChoice c = readSettings(path());
        EXPECT_EQ(c.fileName, "0");
        EXPECT_EQ(c.fileTitle, "0");
    }
    fs::remove(path());
    fs::create_directory(path());
    EXPECT_EQ(readSettings(path()).fileName, "0");
}

TEST_F(SettingsFile, ValuesWithAwkwardCharactersSurviveARoundTrip) {
    const std::string values[] = {
        "/home/qa/logs/a,b;c#d=e.adi",
        "  leading and trailing blanks  ",
        "\"quoted\"",
        "'single'",
        "/home/qa/Übersicht/журнал.adi",
        std::string(300, 'x') + ".adi",
        "",
    };
    for (const std::string& v : values) {
        ASSERT_TRUE(writeSettings(path(), {v, "title " + v}).ok());
        const LogChoice back = readSettings(path());
        EXPECT_EQ(back.fileName, v);
        EXPECT_EQ(back.fileTitle, "title " + v);
    }
}

// A line break cannot stand in an INI value; its blank must survive even at either end.
TEST_F(SettingsFile, LineBreakInAValueReadsBackAsABlank) {
    const std::pair<std::string, std::string> cases[] = {
        {"/logs/a.adi\n", "/logs/a.adi "},
        {"\r\n/logs/a.adi", "  /logs/a.adi"},
        {"/logs/a\r\nb.adi", "/logs/a  b.adi"},
        {"\n", " "},
    };
    for (const auto& [value, readBack] : cases) {
        ASSERT_TRUE(writeSettings(path(), {value, value}).ok());
        EXPECT_EQ(readSettings(path()).fileName, readBack);
        EXPECT_EQ(readSettings(path()).fileTitle, readBack);
    }
}

TEST_F(SettingsFile, HandWrittenLineReadsBackWhole) {
    write("; comment\r\n[user]\r\nFileName = C:\\logs\\my log;v2#1=ok.adi \r\n");
    EXPECT_EQ(readSettings(path()).fileName, "C:\\logs\\my log;v2#1=ok.adi");
    EXPECT_EQ(readSettings(path()).fileTitle, "0");
}

TEST_F(SettingsFile, WritingKeepsEverythingElse) {
    write("[Window]\nLeft=10\n[User]\nFileName=old\nColour=red\n[Other]\nX=1\n");
    ASSERT_TRUE(writeSettings(path(), {"/new/log.adi", "log.adi"}).ok());
    EXPECT_EQ(read(),
              "[Window]\r\nLeft=10\r\n[User]\r\nFileName=/new/log.adi\r\nColour=red\r\n"
              "FileTitle=log.adi\r\n[Other]\r\nX=1\r\n");
}

TEST_F(SettingsFile, FirstWriteCreatesTheFileWithDefaults) {
    ASSERT_TRUE(writeSettings(path(), LogChoice{}).ok());
    EXPECT_EQ(read(), "[User]\r\nFileName=0\r\nFileTitle=0\r\n");
}

TEST_F(SettingsFile, FailedWriteLeavesTheOldFileIntact) {
    write("[User]\nFileName=/kept.adi\n");
    if (::geteuid() != 0) {  // root writes anywhere
        fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(writeSettings(path(), {"/lost.adi", "lost.adi"}).ok());
        fs::permissions(m_dir, fs::perms::owner_all);
        EXPECT_EQ(readSettings(path()).fileName, "/kept.adi");
    }
    fs::remove(path());
    fs::create_directory(path());
    const WriteResult r = writeSettings(path(), {"/lost.adi", "lost.adi"});
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find(path()), std::string::npos);
    EXPECT_TRUE(fs::is_directory(path()));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST_F(SettingsFile, ApplicationFolderIsTheExecutablesWhenWritable) {
    EXPECT_EQ(applicationFolder(m_dir.string()), m_dir.string());
    const fs::path home = m_dir / "home";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    const std::string fallback = applicationFolder((m_dir / "missing").string());
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fallback, (home / "tallyrig").string());
    EXPECT_TRUE(fs::is_directory(fallback));
}

// Installed, the program's bin folder is a shared folder on the PATH, writable or not;
// run where it was built or unpacked, it keeps its files beside itself as before.
TEST_F(SettingsFile, InstalledProgramKeepsItsFilesInThePerUserFolder) {
    const fs::path home = m_dir / "home";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    const std::string perUser = (home / "tallyrig").string();
    struct Layout {
        const char* name;
        bool marker;        // the file an install puts into share/tallyrig
        bool markerFolder;  // a folder of that name instead
        bool installed;
    };
    const Layout layouts[] = {
        {"build", false, false, false},
        {"unpacked", false, false, false},
        {"odd", false, true, false},
        {"installed", true, false, true},
    };
    for (const Layout& l : layouts) {
        const fs::path bin = m_dir / l.name / "bin";
        fs::create_directories(bin);
        const fs::path marker = fs::path(installMarkerPath(bin.string())).lexically_normal();
        if (l.name == std::string("unpacked")) fs::create_directories(marker.parent_path());
        if (l.markerFolder) fs::create_directories(marker);
        if (l.marker) {
            fs::create_directories(marker.parent_path());
            std::ofstream(marker) << "installed\n";
        }
        ASSERT_EQ(::access(bin.c_str(), W_OK), 0) << l.name;
        const std::string folder = applicationFolder(bin.string());
        EXPECT_EQ(folder, l.installed ? perUser : bin.string()) << l.name;
        EXPECT_TRUE(writeSettings(folder + "/" + kSettingsFileName, {"/a.adi", "a.adi"}).ok());
        EXPECT_EQ(fs::exists(bin / kSettingsFileName), !l.installed) << l.name;
    }
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(fs::exists(fs::path(perUser) / kSettingsFileName));
}

}  // namespace
}  // namespace tallyrig
