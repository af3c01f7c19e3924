#pragma once

#include <cstdint>
#include <functional>

namespace tallyrig {

/// Told how far a walk has got: value `done` of `total`. A walk calls it with (0, total)
/// when it starts, then every kProgressStep records or so, and last with (0, total) again.
/// An empty function costs nothing.
using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

inline constexpr std::int64_t kProgressStep = 4096;

}  // namespace tallyrig
