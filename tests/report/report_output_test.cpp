// The report written in pieces as it is made: the same bytes as the whole document, little
// memory held while writing, and a failed write told once.
#include <gtest/gtest.h>
#include <malloc.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "report/json_value.h"
#include "report/report.h"
#include "report/text_output.h"
#include "store/log_scanner.h"
#include "tests/support/sanitizer.h"

namespace tallyrig {
namespace {

TEST(JsonLayout, EveryKindLaidOutAsTheReportWritesIt) {
    // The empty row in the middle shows that a row without cells still takes a line of its own.
    const JsonValue grid = JsonValue::grid({{"a", "b"}, {}, {"c"}});
    const struct {
        const char* name;
        JsonValue value;
        const char* json;
    } cases[] = {
        {"null", JsonValue(), "null\n"},
        {"number", JsonValue::number(-12), "-12\n"},
        {"string", JsonValue::string("x\"y"), "\"x\\\"y\"\n"},
        {"empty array", JsonValue::array(), "[]\n"},
        {"empty object", JsonValue::object(), "{}\n"},
        {"scalars on one line", JsonValue::array().push(JsonValue::number(1)).push(JsonValue()),
         "[1, null]\n"},
        {"grid a row a line", grid, "[\n  [\"a\", \"b\"],\n  [],\n  [\"c\"]\n]\n"},
        {"object a member a line",
         JsonValue::object().set("k", JsonValue::object()).set("g", grid).set("n", JsonValue::number(3)),
         "{\n  \"k\": {},\n  \"g\": [\n    [\"a\", \"b\"],\n    [],\n    [\"c\"]\n  ],\n  \"n\": 3\n}\n"},
        {"container after a scalar stays on the line",
         JsonValue::array().push(JsonValue::string("s")).push(JsonValue::object().set("k", JsonValue())),
         "[\"s\", {\n    \"k\": null\n  }]\n"},
        {"scalar after a container gets its own line",
         JsonValue::array().push(JsonValue::array()).push(JsonValue::number(0)), "[\n  [],\n  0\n]\n"},
    };
    // Each value goes through both ways of writing, toJson at once and JsonWriter into a
    // TextOutput, and both must give the same bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(toJson(c.value), c.json) << c.name;
        // Written piece by piece, the same text.
        TextOutput out;
        // This TextOutput is given no function to drain to, so the whole text stays in it and can
        // be read after finish.
        JsonWriter json(out);
        json.value(c.value);
        json.finish();
        EXPECT_EQ(out.text(), c.json) << c.name;
    }
}

TEST(TextOutput, DrainsInBlocksAndDropsAllAfterAFailedWrite) {
    std::string drained;
    std::size_t pieces = 0;
    std::size_t mostHeld = 0;
    // pieces is raised before it is compared, so it is at least 1 and a failAt of 0 never matches.
    std::size_t failAt = 0;  // 0: never
    TextOutput out([&](std::string_view piece) {
        ++pieces;
        if (pieces == failAt) return false;
        drained.append(piece);
        return true;
    });
    std::string whole;
    for (int i = 0; i < 100000; ++i) {
        const std::string line = "line " + std::to_string(i) + "\n";
        out += line;
        whole += line;
        // Taken after each line, this is the most text that was waiting to be drained.
        mostHeld = std::max(mostHeld, out.text().size());
    }
    // Text short of a full block stays held until flush, so drained is complete only after this
    // call.
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(drained, whole);
    EXPECT_GT(pieces, 5u);
    // A block is 64 KiB. The extra 1 KiB leaves room for the line that fills it, while the whole
    // text is over a million bytes.
    EXPECT_LT(mostHeld, std::size_t{65 * 1024});

    drained.clear();
    pieces = 0;
    failAt = 2;
    TextOutput failing([&](std::string_view piece) {
        ++pieces;
        if (pieces == failAt) return false;
        drained.append(piece);
        return true;
    });
    for (int i = 0; i < 100000; ++i) failing += "0123456789\n";
    EXPECT_FALSE(failing.flush());
    EXPECT_TRUE(failing.failed());
    EXPECT_EQ(pieces, 2u) << "nothing is offered after the failed write";
    // Only the first piece was taken. It goes out once it has reached 64 KiB, and overshoots by
    // less than one line of 11 bytes: 5,958 lines make 65,538 bytes.
    EXPECT_GE(drained.size(), 64u * 1024u);
    EXPECT_LT(drained.size(), 64u * 1024u + 11u);
}

/// A log whose every record brings a DXCC code of its own: a progress row per record.
const Report& distinctCodesReport() {
    // Built on first use and shared afterwards. The store is gone when the lambda returns, so the
    // report has to stand without it.
    static const Report report = [] {
        std::string text = "generated<EOH>\n";
        for (int code = 1; code <= 20000; ++code) {
            const std::string digits = std::to_string(code);
            // The length is taken from the digits, so code 7 gives "<DXCC:1>7" and code 20000
            // gives "<DXCC:5>20000".
            text += "<CALL:4>K1AB<DXCC:" + std::to_string(digits.size()) + ">" + digits +
                    "<BAND:3>20m<MODE:2>CW<QSL_RCVD:1>Y<CONT:2>EU<CQZ:2>14\n";
        }
        LogStore store;
        scanLogText(store, text);
        ReportOptions options;
        options.progress = true;
        options.moreAwards = true;
        return countReport(store, options);
    }();
    return report;
}

// progress is dereferenced without a check, so the report must have been counted with the progress
// option on.
std::size_t progressRows(const Report& report) {
    std::size_t rows = 0;
    for (const AwardProgress& award : *report.progress) rows += award.rows.size();
    return rows;
}

// Adds the blocks that malloc has mapped on their own to those in its arenas. Without hblkhd, one
// large buffer holding the whole document could go unseen.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(ReportOutput, StreamedAsMadeHoldsLittleAndMatchesTheWholeDocument) {
    const Report& report = distinctCodesReport();
    ASSERT_GE(progressRows(report), 20000u);
    for (const bool json : {true, false}) {
        const std::string whole = json ? reportJson(report) : reportText(report);
        std::string drained;
        std::size_t pieces = 0;
        std::size_t mostHeap = 0;
        // The room for the result is taken before the heap is first measured. If drained grew
        // during the writing, its own memory would be counted as held by the writer.
        drained.reserve(whole.size());
        [[maybe_unused]] const std::size_t before = heapInUse();
        {
            TextOutput out([&](std::string_view piece) {
                ++pieces;
                // The heap is measured while a piece is being handed over, when the writer still
                // holds its block and whatever it has built up.
                mostHeap = std::max(mostHeap, heapInUse());
                drained.append(piece);
                return true;
            });
            if (json) {
                writeReportJson(report, out);
            } else {
                writeReportText(report, out);
            }
            EXPECT_TRUE(out.flush());
        }
        EXPECT_EQ(drained, whole) << (json ? "json" : "text");
        EXPECT_GT(pieces, 10u) << (json ? "json" : "text");
#ifndef TALLYRIG_UNDER_ASAN
        // The document whole, or a value per cell, would be kilobytes a row.
        const std::size_t held = mostHeap > before ? mostHeap - before : 0;
        // The bound grows with the report: for 20,000 rows, less than 4,000,000 bytes may be held.
        EXPECT_LT(held / progressRows(report), 200u)
            << (json ? "json" : "text") << ": " << held << " bytes held while writing";
#endif
    }
}

