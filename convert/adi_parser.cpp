#include "convert/adi_parser.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ascii.h"
#include "store/adi_tag.h"
#include "store/text_encoding.h"

namespace tallyrig {

namespace {

// ADI allows any white space between fields.
constexpr bool isBlank(char c) {
    return ascii::isWhiteSpace(c);
}

// A few bytes of the input for a message, with unprintable bytes escaped.
std::string quoted(std::string_view bytes, std::size_t max = 16) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string s = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            s += static_cast<char>(c);
        } else {
            s += "\\x";
            s += kHex[c >> 4];
            s += kHex[c & 15];
        }
    }
    if (bytes.size() > max) s += "...";
    return s + "\"";
}

// Line numbers of offsets; CR LF, CR and LF each end a line. Offsets asked in increasing
// order cost one pass over the text; an earlier offset starts again from the top.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : m_text(text) {}
    std::size_t lineAt(std::size_t offset) {
        if (offset < m_pos) {
            m_pos = 0;
            m_line = 1;
        }
        for (; m_pos < offset && m_pos < m_text.size(); ++m_pos) {
            const char c = m_text[m_pos];
            if (c == '\n' ||
                (c == '\r' && (m_pos + 1 >= m_text.size() || m_text[m_pos + 1] != '\n'))) {
                ++m_line;
            }
        }
        return m_line;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
};

struct Fault {
    AdiStatus status;
    std::size_t line;
    std::string problem;
};

// The end of a value of n UTF-8 characters from start, or npos when the text ends first.
// A byte that starts no valid sequence counts as one character, as a decoder would show it.
std::size_t utf8End(std::string_view text, std::size_t start, std::size_t n) {
    std::size_t p = start;
    for (std::size_t i = 0; i < n; ++i) {
        if (p >= text.size()) return std::string_view::npos;
        const auto lead = static_cast<unsigned char>(text[p++]);
        const std::size_t more = lead >= 0xF0 && lead < 0xF8 ? 3
                                 : lead >= 0xE0              ? 2
                                 : lead >= 0xC0              ? 1
                                                             : 0;
        for (std::size_t k = 0;
             k < more && p < text.size() && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80;
             ++k) {
            ++p;
        }
    }
    return p;
}

// A tag that can start a field or end a record or header: <NAME:LENGTH>, <NAME:LENGTH:TYPE>,
// <EOR> or <EOH>, beginning at p.
bool validTagAt(std::string_view text, std::size_t p) {
    constexpr std::size_t kLongestTag = 96;
    if (p >= text.size() || text[p] != '<') return false;
    return readAdiTag(text, p, kLongestTag).isFieldOrMark();
}

constexpr std::string_view kSaveAsUtf8 =
    " text: save it as UTF-8 (or ASCII) in your logger and convert again";

// Encodings and formats that are recognisably not ADI text, by their first bytes.
std::optional<std::string> foreignText(std::string_view text) {
    auto starts = [&](std::string_view lead) { return text.substr(0, lead.size()) == lead; };
    using namespace std::string_view_literals;
    // The same recognition as the app's and the report's, so that all three name it alike.
    if (const TextEncoding enc = recogniseEncoding(text); enc != TextEncoding::Bytes)
        return "the file is " + std::string(encodingName(enc)) + std::string(kSaveAsUtf8);
    std::string_view lead = text;
    if (starts(kUtf8ByteOrderMark)) lead.remove_prefix(3);
    while (!lead.empty() && isBlank(lead.front())) lead.remove_prefix(1);
    if (lead.substr(0, 5) == "<?xml" || lead.substr(0, 5) == "<?XML")
        return std::string(
            "the file is ADX (XML), not ADI: export the log as ADI (.adi) in your logger and "
            "convert again");
    return std::nullopt;
}

class Parser {
public:
    Parser(std::string_view text, bool characters, const AdiReadOptions& options, AdiSink& sink)
        : m_text(text),
          m_lines(text),
          m_characters(characters),
          m_repair(options.repair),
          m_countLines(options.countLines),
          m_begin(options.begin),
          m_stopAt(options.stopAt),
          m_sink(sink) {}

