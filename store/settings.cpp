#include "store/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/file.h"
#include "base/message_text.h"
#include "store/text_encoding.h"

namespace tallyrig {

namespace {

constexpr std::string_view kSection = "User";

using ascii::sameNoCase;

// The lines are split at every line end: only blanks are left to take off.
std::string_view trim(std::string_view s) {
    return ascii::trimSpaceOrTab(s);
}

bool isQuote(char c) { return c == '"' || c == '\''; }

/// Blanks around a value are not part of it, and one pair of quotes around it is taken
/// off: so a value that needs its blanks or quotes is written inside quotes.
std::string_view valueOf(std::string_view raw) {
    std::string_view v = trim(raw);
    if (v.size() >= 2 && isQuote(v.front()) && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return v;
}

// A value holding a line break is written in this form, its backslashes, quotes and line
// breaks escaped; any other value is written as it is, so files written before read alike.
constexpr std::string_view kEscapedOpen = "@Escaped(\"";
constexpr std::string_view kEscapedClose = "\")";

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string escaped(std::string_view v) {
    std::string out(kEscapedOpen);
    for (const char c : v) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    out.append(kEscapedClose);
    return out;
}

/// The value an escaped form stands for; false when v is not one.
bool unescaped(std::string_view v, std::string& out) {
    if (v.size() < kEscapedOpen.size() + kEscapedClose.size() || !startsWith(v, kEscapedOpen) ||
        v.substr(v.size() - kEscapedClose.size()) != kEscapedClose) {
        return false;
    }
    v = v.substr(kEscapedOpen.size(), v.size() - kEscapedOpen.size() - kEscapedClose.size());
    std::string text;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '"') return false;
        if (v[i] != '\\') {
            text += v[i];
            continue;
        }
        if (++i == v.size()) return false;
        switch (v[i]) {
            case '\\':
            case '"':
                text += v[i];
                break;
            case 'r':
                text += '\r';
                break;
            case 'n':
                text += '\n';
                break;
            default:
                return false;
        }
    }
    out = std::move(text);
    return true;
}

std::string readValue(std::string_view raw) {
    std::string out;
    if (unescaped(trim(raw), out)) return out;
    return std::string(valueOf(raw));
}

std::string encodeValue(std::string_view v) {
    if (v.find_first_of("\r\n") != std::string_view::npos || startsWith(v, kEscapedOpen)) {
        return escaped(v);
    }
    const bool needsQuotes =
        !v.empty() && (ascii::isSpaceOrTab(v.front()) || ascii::isSpaceOrTab(v.back()) ||
                       isQuote(v.front()) || isQuote(v.back()));
    return needsQuotes ? '"' + std::string(v) + '"' : std::string(v);
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
    return lines;
}

/// The section a line opens, or nullopt-like empty view with `isSection` false.
bool sectionName(std::string_view line, std::string_view& name) {
    const std::string_view t = trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    name = trim(t.substr(1, close - 1));
    return true;
}

bool keyOf(std::string_view line, std::string_view& key, std::string_view& raw) {
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';') return false;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = trim(line.substr(0, eq));
    raw = line.substr(eq + 1);
    return true;
}

}  // namespace

std::string executableFolder() {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return ".";
    const std::string path(buf.data(), static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string installMarkerPath(const std::string& executableDir) {
    return executableDir + "/" + TALLYRIG_INSTALL_MARKER;
}

std::string applicationFolder(const std::string& executableDir) {
    // An installed program's bin folder is shared by other programs and on the PATH, even
    // where the user may write to it (~/.local/bin): its files go to the per-user folder.
    struct stat marker {};
    const bool installed = !executableDir.empty() &&
                           ::stat(installMarkerPath(executableDir).c_str(), &marker) == 0 &&
                           S_ISREG(marker.st_mode);
    if (!executableDir.empty() && !installed && ::access(executableDir.c_str(), W_OK | X_OK) == 0) {
        return executableDir;
    }
    const std::string folder = userDataFolder();
    return !folder.empty() && makeFolder(folder) ? folder : std::string();
}

std::string userDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/tallyrig";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/share/tallyrig";
    }
    return {};
}

