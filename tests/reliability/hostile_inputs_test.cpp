// Hostile inputs, each through the core (load and every walk) and through the built
// tallyrig-report: it loads and reports, or it is refused with one clear line; never a
// crash, a hang or a wrong count.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "store/log_scanner.h"
#include "base/message_text.h"
#include "store/records.h"
#include "tests/support/json_read.h"
#include "tests/support/run_program.h"
#include "tests/support/walk_checks.h"

namespace tallyrig {
namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;

// The build passes in the path of the program. It runs as a process of its own, so a crash there
// shows up as a signal in the result and does not end the test run.
constexpr const char* kReport = TALLYRIG_REPORT_BINARY;

/// A folder for one test process, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir() {
        // The process id keeps test processes running side by side apart. Tests within one process
        // reuse the same folder one after another, so the destructor has to empty it each time.
        m_path = fs::temp_directory_path() / ("tallyrig-hostile-" + std::to_string(::getpid()));
        fs::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(m_path, ec)) {
            // The NoReadPermission case leaves a file without any rights, so the owner's rights
            // are put back before removal. Links are skipped because permissions() follows them,
            // and the target may be missing or lie outside this folder.
            if (!e.is_symlink())
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(m_path, ec);
    }
    // A copy would remove the folder while the other object still used it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Binary mode keeps CR, LF and NUL bytes as given. The temporary stream is closed at the end of
// its statement, so the file is complete when the path is returned.
std::string writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

/// Big inputs are written in pieces: the whole never sits in the test's memory twice.
std::string writeRepeated(const fs::path& p, const std::function<std::string(std::size_t)>& piece,
                          std::size_t count, const std::string& tail = {}) {
    std::ofstream out(p, std::ios::binary);
    std::string chunk;
    for (std::size_t i = 0; i < count; ++i) {
        chunk += piece(i);
        // Flushes at 1 MiB. The 50 MB case, 500000 pieces of 100 bytes, goes out in 47 such writes
        // and a remainder.
        if (chunk.size() >= (1u << 20)) {
            out << chunk;
            chunk.clear();
        }
    }
    out << chunk << tail;
    return p.string();
}

const char kHeader[] = "ADIF export from a logger<ADIF_VER:5>3.1.4<EOH>\r\n";

// The line end matters more than <EOR>: the store counts one QSO per line, as
// RecordsWithoutLineEndsThenOnePerLine shows.
std::string rec(const std::string& fields) {
    return fields + "<EOR>\r\n";
}

// The fields that end a line 50 MB long.
const std::string kFarFields = "<OPERATOR:4>QZ1Z<CALL:3>QA1<DXCC:3>291<BAND:3>20m<MODE:2>CW";

// The catalogue below names only the fields each case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

struct HostileInput {
    // Also becomes the test's name in GoogleTest, so it must be unique and hold only letters,
    // digits and underscores.
    std::string name;
    /// Puts the input into dir and returns the path to give the program.
    std::function<std::string(const fs::path& dir)> make;
    /// The report's exit status: 0, or 2 for a file that cannot be read.
    int status = 0;
    /// Further facts about the loaded store.
    std::function<void(LogStore&)> expect;
    // Skipped when TALLYRIG_SKIP_BIG_INPUTS is set, and passes false as the second argument of
    // checkStore().
    bool big = false;
    // Skipped for root, whom file permissions do not stop from reading.
    bool needsNonRoot = false;
    /// A text the report's one-line note on standard error must hold; "" for no note.
    std::string note;
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const HostileInput& c, std::ostream* os) {
    *os << c.name;
}

// Takes an entry as operatorItems() lists it and counts through the band and mode walk, so it
// checks that walk as well as the load. It needs the walk state that loading left in the store.
std::int64_t countFor(const LogStore& store, const std::string& op) {
    return countBandMode(store, Selection::fromOperatorItem(op), store.loadedWalkState())
        .tally.grandTotal;
}

