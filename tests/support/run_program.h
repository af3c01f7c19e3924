#pragma once

#include <cstddef>
#include <functional>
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

/// Runs write in a child process whose files may grow to `fileSizeLimit` bytes, with
/// SIGXFSZ at its default action: a write past the limit kills the child part-way, as a
/// crash or a kill would. Returns the signal that ended the child (0 when none did).
int killedWhileWriting(std::size_t fileSizeLimit, const std::function<void()>& write);

/// The virtual memory size of the calling process, in bytes (0 when unknown).
std::size_t currentAddressSpace();

}  // namespace tallyrig
