/*
 * Feeds ADI text to the parser and checks what comes back: records and fields when the text is
 * accepted, a status, a line and a message when it is refused. parseAdi returns the records, while
 * readAdi hands them to a sink. Strict reading refuses a length that does not fit; with repair set
 * in AdiReadOptions the same text is read on or cut back to a sensible end, and the tests pin
 * where that end lies. Small literal texts cover the single rules, and two tests work in bulk: one
 * spoils lengths in generated logs, the other cuts a text at each byte.
 */
#include "convert/adi_parser.h"
#include "tools/log_generator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace tallyrig {
namespace {

// Shows the status as its enum number beside the line and message, so a failed check tells where
// and why the parser stopped.
std::string describe(const AdiParse& p) {
    return "status " + std::to_string(static_cast<int>(p.status)) + " line " +
           std::to_string(p.line) + ": " + p.problem;
}

TEST(AdiParserTest, FieldsKeepNameTypeValueAndLine) {
    const std::string text = "log<eoh>\r\n<call:4>QB1A\r\n<Qso_Date:8:d>20240315<Note:5>a<b>c<eor>";
    const AdiParse p = parseAdi(text);
    ASSERT_EQ(p.status, AdiStatus::Ok) << describe(p);
    ASSERT_EQ(p.records.size(), 1u);
    const std::vector<AdiField>& f = p.records[0].fields;
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].name, "call");
    EXPECT_EQ(f[0].value, "QB1A");
    EXPECT_EQ(f[0].line, 2u);
    EXPECT_EQ(f[1].name, "Qso_Date");
    EXPECT_EQ(f[1].type, "d");
    EXPECT_EQ(f[1].line, 3u);
    EXPECT_EQ(f[2].value, "a<b>c");  // a "<" inside a value is data, found by the length
}

TEST(AdiParserTest, HeaderFieldsAreNotARecord) {
    // The header's fields carry lengths just as record fields do, so only <EOH> sets them apart.
    // CALL as the first field shows that nothing before that mark got into the record.
    const AdiParse p = parseAdi("<ADIF_VER:5>3.1.4<PROGRAMID:1>x<EOH><CALL:1>A<EOR>");
    ASSERT_EQ(p.status, AdiStatus::Ok) << describe(p);
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].fields[0].name, "CALL");
}

TEST(AdiParserTest, EmptyRecordsAreCountedApart) {
    // One <EOR> has nothing before it and one follows a finished record with only a line feed
    // between. Both go into emptyRecords, and neither adds a record.
    const AdiParse p = parseAdi("<EOR><CALL:1>A<EOR>\n<eor>");
    ASSERT_EQ(p.status, AdiStatus::Ok) << describe(p);
    EXPECT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.emptyRecords, 2);
}

TEST(AdiParserTest, LengthsCountBytesUnlessOnlyCharactersFit) {
    // "José" is 4 characters and 5 bytes.
    const AdiParse bytes = parseAdi("<NAME:5>Jos\xC3\xA9<EOR>");
    ASSERT_EQ(bytes.status, AdiStatus::Ok) << describe(bytes);
    EXPECT_EQ(bytes.records[0].fields[0].value, "Jos\xC3\xA9");
    EXPECT_FALSE(bytes.lengthsInCharacters);

    // Four bytes would end after \xC3 and leave \xA9 glued on; four characters end right before
    // the blank. The reading therefore turns to characters, and the flag reports it.
    const AdiParse chars = parseAdi("<NAME:4>Jos\xC3\xA9 <CALL:1>A<EOR>");
    ASSERT_EQ(chars.status, AdiStatus::Ok) << describe(chars);
    EXPECT_EQ(chars.records[0].fields[0].value, "Jos\xC3\xA9");
    EXPECT_TRUE(chars.lengthsInCharacters);

    // Read as bytes on request, the same file leaves half a character glued to the value.
    EXPECT_EQ(parseAdi("<NAME:4>Jos\xC3\xA9 <EOR>", AdiLengths::Bytes).status,
              AdiStatus::TextAfterValue);
}