TEST(ReportOutput, FailedWriteIsToldOnceWithStatus2) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time from sharing this file.
    const fs::path log = fs::temp_directory_path() /
                         ("tallyrig-report-output-" + std::to_string(::getpid()) + ".adi");
    {
        // Big enough for many pieces of output.
        std::ofstream file(log, std::ios::binary);
        file << "header<EOH>\n";
        // The 3,000 codes have four digits each, as the length in the tag says, and each brings a
        // progress row of its own.
        for (int code = 1000; code < 4000; ++code) file << "<CALL:3>QA1<DXCC:4>" << code << "<BAND:3>20m\n";
    }
    const std::vector<std::vector<std::string>> commands = {
        {"--help"}, {"--version"}, {log.string()}, {"--json", "--progress", log.string()},
        {"--progress", log.string()}};
    for (const auto& args : commands) {
        for (const std::size_t failAt : {1, 3}) {
            std::size_t pieces = 0;
            // Returns false at piece failAt and true at any other, so a piece offered after the
            // failure would be accepted and show up in the count below.
            TextOutput out([&](std::string_view) { return ++pieces != failAt; });
            std::string err;
            const int status = runReport(args, out, err);
            const std::string said = args.front() + " failing write " + std::to_string(failAt);
            // Short output such as the help may end before the third piece, and then no write has
            // failed. The first piece is not excused: each command has to offer at least one.
            if (failAt > 1 && pieces < failAt) continue;  // the report was shorter
            EXPECT_EQ(status, 2) << said;
            // Comparing the whole text, and not searching in it, shows that the message is given
            // exactly once.
            EXPECT_EQ(err, "tallyrig-report: cannot write to standard output\n") << said;
            EXPECT_EQ(pieces, failAt) << said << ": nothing offered after the failed write";
        }
    }
    fs::remove(log);
}

}  // namespace
}  // namespace tallyrig
