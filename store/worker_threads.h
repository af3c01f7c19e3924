#pragma once

namespace tallyrig {

/// How many threads a walk shares its work out over: the processors this process may run
/// on (not every processor of the machine), at most eight.
unsigned workerThreads();

}  // namespace tallyrig