// Entries are filled in field order: name, make, status, expect, big, needsNonRoot, note. Building
// the list writes no file, because each make runs inside its own test. The lambdas outlive the
// loops below, so they must capture the loop values by copy.
std::vector<HostileInput> catalogue() {
    std::vector<HostileInput> c;
    // "All" and "Year" are in the lists even without a record, which is why the test can call
    // back() on them.
    c.push_back({"EmptyFile", [](const fs::path& d) { return writeFile(d / "log.adi", ""); }, 0,
                 [](LogStore& s) {
                     EXPECT_EQ(s.allQsoCount(), 0);
                     EXPECT_EQ(operatorItems(s), Items{"All"});
                     EXPECT_EQ(yearItems(s), Items{"Year"});
                 }});
    // Blank lines are neither QSOs nor unknown QSOs, whichever line end is used.
    for (const auto& [name, text] : {std::pair{"OnlyCr", "\r"}, std::pair{"OnlyLf", "\n"},
                                     std::pair{"OnlyLineEnds", "\r\r\n\n\r\n\r"}}) {
        c.push_back({name,
                     [text = std::string(text)](const fs::path& d) {
                         return writeFile(d / "log.adi", text);
                     },
                     0,
                     [](LogStore& s) {
                         EXPECT_EQ(s.allQsoCount(), 0);
                         EXPECT_EQ(s.unknownQsoCount, 0);
                         EXPECT_EQ(operatorItems(s), Items{"All"});
                     }});
    }
    // The line after <EOH> has no call, so it adds neither a QSO nor an unknown one.
    c.push_back({"HeaderAndNoRecords",
                 [](const fs::path& d) {
                     return writeFile(d / "log.adi",
                                      std::string(kHeader) + "<PROGRAMID:6>Logger\r\n");
                 },
                 0,
                 [](LogStore& s) {
                     EXPECT_EQ(s.allQsoCount(), 0);
                     EXPECT_EQ(s.unknownQsoText(), "");
                 }});
    c.push_back({"NulBytesInsideTags",
                 [](const fs::path& d) {
                     using namespace std::string_literals;
                     // The s suffix keeps the bytes after a NUL; as plain C strings these texts
                     // would end at the first one.
                     return writeFile(
                         d / "log.adi",
                         "head\0er<EOH>\r\n"s + rec("<CA\0LL:3>QA1<DXCC:3>291<OPERATOR:3>QN1"s) +
                             rec("<CALL:3>Q\0A<DXCC:3>2\0"
                                 "91<OPERATOR:4>Q\0B1"s) +
                             rec("<CALL:3>QA2<DXCC:\0>291"s) + rec("<CALL:3>QA3<DX\0CC:3>291"s));
                 },
                 0,
                 [](LogStore& s) {
                     using namespace std::string_literals;
                     // The second and third records are the two QSOs, the third with an empty
                     // code. The fourth has a call but no readable DXCC tag and is the unknown
                     // one. The first is not counted at all, yet its operator QN1 is listed.
                     EXPECT_EQ(s.allQsoCount(), 2) << "a NUL inside <CALL: hides the tag";
                     EXPECT_EQ(s.currentQsoCount(), 1) << "a DXCC length of NUL reads as 0";
                     EXPECT_EQ(s.unknownQsoCount, 1);
                     EXPECT_EQ(operatorItems(s), (Items{"All", "QN1", "Q\0B1"s}));
                 }});
    c.push_back(
        {"FiftyMegabyteLineWithoutLineEnd",
         [](const fs::path& d) {
             // Each piece is 10 + 90 = 100 bytes, so 500000 of them put the real fields 50,000,000
             // bytes into the line. There is no header and no final line end, and the line must
             // still count.
             return writeRepeated(
                 d / "log.adi",
                 [](std::size_t) { return std::string("<APP_X:1>y") + std::string(90, 'x'); },
                 500000, kFarFields);
         },
         0,
         [](LogStore& s) {
             // An ASSERT, because the next line indexes allQso[0].
             ASSERT_EQ(s.allQsoCount(), 1);
             EXPECT_EQ(s.allQso[0].text().size(), 50000000u + kFarFields.size());
             EXPECT_EQ(operatorItems(s), (Items{"All", "QZ1Z"})) << "read 50 MB in";
             EXPECT_EQ(countFor(s, "QZ1Z"), 1);
         },
         true});
    c.push_back({"OddFieldLengths",
                 [](const fs::path& d) {
                     return writeFile(
                         d / "log.adi",
                         "h\r\n" + rec("<CALL:0><DXCC:0><OPERATOR:0>") +
                             rec("<CALL:99>Q<DXCC:9>1<OPERATOR:99>QA1") +
                             rec("<CALL:3>QA2<DXCC:-1>2<OPERATOR:-1>X") +
                             rec("<CALL:3>QA3<DXCC:x>1<OPERATOR:ab>X") +
                             rec("<CALL:3>QA4<DXCC:1>6<OPERATOR:999>QA9") +
                             rec("<CALL:3>QA5<DXCC:2>51<OPERATOR:4:S>QA8Z<QSO_DATE:8:D>2") +
                             rec("<CALL:-5>QA6<DXCC:3>291<OPERATOR:--> <CALL:"));
                 },
                 0,
                 [](LogStore& s) {
                     // Every record counts as a QSO, whatever its lengths. Those with DXCC lengths
                     // 9, 1, 2 and 3 get a code and make up the 4 current ones; those with 0, -1
                     // and x get none.
                     EXPECT_EQ(s.allQsoCount(), 7);
                     EXPECT_EQ(s.currentQsoCount(), 4) << "length 0, - and x give the empty code";
                     // 99 reads what is there, - and three digits read nothing, ab reads 0.
                     EXPECT_EQ(operatorItems(s), (Items{"All", "QA1<EOR>"}));
                     // The year is the first four characters of the date value. Only "2" is left
                     // on that line, so the value runs on into "<EOR>" and gives "2<EO".
                     EXPECT_EQ(yearItems(s), (Items{"Year", "2<EO"}));
                 }});
    c.push_back({"TagsBeyondPosition40000",
                 [](const fs::path& d) {
                     return writeFile(
                         d / "log.adi",
                         std::string(kHeader) +
                             rec(std::string(39999, 'x') +
                                 "<OPERATOR:4>QF40<CALL:3>QA1<DXCC:3>291<BAND:3>20m<MODE:2>CW") +
                             rec(std::string(69999, 'x') +
                                 "<OPERATOR:4>QF70<CALL:3>QA2<DXCC:3>291<BAND:3>40m") +
                             rec("<CALL:3>QA3<DXCC:3>291" + std::string(40000, 'y') +
                                 "<BAND:4>160m<QSO_DATE:8:D>20240101"));
                 },
                 0,
                 [](LogStore& s) {
                     // containsText() counts positions from 1: 39999 filler bytes put the tag at
                     // 40000.
                     EXPECT_EQ(containsText(s.allQso[0].text(), "<OPERATOR:"), 40000u);
                     EXPECT_EQ(operatorItems(s), (Items{"All", "QF40", "QF70"}));
                     EXPECT_EQ(yearItems(s), (Items{"Year", "2024"}));
                     EXPECT_EQ(countFor(s, "QF40"), 1);
                     EXPECT_EQ(countFor(s, "QF70"), 2) << "the third line carries QF70 on";
                     const BandModeTally t =
                         countBandMode(s, Selection{}, s.loadedWalkState()).tally;
                     EXPECT_EQ(t.bandTotal[9], 1) << "160m found 40000 characters in";
                 }});
    c.push_back({"TwoMillionTinyRecords",
                 [](const fs::path& d) {
                     // Of every four records the last has no DXCC, which gives 500000 unknown and
                     // 1500000 counted. Operators are named only below 40000 and not in those
                     // fourth records, so 30000 differ. Adding 10000 keeps each name at six
                     // characters, Q10000 to Q49999, to match the length in the tag.
                     return writeRepeated(
                         d / "log.adi",
                         [](std::size_t i) -> std::string {
                             if (i % 4 == 3) return "<CALL:1>U\n";
                             if (i < 40000)
                                 return "<CALL:1>A<DXCC:1>1<OPERATOR:6>Q" +
                                        std::to_string(10000 + i) + "\n";
                             return "<CALL:1>A<DXCC:1>1\n";
                         },
                         2000000);
                 },
                 0,
                 [](LogStore& s) {
                     EXPECT_EQ(s.allQsoCount(), 1500000) << "no 300000 cap, no 16-bit wrap";
                     EXPECT_EQ(s.currentQsoCount(), 1500000);
                     EXPECT_EQ(s.unknownQsoCount, 500000);
                     EXPECT_EQ(s.operatorCount(), 30000);
                     EXPECT_EQ(unknownDxccLine(s.unknownQsoCount),
                               " 500000 QSO with unknown DXCC (all operator) in this Logbook");
                 },
                 true});
    c.push_back({"HighBytesInOperatorsAndCallsigns",
                 [](const fs::path& d) {
                     std::string text = kHeader;
                     // The counter is an int because an 8-bit one would wrap from 0xFF to 0 and
                     // the loop would not end. It makes 128 records, and the one after the loop is
                     // the 129th.
                     for (int b = 0x80; b <= 0xFF; ++b) {
                         const std::string name = std::string("Q") + static_cast<char>(b);
                         text += rec("<CALL:2>" + name + "<DXCC:3>291<OPERATOR:2>" + name);
                     }
                     // Field lengths count bytes, so the two-byte letter plus two others is 4. The
                     // literal is split before "1" because a hex escape would otherwise take that
                     // digit in.
                     text +=
                         rec("<CALL:4>\xc3\x89QA<DXCC:3>291<OPERATOR:4>Q\xc3\x89"
                             "1");
                     return writeFile(d / "log.adi", text);
                 },
                 0,
                 [](LogStore& s) {
                     EXPECT_EQ(s.allQsoCount(), 129);
                     ASSERT_EQ(operatorItems(s).size(), 130u);
                     // The list keeps the order in which names first appear: the name added last
                     // stays at index 129, though its bytes would sort further up.
                     EXPECT_EQ(operatorItems(s)[1], "Q\x80");
                     EXPECT_EQ(operatorItems(s)[129],
                               "Q\xc3\x89"
                               "1");
                     EXPECT_EQ(countFor(s, "Q\xff"), 1);
                 }});
    // The second text has no header, so there the mark stands directly before the first <CALL:
    // tag.
    for (const auto& [name, text] :
         {std::pair{"ByteOrderMarkBeforeHeader",
                    std::string(kHeader) +
                        rec("<CALL:3>QA1<DXCC:3>291<OPERATOR:3>QB1<QSO_DATE:8:D>20240101")},
          std::pair{"ByteOrderMarkBeforeFirstRecord",
                    rec("<CALL:3>QA1<DXCC:3>291<OPERATOR:3>QB1") +
                        rec("<CALL:3>QA2<DXCC:1>0<OPERATOR:3>QB2")}}) {
        c.push_back(
            {name,
             [text](const fs::path& d) { return writeFile(d / "log.adi", "\xef\xbb\xbf" + text); },
             0,
             [text](LogStore& s) {
                 // The same text is scanned without the mark as the reference. The mark must
                 // change no count and no list, whatever the text holds.
                 LogStore plain;
                 scanLogText(plain, text);
                 EXPECT_EQ(s.allQsoCount(), plain.allQsoCount());
                 EXPECT_EQ(s.unknownQsoCount, plain.unknownQsoCount);
                 EXPECT_EQ(operatorItems(s), operatorItems(plain));
                 EXPECT_EQ(yearItems(s), yearItems(plain));
             }});
    }
    c.push_back({"EveryLiteralManyTimesInOneLine",
                 [](const fs::path& d) {
                     std::string all;
                     // Running over the whole Lit range takes in a newly added literal without a
                     // change here.
                     for (std::size_t i = 0; i < kLitCount; ++i)
                         all += literalText(static_cast<Lit>(i));
                     return writeRepeated(
                         d / "log.adi", [&](std::size_t) { return all; }, 2000,
                         "<CALL:3>QA1<DXCC:3>291\r\n");
                 },
                 0,
                 [](LogStore& s) {
                     EXPECT_EQ(s.allQsoCount(), 0) << "the line holds <DXCC:1>0: unknown";
                     EXPECT_EQ(s.unknownQsoCount, 1);
                 }});
    // The record is complete before the colons begin and has no <EOR>; it still counts as one QSO.
    c.push_back({"FiveMegabytesOfColons",
                 [](const fs::path& d) {
                     return writeFile(d / "log.adi",
                                      "<CALL:3>QA1<DXCC:3>291" + std::string(5000000, ':') + "\n");
                 },
                 0, [](LogStore& s) { EXPECT_EQ(s.allQsoCount(), 1); }});
    // The name holds quotes, a backslash, a line feed, a control byte and a byte that is not valid
    // UTF-8. The report has to escape it in its JSON and must still give back the same path.
    c.push_back({"OddBytesInTheFileName",
                 [](const fs::path& d) {
                     return writeFile(d / "log \"q\" \\ \xff\n\x01.adi",
                                      rec("<CALL:3>QA1<DXCC:3>291"));
                 },
                 0, [](LogStore& s) { EXPECT_EQ(s.allQsoCount(), 1); }});
    c.push_back({"SymbolicLinkToALog",
                 [](const fs::path& d) {
                     // The path returned is the link's, so that is the name the report must show,
                     // not the target's.
                     writeFile(d / "log.adi", rec("<CALL:3>QA1<DXCC:3>291"));
                     fs::create_symlink(d / "log.adi", d / "link.adi");
                     return (d / "link.adi").string();
                 },
                 0, [](LogStore& s) { EXPECT_EQ(s.allQsoCount(), 1); }});

    // A whole log on one line is legal ADIF: it loads in one pass, however long the line.
    c.push_back({"RecordsWithoutLineEndsThenOnePerLine",
                 [](const fs::path& d) {
                     // Line feeds start with record 90000, so the first line holds 90001 records
                     // and 999 more lines follow: 1000 QSOs. At 42 bytes a record the first line
                     // has 3,780,042 bytes. The later lines go through all ten operators, which
                     // with "All" makes 11 entries.
                     return writeRepeated(
                         d / "log.adi",
                         [](std::size_t i) {
                             return "<CALL:3>QA1<DXCC:3>291<OPERATOR:3>QB" +
                                    std::to_string(i % 10) + "<EOR>" + (i >= 90000 ? "\n" : "");
                         },
                         91000);
                 },
                 0,
                 [](LogStore& s) {
                     EXPECT_EQ(s.allQsoCount(), 1000) << "one long line, then one record a line";
                     EXPECT_GT(s.allQso[0].text().size(), 3500000u);
                     EXPECT_EQ(operatorItems(s).size(), 11u);
                 }});
    // Text in UTF-16 or UTF-32 shows none of the tags: counted as it is, and said so.
    const std::string ascii = std::string(kHeader) + rec("<CALL:3>QA1<DXCC:3>291<OPERATOR:3>QB1");
    // Widens each character to unit bytes with the character at index at and zeros elsewhere. For
    // "C", unit 2 gives 43 00 with at 0 (little endian) and 00 43 with at 1 (big endian).
    auto wide = [ascii](std::string mark, std::size_t unit, std::size_t at) {
        std::string out = std::move(mark);
        for (const char ch : ascii) {
            std::string u(unit, '\0');
            u[at] = ch;
            out += u;
        }
        return out;
    };
    // The UTF-32 mark contains NUL bytes, so its string is built with an explicit length of 4.
    for (const auto& [name, text, encoding] :
         {std::tuple{"Utf16LittleEndianWithMark", wide("\xFF\xFE", 2, 0), "UTF-16LE"},
          std::tuple{"Utf16BigEndianWithoutMark", wide("", 2, 1), "UTF-16BE"},
          std::tuple{"Utf32LittleEndianWithMark", wide(std::string("\xFF\xFE\0\0", 4), 4, 0),
                     "UTF-32LE"}}) {
        // The two false values are the defaults of big and needsNonRoot, spelled out only to reach
        // note.
        c.push_back({name, [text](const fs::path& d) { return writeFile(d / "log.adi", text); }, 0,
                     [](LogStore& s) { EXPECT_EQ(s.allQsoCount(), 0); }, false, false,
                     std::string(encoding) + " text"});
    }

    // Paths that cannot be read as a log: refused, with the file named.
    c.push_back({"Folder",
                 [](const fs::path& d) {
                     // On Linux a folder can be opened for reading and fails only when it is read,
                     // so a successful open proves nothing.
                     fs::create_directory(d / "logs");
                     return (d / "logs").string();
                 },
                 2});
    c.push_back({"Fifo",
                 [](const fs::path& d) {
                     // Opening a FIFO for reading normally blocks until a writer appears, and none
                     // does here: a plain open would hang the test.
                     const fs::path p = d / "log.fifo";
                     EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
                     return p.string();
                 },
                 2});
    // This device never reports an end, so reading until the end of the file would not stop.
    c.push_back({"EndlessDevice", [](const fs::path&) { return std::string("/dev/zero"); }, 2});
    c.push_back({"NoReadPermission",
                 [](const fs::path& d) {
                     const std::string p = writeFile(d / "log.adi", rec("<CALL:3>QA1<DXCC:3>291"));
                     fs::permissions(p, fs::perms::none);
                     return p;
                 },
                 2, nullptr, false, true});
    c.push_back({"PathThatDoesNotExist",
                 [](const fs::path& d) { return (d / "nowhere.adi").string(); }, 2});
    // Here a parent in the path is a regular file, which the system reports with a different error
    // from a missing name.
    c.push_back({"PathThroughAFile",
                 [](const fs::path& d) {
                     writeFile(d / "log.adi", "");
                     return (d / "log.adi" / "inner.adi").string();
                 },
                 2});
    // The error must stay on one line although the path does not, so the test looks for
    // oneLine(path) and not for the raw path.
    c.push_back({"MissingPathWithALineBreak",
                 [](const fs::path& d) { return (d / "no\nsuch\r.adi").string(); }, 2});
    // The link itself exists; only following it shows that there is nothing to read.
    c.push_back({"DanglingSymbolicLink",
                 [](const fs::path& d) {
                     fs::create_symlink(d / "gone.adi", d / "link.adi");
                     return (d / "link.adi").string();
                 },
                 2});
    return c;
}

