#pragma once

namespace tallyrig {

/// How many threads a walk shares its work out over: the processors this process may run
/// on (not every processor of the machine), at most eight.
unsigned workerThreads();

/// The same with another ceiling, for work that scales further (the converter).
unsigned workerThreads(unsigned most);

}  // namespace tallyrig
