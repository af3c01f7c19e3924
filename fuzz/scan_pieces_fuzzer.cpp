// Any bytes as a log, loaded in pieces of a few bytes: the threaded load must give what
// a load in one piece gives. The first byte picks the piece size.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "store/log_scanner.h"
#include "tests/support/walk_checks.h"

using namespace tallyrig;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    LogStore whole;
    scanLogText(whole, text, text.size() + 1);
    LogStore pieces;
    scanLogText(pieces, text, piece);
    FUZZ_CHECK_EMPTY(compareStores(whole, pieces));
    FUZZ_CHECK_EMPTY(checkStore(pieces, true));
    return 0;
}
