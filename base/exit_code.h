#pragma once

namespace tallyrig {

/// What the three programs exit with: 0 on success, 2 on any error (a usage error, a file
/// that cannot be read or written, a failed write to a standard stream).
enum class ExitCode : int { Ok = 0, Failure = 2 };

constexpr int exitStatus(ExitCode code) {
    return static_cast<int>(code);
}

}  // namespace tallyrig