    AdiRead run() {
        AdiRead result;
        std::optional<Fault> fault;
        if (auto foreign = m_begin == 0 ? foreignText(m_text) : std::nullopt) {
            fault = Fault{AdiStatus::NotAdiText, 1, std::move(*foreign)};
        } else {
            fault = parse(result);
        }
        if (fault && !m_anyField && fault->status != AdiStatus::NotAdiText) {
            if (looksBinary(m_text)) {
                fault = Fault{AdiStatus::NotAdiText, 1, "the file holds binary data, not ADIF text"};
            } else if (fault->status == AdiStatus::HeaderNotEnded) {
                fault = Fault{AdiStatus::NotAdiText, 1,
                              "the file holds no ADIF field (no <NAME:length> tag): it is not an "
                              "ADI file"};
            }
        }
        if (fault) {
            result = AdiRead{};
            result.status = fault->status;
            result.line = fault->line;
            result.problem = std::move(fault->problem);
        }
        return result;
    }

private:
    std::size_t lineOf(std::size_t offset) { return m_lines.lineAt(offset); }

    std::optional<Fault> parse(AdiRead& result) {
        std::size_t pos = startOfReading();
        bool afterValue = false;
        std::size_t nextProgress = m_begin + kProgressBytes;
        while (true) {
            const std::size_t lt = nextTag(pos);
            const std::size_t stop = lt == std::string_view::npos ? m_text.size() : lt;
            if (afterValue && stop > pos && !isBlank(m_text[pos])) noteGluedText(pos, stop);
            afterValue = false;
            result.stoppedAt = stop;
            if (lt == std::string_view::npos) break;
            if (lt >= m_stopAt && m_fields.empty() && !m_inHeaderText && !m_deferred)
                return std::nullopt;
            if (lt >= nextProgress) {
                m_sink.progress(lt);
                nextProgress = lt + kProgressBytes;
            }
            if (auto fault = readTag(lt, result, pos, afterValue)) return fault;
        }
        return endOfText();
    }

    // Where the reading starts. At the start of the file, text before the first "<" is a
    // header; blanks alone (or a byte-order mark) are none.
    std::size_t startOfReading() {
        if (m_begin > 0) {
            // A part after the header, starting between records.
            m_sawHeader = true;
            m_sawRecord = true;
            return m_begin;
        }
        const std::size_t first = m_text.find('<');
        std::string_view lead =
            m_text.substr(0, first == std::string_view::npos ? m_text.size() : first);
        if (lead.substr(0, 3) == kUtf8ByteOrderMark) lead.remove_prefix(3);
        m_inHeaderText = !std::all_of(lead.begin(), lead.end(), isBlank);
        return 0;
    }

    // The tag at lt and what follows from it: a field and its value, a mark, or nothing.
    // Sets pos to where the reading goes on.
    std::optional<Fault> readTag(std::size_t lt, AdiRead& result, std::size_t& pos,
                                 bool& afterValue) {
        const AdiTag tag = readAdiTag(m_text, lt);
        switch (tag.kind) {
            case AdiTag::Kind::Field:
                return readValue(tag, lt, result, pos, afterValue);
            case AdiTag::Kind::Mark:
                pos = tag.end;
                return handleMark(tag.name, lt, result);
            case AdiTag::Kind::Bare:
                noteBareTag(tag.inside, lt);
                pos = tag.end;
                return std::nullopt;
            case AdiTag::Kind::NotClosed:
            case AdiTag::Kind::BadName:
            case AdiTag::Kind::BadLength:
                // Free header text may hold a stray "<"; anywhere else the file is broken.
                if (m_inHeaderText) {
                    pos = lt + 1;
                    return std::nullopt;
                }
                return badTag(tag, lt);
        }
        return std::nullopt;
    }

