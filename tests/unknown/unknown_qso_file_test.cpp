/*
 * Tests, without a window, the functions that name, write and report the file of QSOs without a
 * usable entity. The text comes from a log scanned in memory or is given directly, and saves go to
 * a temporary folder that is then looked at again. A failed save comes back as a Status whose
 * message has to name the file.
 */
#include "unknown/unknown_qso_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/log_scanner.h"
#include "tests/scoped_dir.h"

namespace tallyrig {
namespace {

using testing::readFile;
using testing::ScopedDir;
using testing::writeFile;
using Names = std::vector<std::string>;

// A slash at the end of the folder is not doubled, and the root folder keeps its single one.
TEST(UnknownQsoFile, PathIsTheFolderAndTheFileName) {
    EXPECT_EQ(unknownQsoPath("/opt/tallyrig"), "/opt/tallyrig/UnknowQSO.txt");
    EXPECT_EQ(unknownQsoPath("/opt/tallyrig/"), "/opt/tallyrig/UnknowQSO.txt");
    EXPECT_EQ(unknownQsoPath("/"), "/UnknowQSO.txt");
}

// QA1A has DXCC 291 and drops out; QZ9Y has DXCC 0 and stays. Its line ends in LF in the log but
// in CR LF in the store's text.
TEST(UnknownQsoFile, SavesTheTextAsItIsAndReplacesIt) {
    ScopedDir dir;
    LogStore store;
    scanLogText(store,
                "<EOH>\r\n<CALL:4>QZ9Z<MODE:2>CW<EOR>\r\n<CALL:4>QA1A<DXCC:3>291<EOR>\r\n"
                "<CALL:4>QZ9Y<DXCC:1>0<COMMENT:3>\xe9t\xe9<EOR>\n");
    const std::string expected =
        "<CALL:4>QZ9Z<MODE:2>CW<EOR>\r\n<CALL:4>QZ9Y<DXCC:1>0<COMMENT:3>\xe9t\xe9<EOR>\r\n";
    ASSERT_EQ(store.unknownQsoText(), expected);

    writeFile(dir.file("UnknowQSO.txt"), std::string(500, 'o'));
    // Comparing the message instead of testing ok() puts the reason into the test output when the
    // save fails.
    ASSERT_EQ(saveUnknownQsos(dir.path().string(), store.unknownQsoText()).message(), "");
    EXPECT_EQ(readFile(dir.file("UnknowQSO.txt")), expected);

    // Saving again replaces the file, never appends.
    ASSERT_TRUE(saveUnknownQsos(dir.path().string(), store.unknownQsoText()).ok());
    EXPECT_EQ(readFile(dir.file("UnknowQSO.txt")), expected);

    // No unknown QSO: an empty file.
    ASSERT_TRUE(saveUnknownQsos(dir.path().string(), "").ok());
    EXPECT_EQ(readFile(dir.file("UnknowQSO.txt")), "");
    // After three saves this is the one name in the folder, so no helper file was left behind.
    EXPECT_EQ(dir.names(), Names{"UnknowQSO.txt"});
}

TEST(UnknownQsoFile, FailureNamesTheFileAndKeepsTheOldOne) {
    ScopedDir dir;
    const Status missing = saveUnknownQsos(dir.file("gone"), "x");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find(dir.file("gone") + "/UnknowQSO.txt"), std::string::npos)
        << missing.message();

    // A folder that bears the file's name blocks the save and must still be there afterwards.
    std::filesystem::create_directory(dir.file("UnknowQSO.txt"));
    const Status blocked = saveUnknownQsos(dir.path().string(), "x");
    EXPECT_FALSE(blocked.ok());
    EXPECT_NE(blocked.message().find(dir.file("UnknowQSO.txt")), std::string::npos)
        << blocked.message();
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("UnknowQSO.txt")));
    EXPECT_EQ(dir.names(), Names{"UnknowQSO.txt"});

    const Status noFolder = saveUnknownQsos("", "x");
    EXPECT_FALSE(noFolder.ok());
    EXPECT_NE(noFolder.message().find("UnknowQSO.txt"), std::string::npos) << noFolder.message();
}

// After the fall-back to the per-user folder the message must not send the user to the
// program's folder.
TEST(UnknownQsoFile, SavedMessageNamesTheFolderWritten) {
    EXPECT_EQ(unknownQsoSavedMessage("/opt/tallyrig", "/opt/tallyrig"),
              "Unknown QSO data saved as UnknownQSO.txt in the application folder");
    EXPECT_EQ(unknownQsoSavedMessage("/home/qa/.local/share/tallyrig", "/usr/bin"),
              "Unknown QSO data saved as UnknowQSO.txt in /home/qa/.local/share/tallyrig");
    // A line feed in the folder name is written as a backslash and n, so the message stays on one
    // line.
    EXPECT_EQ(unknownQsoSavedMessage("/home/q\na", "/usr/bin"),
              "Unknown QSO data saved as UnknowQSO.txt in /home/q\\na");
}

// A CR is added just before an LF that has none, so a text may mix both line ends. A last line
// without an end gets none.
TEST(UnknownQsoFile, LineEndsBecomeCrLf) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"\n", "\r\n"},
        {"<CALL:2>Q1\n<CALL:2>Q2\n", "<CALL:2>Q1\r\n<CALL:2>Q2\r\n"},
        {"<CALL:2>Q1\r\n<CALL:2>Q2\n", "<CALL:2>Q1\r\n<CALL:2>Q2\r\n"},  // kept, not doubled
        {"\n\n", "\r\n\r\n"},
        {"no end", "no end"},
        {"a\rb", "a\rb"},  // a lone CR is text of the line
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(crLfLineEnds(in), out) << in;
}

}  // namespace
}  // namespace tallyrig
