#include "store/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/scoped_dir.h"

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
    ASSERT_EQ(writeFileAtomically(path, first).message, "");
    EXPECT_EQ(readFile(path), first);

    // Shorter than the first: nothing of the old text may survive at the end.
    EXPECT_TRUE(writeFileAtomically(path, "short").ok());
    EXPECT_EQ(readFile(path), "short");

    EXPECT_TRUE(writeFileAtomically(path, "").ok());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(readFile(path), "");

    const std::string binary("\0\xff\r\n\x1a", 5);
    EXPECT_TRUE(writeFileAtomically(path, binary).ok());
    EXPECT_EQ(readFile(path), binary);
    EXPECT_EQ(dir.names(), Names{"out.txt"}) << "no temporary file is left behind";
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
        const WriteResult r = writeFileAtomically(c.path, "new");
        EXPECT_FALSE(r.ok()) << c.why;
        EXPECT_NE(r.message.find("\"" + c.path + "\""), std::string::npos) << r.message;
        EXPECT_GT(r.message.size(), c.path.size() + 16) << "a reason follows: " << r.message;
    }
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
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const WriteResult r = writeFileAtomically(path, "new");
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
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
    small.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const WriteResult r = writeFileAtomically(path, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(dir.names(), Names{"out.txt"}) << "the temporary file is removed";
}

}  // namespace
}  // namespace tallyrig