    // The faults are built out of the reading's way: it runs for every field of a log.
    [[gnu::cold, gnu::noinline]] Fault badTag(const AdiTag& tag, std::size_t lt) {
        if (tag.kind == AdiTag::Kind::NotClosed) {
            return Fault{AdiStatus::TagNotClosed, lineOf(lt),
                         "the tag " + quoted(m_text.substr(lt, tag.end - lt)) +
                             " is not closed by \">\""};
        }
        const bool badName = tag.kind == AdiTag::Kind::BadName;
        return Fault{badName ? AdiStatus::BadName : AdiStatus::BadLength, lineOf(lt),
                     "the tag " + quoted("<" + std::string(tag.inside) + ">", 40) +
                         (badName ? " has no usable field name"
                                  : " has no valid length (it must be decimal digits)")};
    }

    // The value of a field by its stated length (repaired where asked), kept for the
    // record; <EOR:0> and <EOH:0> are marks.
    std::optional<Fault> readValue(const AdiTag& tag, std::size_t lt, AdiRead& result,
                                   std::size_t& pos, bool& afterValue) {
        const std::size_t start = tag.end;
        std::size_t end = m_characters                          ? utf8End(m_text, start, tag.length)
                          : tag.length <= m_text.size() - start ? start + tag.length
                                                                : std::string_view::npos;
        if (end == std::string_view::npos) return pastEnd(tag, lt);
        if (isAdiMarkName(tag.name)) {
            if (tag.length != 0) return markWithValue(tag, lt);
            pos = start;
            return handleMark(tag.name, lt, result);
        }
        if (m_repair && !m_inHeaderText && (!fits(end) || holdsMark(start, end)))
            end = repaired(start, end, tag.length, tag.inside, lt, result);
        m_anyField = true;
        // end lies in the text, as checked above: the view needs no check of its own.
        const std::string_view value(m_text.data() + start, end - start);
        m_fields.push_back(AdiField{tag.name, tag.type, value, m_countLines ? lineOf(lt) : 0, lt});
        m_lastTag = tag.inside;
        m_lastTagOffset = lt;
        pos = end;
        afterValue = true;
        return std::nullopt;
    }

    [[gnu::cold, gnu::noinline]] Fault pastEnd(const AdiTag& tag, std::size_t lt) {
        return Fault{AdiStatus::PastEnd, lineOf(lt),
                     "the value of <" + std::string(tag.name) + ":" + std::string(tag.lengthText) +
                         "> runs past the end of the file (" +
                         std::to_string(m_text.size() - tag.end) + " bytes left)"};
    }

    [[gnu::cold, gnu::noinline]] Fault markWithValue(const AdiTag& tag, std::size_t lt) {
        return Fault{AdiStatus::BadLength, lineOf(lt),
                     "the end mark <" + std::string(tag.inside) + "> carries a value"};
    }

    // The text has ended: a header or a record left open is a fault.
    std::optional<Fault> endOfText() {
        if (m_inHeaderText) {
            return Fault{AdiStatus::HeaderNotEnded, 1,
                         "the file starts with header text but has no <EOH>"};
        }
        if (!m_fields.empty()) {
            if (m_deferred) return m_deferred;
            return Fault{
                AdiStatus::RecordNotEnded, lineOf(m_fields.front().offset),
                "the record starting here is not ended by <EOR> before the end of the file"};
        }
        return std::nullopt;
    }

    // The next "<" from pos. Between fields it is most often a line end away: a plain
    // loop finds it sooner than a library search would start.
    std::size_t nextTag(std::size_t pos) const {
        const std::size_t near = std::min(m_text.size(), pos + 16);
        for (; pos < near; ++pos)
            if (m_text[pos] == '<') return pos;
        return m_text.find('<', pos);
    }

    // A value ends well where a blank, a tag or the end of the file follows it.
    bool fits(std::size_t end) const {
        return end >= m_text.size() || m_text[end] == '<' || isBlank(m_text[end]);
    }

