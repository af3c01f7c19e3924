#pragma once

#include <string_view>

namespace tallyrig {

/// The ADIF band a frequency in MHz lies in, as ADIF writes it ("20m", "70cm"); empty for
/// text that is no frequency or a frequency outside every band.
std::string_view adifBandOf(std::string_view freqMhz);

}  // namespace tallyrig
