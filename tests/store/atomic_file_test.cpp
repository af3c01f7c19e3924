/*
 * Checks that writeFileAtomically puts the whole new content at a path or, when it fails, leaves
 * the old file as it was. The tests work in a ScopedDir: they lay out files, links or permissions,
 * write, then compare the Status, the content and the folder listing, which is where a leftover
 * temporary file would show. Some tests change settings of the whole process, such as the file
 * size limit or the umask, and put them back. The writes that are to be killed run in a child
 * process.
 */
#include "store/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/scoped_dir.h"
#include "tests/support/run_program.h"

namespace tallyrig {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScopedDir;
using testing::writeFile;
using Names = std::vector<std::string>;

TEST(AtomicFile, WritesAndReplacesTheWholeFile) {
    ScopedDir dir;
    const std::string path = dir.file("out.txt");
    const std::string first = "a long first text\r\nwith two lines\r\n";
    // Comparing the message with an empty string, rather than asking ok(), prints the reason when
    // the write fails.
    ASSERT_EQ(writeFileAtomically(path, first).message(), "");
    EXPECT_EQ(readFile(path), first);

    // Shorter than the first: nothing of the old text may survive at the end.
    EXPECT_TRUE(writeFileAtomically(path, "short").ok());
    EXPECT_EQ(readFile(path), "short");

    EXPECT_TRUE(writeFileAtomically(path, "").ok());
    // readFile gives an empty string for a missing file as well, so only this line shows that an
    // empty file was made.
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(readFile(path), "");

    // The length is given because the text begins with a zero byte, which would otherwise end it
    // at once. The line ending inside must come back untranslated.
    const std::string binary("\0\xff\r\n\x1a", 5);
    EXPECT_TRUE(writeFileAtomically(path, binary).ok());
    EXPECT_EQ(readFile(path), binary);
    EXPECT_EQ(dir.names(), Names{"out.txt"}) << "no temporary file is left behind";
}

// Bytes made while the file is written: pieces, a restart, giving up; through an unnamed
// temporary file and through a named one.
TEST(AtomicFile, BytesPutInPiecesRestartAndGiveUp) {
    for (const bool unnamed : {true, false}) {
        ScopedDir dir;
        const std::string path = dir.file("out.txt");
        WriteOptions options;
        options.unnamedTemporary = unnamed;
        // Returning true keeps the bytes put since the restart, and the chain stops at the first
        // call that fails. An empty piece succeeds and adds nothing.
        auto pieces = [](FileBytes& file) {
            return file.put("dropped by the restart, ") && file.restart() && file.put("one, ") &&
                   file.put("") && file.put("two");
        };
        ASSERT_EQ(writeFileAtomically(path, pieces, options).message(), "");
        EXPECT_EQ(readFile(path), "one, two");

        // Given up half-way: the old file stays, no temporary file is left, no message.
        const Status given = writeFileAtomically(
            path, [](FileBytes& file) { return !file.put("half") && false; }, options);
        // The callback returns false whatever put() reports, which is how a writer gives up.
        EXPECT_EQ(given.code(), StatusCode::WriteFailed);
        EXPECT_EQ(given.message(), "");
        EXPECT_EQ(readFile(path), "one, two");
        EXPECT_EQ(dir.names(), Names{"out.txt"}) << unnamed;
    }
}

TEST(AtomicFile, FailureNamesTheFileAndChangesNothing) {
    ScopedDir dir;
    writeFile(dir.file("kept.txt"), "old");
    fs::create_directory(dir.file("folder"));
    writeFile(dir.file("plain"), "a file, not a folder");
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {dir.file("folder"), "a folder stands in the file's place"},
        {dir.file("missing/out.txt"), "the folder does not exist"},
        {dir.file("plain/out.txt"), "the folder is a file"},
        {"", "no name at all"},
    };
    for (const auto& c : cases) {
        const Status r = writeFileAtomically(c.path, "new");
        EXPECT_FALSE(r.ok()) << c.why;
        EXPECT_NE(r.message().find("\"" + c.path + "\""), std::string::npos) << r.message();
        // The message must be more than 16 characters longer than the path, so the quoted path
        // alone does not pass. For the empty path that means more than 16 characters in all.
        EXPECT_GT(r.message().size(), c.path.size() + 16) << "a reason follows: " << r.message();
    }
    // No temporary file may remain, neither beside the targets nor inside the folder that stood in
    // the way.
    EXPECT_EQ(dir.names(), (Names{"folder", "kept.txt", "plain"}));
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));
    EXPECT_EQ(readFile(dir.file("kept.txt")), "old");
    EXPECT_EQ(readFile(dir.file("plain")), "a file, not a folder");
}