    // Whether a value that fits its stated length holds an end mark with nothing after it
    // but blanks or a tag: its length is then wrong by chance, and keeping it would join two
    // records into one. A mark amid text ("see <eor> too") is the value's own.
    bool holdsMark(std::size_t start, std::size_t end) const {
        if (end - start < 5 || !holdsTagStart(start, end)) return false;
        const std::string_view value = m_text.substr(start, end - start);
        for (std::size_t p = value.find('<'); p != std::string_view::npos;
             p = value.find('<', p + 1)) {
            if (!markAt(start + p)) continue;
            std::size_t after = start + value.find('>', p) + 1;
            while (after < end && isBlank(m_text[after])) ++after;
            if (after >= end || validTagAt(m_text, after)) return true;
        }
        return false;
    }

    // Whether text[start, end) holds a "<": most values are short, and sixteen bytes that
    // are in the text are looked at in one step instead of a call.
    bool holdsTagStart(std::size_t start, std::size_t end) const {
#if defined(__SSE2__)
        if (end - start <= 16 && m_text.size() - start >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_text.data() + start));
            const auto angles = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('<'))));
            return (angles & ((1u << (end - start)) - 1)) != 0;
        }
#endif
        return std::memchr(m_text.data() + start, '<', end - start) != nullptr;
    }

    bool markAt(std::size_t p) const {
        constexpr std::size_t kLongestTag = 96;
        const AdiTag tag = readAdiTag(m_text, p, kLongestTag);
        return tag.isFieldOrMark() && isAdiMarkName(tag.name);
    }

    // Where a value whose stated length does not fit really ends. It never takes in a valid
    // tag: a tag it would cross ends it, so that no repair joins two fields or two records.
    // Else it ends after as many UTF-8 characters, or where the next valid tag starts within
    // a short reach. The stated end when none works; the file is then refused as glued text.
    std::size_t repaired(std::size_t start, std::size_t end, std::size_t length,
                         std::string_view tag, std::size_t lt, AdiRead& result) {
        const std::size_t reach = end + kRepairReach + length;
        std::size_t next = std::string_view::npos;
        for (std::size_t p = m_text.find('<', start); p != std::string_view::npos && p <= reach;
             p = m_text.find('<', p + 1)) {
            if (validTagAt(m_text, p)) {
                next = p;
                break;
            }
        }
        if (next < end) {
            note(AdiRepair::ValueShorter, tag, lt, result);
            return next;
        }
        const std::size_t characters = utf8End(m_text, start, length);
        if (characters != std::string_view::npos && characters > end && characters <= next &&
            fits(characters)) {
            note(AdiRepair::CharacterLength, tag, lt, result);
            return characters;
        }
        if (next == std::string_view::npos) return end;
        // The blanks before the next tag separate fields.
        std::size_t cut = next;
        while (cut > end && isBlank(m_text[cut - 1])) --cut;
        note(AdiRepair::ValueLonger, tag, lt, result);
        return cut;
    }

    void note(AdiRepair kind, std::string_view tag, std::size_t lt, AdiRead& result) {
        AdiRepairCount& r = result.repairs[static_cast<std::size_t>(kind)];
        if (r.count++ == 0) {
            r.firstLine = lineOf(lt);
            r.firstTag = "<" + std::string(tag.substr(0, 60)) + ">";
        }
    }

    // <EOH> hands the header over, <EOR> the record.
    std::optional<Fault> handleMark(std::string_view name, std::size_t lt, AdiRead& result) {
        if (ascii::sameNoCase(name, "EOH")) {
            if (m_sawRecord || m_sawHeader) {
                return Fault{AdiStatus::HeaderAfterRecords, lineOf(lt),
                             m_sawHeader ? "a second <EOH>" : "<EOH> after the first record"};
            }
            m_sawHeader = true;
            m_inHeaderText = false;
            m_sink.header(m_fields);
            m_fields.clear();
            m_deferred.reset();
            return std::nullopt;
        }
        if (m_inHeaderText) {
            return Fault{
                AdiStatus::HeaderNotEnded, lineOf(lt),
                "<EOR> before the <EOH> that must end the header text the file starts with"};
        }
        if (m_deferred) return m_deferred;
        m_sawRecord = true;
        if (m_fields.empty()) {
            ++result.emptyRecords;
        } else {
            m_sink.record(m_fields);
            m_fields.clear();
        }
        return std::nullopt;
    }

    // Bare tags outside records are application marks with nothing to keep; inside a
    // record they would drop a value unseen. Until <EOR> shows the fields were a record
    // and not a header, the fault waits.
    void noteBareTag(std::string_view tag, std::size_t lt) {
        if (m_inHeaderText || m_fields.empty() || m_deferred) return;
        m_deferred = Fault{AdiStatus::NoLength, lineOf(lt),
                           "the tag " + quoted("<" + std::string(tag) + ">", 40) +
                               " inside a record has no length"};
    }

    // Text right after a value, with no blank between, means the length is wrong: most
    // often a length counted in characters where UTF-8 needs bytes. Skipping it would
    // lose the end of the value.
    void noteGluedText(std::size_t from, std::size_t to) {
        if (m_inHeaderText || m_deferred) return;
        m_deferred =
            Fault{AdiStatus::TextAfterValue, lineOf(m_lastTagOffset),
                  "the value of <" + std::string(m_lastTag) + "> is followed directly by " +
                      quoted(m_text.substr(from, to - from)) +
                      ": the stated length does not fit the value"};
    }

    static constexpr std::size_t kProgressBytes = std::size_t{1} << 20;
    // How far from its stated end a repair looks for the tag that really ends a value.
    static constexpr std::size_t kRepairReach = 64;

    std::string_view m_text;
    LineCounter m_lines;
    bool m_characters;
    bool m_repair;
    bool m_countLines;
    std::size_t m_begin;
    std::size_t m_stopAt;
    AdiSink& m_sink;
    bool m_inHeaderText = false;  // the file began with text and no <EOH> was met yet
    bool m_sawHeader = false;
    bool m_sawRecord = false;
    bool m_anyField = false;
    std::vector<AdiField> m_fields;  // of the record (or header) being read
    std::optional<Fault> m_deferred;
    std::string_view m_lastTag;
    std::size_t m_lastTagOffset = 0;
};

