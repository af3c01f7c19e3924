/*
 * Checks how the chosen log's file name and title are kept in an INI file's [User] section, and in
 * which folder that file lives. Most tests put text on disk, call readSettings() or
 * writeSettings(), then compare the values or the exact bytes left behind. An unreadable file or
 * an absent key reads as "0", and a refused write must leave the existing content alone. The last
 * tests cover presetSettingsPath() and applicationFolder(), which decide between the program's own
 * folder and the per-user one.
 */
#include "store/settings.h"

#include "base/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "store/text_encoding.h"
#include "tests/scoped_dir.h"

namespace tallyrig {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so the tests share no settings file
// through it and can run in any order.
class SettingsFile : public ::testing::Test {
protected:
    // Declared first: the folder exists before m_dir names it.
    testing::ScopedDir m_scoped;
    const fs::path m_dir = m_scoped.path();
    std::string path() const { return (m_dir / kSettingsFileName).string(); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next call reads it. Opening it also truncates, which replaces whatever an earlier step
    // wrote.
    void write(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
    std::string read() const {
        std::string text;
        (void)readWholeFile(path(), text);
        return text;
    }
};

TEST_F(SettingsFile, MissingOrGarbageGivesDefaults) {
    EXPECT_EQ(readSettings(path()).fileName, "0");
    // The explicit length keeps the leading NUL, which would otherwise end the string at once. The
    // third text has the right section but a key without `=`, which counts as no value.
    for (const std::string& garbage : {std::string(""), std::string("\0\x01\xff[User\n=", 8),
                                      std::string("[User]\nFileTitle\n"), std::string(100000, '[')}) {
        write(garbage);
        const LogChoice c = readSettings(path());
        EXPECT_EQ(c.fileName, "0");
        EXPECT_EQ(c.fileTitle, "0");
    }
    // A folder in the file's place exists but cannot be read as a file; it too must give the
    // default instead of an error.
    fs::remove(path());
    fs::create_directory(path());
    EXPECT_EQ(readSettings(path()).fileName, "0");
}

TEST_F(SettingsFile, ValuesWithAwkwardCharactersSurviveARoundTrip) {
    // These values clash with INI syntax: `;` and `#` may start comments, outer blanks are trimmed
    // and quotes stripped unless the writer protects them. The empty value must come back empty,
    // not as the default "0" of an absent key.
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

// A line break would end the INI line: such a value is written escaped and reads back whole.
TEST_F(SettingsFile, LineBreakInAValueReadsBackAsWritten) {
    // The last two values look like the escaped form itself. Written as they stand they could be
    // decoded on reading, so they must be protected as well.
    const std::string values[] = {
        "/logs/a.adi\n",
        "\r\n/logs/a.adi",
        "/logs/a\r\nb.adi",
        "\n",
        "\r",
        "/logs/back\\slash \"and quote\"\n.adi",
        "@Escaped(\"looks escaped\")",
        "@Escaped(",
    };
    for (const std::string& v : values) {
        ASSERT_TRUE(writeSettings(path(), {v, v}).ok());
        EXPECT_EQ(read().find_first_of("\r\n"), read().find("\r\n")) << "one line a key";
        EXPECT_EQ(readSettings(path()).fileName, v);
        EXPECT_EQ(readSettings(path()).fileTitle, v);
    }
    // Files written before read as they always did, backslashes and quotes included.
    write("[User]\r\nFileName=\"C:\\new\\x.adi \"\r\nFileTitle=a\\nb\r\n");
    // The quotes are removed but save the trailing blank. The `\n` in `C:\new` stays a backslash
    // and an n, since decoding it in an ordinary value would break such paths.
    EXPECT_EQ(readSettings(path()).fileName, "C:\\new\\x.adi ");
    EXPECT_EQ(readSettings(path()).fileTitle, "a\\nb");
}

// Notepad starts its UTF-8 with a byte-order mark.
TEST_F(SettingsFile, ByteOrderMarkIsSkippedAndKept) {
    write("\xEF\xBB\xBF[User]\r\nFileName=/logs/bom.adi\r\nFileTitle=bom.adi\r\n");
    EXPECT_EQ(readSettings(path()).fileName, "/logs/bom.adi");
    EXPECT_EQ(readSettings(path()).fileTitle, "bom.adi");
    ASSERT_TRUE(writeSettings(path(), {"/logs/new.adi", "new.adi"}).ok());
    // The three mark bytes stay in front of the section header, and only the two values change.
    EXPECT_EQ(read(), "\xEF\xBB\xBF[User]\r\nFileName=/logs/new.adi\r\nFileTitle=new.adi\r\n");
}

// Widens ASCII only, because each char becomes one unit with a zero byte beside it: `A` is 41 00
// in little-endian order and 00 41 in big-endian. The two-byte mark goes first.
std::string utf16(std::string_view ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

TEST_F(SettingsFile, Utf16FileIsReadAndUpdatedInItsEncoding) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        write(
            utf16("[Window]\r\nLeft=1\r\n[User]\r\nFileName=/logs/u16.adi\r\nFileTitle=u16.adi\r\n",
                  bigEndian));
        EXPECT_EQ(readSettings(path()).fileName, "/logs/u16.adi");
        EXPECT_EQ(readSettings(path()).fileTitle, "u16.adi");

        // Unchanged values leave the file as it is; new ones are written in UTF-16.
        const std::string before = read();
        ASSERT_TRUE(writeSettings(path(), readSettings(path())).ok());
        EXPECT_EQ(read(), before);
        ASSERT_TRUE(writeSettings(path(), {"/logs/\xc3\x9c.adi", "\xc3\x9c.adi"}).ok());
        // The utf16() helper cannot widen the two-byte `\xc3\x9c`, so the expected text goes
        // through utf8ToUtf16(). That call adds no mark, hence the one put in front in the
        // comparison.
        std::string wantUnits;
        ASSERT_TRUE(
            utf8ToUtf16("[Window]\r\nLeft=1\r\n[User]\r\nFileName=/logs/\xc3\x9c.adi\r\n"
                        "FileTitle=\xc3\x9c.adi\r\n",
                        bigEndian, wantUnits));
        EXPECT_EQ(read(), std::string(bigEndian ? "\xFE\xFF" : "\xFF\xFE") + wantUnits);
        EXPECT_EQ(readSettings(path()).fileName, "/logs/\xc3\x9c.adi");

        // A value UTF-16 cannot hold leaves the file as it was, never a second section.
        const std::string kept = read();
        // The byte FF occurs nowhere in valid UTF-8, so the value has no UTF-16 form. The
        // conversion has to fail before the file is touched.
        EXPECT_EQ(writeSettings(path(), {"/logs/\xff.adi", "x"}).code(), StatusCode::WriteFailed);
        EXPECT_EQ(read(), kept);
    }
    // UTF-32 is not read, and never written to.
    const std::string utf32("\xFF\xFE\0\0[\0\0\0", 8);
    write(utf32);
    EXPECT_EQ(readSettings(path()).fileName, "0");
    EXPECT_FALSE(writeSettings(path(), {"/logs/x.adi", "x.adi"}).ok());
    EXPECT_EQ(read(), utf32);
}

// A file its owner made read-only is left as it is, also by root.
TEST_F(SettingsFile, ReadOnlyFileIsLeftAsItIs) {
    write("[User]\r\nFileName=/logs/mine.adi\r\n");
    fs::permissions(path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Mode bits do not stop root, nor do they stop a rename over the file, so the refusal must
    // come from looking at the mode and not from a failing open.
    const Status r = writeSettings(path(), {"/logs/other.adi", "other.adi"});
    EXPECT_EQ(r.code(), StatusCode::ReadOnly);
    EXPECT_EQ(readSettings(path()).fileName, "/logs/mine.adi");
    // Equal permissions show that the file was neither replaced by a new one nor made writable on
    // the way.
    EXPECT_EQ(fs::status(path()).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// A program installed read-only may carry a preset beside it.
TEST_F(SettingsFile, PresetBesideTheProgramIsReadUntilTheUserHasOwn) {
    const fs::path program = m_dir / "bin";
    const fs::path user = m_dir / "user";
    fs::create_directories(program);
    fs::create_directories(user);
    std::ofstream(program / kSettingsFileName, std::ios::binary)
        << "[Station]\r\nCall=QA1Z\r\n[User]\r\nFileName=/club/log.adi\r\nFileTitle=log.adi\r\n";
    const std::string own = (user / kSettingsFileName).string();

    // With one folder for both roles there is no separate preset, and the empty path says so.
    EXPECT_EQ(presetSettingsPath(program.string(), program.string()), "")
        << "it is the file itself";
    const std::string preset = presetSettingsPath(user.string(), program.string());
    ASSERT_EQ(preset, (program / kSettingsFileName).string());
    EXPECT_EQ(readSettings(preset).fileName, "/club/log.adi");

    // The first write goes to the user's folder, starting from the preset's text.
    ASSERT_TRUE(writeSettings(own, {"/mine.adi", "mine.adi"}, preset).ok());
    // The [Station] section appears in the user's file although the call passes only the two
    // values: it is carried over from the preset.
    EXPECT_EQ(testing::readFile(own),
              "[Station]\r\nCall=QA1Z\r\n[User]\r\nFileName=/mine.adi\r\nFileTitle=mine.adi\r\n");
    // The same call returned the preset's path before the write; now that the user's folder has a
    // settings file, it returns an empty path.
    EXPECT_EQ(presetSettingsPath(user.string(), program.string()), "") << "the user's own wins";
    EXPECT_EQ(readSettings(preset).fileName, "/club/log.adi") << "the preset is not changed";
}

TEST_F(SettingsFile, HandWrittenLineReadsBackWhole) {
    // The section name matches in any case, and blanks around the unquoted value are dropped. The
    // `;` and `#` inside it belong to the value, since a comment is recognised here at the start
    // of a line.
    write("; comment\r\n[user]\r\nFileName = C:\\logs\\my log;v2#1=ok.adi \r\n");
    EXPECT_EQ(readSettings(path()).fileName, "C:\\logs\\my log;v2#1=ok.adi");
    EXPECT_EQ(readSettings(path()).fileTitle, "0");
}

TEST_F(SettingsFile, WritingKeepsEverythingElse) {
    write("[Window]\nLeft=10\n[User]\nFileName=old\nColour=red\n[Other]\nX=1\n");
    ASSERT_TRUE(writeSettings(path(), {"/new/log.adi", "log.adi"}).ok());
    // An existing key is replaced where it stands, so FileName stays ahead of Colour. The absent
    // FileTitle goes to the end of [User], before [Other], where it would belong to the wrong
    // section. Bare line feeds come out as CR LF.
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
        // The folder loses its write permission while the file keeps its own. Failure is expected
        // because the writer has to create a file in the folder; overwriting in place would still
        // succeed.
        fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(writeSettings(path(), {"/lost.adi", "lost.adi"}).ok());
        // Write permission must be back before the remove and create_directory below, which change
        // the folder's entries.
        fs::permissions(m_dir, fs::perms::owner_all);
        EXPECT_EQ(readSettings(path()).fileName, "/kept.adi");
    }
    fs::remove(path());
    // A file cannot be renamed over a folder, so this makes the write fail for root too.
    fs::create_directory(path());
    const Status r = writeSettings(path(), {"/lost.adi", "lost.adi"});
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find(path()), std::string::npos);
    EXPECT_TRUE(fs::is_directory(path()));
    // The one entry left is the folder standing at the settings path.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST_F(SettingsFile, ApplicationFolderIsTheExecutablesWhenWritable) {
    EXPECT_EQ(applicationFolder(m_dir.string()), m_dir.string());
    const fs::path home = m_dir / "home";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    // Neither "missing" nor "home" exists, so this covers the fallback and also the creation of
    // the whole per-user path.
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
    // The rows differ in what stands at the marker's path: nothing, only its parent folder, a
    // folder of the marker's name, or a regular file. Only the regular file counts as installed.
    const Layout layouts[] = {
        {"build", false, false, false},
        {"unpacked", false, false, false},
        {"odd", false, true, false},
        {"installed", true, false, true},
    };
    for (const Layout& l : layouts) {
        const fs::path bin = m_dir / l.name / "bin";
        fs::create_directories(bin);
        // The path is normalised as text alone, so neither the marker nor its parent folder has to
        // exist yet.
        const fs::path marker = fs::path(installMarkerPath(bin.string())).lexically_normal();
        if (l.name == std::string("unpacked")) fs::create_directories(marker.parent_path());
        if (l.markerFolder) fs::create_directories(marker);
        if (l.marker) {
            fs::create_directories(marker.parent_path());
            std::ofstream(marker) << "installed\n";
        }
        // The bin folder is writable in each layout, so a move to the per-user folder can only
        // come from the marker, not from the fallback for unwritable folders.
        ASSERT_EQ(::access(bin.c_str(), W_OK), 0) << l.name;
        const std::string folder = applicationFolder(bin.string());
        EXPECT_EQ(folder, l.installed ? perUser : bin.string()) << l.name;
        EXPECT_TRUE(writeSettings(folder + "/" + kSettingsFileName, {"/a.adi", "a.adi"}).ok());
        // After a real write, the file must be beside the program exactly when the layout is not
        // an installed one.
        EXPECT_EQ(fs::exists(bin / kSettingsFileName), !l.installed) << l.name;
    }
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(fs::exists(fs::path(perUser) / kSettingsFileName));
}

}  // namespace
}  // namespace tallyrig
