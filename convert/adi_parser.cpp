#include "convert/adi_parser.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace tallyrig {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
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

// Line numbers of offsets met in increasing order; CR LF, CR and LF each end a line.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : m_text(text) {}
    std::size_t lineAt(std::size_t offset) {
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

class Parser {
public:
    Parser(std::string_view text, bool characters)
        : m_text(text), m_lines(text), m_characters(characters) {}

    AdiParse run() {
        AdiParse result;
        if (auto fault = parse(result)) {
            result = AdiParse{};
            result.status = fault->status;
            result.line = fault->line;
            result.problem = std::move(fault->problem);
        }
        return result;
    }

private:
    std::optional<Fault> parse(AdiParse& result) {
        std::size_t pos = 0;
        // Blanks alone (or a byte-order mark) before the first "<" are no header.
        std::size_t first = m_text.find('<');
        std::string_view lead =
            m_text.substr(0, first == std::string_view::npos ? m_text.size() : first);
        if (lead.substr(0, 3) == "\xEF\xBB\xBF") lead.remove_prefix(3);
        for (char c : lead) {
            if (!isBlank(c)) {
                m_inHeaderText = true;
                break;
            }
        }
        bool afterValue = false;
        while (true) {
            const std::size_t lt = m_text.find('<', pos);
            const std::size_t stop = lt == std::string_view::npos ? m_text.size() : lt;
            if (afterValue && stop > pos && !isBlank(m_text[pos])) noteGluedText(pos, stop);
            afterValue = false;
            if (lt == std::string_view::npos) break;

            const std::size_t line = m_lines.lineAt(lt);
            std::size_t gt = lt + 1;
            while (gt < m_text.size() && m_text[gt] != '>' && m_text[gt] != '<' &&
                   m_text[gt] != '\r' && m_text[gt] != '\n') {
                ++gt;
            }
            if (gt >= m_text.size() || m_text[gt] != '>') {
                // Free header text may hold a stray "<"; anywhere else the file is broken.
                if (m_inHeaderText) {
                    pos = lt + 1;
                    continue;
                }
                return Fault{
                    AdiStatus::TagNotClosed, line,
                    "the tag " + quoted(m_text.substr(lt, gt - lt)) + " is not closed by \">\""};
            }
            const std::string_view tag = m_text.substr(lt + 1, gt - lt - 1);
            const std::size_t colon = tag.find(':');
            const std::string_view name = tag.substr(0, colon);

            if (colon == std::string_view::npos) {
                if (isMark(name)) {
                    if (auto fault = endMark(name, line, result)) return fault;
                } else {
                    noteBareTag(tag, line);
                }
                pos = gt + 1;
                continue;
            }

            std::string_view lengthText = tag.substr(colon + 1);
            const std::size_t colon2 = lengthText.find(':');
            const std::string_view type = colon2 == std::string_view::npos
                                              ? std::string_view()
                                              : lengthText.substr(colon2 + 1);
            lengthText = lengthText.substr(0, colon2);

            std::optional<Fault> bad;
            if (!validName(name)) {
                bad = Fault{AdiStatus::BadName, line,
                            "the tag " + quoted("<" + std::string(tag) + ">", 40) +
                                " has no usable field name"};
            }
            std::size_t length = 0;
            if (!bad && !readLength(lengthText, length)) {
                bad = Fault{AdiStatus::BadLength, line,
                            "the tag " + quoted("<" + std::string(tag) + ">", 40) +
                                " has no valid length (it must be decimal digits)"};
            }
            if (bad) {
                if (m_inHeaderText) {
                    pos = lt + 1;
                    continue;
                }
                return bad;
            }
            const std::size_t start = gt + 1;
            const std::size_t end = m_characters ? utf8End(m_text, start, length)
                                    : length <= m_text.size() - start ? start + length
                                                                      : std::string_view::npos;
            if (end == std::string_view::npos) {
                return Fault{AdiStatus::PastEnd, line,
                             "the value of <" + std::string(name) + ":" + std::string(lengthText) +
                                 "> runs past the end of the file (" +
                                 std::to_string(m_text.size() - start) + " bytes left)"};
            }
            if (isMark(name)) {
                if (length != 0) {
                    return Fault{AdiStatus::BadLength, line,
                                 "the end mark <" + std::string(tag) + "> carries a value"};
                }
                if (auto fault = endMark(name, line, result)) return fault;
                pos = start;
                continue;
            }
            m_fields.push_back(AdiField{name, type, m_text.substr(start, end - start), line});
            m_lastTag = tag;
            m_lastTagLine = line;
            pos = end;
            afterValue = true;
        }
        if (m_inHeaderText) {
            return Fault{AdiStatus::HeaderNotEnded, 1,
                         "the file starts with header text but has no <EOH>"};
        }
        if (!m_fields.empty()) {
            if (m_deferred) return m_deferred;
            return Fault{
                AdiStatus::RecordNotEnded, m_fields.front().line,
                "the record starting here is not ended by <EOR> before the end of the file"};
        }
        return std::nullopt;
    }

    static bool isMark(std::string_view name) {
        return sameNoCase(name, "EOR") || sameNoCase(name, "EOH");
    }

    std::optional<Fault> endMark(std::string_view name, std::size_t line, AdiParse& result) {
        if (sameNoCase(name, "EOH")) {
            if (m_sawRecord || m_sawHeader) {
                return Fault{AdiStatus::HeaderAfterRecords, line,
                             m_sawHeader ? "a second <EOH>" : "<EOH> after the first record"};
            }
            m_sawHeader = true;
            m_inHeaderText = false;
            m_fields.clear();
            m_deferred.reset();
            return std::nullopt;
        }
        if (m_inHeaderText) {
            return Fault{
                AdiStatus::HeaderNotEnded, line,
                "<EOR> before the <EOH> that must end the header text the file starts with"};
        }
        if (m_deferred) return m_deferred;
        m_sawRecord = true;
        if (m_fields.empty()) {
            ++result.emptyRecords;
        } else {
            result.records.push_back(AdiRecord{std::move(m_fields)});
            m_fields.clear();
        }
        return std::nullopt;
    }

    // Bare tags outside records are application marks with nothing to keep; inside a
    // record they would drop a value unseen. Until <EOR> shows the fields were a record
    // and not a header, the fault waits.
    void noteBareTag(std::string_view tag, std::size_t line) {
        if (m_inHeaderText || m_fields.empty() || m_deferred) return;
        m_deferred = Fault{AdiStatus::NoLength, line,
                           "the tag " + quoted("<" + std::string(tag) + ">", 40) +
                               " inside a record has no length"};
    }

    // Text right after a value, with no blank between, means the length is wrong: most
    // often a length counted in characters where UTF-8 needs bytes. Skipping it would
    // lose the end of the value.
    void noteGluedText(std::size_t from, std::size_t to) {
        if (m_inHeaderText || m_deferred) return;
        m_deferred =
            Fault{AdiStatus::TextAfterValue, m_lastTagLine,
                  "the value of <" + std::string(m_lastTag) + "> is followed directly by " +
                      quoted(m_text.substr(from, to - from)) +
                      ": the stated length does not fit the value"};
    }

    // Some loggers put blanks inside names ("Seq (S)"); none at either end.
    static bool validName(std::string_view name) {
        if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
        for (char c : name) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F) return false;
        }
        return true;
    }

    static bool readLength(std::string_view digits, std::size_t& out) {
        if (digits.empty()) return false;
        std::size_t n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            const std::size_t d = static_cast<std::size_t>(c - '0');
            if (n > (std::numeric_limits<std::size_t>::max() - d) / 10) return false;
            n = n * 10 + d;
        }
        out = n;
        return true;
    }

    std::string_view m_text;
    LineCounter m_lines;
    bool m_characters;
    bool m_inHeaderText = false;  // the file began with text and no <EOH> was met yet
    bool m_sawHeader = false;
    bool m_sawRecord = false;
    std::vector<AdiField> m_fields;  // of the record (or header) being read
    std::optional<Fault> m_deferred;
    std::string_view m_lastTag;
    std::size_t m_lastTagLine = 0;
};

}  // namespace

AdiParse parseAdi(std::string_view text, AdiLengths lengths) {
    if (lengths != AdiLengths::Detect)
        return Parser(text, lengths == AdiLengths::Utf8Characters).run();
    AdiParse bytes = Parser(text, false).run();
    if (bytes.status != AdiStatus::TextAfterValue) return bytes;
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return bytes;
    AdiParse characters = Parser(text, true).run();
    if (!characters.ok()) {
        bytes.problem += ", whether it counts bytes or UTF-8 characters";
        return bytes;
    }
    characters.lengthsInCharacters = true;
    return characters;
}

}  // namespace tallyrig