TEST(AdiParserTest, TextBetweenFieldsAndMarksOutsideRecordsAreSkipped) {
    // A blank sets each remark off from the value before it, which is what lets it pass; text
    // glued to a value gives TextAfterValue. The last tag has no length but stands where no record
    // is open; inside a record the lack of a length is the fault NoLength.
    const std::string text =
        "Report\n<EOH>\n<CALL:4>QB1A // a remark\n<CNTY:7>IL,COOK // Cook\n<eor>\n\n"
        "<APP_LoTW_EOF>\n";
    const AdiParse p = parseAdi(text);
    ASSERT_EQ(p.status, AdiStatus::Ok) << describe(p);
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].fields[1].value, "IL,COOK");
}

TEST(AdiParserTest, FreeHeaderTextMayHoldAngleBrackets) {
    // An address in brackets, a lone "<" and a tag without a length all stand before <EOH>. None
    // may raise a fault there, though a tag without a length is refused inside a record.
    const std::string text =
        "Copyright (C) someone <someone@example.org>\nif a < b\n<PROGRAMID>Mx\n<EOH>\n"
        "<CALL:1>A<EOR>";
    const AdiParse p = parseAdi(text);
    ASSERT_EQ(p.status, AdiStatus::Ok) << describe(p);
    EXPECT_EQ(p.records.size(), 1u);
}

TEST(AdiParserTest, BlanksOrAByteOrderMarkBeforeTheFirstTagAreNoHeader) {
    // Text that opens with a tag has no header, so the missing <EOH> is no fault. Blanks, line
    // ends and the three mark bytes must not change that, whereas visible words in front make the
    // same log HeaderNotEnded.
    for (const std::string lead : {"", "\r\n\r\n", "  \t", "\xEF\xBB\xBF"}) {
        const AdiParse p = parseAdi(lead + "<CALL:1>A<EOR>");
        ASSERT_EQ(p.status, AdiStatus::Ok) << describe(p);
        EXPECT_EQ(p.records.size(), 1u);
    }
}

TEST(AdiParserTest, EmptyFileHasNoRecords) {
    // Empty text is Ok with no records, unlike words without a tag, which are NotAdiText.
    const AdiParse p = parseAdi("");
    EXPECT_EQ(p.status, AdiStatus::Ok);
    EXPECT_TRUE(p.records.empty());
}

// One broken text with the status and the line that the refusal must give.
struct Refusal {
    const char* text;
    AdiStatus status;
    std::size_t line;
};

