/*
 * Turns a list of records into ADIF text, either as one string or as a file. Both ways run the
 * same putList, which hands its pieces to a callback, so the two outputs hold the same bytes. A
 * callback that returns false ends the writing at once.
 */
#include "store/qso_adif.h"

#include <string>

#include "store/log_store.h"
#include "store/qso_list.h"

namespace tallyrig {

namespace {

/// The lines in pieces of about this size: a big list is written while it is made.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

template <typename Put>
bool putList(const LogStore& store, const QsoList& list, std::string_view caption, Put put) {
    std::string piece = qsoListAdifHeader(caption);
    for (std::uint32_t r : list.records) {
        // Indexed without a bounds check: list must come from this same store.
        piece.append(store.allQso[r].text());
        piece.append("\r\n");
        if (piece.size() >= kPieceBytes) {
            if (!put(piece)) return false;
            piece.clear();
        }
    }
    // For an empty list this piece is the header alone.
    return put(piece);
}

}  // namespace

std::string qsoListAdifHeader(std::string_view caption) {
    std::string header = "Tallyrig ";
    header += TALLYRIG_VERSION;
    header += " QSO list: ";
    for (char c : caption) {
        const auto u = static_cast<unsigned char>(c);
        // Compared as unsigned, or bytes from 0x80 up would be negative where char is signed and
        // be blanked too.
        header += (c == '<' || c == '>' || u < 0x20 || u == 0x7F) ? ' ' : c;
    }
    const std::string version = TALLYRIG_VERSION;
    header += " <PROGRAMID:8>Tallyrig <PROGRAMVERSION:" + std::to_string(version.size()) + ">" +
              version + " <EOH>\r\n";
    return header;
}

std::string qsoListAdif(const LogStore& store, const QsoList& list, std::string_view caption) {
    std::string text;
    putList(store, list, caption, [&](std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}

Status saveQsoListAdif(const std::string& path, const LogStore& store, const QsoList& list,
                       std::string_view caption) {
    return writeFileAtomically(path, [&](FileBytes& file) {
        return putList(store, list, caption,
                       [&](std::string_view piece) { return file.put(piece); });
    });
}

}  // namespace tallyrig