TEST(AtomicFile, ReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    ScopedDir dir;
    const std::string path = dir.file("out.txt");
    writeFile(path, "old");
    // Read and search rights stay, so the old file can still be reached, but entries can no longer
    // be made or replaced in the folder.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const Status r = writeFileAtomically(path, "new");
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find(path), std::string::npos) << r.message();
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(dir.names(), Names{"out.txt"});
}

// A write that stops half-way (a full disk, a quota) must not leave a cut file anywhere.
// A file size limit makes write() fail part-way, also for root.
TEST(AtomicFile, WriteCutShortLeavesTheOldFileWhole) {
    ScopedDir dir;
    const std::string path = dir.file("out.txt");
    writeFile(path, "old");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without special rights. Of the
    // 100000 bytes at most 4096 fit into the file.
    small.rlim_cur = 4096;
    // By default SIGXFSZ would kill the test program. Ignored, it lets write() return an error
    // instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status r = writeFileAtomically(path, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The signal action comes back only after the limit is raised again, so a write in between
    // cannot kill the process.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find(path), std::string::npos) << r.message();
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(dir.names(), Names{"out.txt"}) << "the temporary file is removed";
}

// Follows links, so for a link it gives the mode of the file it names.
fs::perms modeOf(const std::string& path) {
    return fs::status(path).permissions();
}

// A rename over the given path would replace the link itself, so the write has to find the file at
// the end of the chain first. From chain.ini that is rel.ini, then ../dotfiles/Tallyrig.ini seen
// from the app folder.
TEST(AtomicFile, SymbolicLinksStayAndTheFileTheyNameIsWritten) {
    ScopedDir dir;
    fs::create_directory(dir.file("dotfiles"));
    fs::create_directory(dir.file("app"));
    const std::string real = dir.file("dotfiles/Tallyrig.ini");
    writeFile(real, "old");
    const struct {
        std::string link;
        std::string to;
        const char* why;
    } cases[] = {
        {dir.file("app/abs.ini"), real, "absolute link"},
        {dir.file("app/rel.ini"), "../dotfiles/Tallyrig.ini", "relative to the link's folder"},
        {dir.file("app/chain.ini"), "rel.ini", "a link to a link"},
    };
    for (const auto& c : cases) fs::create_symlink(c.to, c.link);
    for (const auto& c : cases) {
        // Each case writes its own text, so finding it in the real file proves that this write got
        // there and not an earlier one.
        ASSERT_EQ(writeFileAtomically(c.link, c.why).message(), "") << c.why;
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.why;
        EXPECT_EQ(readFile(real), c.why);
    }
    // A link to a file not there yet makes that file.
    fs::create_symlink("../dotfiles/new.txt", dir.file("app/dangling.txt"));
    ASSERT_TRUE(writeFileAtomically(dir.file("app/dangling.txt"), "made").ok());
    EXPECT_EQ(readFile(dir.file("dotfiles/new.txt")), "made");
    EXPECT_TRUE(fs::is_symlink(dir.file("app/dangling.txt")));

    // The two links name each other, so following them never reaches a file. The write must end
    // with an error instead of going round.
    fs::create_symlink("loop2", dir.file("app/loop1"));
    fs::create_symlink("loop1", dir.file("app/loop2"));
    EXPECT_EQ(writeFileAtomically(dir.file("app/loop1"), "x").code(), StatusCode::WriteFailed);
    // Temporary files must not stay beside the file a link names either. Capitals sort before
    // small letters, hence the order.
    EXPECT_EQ(ScopedDir::namesIn(dir.file("dotfiles")), (Names{"Tallyrig.ini", "new.txt"}));
}

TEST(AtomicFile, ExistingFileKeepsItsModeAndOwner) {
    ScopedDir dir;
    const std::string path = dir.file("private.adi");
    // The modes are 0600, 0640 and 0741. All of them let the owner write, since a read-only target
    // would be refused.
    for (const fs::perms mode :
         {fs::perms::owner_read | fs::perms::owner_write,
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
          fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec}) {
        writeFile(path, "old");
        fs::permissions(path, mode);
        ASSERT_TRUE(writeFileAtomically(path, "new").ok());
        EXPECT_EQ(readFile(path), "new");
        EXPECT_EQ(modeOf(path), mode);
    }
    // A new file gets the mode the user's umask gives.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(writeFileAtomically(dir.file("fresh.txt"), "new").ok());
    ::umask(mask);
    EXPECT_EQ(modeOf(dir.file("fresh.txt")), static_cast<fs::perms>(0644));

    if (::geteuid() == 0) {  // only root may hand a file to another user
        // The ids need no accounts. They differ from root's, so a replacement that kept root as
        // its owner would show.
        ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
        ASSERT_TRUE(writeFileAtomically(path, "theirs").ok());
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 4322u);
    }
}

