#include "base/heap.h"

#include <cstdlib>  // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tallyrig {

void releaseFreeHeap() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace tallyrig