bool skipBigInputs() {
    // Unset, empty and "0" all mean that the big inputs run. Any other value skips them, even
    // "no".
    const char* v = std::getenv("TALLYRIG_SKIP_BIG_INPUTS");
    return v != nullptr && v[0] != '\0' && std::string(v) != "0";
}

/// What the report printed for a log the core loaded into store.
void expectReportAgrees(const ProgramRun& run, bool json, const LogStore& store,
                        const std::string& path, const std::string& note = {}) {
    // A log not in the form gets one note, and its report as ever; a case may name the
    // note it wants.
    if (!note.empty()) {
        EXPECT_NE(run.err.find(note), std::string::npos) << run.err;
        // The first line feed must also be the last byte, which means exactly one line. On an
        // empty text both sides would be npos and agree, so the search for the note above is what
        // demands that there be text.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    } else if (run.err.rfind("tallyrig-report: note: ", 0) == 0) {
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    } else {
        EXPECT_EQ(run.err, "");
    }
    // The text form is checked only for its title; the counts are compared through the JSON form.
    if (!json) {
        EXPECT_NE(run.out.find("QSOs summary by Operator: "), std::string::npos);
        return;
    }
    std::string error;
    const nlohmann::json doc = readJsonStrict(run.out, error);
    ASSERT_FALSE(doc.is_discarded()) << error;
    ASSERT_TRUE(doc.contains("file") && doc["file"].is_string());
    // Paths and operators may hold bytes that are not UTF-8, so the expected side goes through
    // singleByteReading() before it is compared with a JSON string.
    EXPECT_EQ(doc["file"], singleByteReading(path));
    ASSERT_TRUE(doc.contains("log"));
    const nlohmann::json& log = doc["log"];
    // The default of -1 turns a missing key into a failed comparison, since no count is negative.
    EXPECT_EQ(log.value("allQsoCount", std::int64_t{-1}), store.allQsoCount());
    EXPECT_EQ(log.value("unknownQsoCount", std::int64_t{-1}), store.unknownQsoCount);
    const Items operators = operatorItems(store);
    const nlohmann::json listed = log.value("operators", nlohmann::json::array());
    // An ASSERT, because the loop uses one index for both lists.
    ASSERT_EQ(listed.size(), operators.size());
    for (std::size_t i = 0; i < operators.size(); ++i) {
        EXPECT_EQ(listed[i], singleByteReading(operators[i]));
    }
}