TEST(AdiParserTest, RefusesBrokenFilesNamingTheLine) {
    // A length is digits only, so an empty, signed or blank-led one is BadLength, and the long run
    // of nines must be refused as too big rather than wrap to a small number. A "<" met before the
    // closing ">" leaves a tag unclosed, as in <CALL:4 QB1A<EOR>. <BAND:6> takes "20m<MO" and
    // stops inside the next tag, so what is reported is the text after the value.
    const Refusal cases[] = {
        {"<CALL:4>QB1A<BAND:3>20m", AdiStatus::RecordNotEnded, 1},
        {"<CALL:4>QB1A<EOR>\r\n<CALL:4>QB1B\r\n<BAND:3>20m\r\n", AdiStatus::RecordNotEnded, 2},
        {"<CALL:40>QB1A<EOR>", AdiStatus::PastEnd, 1},
        {"h<EOH>\n<CALL:4>QB1A<COMMENT:9>cut", AdiStatus::PastEnd, 2},
        {"<CALL:x>QB1A<EOR>", AdiStatus::BadLength, 1},
        {"<CALL:>QB1A<EOR>", AdiStatus::BadLength, 1},
        {"<CALL:-4>QB1A<EOR>", AdiStatus::BadLength, 1},
        {"<CALL: 4>QB1A<EOR>", AdiStatus::BadLength, 1},
        {"<CALL:99999999999999999999999>QB1A<EOR>", AdiStatus::BadLength, 1},
        {"<EOR:3>abc", AdiStatus::BadLength, 1},
        {"<CALL:4 QB1A<EOR>", AdiStatus::TagNotClosed, 1},
        {"<CALL:4>QB1A<EOR\n", AdiStatus::TagNotClosed, 1},
        {"\n\n<CALL:4>QB1A<BAND", AdiStatus::TagNotClosed, 3},
        {"a\r<EOH>\r\r<CALL:4", AdiStatus::TagNotClosed, 4},  // a lone CR ends a line
        {"<:4>QB1A<EOR>", AdiStatus::BadName, 1},
        {"< CALL:4>QB1A<EOR>", AdiStatus::BadName, 1},
        {"<CA\tLL:4>QB1A<EOR>", AdiStatus::BadName, 1},
        {"<CALL:4>QB1A<NAME>John<EOR>", AdiStatus::NoLength, 1},
        {"<CALL:3>QB1A <EOR>", AdiStatus::TextAfterValue, 1},
        {"<CALL:4>QB1A\n<BAND:6>20m<MODE:2>CW<EOR>", AdiStatus::TextAfterValue, 2},
        // Neither 4 bytes nor 4 characters fit: refused as read in bytes.
        {"<NAME:4>Jos\xC3\xA9x<EOR>", AdiStatus::TextAfterValue, 1},
        {"Header text\n<CALL:4>QB1A<EOR>", AdiStatus::HeaderNotEnded, 2},
        {"Header text only, no tags", AdiStatus::NotAdiText, 1},
        {"CALL,DATE\nQB1A,20240101\n", AdiStatus::NotAdiText, 1},
        {"<CALL:4>QB1A<EOR><EOH>", AdiStatus::HeaderAfterRecords, 1},
        {"h<EOH>\n<EOH>", AdiStatus::HeaderAfterRecords, 2},
    };
    for (const Refusal& c : cases) {
        const AdiParse p = parseAdi(c.text);
        EXPECT_EQ(p.status, c.status) << "[" << c.text << "] " << describe(p);
        EXPECT_EQ(p.line, c.line) << "[" << c.text << "] " << describe(p);
        EXPECT_FALSE(p.problem.empty()) << c.text;
        // A refusal gives no records at all, not even those that ended before the fault: the
        // second case holds one whole record, and it is not returned.
        EXPECT_TRUE(p.records.empty()) << c.text;
    }
}

// Reads the text with repair on and returns one field of the first record, copied so that it
// outlives the local parse result. A bad status is reported without stopping the test, and a
// missing field comes back as "(no field)", so the caller's comparison fails instead of indexing
// past the end.
std::string forgivingValue(const std::string& text, std::size_t field = 0) {
    AdiReadOptions options;
    options.repair = true;
    const AdiParse p = parseAdi(text, options);
    EXPECT_EQ(p.status, AdiStatus::Ok) << "[" << text << "] " << describe(p);
    if (p.records.empty() || p.records[0].fields.size() <= field) return "(no field)";
    return std::string(p.records[0].fields[field].value);
}

struct Repair {
    const char* what;
    std::string text;
    std::string value;  // of the first field
    AdiRepair kind;
};

