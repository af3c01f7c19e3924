#pragma once

// TALLYRIG_UNDER_ASAN is 1 in a build with AddressSanitizer, whose shadow memory leaves no
// room for an address-space cap.
#if defined(__SANITIZE_ADDRESS__)
#define TALLYRIG_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALLYRIG_UNDER_ASAN 1
#endif
#endif
