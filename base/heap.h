#pragma once

namespace tallyrig {

/// Gives the memory the heap holds free back to the system. The walks' threads each leave
/// their freed lists in a heap of their own, which the next walk's threads do not reuse:
/// without this, a process running walk after walk peaks at their sum, not the largest.
void releaseFreeHeap();

}  // namespace tallyrig
