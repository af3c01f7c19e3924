#include "convert/convert_command.h"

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

namespace tallyrig {
namespace {

namespace fs = std::filesystem;

// A private folder that removes itself, with the verbs the cases need.
class ConvertCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tallyrig-convert-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    static std::string read(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    int run(const std::vector<std::string>& args) {
        m_out.clear();
        m_err.clear();
        return runConvert(args, m_out, m_err);
    }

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
    const std::string in = write("in.adi", "log<eoh>\n<call:4>QB1A<comment:3>a\nb<eor>\n<EOR>");
    EXPECT_EQ(run({in, path("out.adi")}), 0) << m_err;
    EXPECT_EQ(read(path("out.adi")), lineLogHeader() + "<CALL:4>QB1A<COMMENT:3>a b<EOR>\r\n");
    EXPECT_EQ(m_err, "");
    EXPECT_NE(m_out.find("1 record written"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("1 empty record dropped"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("1 line break"), std::string::npos) << m_out;
    EXPECT_EQ(files(), (std::vector<std::string>{"in.adi", "out.adi"}));  // no temporary left
}

TEST_F(ConvertCommandTest, ReplacesAnExistingOutputWhole) {
    const std::string in = write("in.adi", "<CALL:1>A<EOR>");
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
    EXPECT_EQ(files(), std::vector<std::string>{"in.adi"});

    const std::string old = write("old.adi", "keep me");
    EXPECT_EQ(run({in, old}), 2);
    EXPECT_EQ(read(old), "keep me");
    EXPECT_EQ(files(), (std::vector<std::string>{"in.adi", "old.adi"}));
}

TEST_F(ConvertCommandTest, RefusesToWriteOverItsInput) {
    const std::string log = "<CALL:1>A<EOR>";
    const std::string in = write("in.adi", log);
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
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);  // refused, not waited on
    EXPECT_EQ(run({path("fifo"), path("out.adi")}), 2);
    EXPECT_NE(m_err.find("not a regular file"), std::string::npos) << m_err;
    if (::geteuid() != 0) {  // root reads anything
        const std::string in = write("locked.adi", "<CALL:1>A<EOR>");
        ::chmod(in.c_str(), 0);
        EXPECT_EQ(run({in, path("out.adi")}), 2);
        EXPECT_NE(m_err.find("locked.adi"), std::string::npos) << m_err;
    }
    EXPECT_FALSE(fs::exists(path("out.adi")));
}

TEST_F(ConvertCommandTest, RefusesAnOutputItCannotWrite) {
    const std::string in = write("in.adi", "<CALL:1>A<EOR>");
    EXPECT_EQ(run({in, path("no-such-folder/out.adi")}), 2);
    EXPECT_NE(m_err.find("cannot write"), std::string::npos) << m_err;
    fs::create_directory(path("dir"));
    EXPECT_EQ(run({in, path("dir")}), 2);
    EXPECT_NE(m_err.find("cannot write"), std::string::npos) << m_err;
    EXPECT_TRUE(fs::is_empty(path("dir")));
}

TEST_F(ConvertCommandTest, CommandLineMistakesAreUsageErrors) {
    const std::vector<std::vector<std::string>> mistakes = {
        {}, {"in.adi"}, {"a", "b", "c"}, {"--json", "a", "b"}, {"-x", "a", "b"},
    };
    for (const auto& args : mistakes) {
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(m_out, "");
        EXPECT_NE(m_err.find("(usage: tallyrig-convert IN OUT, or --help)\n"), std::string::npos)
            << m_err;
        EXPECT_EQ(std::count(m_err.begin(), m_err.end(), '\n'), 1) << m_err;
    }
    // After "--" a name may start with a dash.
    write("-in.adi", "<CALL:1>A<EOR>");
    const fs::path cwd = fs::current_path();
    fs::current_path(m_dir);
    EXPECT_EQ(run({"--", "-in.adi", "-out.adi"}), 0) << m_err;
    fs::current_path(cwd);
    EXPECT_TRUE(fs::exists(path("-out.adi")));
}

TEST_F(ConvertCommandTest, HelpAndVersion) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(m_out.find("Usage: tallyrig-convert IN OUT"), std::string::npos);
    EXPECT_NE(m_out.find("becomes one blank"), std::string::npos);
    EXPECT_EQ(m_err, "");
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(m_out, "tallyrig-convert " TALLYRIG_VERSION "\n");
}

// The built program, as a user runs it.
TEST_F(ConvertCommandTest, ProgramConvertsAndRefusesWithItsExitStatus) {
    const std::string good = write("good.adi", "Log\n<eoh>\n<call:4>QB1A\n<band:3>20M\n<eor>\n");
    const std::string bad = write("bad.adi", "<call:4>QB1A<band:3>20M\n");
    auto program = [&](const std::string& in, const std::string& out) {
        const std::string cmd = std::string("'") + TALLYRIG_CONVERT_BIN + "' '" + in + "' '" + out +
                                "' >'" + path("stdout") + "' 2>'" + path("stderr") + "'";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(program(good, path("good.out")), 0) << read(path("stderr"));
    EXPECT_EQ(read(path("good.out")), lineLogHeader() + "<CALL:4>QB1A<BAND:3>20m<EOR>\r\n");
    EXPECT_EQ(read(path("stderr")), "");

    EXPECT_EQ(program(bad, path("bad.out")), 2);
    EXPECT_FALSE(fs::exists(path("bad.out")));
    const std::string err = read(path("stderr"));
    EXPECT_NE(err.find("line 1: the record starting here is not ended by <EOR>"), std::string::npos)
        << err;
    EXPECT_EQ(read(path("stdout")), "");
}

}  // namespace
}  // namespace tallyrig
