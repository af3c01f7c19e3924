#pragma once

#include <span>
#include <string_view>

namespace tallyrig {

/// One of the fifty states of Worked All States, as ADIF writes it in STATE.
struct UsState {
    std::string_view code;  ///< "AL"
    std::string_view name;  ///< "Alabama"
    int dxcc;               ///< the entity holding it: 6 Alaska, 110 Hawaii, 291 the others
};

/// The fifty states in the order of the award's list (by name, as the sponsor lists them).
std::span<const UsState> usStates();
/// The state of a code (upper-case), or null; "DC" is none of them.
const UsState* usState(std::string_view code);

/// One entity of the ADIF DXCC enumeration, deleted ones included.
struct AdifEntity {
    int dxcc;
    std::string_view name;  ///< as ADIF writes it, in capitals: "GERMAN DEMOCRATIC REPUBLIC"
    bool deleted;
};

/// The entity of a code, or null for a code the enumeration lacks.
const AdifEntity* adifEntity(int dxcc);

}  // namespace tallyrig
