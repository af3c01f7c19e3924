#include "store/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tallyrig {

namespace {

constexpr std::string_view kSection = "User";

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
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

std::string encodeValue(std::string_view v) {
    std::string out;
    for (char c : v) out += (c == '\r' || c == '\n') ? ' ' : c;  // a line break would end the line
    // Decided on the text as written: a line break at either end has become a blank.
    const bool needsQuotes =
        !out.empty() && (out.front() == ' ' || out.front() == '\t' || out.back() == ' ' ||
                         out.back() == '\t' || isQuote(out.front()) || isQuote(out.back()));
    return needsQuotes ? '"' + out + '"' : out;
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
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    // Create each missing folder of the chain; an existing one is fine.
    std::string folder = base + "/tallyrig";
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') {
            ::mkdir(folder.substr(0, i).c_str(), 0755);
        }
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    return folder;
}

std::string applicationFolder() { return applicationFolder(executableFolder()); }

LogChoice parseSettings(std::string_view text) {
    LogChoice choice;
    bool haveName = false;
    bool haveTitle = false;
    bool inUser = false;
    for (std::string_view line : splitLines(text)) {
        std::string_view name;
        if (sectionName(line, name)) {
            inUser = sameName(name, kSection);
            continue;
        }
        std::string_view key, raw;
        if (!inUser || !keyOf(line, key, raw)) continue;
        if (!haveName && sameName(key, "FileName")) {
            choice.fileName = std::string(valueOf(raw));
            haveName = true;
        } else if (!haveTitle && sameName(key, "FileTitle")) {
            choice.fileTitle = std::string(valueOf(raw));
            haveTitle = true;
        }
    }
    return choice;
}

LogChoice readSettings(const std::string& settingsPath) {
    std::string text;
    if (!readWholeFile(settingsPath, text)) return {};
    return parseSettings(text);
}

std::string updatedSettingsText(std::string_view oldText, const LogChoice& choice) {
    const std::vector<std::string_view> lines = splitLines(oldText);
    const std::string nameLine = "FileName=" + encodeValue(choice.fileName);
    const std::string titleLine = "FileTitle=" + encodeValue(choice.fileTitle);
    std::string out;
    bool inUser = false;
    bool sawUser = false;
    bool wroteName = false;
    bool wroteTitle = false;
    auto addMissing = [&] {
        if (!wroteName) out += nameLine + "\r\n";
        if (!wroteTitle) out += titleLine + "\r\n";
        wroteName = wroteTitle = true;
    };
    for (std::string_view line : lines) {
        std::string_view name;
        if (sectionName(line, name)) {
            if (inUser) addMissing();
            inUser = !sawUser && sameName(name, kSection);
            sawUser = sawUser || inUser;
            out.append(line);
            out += "\r\n";
            continue;
        }
        std::string_view key, raw;
        if (inUser && keyOf(line, key, raw)) {
            if (sameName(key, "FileName")) {
                if (!wroteName) out += nameLine + "\r\n";
                wroteName = true;
                continue;
            }
            if (sameName(key, "FileTitle")) {
                if (!wroteTitle) out += titleLine + "\r\n";
                wroteTitle = true;
                continue;
            }
        }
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

WriteResult writeSettings(const std::string& settingsPath, const LogChoice& choice) {
    std::string old;
    struct stat info {};
    const bool exists = ::stat(settingsPath.c_str(), &info) == 0;
    if (exists && S_ISREG(info.st_mode) && !readWholeFile(settingsPath, old)) {
        // Rewriting a file we could not read would lose what it holds.
        return {false, "cannot read \"" + settingsPath + "\" to update it"};
    }
    return writeFileAtomically(settingsPath, updatedSettingsText(old, choice));
}

}  // namespace tallyrig
