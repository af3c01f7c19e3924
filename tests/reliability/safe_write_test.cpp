// The two files the program writes, the settings and the unknown-QSO text: a write that
// cannot be done leaves the old file whole and says which file and why.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/file.h"
#include "store/atomic_file.h"
#include "tests/support/run_program.h"
#include "store/settings.h"
#include "unknown/unknown_qso_file.h"
#include "tests/scoped_dir.h"

namespace tallyrig {
namespace {

namespace fs = std::filesystem;

// Runs the settings writer and the unknown-QSO writer through the same set of failures by way of
// one table of name, file name and write function. A typical test puts known old text at the path,
// sets up an obstacle, calls write and then compares the file, the message and the folder listing.
// The writers share one folder within a test, so the listing is checked after the loop and names
// both files. Writes that must hit a file-size limit run apart from the test process, which goes
// on to inspect what they left.
struct Writer {
    const char* name;
    std::string fileName;
    std::function<Status(const std::string& path)> write;
};

const std::vector<Writer>& writers() {
    static const std::vector<Writer> w = {
        {"settings", kSettingsFileName,
         [](const std::string& path) {
             // The new values differ from those in kOldText, so a successful write is sure to
             // change the file.
             return writeSettings(path, {"/logs/new.adi", "new.adi"});
         }},
        {"unknown QSOs", std::string(kUnknownQsoFileName),
         [](const std::string& path) {
             // This writer takes a folder and not a file, so the parent of path is passed. The
             // table's fileName has to be the name it writes under, or the tests would look at
             // another file.
             return saveUnknownQsos(fs::path(path).parent_path().string(),
                                    "<CALL:3>QA1<DXCC:1>0<EOR>\r\n<CALL:3>QA2<EOR>\r\n");
         }},
    };
    return w;
}

// Serves as the old content for both writers, though it has the form of a settings file. The tests
// only compare it byte for byte.
const char kOldText[] = "[User]\r\nFileName=/logs/old.adi\r\nFileTitle=old.adi\r\n";

class SafeWrite : public ::testing::Test {
protected:
    // Declared first: the folder exists before m_dir names it.
    testing::ScopedDir m_scoped;
    const fs::path m_dir = m_scoped.path();
    std::string pathOf(const Writer& w) const { return (m_dir / w.fileName).string(); }
    void putOld(const std::string& path) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any writer touches the file. An existing file is truncated first.
        std::ofstream(path, std::ios::binary) << kOldText;
    }
    static std::string contents(const std::string& path) {
        std::string text;
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void. A
        // failed read is recorded and the test goes on.
        EXPECT_TRUE(readWholeFile(path, text).ok()) << path;
        return text;
    }
    /// The folder holds exactly the entries named: no temporary file is left behind.
    void expectOnly(const std::vector<std::string>& names) const {
        // Directory iteration has no fixed order, so both lists are sorted before they are
        // compared.
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(m_dir))
            found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        std::vector<std::string> want = names;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(found, want);
    }
    static void expectNamesFileAndReason(const Status& r, const std::string& path,
                                         const std::string& reason) {
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.message().find(path), std::string::npos) << r.message();
        EXPECT_NE(r.message().find(reason), std::string::npos) << r.message();
        EXPECT_EQ(r.message().find('\n'), std::string::npos) << "one line: " << r.message();
    }
};

TEST_F(SafeWrite, SucceedsAndReplacesTheFileWhole) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const std::string path = pathOf(w);
        putOld(path);
        EXPECT_TRUE(w.write(path).ok());
        EXPECT_NE(contents(path), kOldText);
    }
    expectOnly({kSettingsFileName, std::string(kUnknownQsoFileName)});
}

TEST_F(SafeWrite, ReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, which writes into read-only folders";
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const std::string path = pathOf(w);
        putOld(path);
        // Without write permission on the folder no entry can be created or renamed in it, while
        // the old file can still be reached and read.
        fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
        const Status r = w.write(path);
        // Restored before the checks, since the next writer's putOld has to create its file in
        // this same folder.
        fs::permissions(m_dir, fs::perms::owner_all);
        expectNamesFileAndReason(r, path, std::strerror(EACCES));
        EXPECT_EQ(contents(path), kOldText);
    }
    expectOnly({kSettingsFileName, std::string(kUnknownQsoFileName)});
}

TEST_F(SafeWrite, FolderInTheFilesPlaceIsLeftAlone) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const std::string path = pathOf(w);
        fs::create_directory(path);
        // A file inside makes the folder non-empty, and its text shows afterwards that the
        // contents were not touched either.
        putOld(path + "/inside.txt");
        expectNamesFileAndReason(w.write(path), path, "folder");
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_EQ(contents(path + "/inside.txt"), kOldText);
    }
    expectOnly({kSettingsFileName, std::string(kUnknownQsoFileName)});
}

TEST_F(SafeWrite, MissingFolderIsReported) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const std::string path = (m_dir / "gone" / w.fileName).string();
        expectNamesFileAndReason(w.write(path), path, std::strerror(ENOENT));
    }
    // An empty list: the writers must not create the missing folder to get their file written.
    expectOnly({});
}