class Collector : public AdiSink {
public:
    explicit Collector(std::vector<AdiRecord>& records) : m_records(records) {}
    void record(const std::vector<AdiField>& fields) override {
        m_records.push_back(AdiRecord{fields});
    }
    void restart() override { m_records.clear(); }

private:
    std::vector<AdiRecord>& m_records;
};

}  // namespace

AdiRead readAdi(std::string_view text, const AdiReadOptions& options, AdiSink& sink) {
    if (options.repair || options.lengths != AdiLengths::Detect || options.begin != 0 ||
        options.stopAt != std::string_view::npos)
        return Parser(text, options.lengths == AdiLengths::Utf8Characters, options, sink).run();
    AdiRead bytes = Parser(text, false, options, sink).run();
    if (bytes.status != AdiStatus::TextAfterValue) return bytes;
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return bytes;
    sink.restart();
    AdiRead characters = Parser(text, true, options, sink).run();
    if (!characters.ok()) {
        bytes.problem += ", whether it counts bytes or UTF-8 characters";
        return bytes;
    }
    characters.lengthsInCharacters = true;
    return characters;
}

void AdiRead::merge(const AdiRead& later) {
    emptyRecords += later.emptyRecords;
    for (std::size_t k = 0; k < kAdiRepairKinds; ++k) {
        AdiRepairCount& r = repairs[k];
        const AdiRepairCount& p = later.repairs[k];
        if (r.count == 0) {
            r.firstLine = p.firstLine;
            r.firstTag = p.firstTag;
        }
        r.count += p.count;
    }
}

AdiParse parseAdi(std::string_view text, const AdiReadOptions& options) {
    AdiParse parse;
    Collector collector(parse.records);
    static_cast<AdiRead&>(parse) = readAdi(text, options, collector);
    // A failed reading hands on no records, nor the counts that went with them.
    if (!parse.ok()) parse.records.clear();
    return parse;
}

AdiParse parseAdi(std::string_view text, AdiLengths lengths) {
    AdiReadOptions options;
    options.lengths = lengths;
    return parseAdi(text, options);
}

}  // namespace tallyrig
