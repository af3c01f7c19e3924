#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tallyrig {

struct ProgramRun {
    /// The exit status, or -1 when the program did not exit by itself.
    int status = -1;
    /// The signal that ended it, or 0.
    int signal = 0;
    std::string out;
    std::string err;
};

/// Runs program with args (no shell: every argument reaches it as given), standard input
/// from the file input (by default /dev/null), and collects both outputs. A non-zero
/// addressSpaceLimit (bytes) caps the child's address space.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      std::size_t addressSpaceLimit = 0, const std::string& input = "/dev/null");

/// The virtual memory size of the calling process, in bytes (0 when unknown).
std::size_t currentAddressSpace();

}  // namespace tallyrig
