// Any bytes as a settings file, and any two values written into it and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "store/settings.h"
#include "store/text_encoding.h"

using namespace tallyrig;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputParts parts(data, size);
    LogChoice choice;
    choice.fileName = parts.next();
    choice.fileTitle = parts.next();
    const std::string old = parts.rest();

    // A value read is found in the file as it stands, unless it was escaped or the file
    // is UTF-16 text.
    const LogChoice read = parseSettings(old);
    const bool plain = byteOrderMarkEncoding(old) == TextEncoding::Bytes;
    const bool literal = plain && old.find("@Escaped(") == std::string::npos;
    FUZZ_CHECK(!literal || read.fileName == "0" || old.find(read.fileName) != std::string::npos);
    FUZZ_CHECK(!literal || read.fileTitle == "0" || old.find(read.fileTitle) != std::string::npos);

    // Every value reads back as written, line breaks and all. (A UTF-16 file is updated
    // in its own encoding by writeSettings, not by this function.)
    if (!plain) return 0;
    const std::string updated = updatedSettingsText(old, choice);
    const LogChoice back = parseSettings(updated);
    FUZZ_CHECK(back.fileName == choice.fileName);
    FUZZ_CHECK(back.fileTitle == choice.fileTitle);
    FUZZ_CHECK(updatedSettingsText(updated, choice) == updated);
    return 0;
}