TEST(AdiParserTest, ForgivingReadingRepairsLengthsThatDoNotFit) {
    // <ADDRESS:4>Main1 leaves "1" before the next tag, so the value is read on up to that tag.
    // <ADDRESS:5>Main takes in the "<" of <CALL:4>, so it is cut back to just before it. <NAME:4>
    // covers four of five bytes but all four characters, so counting characters mends it. In the
    // last case "<b>" lies inside the value and must not be taken for the tag that ends it.
    const Repair cases[] = {
        {"one byte short", "<ADDRESS:4>Main1<CALL:4>QB1A<EOR>", "Main1", AdiRepair::ValueLonger},
        {"short, before a line end", "<ADDRESS:4>MainSt\r\n<CALL:4>QB1A<EOR>", "MainSt",
         AdiRepair::ValueLonger},
        {"short, before <EOR>", "<CALL:4>QB1A<ADDRESS:2>Main<EOR>", "QB1A", AdiRepair::ValueLonger},
        {"characters counted", "<NAME:4>Jos\xC3\xA9<CALL:4>QB1A<EOR>", "Jos\xC3\xA9",
         AdiRepair::CharacterLength},
        {"characters counted, three-byte", "<QTH:3>\xE6\x9D\xB1\xE4\xBA\xAC!<CALL:1>A<EOR>",
         "\xE6\x9D\xB1\xE4\xBA\xAC!", AdiRepair::CharacterLength},
        {"one byte long", "<ADDRESS:5>Main<CALL:4>QB1A<EOR>", "Main", AdiRepair::ValueShorter},
        {"long into <EOR>", "<CALL:4>QB1A<NAME:5>Jo<EOR>", "QB1A", AdiRepair::ValueShorter},
        {"a value holding < and short",
         "<COMMENT:4>a<b>c <CALL:4>QB1A<EOR>", "a<b>c", AdiRepair::ValueLonger},
    };
    for (const Repair& c : cases) {
        AdiReadOptions options;
        options.repair = true;
        const AdiParse p = parseAdi(c.text, options);
        ASSERT_EQ(p.status, AdiStatus::Ok) << c.what << ": " << describe(p);
        ASSERT_EQ(p.records.size(), 1u) << c.what;
        EXPECT_EQ(p.records[0].fields[0].value, c.value) << c.what;
        // Two fields show that the mended value stopped at its neighbour and did not take it in.
        EXPECT_EQ(p.records[0].fields.size(), 2u) << c.what;
        // Strict, the same file is refused.
        EXPECT_EQ(parseAdi(c.text, AdiLengths::Bytes).status, AdiStatus::TextAfterValue) << c.what;
    }
    // A value holding "<" whose length is right needs no repair.
    EXPECT_EQ(forgivingValue("<COMMENT:10>a<CALL:1>b<EOR>"), "a<CALL:1>b");
    // Both lengths end right at <EOR>: 1 + 8 + 1 = 10 bytes above and 5 here. A length that fits
    // is kept even if the value holds something that looks like a whole tag.
    EXPECT_EQ(forgivingValue("<COMMENT:5>a<b>c<EOR>"), "a<b>c");
}

TEST(AdiParserTest, RepairsAreCountedByKindWithTheirFirstLine) {
    // readAdi calls record() once for each finished record and keeps none itself, so the sink's
    // counter is the only trace of them.
    struct Counting : AdiSink {
        void record(const std::vector<AdiField>&) override { ++records; }
        int records = 0;
    } sink;
    AdiReadOptions options;
    options.repair = true;
    options.countLines = false;
    const std::string text =
        "h<EOH>\n<CALL:4>QB1A<ADDRESS:3>Main<EOR>\n<CALL:4>QB1B<ADDRESS:3>Main<EOR>\n"
        "<CALL:4>QB1C<NAME:4>Jos\xC3\xA9<EOR>\n";
    const AdiRead read = readAdi(text, options, sink);
    ASSERT_EQ(read.status, AdiStatus::Ok) << read.problem;
    EXPECT_EQ(sink.records, 3);
    const AdiRepairCount& longer = read.repairs[static_cast<int>(AdiRepair::ValueLonger)];
    EXPECT_EQ(longer.count, 2);
    EXPECT_EQ(longer.firstLine, 2u);
    EXPECT_EQ(longer.firstTag, "<ADDRESS:3>");
    const AdiRepairCount& chars = read.repairs[static_cast<int>(AdiRepair::CharacterLength)];
    EXPECT_EQ(chars.count, 1);
    EXPECT_EQ(chars.firstLine, 4u);
    EXPECT_EQ(read.repairs[static_cast<int>(AdiRepair::ValueShorter)].count, 0);
}

// The fields of every record, "NAME=value" apart by blanks, records apart by " | ".
std::string fieldsOf(const AdiParse& p) {
    std::string out;
    for (const AdiRecord& r : p.records) {
        if (!out.empty()) out += " | ";
        for (std::size_t i = 0; i < r.fields.size(); ++i)
            out += (i ? " " : "") + std::string(r.fields[i].name) + "=" + std::string(r.fields[i].value);
    }
    return out;
}

