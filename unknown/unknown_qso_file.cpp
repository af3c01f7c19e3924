#include "unknown/unknown_qso_file.h"

#include "base/message_text.h"

namespace tallyrig {

std::string unknownQsoPath(const std::string& applicationFolder) {
    std::string path = applicationFolder;
    if (!path.empty() && path.back() != '/') path += '/';
    path.append(kUnknownQsoFileName);
    return path;
}

Status saveUnknownQsos(const std::string& applicationFolder, std::string_view text) {
    // Without a folder the file would land wherever the program was started from.
    if (applicationFolder.empty()) {
        return Status(StatusCode::WriteFailed, "cannot write " + quotedName(kUnknownQsoFileName) +
                                                   ": the application folder is not known");
    }
    return writeFileAtomically(unknownQsoPath(applicationFolder), text);
}

std::string unknownQsoSavedMessage(const std::string& folder, const std::string& programFolder) {
    if (folder == programFolder) return std::string(kUnknownQsoSavedMessage);
    // After the fall-back to the per-user folder "the application folder" would send the
    // user to the wrong place.
    return "Unknown QSO data saved as " + std::string(kUnknownQsoFileName) + " in " +
           oneLine(folder);
}

std::string crLfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 64);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace tallyrig