bool makeFolder(const std::string& folder) {
    // Create each missing folder of the chain; an existing one is fine.
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') {
            ::mkdir(folder.substr(0, i).c_str(), 0755);
        }
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string applicationFolder() { return applicationFolder(executableFolder()); }

namespace {

using UserKeys = std::vector<std::pair<std::string_view, std::string>>;

// The text of the file as lines we can read: UTF-16 as UTF-8, the byte-order mark left out;
// nothing for text in another encoding, which reads as a garbled file does.
std::optional<std::string> readableText(std::string_view text) {
    // Editors mark the UTF-16 they write; unmarked text is read as bytes, like any other.
    const TextEncoding enc = byteOrderMarkEncoding(text);
    if (enc == TextEncoding::Utf16Le || enc == TextEncoding::Utf16Be)
        return readableText(
            utf16ToUtf8(text.substr(byteOrderMarkSize(text, enc)), enc == TextEncoding::Utf16Be));
    if (enc != TextEncoding::Bytes) return std::nullopt;
    return std::string(text.substr(byteOrderMarkSize(text, enc)));
}

// The values of the keys in section User, the first of each; nullopt for a missing one.
std::vector<std::optional<std::string>> userValues(std::string_view text,
                                                   std::initializer_list<std::string_view> keys) {
    std::vector<std::optional<std::string>> values(keys.size());
    const std::optional<std::string> readable = readableText(text);
    if (!readable) return values;
    bool inUser = false;
    for (std::string_view line : splitLines(*readable)) {
        std::string_view name;
        if (sectionName(line, name)) {
            inUser = sameNoCase(name, kSection);
            continue;
        }
        std::string_view key, raw;
        if (!inUser || !keyOf(line, key, raw)) continue;
        std::size_t k = 0;
        for (std::string_view wanted : keys) {
            if (!values[k] && sameNoCase(key, wanted)) values[k] = readValue(raw);
            ++k;
        }
    }
    return values;
}

// The old text with the keys set in section User.
std::string updatedUserText(std::string_view oldText, const UserKeys& keys) {
    // The byte-order mark an editor put first stays first; the lines follow it.
    const std::size_t mark = byteOrderMarkSize(oldText, TextEncoding::Bytes);
    const std::vector<std::string_view> lines = splitLines(oldText.substr(mark));
    std::string out(oldText.substr(0, mark));
    bool inUser = false;
    bool sawUser = false;
    std::vector<bool> written(keys.size(), false);
    auto write = [&](std::size_t k) {
        if (!written[k]) out += std::string(keys[k].first) + "=" + encodeValue(keys[k].second) + "\r\n";
        written[k] = true;
    };
    auto addMissing = [&] {
        for (std::size_t k = 0; k < keys.size(); ++k) write(k);
    };
    for (std::string_view line : lines) {
        std::string_view name;
        if (sectionName(line, name)) {
            if (inUser) addMissing();
            inUser = !sawUser && sameNoCase(name, kSection);
            sawUser = sawUser || inUser;
            out.append(line);
            out += "\r\n";
            continue;
        }
        std::string_view key, raw;
        bool replaced = false;
        if (inUser && keyOf(line, key, raw)) {
            for (std::size_t k = 0; k < keys.size() && !replaced; ++k) {
                if (sameNoCase(key, keys[k].first)) {
                    write(k);
                    replaced = true;
                }
            }
        }
        if (replaced) continue;
        out.append(line);
        out += "\r\n";
    }
    if (inUser) addMissing();
    if (!sawUser) {
        out += "[User]\r\n";
        addMissing();
    }
    return out;
}

Status writeUserKeys(const std::string& settingsPath, const UserKeys& keys,
                          const std::string& presetPath) {
    std::string old;
    struct stat info {};
    const bool exists = ::stat(settingsPath.c_str(), &info) == 0;
    if (exists && S_ISREG(info.st_mode) && !readWholeFile(settingsPath, old).ok()) {
        // Rewriting a file we could not read would lose what it holds.
        return Status(StatusCode::WriteFailed, "cannot read " + quotedName(settingsPath) + " to update it");
    }
    // A first file of the user's own starts as a copy of the preset.
    if (!exists && !presetPath.empty() && !readWholeFile(presetPath, old).ok()) old.clear();

    const TextEncoding enc = byteOrderMarkEncoding(old);
    if (enc == TextEncoding::Bytes) {
        return writeFileAtomically(settingsPath, updatedUserText(old, keys));
    }
    auto leftAsItWas = [&](const std::string& why) {
        return Status(StatusCode::WriteFailed,
                      "cannot write " + quotedName(settingsPath) + ": " + why + ": it was left as it was");
    };
    if (enc != TextEncoding::Utf16Le && enc != TextEncoding::Utf16Be) {
        return leftAsItWas("it is " + std::string(encodingName(enc)) + " text");
    }
    // An editor saved it as UTF-16: it is updated in the same encoding, its mark kept.
    const bool bigEndian = enc == TextEncoding::Utf16Be;
    const std::size_t mark = byteOrderMarkSize(old, enc);
    const std::string text = utf16ToUtf8(std::string_view(old).substr(mark), bigEndian);
    const std::string updated = updatedUserText(text, keys);
    if (updated == text) return {};
    std::string units;
    if (!utf8ToUtf16(updated, bigEndian, units)) {
        return leftAsItWas("a value is not UTF-8 text, which a UTF-16 file cannot hold");
    }
    return writeFileAtomically(settingsPath, old.substr(0, mark) + units);
}

constexpr std::string_view kAsItIsKey = "OpenAsItIs";

}  // namespace