TEST(AdiParserTest, ARepairNeverJoinsRecordsOrSwallowsAField) {
    // <CALL:20>W1AW covers 4 + 5 + 2 + 8 + 1 bytes and ends after the K of the next record's call.
    // <COMMENT:12>tnx qso is harder: 7 bytes of text and the 5 of <EOR> end at a line feed, where
    // a value may well end, yet believing it would join two records.
    const std::pair<std::string, std::string> cases[] = {
        // Too long, the stated end past a valid <EOR> and into the next record.
        {"<CALL:4>W1AW<COMMENT:10>tnx qso<EOR><CALL:4>K1AB<EOR>",
         "CALL=W1AW COMMENT=tnx qso | CALL=K1AB"},
        // Too long into a field whose own length fits.
        {"<NAME:10>Bob<CALL:4>W1AW<EOR>", "NAME=Bob CALL=W1AW"},
        // Too long into a field that needs a repair of its own.
        {"<NAME:10>Bob<CALL:5>W1AW<EOR>", "NAME=Bob CALL=W1AW"},
        {"<COMMENT:9>a<CALL:1>b<EOR>", "COMMENT=a CALL=b"},
        {"<CALL:20>W1AW<EOR>\r\n<CALL:4>K1AB<EOR>\r\n", "CALL=W1AW | CALL=K1AB"},
        // The wrong length ends by chance at a blank or a tag after an <EOR>.
        {"<COMMENT:12>tnx qso<EOR>\n<CALL:4>K1AB<EOR>", "COMMENT=tnx qso | CALL=K1AB"},
        {"<COMMENT:11>tnx qso<eor><CALL:4>K1AB<EOR>", "COMMENT=tnx qso | CALL=K1AB"},
        // Too short by more than the blanks: read on up to the next tag, not past it.
        {"<COMMENT:2>tnx qso <CALL:4>K1AB<EOR><CALL:4>W1AW<EOR>",
         "COMMENT=tnx qso CALL=K1AB | CALL=W1AW"},
        // Counted in characters, but reading them would cross a tag.
        {"<NAME:5>Jo\xC3\xA9<EOR><CALL:1>A<EOR>", "NAME=Jo\xC3\xA9 | CALL=A"},
    };
    for (const auto& [text, fields] : cases) {
        AdiReadOptions options;
        options.repair = true;
        const AdiParse p = parseAdi(text, options);
        ASSERT_EQ(p.status, AdiStatus::Ok) << text << ": " << describe(p);
        // Comparing the whole log as one string shows a joined record, a lost field and a wrong
        // value alike.
        EXPECT_EQ(fieldsOf(p), fields) << text;
    }
}

// A generated log with some stated lengths a few bytes off, each way: the forgiving reading
// gives as many records as the log has. The last record stays whole, as a length past the
// end of the file is refused.
std::string withLengthsOff(const AdiParse& log, std::string_view text, SplitMix64& rng,
                           int& changed) {
    std::string out;
    // Start of the text not copied yet. Each change copies up to the old digits, writes the new
    // ones and moves this past the old.
    std::size_t from = 0;
    // Written as r + 1 < size() because size() - 1 would wrap round for a log without records.
    for (std::size_t r = 0; r + 1 < log.records.size(); ++r) {
        for (const AdiField& f : log.records[r].fields) {
            if (!rng.chance(150)) continue;
            // The + 1 rules out an offset of 0, so a length that gets rewritten is really wrong.
            // Signed numbers are needed for the subtraction below.
            const auto off = static_cast<std::int64_t>(rng.below(9) + 1);
            const auto size = static_cast<std::int64_t>(f.value.size());
            const std::int64_t stated = rng.chance(500) ? size + off : size - off;
            // A short value can fall below zero, as 3 - 5 = -2; a minus sign makes no valid
            // length, so such a field is left as it was.
            if (stated < 0) continue;
            // The first colon from the field's offset ends its name, and the length begins one
            // past it.
            const std::size_t lengthAt = text.find(':', f.offset) + 1;
            out.append(text.substr(from, lengthAt - from));
            out += std::to_string(stated);
            // Stopping at ":" as well as ">" keeps a type such as the d in <Qso_Date:8:d>; only
            // the digits are replaced.
            from = text.find_first_of(":>", lengthAt);
            ++changed;
        }
    }
    // Copies what follows the last change, the whole last record included; with no change at all
    // this is the full text.
    out.append(text.substr(from));
    return out;
}