class HostileInputTest : public ::testing::TestWithParam<HostileInput> {};

TEST_P(HostileInputTest, LoadsOrIsRefusedClearly) {
    const HostileInput& c = GetParam();
    if (c.big && skipBigInputs()) GTEST_SKIP() << "TALLYRIG_SKIP_BIG_INPUTS is set";
    if (c.needsNonRoot && ::geteuid() == 0)
        GTEST_SKIP() << "running as root, which may read any file";
    // Lives until the end of the test, since the program reads the file again after the core has
    // loaded it.
    ScratchDir dir;
    const std::string path = c.make(dir.path());

    LogStore store;
    const Status read = loadLog(store, path);
    // These defaults stay in force for a refused input, so the program still gets valid options
    // and can fail only because of the path.
    std::string op = "All";
    std::vector<std::string> yearArgs;
    if (c.status == 0) {
        ASSERT_EQ(read.code(), StatusCode::Ok) << read.message();
        EXPECT_EQ(checkStore(store, !c.big), "");
        // The last entry is the operator named last in the log, or "All" if it names none.
        op = operatorItems(store).back();
        const std::string year = yearItems(store).back();
        // "Year" is the heading of the list, not a year, and is not passed on. Odd values such as
        // "2<EO" are passed as they stand.
        if (year != "Year") yearArgs = {"--year", year};
        EXPECT_EQ(checkWalks(store, runEveryWalk(store, op, year)), "");
        if (c.expect) c.expect(store);
    } else {
        EXPECT_NE(read.code(), StatusCode::Ok);
        EXPECT_NE(read.message().find(oneLine(path)), std::string::npos) << read.message();
        // A refused load must leave the store empty, not partly filled.
        EXPECT_EQ(store.allQsoCount(), 0);
    }

    for (const bool json : {true, false}) {
        std::vector<std::string> args = {"--operator", op};
        args.insert(args.end(), yearArgs.begin(), yearArgs.end());
        if (json) args.push_back("--json");
        args.push_back(path);
        const ProgramRun run = runProgram(kReport, args);
        // Checked before the status, because a process killed by a signal has no exit status of
        // its own to compare.
        ASSERT_EQ(run.signal, 0) << "killed by a signal";
        ASSERT_EQ(run.status, c.status) << run.err;
        if (c.status == 0) {
            expectReportAgrees(run, json, store, path, c.note);
        } else {
            // A refused log must leave standard output empty, so that no partial report reaches a
            // reader of the output.
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find(oneLine(path)), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        }
    }
}