LogChoice parseSettings(std::string_view text) {
    LogChoice choice;
    auto values = userValues(text, {"FileName", "FileTitle"});
    if (values[0]) choice.fileName = std::move(*values[0]);
    if (values[1]) choice.fileTitle = std::move(*values[1]);
    return choice;
}

LogChoice readSettings(const std::string& settingsPath) {
    std::string text;
    if (!readWholeFile(settingsPath, text).ok()) return {};
    return parseSettings(text);
}

std::string updatedSettingsText(std::string_view oldText, const LogChoice& choice) {
    return updatedUserText(oldText, {{"FileName", choice.fileName}, {"FileTitle", choice.fileTitle}});
}

FileStamp fileStamp(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return {path, static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

FileStamp parseOpenAsItIs(std::string_view text) {
    const auto values = userValues(text, {kAsItIsKey});
    if (!values[0]) return {};
    // "SIZE NANOSECONDS PATH"; anything else is no choice.
    const std::string& v = *values[0];
    FileStamp kept;
    const char* p = v.c_str();
    char* end = nullptr;
    errno = 0;
    const long long size = std::strtoll(p, &end, 10);
    if (end == p || *end != ' ' || errno != 0 || size < 0) return {};
    p = end + 1;
    const long long changed = std::strtoll(p, &end, 10);
    if (end == p || *end != ' ' || errno != 0) return {};
    kept.path = std::string(end + 1);
    if (kept.path.empty()) return {};
    kept.size = size;
    kept.changedNs = changed;
    return kept;
}

FileStamp readOpenAsItIs(const std::string& settingsPath) {
    std::string text;
    if (!readWholeFile(settingsPath, text).ok()) return {};
    return parseOpenAsItIs(text);
}

Status writeOpenAsItIs(const std::string& settingsPath, const FileStamp& kept,
                            const std::string& presetPath) {
    const std::string value = kept.path.empty() ? std::string()
                                                : std::to_string(kept.size) + " " +
                                                      std::to_string(kept.changedNs) + " " +
                                                      kept.path;
    return writeUserKeys(settingsPath, {{kAsItIsKey, value}}, presetPath);
}

std::string presetSettingsPath(const std::string& appFolder, const std::string& executableDir) {
    if (appFolder.empty() || executableDir.empty() || appFolder == executableDir) return {};
    struct stat info {};
    // Any entry in the per-user folder is the user's own and wins, readable or not.
    if (::lstat((appFolder + "/" + kSettingsFileName).c_str(), &info) == 0) return {};
    const std::string preset = executableDir + "/" + kSettingsFileName;
    if (::stat(preset.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return preset;
}

Status writeSettings(const std::string& settingsPath, const LogChoice& choice,
                          const std::string& presetPath) {
    return writeUserKeys(settingsPath,
                         {{"FileName", choice.fileName}, {"FileTitle", choice.fileTitle}},
                         presetPath);
}

}  // namespace tallyrig