TEST(AdiParserTest, LengthsOffByAFewBytesKeepEveryRecord) {
    // Fixed seeds make a failure repeatable, and every second one turns on fieldLines, so both
    // settings are covered.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        LogOptions options;
        options.records = 400;
        options.seed = seed;
        options.fieldLines = seed % 2 == 0;
        const std::string text = generateLogText(options);
        // The untouched log gives the field offsets for the spoiling and the counts to compare
        // with.
        const AdiParse whole = parseAdi(text, AdiLengths::Bytes);
        ASSERT_EQ(whole.status, AdiStatus::Ok) << describe(whole);
        SplitMix64 rng(seed);
        int changed = 0;
        const std::string messy = withLengthsOff(whole, text, rng, changed);
        // Keeps the test from passing emptily: with hardly a length spoiled, the counts would
        // agree without any repair.
        ASSERT_GT(changed, 100);
        AdiReadOptions forgiving;
        forgiving.repair = true;
        const AdiParse p = parseAdi(messy, forgiving);
        ASSERT_EQ(p.status, AdiStatus::Ok) << "seed " << seed << ": " << describe(p);
        EXPECT_EQ(p.records.size(), whole.records.size()) << "seed " << seed;
        EXPECT_EQ(p.emptyRecords, whole.emptyRecords) << "seed " << seed;
    }
}

TEST(AdiParserTest, ForgivingReadingStillRefusesWhatItCannotMend) {
    AdiReadOptions options;
    options.repair = true;
    // No tag within reach of the stated end.
    const std::string far = "<COMMENT:2>" + std::string(200, 'x') + "<EOR>";
    // The stated end lies 198 bytes before <EOR>. The search for a tag is bounded, so a length
    // this far off is refused rather than turned into a long value.
    EXPECT_EQ(parseAdi(far, options).status, AdiStatus::TextAfterValue);
    // Here the length reaches past the end of the text, which stays a fault even with a tag close
    // by; <CALL:20> above could be mended because its end still lay inside the text.
    EXPECT_EQ(parseAdi("<CALL:40>QB1A<EOR>", options).status, AdiStatus::PastEnd);
    EXPECT_EQ(parseAdi("<CALL:4>QB1A", options).status, AdiStatus::RecordNotEnded);
}

TEST(AdiParserTest, NamesTextThatIsNoAdi) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, at which a plain literal would be cut. \0001 is the
    // escape \000 followed by the digit 1, and "\x7F" stands apart because a hex escape would
    // swallow the E. The UTF-32LE mark begins with the UTF-16LE one, so the longer has to be told
    // first. Without a mark, the zeros around "<" give the encoding.
    const std::pair<std::string, const char*> cases[] = {
        {"\xFF\xFE<\0C\0A\0L\0L\0:\0001\0>\0A\0<\0E\0O\0R\0>\0"s,
         "is UTF-16LE text: save it as UTF-8"},
        {"\xFE\xFF\0<\0C"s, "is UTF-16BE text"},
        {"<\0C\0A\0L\0L\0"s, "is UTF-16LE text"},
        {"\0<\0C\0A\0L\0L"s, "is UTF-16BE text"},
        {"\xFF\xFE\0\0<\0\0\0"s, "is UTF-32LE text"},
        {"<\0\0\0C\0\0\0"s, "is UTF-32LE text"},
        {"<?xml version=\"1.0\"?>\n<ADX><RECORDS/></ADX>"s, "is ADX (XML), not ADI"},
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR<x"s, "binary data"},
        {"\x7F" "ELF\x02\x01\x01\0\0\0"s, "binary data"},
        {"just some words\n"s, "holds no ADIF field"},
    };
    for (const auto& [text, says] : cases) {
        // Repair mends lengths, not encodings, so both ways of reading must refuse with the same
        // message.
        for (bool repair : {false, true}) {
            AdiReadOptions options;
            options.repair = repair;
            const AdiParse p = parseAdi(text, options);
            EXPECT_EQ(p.status, AdiStatus::NotAdiText) << says << ": " << describe(p);
            EXPECT_EQ(p.line, 1u) << says;
            EXPECT_NE(p.problem.find(says), std::string::npos) << p.problem;
        }
    }
    // An old end-of-file mark and a byte-order mark are still text.
    EXPECT_EQ(parseAdi("\xEF\xBB\xBF<CALL:1>A<EOR>\r\n\x1A").status, AdiStatus::Ok);
}