// Using the case's name allows a single input to be run with a filter that ends in, say, /Fifo.
INSTANTIATE_TEST_SUITE_P(Catalogue, HostileInputTest, ::testing::ValuesIn(catalogue()),
                         [](const auto& info) { return info.param.name; });

// Every cut of a small log, as a log that was being written when it was read.
TEST(HostileInputTruncation, EveryCutOfASmallLogLoadsAndReports) {
    // The three records carry fields for many walks: continent, zone, island, county, satellite,
    // credits and QSL marks. The last has DXCC 0, which counts as unknown.
    const std::string log =
        std::string(kHeader) +
        rec("<CALL:4>QB1A<QSO_DATE:8:D>20230101<DXCC:3>291<OPERATOR:6>QA1ABC<BAND:3>20m<MODE:2>CW"
            "<CONT:2>NA<CQZ:1>5<IOTA:6>NA-001<QSL_SENT:1>Y<QSL_RCVD:1>Y<LOTW_QSL_RCVD:1>Y") +
        rec("<CALL:5>QC2XY<QSO_DATE:8:D>20191231<DXCC:1>6<CNTY:5>AK,NM<OPERATOR:11>QA1ABC/P/MM"
            "<BAND:2>6m<MODE:4>MFSK<PROP_MODE:3>SAT<CREDIT_GRANTED:9>DXCC,WAZ<eQSL_QSL_RCVD:1>Y") +
        rec("<CALL:4>QB1C<DXCC:1>0<OPERATOR:6>QA1XYZ<APP_LOGGER32_CREDIT_GRANTED:4>WAC ");
    ScratchDir dir;
    const fs::path path = dir.path() / "cut.adi";
    // Runs from 0, the empty file, to log.size() inclusive, the whole log, so each tag is also cut
    // inside its name, its length and its value.
    for (std::size_t n = 0; n <= log.size(); ++n) {
        const std::string cut = log.substr(0, n);
        // Opening the stream truncates the file, so nothing of the cut before remains.
        writeFile(path, cut);
        LogStore store;
        ASSERT_EQ(loadLog(store, path.string()).code(), StatusCode::Ok) << n;
        ASSERT_EQ(checkStore(store, true), "") << n;
        const std::string op = operatorItems(store).back();
        const std::string year = yearItems(store).back();
        ASSERT_EQ(checkWalks(store, runEveryWalk(store, op, year)), "") << n;

        std::vector<std::string> args = {"--json", "--operator", op};
        if (year != "Year") args.insert(args.end(), {"--year", year});
        args.push_back(path.string());
        const ProgramRun run = runProgram(kReport, args);
        ASSERT_EQ(run.signal, 0) << n;
        ASSERT_EQ(run.status, 0) << n << ": " << run.err;
        expectReportAgrees(run, true, store, path.string());
        // Failures inside expectReportAgrees() end at most that function, not this loop. Without
        // this line one bad cut would be reported again for the cuts after it.
        if (HasFailure()) FAIL() << "at the cut after " << n << " bytes";
    }
}

