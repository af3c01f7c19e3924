// Any bytes as a settings file, and any two values written into it and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "store/settings.h"

using namespace tallyrig;

namespace {

// A line break cannot stand inside an INI value: the writer puts a blank in its place.
std::string asWritten(std::string v) {
    for (char& c : v) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputParts parts(data, size);
    LogChoice choice;
    choice.fileName = parts.next();
    choice.fileTitle = parts.next();
    const std::string old = parts.rest();

    const LogChoice read = parseSettings(old);
    FUZZ_CHECK(read.fileName == "0" || old.find(read.fileName) != std::string::npos);
    FUZZ_CHECK(read.fileTitle == "0" || old.find(read.fileTitle) != std::string::npos);

    const std::string updated = updatedSettingsText(old, choice);
    const LogChoice back = parseSettings(updated);
    FUZZ_CHECK(back.fileName == asWritten(choice.fileName));
    FUZZ_CHECK(back.fileTitle == asWritten(choice.fileTitle));
    FUZZ_CHECK(updatedSettingsText(updated, choice) == updated);
    return 0;
}