TEST(AdiParserTest, MessagesNameTheTagAndTheFault) {
    EXPECT_NE(parseAdi("<CALL:40>QB1A<EOR>").problem.find("<CALL:40> runs past the end"),
              std::string::npos);
    // Three bytes of QB1A leave "A" before <EOR>; the message has to quote both that leftover and
    // the tag.
    const AdiParse glued = parseAdi("<CALL:3>QB1A<EOR>");
    EXPECT_NE(glued.problem.find("followed directly by \"A\""), std::string::npos) << glued.problem;
    EXPECT_NE(glued.problem.find("<CALL:3>"), std::string::npos) << glued.problem;
    EXPECT_NE(parseAdi("<CALL:x>Q<EOR>").problem.find("<CALL:x>"), std::string::npos);
}

// Whatever the cut, the parser answers with records or a fault; it may accept a cut only
// between records, with every record that ends before it.
TEST(AdiParserTest, EveryTruncationParsesOrIsRefused) {
    // The comment's 10 bytes are "two", CR LF and "lines", and the name's 5 hold a two-byte
    // character, so some cuts fall inside a value, a line end and a character.
    const std::string text =
        "Log of QA1ABC\r\n<ADIF_VER:5>3.1.4<EOH>\r\n"
        "<call:4>QB1A<qso_date:8>20240315<band:3>20M<mode:2>cw<comment:10>two\r\nlines<eor>\r\n"
        "<CALL:4>QB1B <NAME:5>Jos\xC3\xA9 <QSL_RCVD:1>y <EOR>\r\n";
    // The bound is inclusive, so both the empty text and the whole one are tried.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const std::string cut = text.substr(0, n);
        const AdiParse p = parseAdi(cut);
        if (!p.ok()) {
            EXPECT_GE(p.line, 1u) << n;
            continue;
        }
        std::string folded = cut;
        // The cast matters: the bytes of the accented letter may be negative as char, and tolower
        // is undefined for such values.
        for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Counting <eor> by plain search is right only while no value in the text holds that mark
        // and no record is empty; keep to that when changing the text.
        std::size_t ended = 0;
        for (std::size_t at = folded.find("<eor>"); at != std::string::npos;
             at = folded.find("<eor>", at + 1)) {
            ++ended;
        }
        EXPECT_EQ(p.records.size(), ended) << "cut at " << n;
    }
}

// Parts of one text read apart add up to the reading of the whole.
TEST(AdiReadMerge, AddsCountsAndKeepsTheFirstPlaceOfEachRepair) {
    AdiReadOptions options;
    options.repair = true;
    options.countLines = false;
    const std::string first = "<CALL:4>QB1A<EOR><EOR><NAME:2>Bob<EOR>";
    const std::string second = "<CALL:4>QB1B<NAME:2>Ann<EOR><EOR>";
    // Held as AdiRead, without the records, since counts and first places are what this test
    // merges.
    AdiRead merged = parseAdi(first, options);
    const AdiRead later = parseAdi(second, options);
    ASSERT_TRUE(merged.ok()) << merged.problem;
    ASSERT_TRUE(later.ok()) << later.problem;
    // The earlier part takes in the later one, so its first repair stays the first. Each part
    // brings one empty record and one NAME value a byte short, so the whole has two of each.
    merged.merge(later);
    const AdiRead whole = parseAdi(first + second, options);
    EXPECT_EQ(merged.emptyRecords, whole.emptyRecords);
    for (std::size_t k = 0; k < kAdiRepairKinds; ++k) {
        EXPECT_EQ(merged.repairs[k].count, whole.repairs[k].count) << k;
        EXPECT_EQ(merged.repairs[k].firstTag, whole.repairs[k].firstTag) << k;
    }
    // Both parts repaired a value; the first is named.
    std::int64_t repaired = 0;
    for (const AdiRepairCount& r : merged.repairs) repaired += r.count;
    EXPECT_GE(repaired, 2);
    EXPECT_EQ(merged.repairs[static_cast<std::size_t>(AdiRepair::ValueLonger)].firstTag, "<NAME:2>");
}

}  // namespace
}  // namespace tallyrig