// "-" reads the log from standard input: a file given as input, or a pipe.
TEST(HostileInputStandardInput, DashReadsTheLogFromStandardInput) {
    ScratchDir dir;
    std::string log = kHeader;
    // Operators run from QO0 to QO6, and QO3 gets records 3, 10 and so on up to 2999, 429 in all.
    // Two-digit numbers make a call of five characters, of which the length 4 takes the first
    // four.
    for (int i = 0; i < 3000; ++i) {
        log += rec("<CALL:4>QB" + std::to_string(i % 97) + "A<DXCC:3>291<OPERATOR:3>QO" +
                   std::to_string(i % 7) + "<QSO_DATE:8:D>2024010" + std::to_string(i % 9));
    }
    const std::string path = writeFile(dir.path() / "log.adi", log);
    const ProgramRun byName = runProgram(kReport, {"--json", "--operator", "QO3", path});
    ASSERT_EQ(byName.status, 0) << byName.err;
    // The reports differ in their "file" entry, so only the part from the "operator" key on is
    // compared. That relies on "file" being printed first. The closing quote keeps the search from
    // matching "operators".
    auto withoutFile = [](std::string json) { return json.substr(json.find("\"operator\"")); };

    const ProgramRun fromFile = runProgram(kReport, {"--json", "--operator", "QO3", "-"}, 0, path);
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(withoutFile(fromFile.out), withoutFile(byName.out));
    EXPECT_NE(fromFile.out.find("\"file\": \"-\""), std::string::npos);

    // With sh -c the first argument after the script becomes $0, here the report, and the next $1,
    // the log. A pipeline's status is that of its last command, so the status checked is the
    // report's.
    const ProgramRun fromPipe =
        runProgram("/bin/sh", {"-c", "cat \"$1\" | \"$0\" --json --operator QO3 -", kReport, path});
    ASSERT_EQ(fromPipe.status, 0) << fromPipe.err;
    EXPECT_EQ(withoutFile(fromPipe.out), withoutFile(byName.out));

    // A folder as standard input can be opened but not read. No path was given, so the message has
    // to name standard input instead.
    const ProgramRun folder = runProgram(kReport, {"-"}, 0, dir.path().string());
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find("standard input"), std::string::npos) << folder.err;
}

}  // namespace
}  // namespace tallyrig