// Replacing a file takes rights on the folder only, so the refusal has to come from the file's own
// mode. The test is not skipped for root, who must be refused as well.
TEST(AtomicFile, ReadOnlyFileIsLeftUntouchedAndSaidSo) {
    ScopedDir dir;
    const std::string path = dir.file("protected.txt");
    writeFile(path, "old");
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(path, readOnly);
    fs::create_symlink("protected.txt", dir.file("link.txt"));
    for (const std::string& p : {path, dir.file("link.txt")}) {
        const Status r = writeFileAtomically(p, "new");
        EXPECT_EQ(r.code(), StatusCode::ReadOnly);
        EXPECT_FALSE(r.ok());
        // For the link, the message must name the path that was asked for, not the file behind it.
        EXPECT_NE(r.message().find(p), std::string::npos) << r.message();
        EXPECT_NE(r.message().find("read-only"), std::string::npos) << r.message();
    }
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(modeOf(path), readOnly);
    EXPECT_EQ(dir.names(), (Names{"link.txt", "protected.txt"}));
}

// The temporary name is short and fixed, whatever the target's: a 250-byte name works.
TEST(AtomicFile, LongestFileNamesCanBeWritten) {
    ScopedDir dir;
    // Common Linux file systems allow names of up to 255 bytes, so a temporary name made by adding
    // to the target's would not fit. The first inner round makes the file, the second replaces it.
    for (const std::size_t length : {250u, 255u}) {
        // A length of 250 gives 246 letters and the 4 bytes of the ending.
        const std::string name = std::string(length - 4, 'n') + ".adi";
        for (const bool unnamed : {true, false}) {
            ASSERT_EQ(writeFileAtomically(dir.file(name), "x", {unnamed}).message(), "") << length;
            EXPECT_EQ(readFile(dir.file(name)), "x");
        }
        fs::remove(dir.file(name));
    }
    EXPECT_EQ(dir.names(), Names{});
}

/// Writes a big file in a child process that the system kills part-way through the write
/// (a file-size limit with its signal at the default action).
void killedWrite(const std::string& path, bool unnamed) {
    // The child is killed inside the write: there is no result to look at.
    EXPECT_EQ(killedWhileWriting(1 << 16,
                                 [&] {
                                     (void)writeFileAtomically(path, std::string(1 << 20, 'k'),
                                                               {unnamed});
                                 }),
              SIGXFSZ)
        << "the write was to be killed";
}

TEST(AtomicFile, KilledWriteLeavesNothingBehind) {
    ScopedDir dir;
    const std::string path = dir.file("out.adi");
    writeFile(path, "old");
    // An unnamed temporary file vanishes with the process.
    killedWrite(path, true);
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(dir.names(), Names{"out.adi"});

    // A named one stays, until the next write sees its writer is gone.
    killedWrite(path, false);
    EXPECT_EQ(readFile(path), "old");
    const Names left = dir.names();
    // The old file and one leftover are expected. A dot sorts before letters, so left[0] is the
    // temporary file.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(isTemporaryFileName(left[0])) << left[0];
    EXPECT_LE(left[0].size(), 32u);
    // This write comes from the parent process. It must clear what the dead child left as well as
    // replace the file.
    ASSERT_TRUE(writeFileAtomically(path, "new").ok());
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(dir.names(), Names{"out.adi"});
}

// A leftover goes when its writer is gone, as in the test before, or when it is old, as here. The
// write to out.adi does the clearing.
TEST(AtomicFile, OnlyStaleTemporaryFilesOfOursAreRemoved) {
    ScopedDir dir;
    // The process id is padded to ten digits, so 1234 becomes 0000001234 and the whole name has 31
    // characters.
    const std::string mine = ".tallyrig-" +
                             std::string(10 - std::to_string(::getpid()).size(), '0') +
                             std::to_string(::getpid()) + "-abcdef.tmp";
    const Names kept = {".tallyrig-0000000001-fresh1.tmp",  // pid 1 lives, the file is new
                        mine,                               // this very process
                        ".tallyrig-1-abcdef.tmp",           // not our pattern
                        "notes.tmp", "out.adi.tmp-Ab12Cd"};
    const std::string old = ".tallyrig-0000000001-old123.tmp";  // alive, but an hour old
    for (const std::string& n : kept) writeFile(dir.file(n), "x");
    writeFile(dir.file(old), "x");
    // The two entries are the access and the modification time, both set back by 3600 seconds.
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(old).c_str(), anHourAgo, 0), 0);
    // True for the first two names only. The third starts alike but has 22 characters, and the
    // last two have another second letter.
    for (const std::string& n : kept)
        EXPECT_EQ(isTemporaryFileName(n), n[1] == 't' && n.size() == 31) << n;

    ASSERT_TRUE(writeFileAtomically(dir.file("out.adi"), "new").ok());
    // The hour-old file is missing from this list: it alone is expected to go, although process 1
    // is alive.
    Names want = kept;
    want.push_back("out.adi");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(dir.names(), want);
}

}  // namespace
}  // namespace tallyrig
