#pragma once

#include <string_view>

namespace tallyrig {

/// The ADIF mode a MODE value belongs to: the value itself for a mode (CW, SSB, MFSK), its
/// mode for a submode or an import-only mode (USB gives SSB, FT4 MFSK, PSK31 PSK), and an
/// empty view for a value ADIF does not list. REQUIRES: value is upper-case.
std::string_view adifModeOf(std::string_view value);

}  // namespace tallyrig
