// Standard input of the report and the converter: read to its end, refused at once when it
// is no text, and refused in bounded memory when it goes on past the largest log. An endless
// device that was read whole would hang here: the runner's time bound on this program
// catches that.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scoped_dir.h"
#include "store/log_scanner.h"
#include "support/run_program.h"

namespace tallyrig {
namespace {

using testing::ScopedDir;

// A missing or empty file gives an empty string, because inserting no characters only sets the
// failbit of s.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes it, so the
// bytes are in the file before a program is started on it.
void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct StreamCase {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    std::string input;  // a file or device given as standard input
    const char* says;   // on standard error
};

TEST(StandardInputTest, NoTextOnStandardInputIsRefusedAtOnceWithOneLine) {
    ScopedDir dir;
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes. As a plain C string the text would end after the first
    // "<". It makes 16 bytes, four characters of four bytes each with no byte order mark, so the
    // encoding has to be told from where the zeros stand.
    writeAll(dir.file("utf32.adi"), "<\0\0\0C\0\0\0A\0\0\0L\0\0\0"s);
    const StreamCase cases[] = {
        {"zeros to the report", TALLYRIG_REPORT_BINARY, {"-"}, "/dev/zero", "binary data"},
        {"random bytes to the report", TALLYRIG_REPORT_BINARY, {"-"}, "/dev/urandom", "binary data"},
        {"zeros to the converter", TALLYRIG_CONVERT_BINARY, {"--no-fill", "-", "-"}, "/dev/zero",
         "binary data"},
        {"random bytes to the converter by name", TALLYRIG_CONVERT_BINARY,
         {"--no-fill", "/dev/stdin", dir.file("out.adi")}, "/dev/urandom", "binary data"},
        {"UTF-32 to the converter", TALLYRIG_CONVERT_BINARY, {"--no-fill", "-", "-"},
         dir.file("utf32.adi"), "UTF-32LE"},
    };
    for (const StreamCase& c : cases) {
        const ProgramRun run = runProgram(c.program, c.args, 0, c.input);
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.err;
        // Counting newlines holds the refusal to exactly one finished line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
        // The message has to say "standard input" even in the case that names it as /dev/stdin.
        EXPECT_NE(run.err.find("standard input"), std::string::npos) << c.what << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.what;
    }
    // Only the case run by name has an output file, and a refused input must not leave one behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.adi")));

    // Through a pipe, where the end cannot be known beforehand, UTF-16 is refused too.
    const std::string cmd = "printf '\\377\\376<\\0C\\0A\\0' | '" +
                            std::string(TALLYRIG_REPORT_BINARY) + "' - 2>'" + dir.file("err") + "'";
    // The shell gives the exit status of the last command in the pipe, the report. WEXITSTATUS
    // takes it out of the wait status that std::system returns.
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
    EXPECT_NE(readAll(dir.file("err")).find("\"standard input\": it is UTF-16LE text"),
              std::string::npos)
        << readAll(dir.file("err"));
}

TEST(StandardInputTest, ThePipedConverterWritesWhatTheFileGives) {
    ScopedDir dir;
    // Past a pipe's buffer, so that the reading takes several steps.
    std::string log = "made here <EOH>\n";
    // Calls run from QB100 to QB999, so the length 5 holds for each. The comment "tnx qso" has 7
    // characters. In every third record the length 9 also takes in the space and the "<" of the
    // end tag, and the record must still be counted. At 48 bytes a record the loop adds 192,000
    // bytes.
    for (int i = 0; i < 4000; ++i)
        log += "<CALL:5>QB" + std::to_string(100 + i % 900) + "<MODE:2>CW<COMMENT:" +
               std::to_string(i % 3 == 0 ? 9 : 7) + ">tnx qso <EOR>\n";
    const std::string in = dir.file("in.adi");
    writeAll(in, log);
    const ProgramRun byPath = runProgram(TALLYRIG_CONVERT_BINARY, {"--no-fill", in, "-"});
    ASSERT_EQ(byPath.status, 0) << byPath.err;
    ASSERT_NE(byPath.err.find("4000 records"), std::string::npos) << byPath.err;
    for (const char* name : {"-", "/dev/stdin"}) {
        const std::string out = dir.file("out.adi");
        // Without this, the output of the first round could pass for that of the second.
        std::filesystem::remove(out);
        const std::string cmd = "cat '" + in + "' | '" + TALLYRIG_CONVERT_BINARY + "' --no-fill " +
                                name + " '" + out + "' 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << name;
        EXPECT_TRUE(readAll(out) == byPath.out) << name;
    }
}

TEST(StandardInputTest, AStreamPastTheLargestLogIsRefusedInBoundedMemory) {
    ::signal(SIGPIPE, SIG_IGN);
    struct Case {
        std::size_t bytes;  // written, or 0 for no end
        std::size_t largest;
        StatusCode status;
    };
    // The limit is inclusive: 100,000 bytes pass a limit of 100,000 and one more is refused. The
    // endless stream is held against 1 MiB.
    const Case cases[] = {
        {100000, 100000, StatusCode::Ok},
        {100001, 100000, StatusCode::TooLarge},
        {0, 1 << 20, StatusCode::TooLarge},
    };
    for (const Case& c : cases) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::thread writer([&c, fd = fds[1]] {
            const std::string line = "<CALL:4>QB1A<EOR>\n";
            std::string block;
            while (block.size() < 65536) block += line;
            std::size_t left = c.bytes;
            while (c.bytes == 0 || left > 0) {
                // The block is 65,538 bytes, 3,641 lines of 18. For 100,001 bytes the first write
                // offers a whole block and a later one what is left. A short write starts again at
                // the head of the block, which is fine as only the number of bytes matters.
                const std::size_t n = c.bytes == 0 ? block.size() : std::min(left, block.size());
                const ssize_t put = ::write(fd, block.data(), n);
                // With SIGPIPE ignored, a write after the read end is closed returns -1 and does
                // not kill the test program.
                if (put <= 0) break;  // the reader stopped
                left -= c.bytes == 0 ? 0 : static_cast<std::size_t>(put);
            }
            ::close(fd);
        });
        LogText text;
        const Status read = readLogStream(fds[0], "standard input", text, c.largest);
        ::close(fds[0]);
        // The read end has to be closed before this join. The endless writer stops only when a
        // write fails, so joining first would wait forever.
        writer.join();
        EXPECT_EQ(read.code(), c.status) << c.bytes << ": " << read.message();
        if (read.ok()) {
            EXPECT_EQ(text.size, c.bytes);
        } else {
            EXPECT_NE(read.message().find("larger than the " + std::to_string(c.largest) + " bytes"),
                      std::string::npos)
                << read.message();
        }
    }
}

}  // namespace
}  // namespace tallyrig