// A disk that fills up while writing, as a file-size limit in a child process (which also
// holds when running as root).
TEST_F(SafeWrite, WriteCutShortKeepsTheOldFile) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const std::string path = pathOf(w);
        putOld(path);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The limit and the ignored signal are set in the child alone, so the parent can still
        // write the next old file in full.
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead
            // Eight bytes is less than either writer's text, so the write cannot complete.
            const rlimit limit{8, 8};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const Status r = w.write(path);
            const std::string said = (r.ok() ? "ok " : "failed ") + r.message();
            // The file-size limit applies to regular files and not to pipes, so a message longer
            // than 8 bytes still gets through.
            if (::write(fds[1], said.data(), said.size()) < 0) ::_exit(1);
            ::_exit(0);
        }
        ::close(fds[1]);
        std::string said;
        char buf[1024];
        // Ends when the child exits: the parent has closed its own write end, so no writer remains
        // and read returns 0.
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
            said.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(said.rfind("failed ", 0), 0u) << said;
        EXPECT_NE(said.find(path), std::string::npos) << said;
        EXPECT_NE(said.find(std::strerror(EFBIG)), std::string::npos) << said;
        EXPECT_EQ(contents(path), kOldText);
    }
    expectOnly({kSettingsFileName, std::string(kUnknownQsoFileName)});
}

// Users who keep their files in a dotfile folder link them; private files stay private;
// a file made read-only stays as it is and the writer says so.
TEST_F(SafeWrite, LinksModesAndReadOnlyFilesAreRespected) {
    fs::create_directory(m_dir / "dotfiles");
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const std::string path = pathOf(w);
        const fs::path real = m_dir / "dotfiles" / w.fileName;
        putOld(real.string());
        // Owner-only access is set explicitly, so that a replacement file created with wider
        // default permissions would show up below.
        fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
        // A relative link target is resolved from the folder holding the link, here m_dir, so it
        // leads to real.
        fs::create_symlink(fs::path("dotfiles") / w.fileName, path);
        // Comparing the message and not ok() makes a failure print its reason.
        ASSERT_EQ(w.write(path).message(), "");
        // Renaming a new file onto path itself would replace the link, so the new text has to land
        // in the linked file.
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_NE(contents(real.string()), kOldText);
        EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);

        putOld(real.string());
        const auto readOnly =
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        // Replacing a file by rename needs write permission on the folder only, so the file's own
        // mode would not stop it. The refusal has to come from the writer.
        fs::permissions(real, readOnly);
        const Status r = w.write(path);
        EXPECT_EQ(r.code(), StatusCode::ReadOnly) << r.message();
        EXPECT_EQ(r.message().find('\n'), std::string::npos);
        EXPECT_EQ(contents(real.string()), kOldText);
        EXPECT_EQ(fs::status(real).permissions(), readOnly);
    }
    // The listing does not descend into folders, so dotfiles counts as one entry beside the two
    // links.
    expectOnly({kSettingsFileName, std::string(kUnknownQsoFileName), "dotfiles"});
}

// A write killed half-way, on a file system with unnamed temporary files and on one
// without: the old file stays whole and no temporary file outlasts the next write.
TEST_F(SafeWrite, KilledWriteLeavesNoTemporaryFile) {
    for (const Writer& w : writers()) {
        for (const bool unnamed : {true, false}) {
            SCOPED_TRACE(std::string(w.name) + (unnamed ? ", unnamed" : ", named"));
            const std::string path = pathOf(w);
            // Put back for each pass, because the successful write at the end of the previous one
            // replaced it.
            putOld(path);
            // The writers take the default options: the named route is forced here.
            ASSERT_EQ(killedWhileWriting(16,
                                         [&] {
                                             // The third argument turns off the unnamed route. The
                                             // 4096 bytes stand in for the writer's own text, as
                                             // only the way of writing matters here.
                                             if (!unnamed)
                                                 (void)writeFileAtomically(path, std::string(4096, 'k'),
                                                                           {false});
                                             else
                                                 (void)w.write(path);
                                         }),
                      SIGXFSZ);
            EXPECT_EQ(contents(path), kOldText);
            // An ordinary write after the kill must succeed despite any leftovers. The listing at
            // the end then shows that none remain.
            ASSERT_TRUE(w.write(path).ok());
            EXPECT_NE(contents(path), kOldText);
        }
    }
    expectOnly({kSettingsFileName, std::string(kUnknownQsoFileName)});
}

TEST_F(SafeWrite, SettingsThatCannotBeReadAreNotOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, which reads any file";
    const std::string path = (m_dir / kSettingsFileName).string();
    putOld(path);
    // Write permission without read permission: the file could be replaced, so what has to stop
    // the writer is that the old settings cannot be read.
    fs::permissions(path, fs::perms::owner_write);
    const Status r = writeSettings(path, {"/logs/new.adi", "new.adi"});
    // Read permission must be back before contents() opens the file.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find(path), std::string::npos) << r.message();
    EXPECT_EQ(contents(path), kOldText);
}

}  // namespace
}  // namespace tallyrig
