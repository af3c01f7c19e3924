#include "store/worker_threads.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace tallyrig {

unsigned workerThreads() {
    return workerThreads(8);
}

unsigned workerThreads(unsigned most) {
    unsigned usable = std::thread::hardware_concurrency();
    cpu_set_t set;
    CPU_ZERO(&set);
    // More threads than processors to run them on only take turns.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        usable = static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::clamp(usable, 1u, std::max(most, 1u));
}

}  // namespace tallyrig
