/*
 * Runs the convert command on small logs and checks its exit status, its messages and the files it
 * leaves. Cases call runConvert in this process with strings for the two output streams, and a few
 * start the built program to see its real streams and status. Each case gets a fresh folder, and
 * run() puts a small country file there as the default, so results do not hang on what is
 * installed. The rule throughout is status 0 with a converted log, or status 2 with a message and
 * no output made or changed.
 */
#include "convert/convert_command.h"

#include "tests/support/run_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/sanitizer.h"

namespace tallyrig {
namespace {

namespace fs = std::filesystem;

// Enough to tell a filled call from an unfilled one: DL1ABC begins with the prefix DL of the
// second row, while QB1A begins with none of the prefixes listed and is left without an entity.
constexpr const char* kCountryRows =
    "K,United States,291,NA,5,8,37.53,91.67,5.0,AA K N W;\n"
    "DL,Fed. Rep. of Germany,230,EU,14,28,51.0,-10.0,-1.0,DA DL;\n";

// A private folder that removes itself, with the verbs the cases need.
class ConvertCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs a writable string. m_dir is set only
        // after it has succeeded, so TearDown cannot remove a folder that was not made here.
        std::string tmpl = (fs::temp_directory_path() / "tallyrig-convert-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    // The stream is a temporary, closed at the end of its statement, so the bytes are in the file
    // before the path is returned. Binary mode keeps line ends and zero bytes as given.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    // A file that cannot be opened reads as empty text, so cases that care whether a file is there
    // ask fs::exists.
    static std::string read(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    /// Runs the command with the fixture's country file as the default one.
    int run(const std::vector<std::string>& args) {
        // A case may run the command several times on the same strings; clearing them lets the
        // line counts and the last line speak of this run alone.
        m_out.clear();
        m_err.clear();
        // Written only when absent, so a case can put its own cty.csv in place first. It also
        // means that cty.csv shows up in files() after any run.
        if (!fs::exists(path("cty.csv"))) write("cty.csv", kCountryRows);
        return runConvert(args, m_out, m_err, path("cty.csv"));
    }

    /// The last line the command wrote on standard error.
    std::string lastLine() const {
        // end leaves out a closing line feed, and the search for the one before starts just ahead
        // of it. For "a\nb\n" end is 3, the search from 2 finds 1, and "b" is returned. Empty text
        // gives end 0 and an empty line, without calling back() on an empty string.
        const std::size_t end = m_err.size() - (m_err.empty() || m_err.back() != '\n' ? 0 : 1);
        const std::size_t start = m_err.rfind('\n', end == 0 ? 0 : end - 1);
        return m_err.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
    }

    // Sorted because a folder is listed in no set order. Comparing the full list shows a leftover
    // temporary file whatever its name.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
    std::string m_out;
    std::string m_err;
};

TEST_F(ConvertCommandTest, WritesTheConvertedLogAndSaysHowMany) {
    // The comment holds a line feed that becomes one blank, so its length stays 3, and the last
    // <EOR> closes a record without fields.
    const std::string in = write("in.adi", "log<eoh>\n<call:4>QB1A<comment:3>a\nb<eor>\n<EOR>");
    EXPECT_EQ(run({in, path("out.adi")}), 0) << m_err;
    EXPECT_EQ(read(path("out.adi")), lineLogHeader() + "<CALL:4>QB1A<COMMENT:3>a b<EOR>\r\n");
    EXPECT_EQ(m_out, "");
    EXPECT_NE(m_err.find("1 empty record dropped"), std::string::npos) << m_err;
    EXPECT_NE(m_err.find("1 line break"), std::string::npos) << m_err;
    // The date is asked of the same country file, so the expected text holds no fixed day.
    EXPECT_EQ(lastLine(), "tallyrig-convert: 1 record written to \"" + path("out.adi") +
                              "\"; 0 entities filled from the callsign; 1 record left without an "
                              "entity; country file \"" + path("cty.csv") + "\" of " +
                              CountryFile::load(path("cty.csv"))->date());
    EXPECT_EQ(files(), (std::vector<std::string>{"cty.csv", "in.adi", "out.adi"}));  // no temporary left
}

TEST_F(ConvertCommandTest, ReplacesAnExistingOutputWhole) {
    const std::string in = write("in.adi", "<CALL:1>A<EOR>");
    // The old content is far longer than the new log, so writing over it without cutting the file
    // would leave x's at the end.
    const std::string out = write("out.adi", std::string(100000, 'x'));
    EXPECT_EQ(run({in, out}), 0) << m_err;
    EXPECT_EQ(read(out), lineLogHeader() + "<CALL:1>A<EOR>\r\n");
}

TEST_F(ConvertCommandTest, BrokenInputWritesNothingAndNamesTheLine) {
    const std::string in = write("in.adi", "h<EOH>\n<CALL:1>A<EOR>\n<CALL:20>QB1A<EOR>");
    EXPECT_EQ(run({in, path("new.adi")}), 2);
    EXPECT_EQ(m_out, "");
    EXPECT_NE(m_err.find("line 3"), std::string::npos) << m_err;
    EXPECT_NE(m_err.find("past the end of the file"), std::string::npos) << m_err;
    EXPECT_EQ(std::count(m_err.begin(), m_err.end(), '\n'), 1) << m_err;
    EXPECT_EQ(files(), (std::vector<std::string>{"cty.csv", "in.adi"}));

    // An output that already exists has to survive a failed run with its content intact, and no
    // temporary may stay beside it.
    const std::string old = write("old.adi", "keep me");
    EXPECT_EQ(run({in, old}), 2);
    EXPECT_EQ(read(old), "keep me");
    EXPECT_EQ(files(), (std::vector<std::string>{"cty.csv", "in.adi", "old.adi"}));
}

TEST_F(ConvertCommandTest, RefusesToWriteOverItsInput) {
    const std::string log = "<CALL:1>A<EOR>";
    const std::string in = write("in.adi", log);
    // A hard link is another name for the same file, and a symbolic link or "./" another way to
    // it, so comparing the path texts would miss three of the four cases.
    ASSERT_EQ(::link(in.c_str(), path("hard.adi").c_str()), 0);
    fs::create_symlink(in, path("soft.adi"));
    for (const std::string& out : {in, path("./in.adi"), path("hard.adi"), path("soft.adi")}) {
        EXPECT_EQ(run({in, out}), 2) << out;
        EXPECT_NE(m_err.find("are the same file"), std::string::npos) << m_err;
        EXPECT_EQ(read(in), log);
    }
}

TEST_F(ConvertCommandTest, RefusesInputItCannotRead) {
    EXPECT_EQ(run({path("missing.adi"), path("out.adi")}), 2);
    EXPECT_NE(m_err.find("missing.adi"), std::string::npos) << m_err;
    EXPECT_EQ(run({m_dir.string(), path("out.adi")}), 2);
    EXPECT_NE(m_err.find("folder"), std::string::npos) << m_err;
    // Opening a FIFO for reading normally blocks until a writer comes, so without a check of the
    // file type first the test would hang instead of fail.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);  // refused, not waited on
    EXPECT_EQ(run({path("fifo"), path("out.adi")}), 2);
    EXPECT_NE(m_err.find("not a regular file"), std::string::npos) << m_err;
    if (::geteuid() != 0) {  // root reads anything
        const std::string in = write("locked.adi", "<CALL:1>A<EOR>");
        ::chmod(in.c_str(), 0);
        EXPECT_EQ(run({in, path("out.adi")}), 2);
        EXPECT_NE(m_err.find("locked.adi"), std::string::npos) << m_err;
    }
    // The runs above share this output name, so one check covers them all.
    EXPECT_FALSE(fs::exists(path("out.adi")));
}

TEST_F(ConvertCommandTest, RefusesAnOutputItCannotWrite) {
    const std::string in = write("in.adi", "<CALL:1>A<EOR>");
    EXPECT_EQ(run({in, path("no-such-folder/out.adi")}), 2);
    EXPECT_NE(m_err.find("cannot write"), std::string::npos) << m_err;
    fs::create_directory(path("dir"));
    EXPECT_EQ(run({in, path("dir")}), 2);
    EXPECT_NE(m_err.find("cannot write"), std::string::npos) << m_err;
    // Nothing may be dropped inside the folder either, such as a temporary file that could not be
    // moved into place.
    EXPECT_TRUE(fs::is_empty(path("dir")));
}

TEST_F(ConvertCommandTest, CommandLineMistakesAreUsageErrors) {
    // Too few names, too many, and options the command does not know, with one dash and with two.
    // Each must end in a single line that points to the help.
    const std::vector<std::vector<std::string>> mistakes = {
        {}, {"in.adi"}, {"a", "b", "c"}, {"--json", "a", "b"}, {"-x", "a", "b"},
    };
    for (const auto& args : mistakes) {
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(m_out, "");
        EXPECT_NE(m_err.find(" (see tallyrig-convert --help)\n"), std::string::npos)
            << m_err;
        EXPECT_EQ(std::count(m_err.begin(), m_err.end(), '\n'), 1) << m_err;
    }
    // After "--" a name may start with a dash.
    write("-in.adi", "<CALL:1>A<EOR>");
    // The dash must be the first byte of the name, so the names are given relative to the case's
    // folder. The working directory belongs to the whole process; EXPECT does not leave the
    // function on failure, so the line that puts it back is reached.
    const fs::path cwd = fs::current_path();
    fs::current_path(m_dir);
    EXPECT_EQ(run({"--", "-in.adi", "-out.adi"}), 0) << m_err;
    fs::current_path(cwd);
    EXPECT_TRUE(fs::exists(path("-out.adi")));
}

TEST_F(ConvertCommandTest, HelpAndVersion) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(m_out.find("Usage: tallyrig-convert [--strict] [--no-fill] [--cty FILE] IN OUT"),
              std::string::npos);
    EXPECT_NE(m_out.find("becomes one blank"), std::string::npos);
    EXPECT_NE(m_out.find("A stored value is never changed"), std::string::npos);
    EXPECT_EQ(m_err, "");
    EXPECT_EQ(run({"--version"}), 0);
    // The version macro is joined to its neighbours at compile time, so it has to expand to a
    // string literal.
    EXPECT_EQ(m_out, "tallyrig-convert " TALLYRIG_VERSION "\n");
}

// The built program, as a user runs it.
TEST_F(ConvertCommandTest, ProgramConvertsAndRefusesWithItsExitStatus) {
    const std::string good = write("good.adi", "Log\n<eoh>\n<call:4>QB1A\n<band:3>20M\n<eor>\n");
    const std::string bad = write("bad.adi", "<call:4>QB1A<band:3>20M\n");
    auto program = [&](const std::string& in, const std::string& out) {
        // std::system goes through a shell, which the redirections to files need; the single
        // quotes keep a path with blanks in one piece.
        const std::string cmd = std::string("'") + TALLYRIG_CONVERT_BIN + "' --no-fill '" + in + "' '" + out +
                                "' >'" + path("stdout") + "' 2>'" + path("stderr") + "'";
        const int status = std::system(cmd.c_str());
        // A program ended by a signal gives -1, which is no exit status, so a crash cannot pass
        // for the expected 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(program(good, path("good.out")), 0) << read(path("stderr"));
    // The band is written in lower case, 20M as 20m, and its length stays 3.
    EXPECT_EQ(read(path("good.out")), lineLogHeader() + "<CALL:4>QB1A<BAND:3>20m<EOR>\r\n");
    EXPECT_NE(read(path("stderr")).find("1 record written"), std::string::npos);
    EXPECT_EQ(read(path("stdout")), "");

    EXPECT_EQ(program(bad, path("bad.out")), 2);
    EXPECT_FALSE(fs::exists(path("bad.out")));
    const std::string err = read(path("stderr"));
    EXPECT_NE(err.find("line 1: the record starting here is not ended by <EOR>"), std::string::npos)
        << err;
    EXPECT_EQ(read(path("stdout")), "");
}

TEST_F(ConvertCommandTest, FillsFromTheCountryFileOrSaysThereIsNone) {
    const std::string in = write("in.adi", "<CALL:6>DL1ABC<EOR><CALL:4>QB1A<EOR>");
    // The DL row supplies 230, EU, 14 and 28 as DXCC, CONT, CQZ and ITUZ, added after the record's
    // own fields. A call without a match gets no empty fields in their place.
    const std::string filled = lineLogHeader() +
                               "<CALL:6>DL1ABC<DXCC:3>230<CONT:2>EU<CQZ:2>14<ITUZ:2>28<EOR>\r\n"
                               "<CALL:4>QB1A<EOR>\r\n";
    const std::string plain = lineLogHeader() + "<CALL:6>DL1ABC<EOR>\r\n<CALL:4>QB1A<EOR>\r\n";

    EXPECT_EQ(run({in, path("a.adi")}), 0) << m_err;
    EXPECT_EQ(read(path("a.adi")), filled);
    EXPECT_NE(lastLine().find("1 entity filled from the callsign (and 1 continent, 1 CQ zone, "
                              "1 ITU zone); 1 record left without an entity; country file"),
              std::string::npos)
        << m_err;

    // Without filling, the summary still counts both records as lacking an entity.
    EXPECT_EQ(run({"--no-fill", in, path("b.adi")}), 0) << m_err;
    EXPECT_EQ(read(path("b.adi")), plain);
    EXPECT_NE(lastLine().find("no entity filled; 2 records left without an entity"), std::string::npos)
        << m_err;

    // Another country file, named on the command line.
    const std::string other = write("other.csv", "DL,Germany,999,EU,1,2,0,0,0,DL;\n");
    EXPECT_EQ(run({"--cty", other, in, path("c.adi")}), 0) << m_err;
    EXPECT_NE(read(path("c.adi")).find("<DXCC:3>999<CONT:2>EU<CQZ:1>1<ITUZ:1>2<EOR>"),
              std::string::npos);
    EXPECT_NE(lastLine().find("country file \"" + other + "\" of "), std::string::npos) << m_err;

    // A country file asked for that cannot be used is an error; the default one missing is not.
    EXPECT_EQ(run({"--cty", path("missing.csv"), in, path("d.adi")}), 2);
    EXPECT_NE(m_err.find("missing.csv\" cannot be read"), std::string::npos) << m_err;
    EXPECT_FALSE(fs::exists(path("d.adi")));
    // The log itself serves as the country file here: it can be read but holds no country row, and
    // that has to fail the run as a missing file does.
    EXPECT_EQ(run({"--cty", in, in, path("d.adi")}), 2);
    EXPECT_EQ(run({"--cty"}), 2);
    // run() would write cty.csv anew, so runConvert is called directly with a default path where
    // no file exists, and the strings are cleared by hand.
    fs::remove(path("cty.csv"));
    m_out.clear();
    m_err.clear();
    EXPECT_EQ(runConvert({in, path("e.adi")}, m_out, m_err, path("none.csv")), 0) << m_err;
    EXPECT_EQ(read(path("e.adi")), plain);
    // One line says why nothing was filled, the other is the usual summary.
    EXPECT_EQ(std::count(m_err.begin(), m_err.end(), '\n'), 2) << m_err;
    EXPECT_NE(m_err.find("no country file at \"" + path("none.csv") +
                         "\" (install hamradio-files, or give one with --cty FILE)"),
              std::string::npos)
        << m_err;
}

TEST_F(ConvertCommandTest, ADefaultCountryFileThatCannotBeUsedSaysWhyFirst) {
    const std::string in = write("in.adi", "<CALL:4>KB1A<EOR>\n");
    const std::string folder = path("folder.csv");
    fs::create_directory(folder);
    const std::string corrupt = write("corrupt.csv", "just text\n");
    // The K row comes second, so KB1A can be filled only if the lone CR has split the text into
    // rows.
    const std::string crOnly = write("cr.csv", "DL,Germany,230,EU,14,28,0,0,0,DL;\rK,USA,291,NA,5,8,0,0,0,K;\r");
    const std::pair<std::string, std::string> cases[] = {
        {path("none.csv"), "no country file at \"" + path("none.csv") +
                               "\" (install hamradio-files, or give one with --cty FILE)"},
        {folder, "the country file \"" + folder + "\" cannot be read: it is a folder"},
        {corrupt, "the country file \"" + corrupt +
                      "\" cannot be used: line 1 is not a country-file row"},
    };
    for (const auto& [cty, reason] : cases) {
        m_out.clear();
        m_err.clear();
        // Status 0 in each case: a default country file that cannot be used costs the filling, not
        // the conversion.
        EXPECT_EQ(runConvert({in, path("out.adi")}, m_out, m_err, cty), 0) << m_err;
        // rfind with position 0 can match only at the very start, so this asks that the reason be
        // the first line written.
        EXPECT_EQ(m_err.rfind("tallyrig-convert: " + reason + ": entities are not filled\n", 0), 0u)
            << m_err;
    }
    // CR alone ends a row as well as CR LF does.
    m_err.clear();
    EXPECT_EQ(runConvert({in, path("out.adi")}, m_out, m_err, crOnly), 0) << m_err;
    EXPECT_NE(lastLine().find("1 entity filled from the callsign"), std::string::npos) << m_err;
}

TEST_F(ConvertCommandTest, RepairsUnlessStrictAndSaysWhatItRepaired) {
    const std::string in = write("in.adi",
                                 "h<EOH>\n<CALL:4>QB1A<ADDRESS:3>Main<EOR>\n"
                                 "<CALL:4>QB1B<ADDRESS:3>Main<EOR>\n");
    EXPECT_EQ(run({"--no-fill", in, path("out.adi")}), 0) << m_err;
    // The output carries the length of the mended value, 4, not the 3 that was stated.
    EXPECT_EQ(read(path("out.adi")), lineLogHeader() + "<CALL:4>QB1A<ADDRESS:4>Main<EOR>\r\n"
                                                       "<CALL:4>QB1B<ADDRESS:4>Main<EOR>\r\n");
    EXPECT_NE(m_err.find("repaired 2 values longer than their stated length, read up to the next "
                         "tag (first on line 2, <ADDRESS:3>)"),
              std::string::npos)
        << m_err;
    EXPECT_EQ(std::count(m_err.begin(), m_err.end(), '\n'), 2) << m_err;

    // Strict reading stops at the first wrong length, after "Mai", and quotes the "n" left over.
    EXPECT_EQ(run({"--strict", "--no-fill", in, path("strict.adi")}), 2);
    EXPECT_NE(m_err.find("line 2: the value of <ADDRESS:3> is followed directly by \"n\""),
              std::string::npos)
        << m_err;
    EXPECT_FALSE(fs::exists(path("strict.adi")));
}

TEST_F(ConvertCommandTest, DashWritesToStandardOutput) {
    const std::string in = write("in.adi", "<call:6>dl1abc<eor>");
    EXPECT_EQ(run({in, "-"}), 0) << m_err;
    // The call stays in lower case as it was logged, yet it matches the prefix DL: the lookup
    // ignores case, and the stored value is not rewritten.
    EXPECT_EQ(m_out, lineLogHeader() + "<CALL:6>dl1abc<DXCC:3>230<CONT:2>EU<CQZ:2>14<ITUZ:2>28<EOR>\r\n");
    EXPECT_NE(lastLine().find("1 record written to standard output;"), std::string::npos) << m_err;
    EXPECT_FALSE(fs::exists(path("-")));

    // What has gone to standard output cannot be taken back, so the fault must be found before the
    // first byte of the log is written, its header included.
    EXPECT_EQ(run({write("bad.adi", "<CALL:9>A<EOR>"), "-"}), 2);
    EXPECT_EQ(m_out, "");
    EXPECT_NE(m_err.find("; nothing was written"), std::string::npos) << m_err;

    // The program itself, its log on standard output and its messages on standard error.
    const ProgramRun p = runProgram(TALLYRIG_CONVERT_BIN, {"--no-fill", in, "-"});
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out, lineLogHeader() + "<CALL:6>dl1abc<EOR>\r\n");
    EXPECT_NE(p.err.find("1 record written to standard output"), std::string::npos) << p.err;
}

TEST_F(ConvertCommandTest, NamesAnEncodingItCannotRead) {
    // The mark FF FE and then each ASCII byte followed by a zero byte make this log UTF-16LE. The
    // zeros are added as single characters, since a literal would end at the first one.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("<CALL:4>QB1A<EOR>")) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::string in = write("utf16.adi", utf16);
    EXPECT_EQ(run({in, path("out.adi")}), 2);
    EXPECT_EQ(m_err, "tallyrig-convert: cannot convert \"" + in +
                         "\": line 1: the file is UTF-16LE text: save it as UTF-8 (or ASCII) in "
                         "your logger and convert again; \"" + path("out.adi") +
                         "\" was not written\n");
}

TEST_F(ConvertCommandTest, MessagesStayOnOneLine) {
    // The file name holds a real line feed. The message has to show it as a backslash and an n, or
    // the one message would break into two lines.
    const std::string in = write("in\nname.adi", "<CALL:9>A<EOR>");
    EXPECT_EQ(run({in, path("out.adi")}), 2);
    EXPECT_EQ(std::count(m_err.begin(), m_err.end(), '\n'), 1) << m_err;
    EXPECT_NE(m_err.find("in\\nname.adi"), std::string::npos) << m_err;
}

// A big file is read in slices on several threads; it converts as its text does.
TEST_F(ConvertCommandTest, BigFileReadsWhole) {
    std::string log = "log<EOH>\n";
    // 17 MiB at 38 bytes a record makes about 469,000 records, so 1000000 + i keeps the seven
    // digits that comment:7 states. Each comment is different, so a slice lost, doubled or out of
    // order changes the text.
    for (int i = 0; log.size() < (17u << 20); ++i)
        log += "<call:6>DL" + std::to_string(i % 10) + "ABC<comment:7>" + std::to_string(1000000 + i) + "<eor>\n";
    const std::string in = write("big.adi", log);
    FileText input;
    const Status readWhole = readConvertInput(in, input);
    ASSERT_TRUE(readWhole.ok()) << readWhole.message();
    // Compared with EXPECT_TRUE because EXPECT_EQ would print both texts of 17 MiB on failure; the
    // same holds for the output below.
    EXPECT_TRUE(input.text() == log);
    EXPECT_EQ(run({"--no-fill", in, path("out.adi")}), 0) << m_err;
    // The expected log is converted from the text in memory, with filling off to match --no-fill,
    // so any difference comes from the way through the files.
    std::string expected;
    ConvertOptions options;
    options.fill = false;
    ASSERT_TRUE(convertAdiText(log, expected, options).ok());
    EXPECT_TRUE(read(path("out.adi")) == expected);
}

// Memory that runs out ends in one line and exit status 2, as the report does.
TEST_F(ConvertCommandTest, OutOfMemoryIsAClearError) {
#ifdef TALLYRIG_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the cap allows";
#else
    // The log alone is 40 MiB against a cap of 60 MiB for the program, so a second text of that
    // size has no room beside it.
    std::string log;
    while (log.size() < (40u << 20)) log += "<call:6>DL1ABC<band:3>20M<mode:3>USB<qso_date:8>20240101<eor>\n";
    const std::string in = write("big.adi", log);
    const ProgramRun p = runProgram(TALLYRIG_CONVERT_BIN, {"--no-fill", in, path("out.adi")},
                                    std::size_t{60} << 20);
    // Signal 0 means the program ended by itself. An uncaught std::bad_alloc would abort it, and
    // that would show here as a signal.
    EXPECT_EQ(p.signal, 0);
    EXPECT_EQ(p.status, 2) << p.err;
    EXPECT_EQ(p.err, "tallyrig-convert: cannot convert \"" + in +
                         "\": the file is too large for the memory available; \"" +
                         path("out.adi") + "\" was not written\n");
    EXPECT_FALSE(fs::exists(path("out.adi")));
#endif
}

}  // namespace
}  // namespace tallyrig
