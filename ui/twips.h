#pragma once

namespace tallyrig {

inline constexpr int kTwipsPerInch = 1440;

/// Pixels for a length in twips at dpi dots per inch. Rounded down, so that cells laid
/// edge to edge stay inside the outer size given for them in the same unit.
constexpr int twipsToPixels(int twips, double dpi) {
    return static_cast<int>(static_cast<double>(twips) * dpi / kTwipsPerInch);
}

/// The same at the logical dpi of the primary screen (96 when there is none).
int twipsToPixels(int twips);

}  // namespace tallyrig
