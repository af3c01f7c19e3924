#include <string>
#include <string_view>
#include <vector>

#include "base/command_line.h"
#include "base/file.h"
#include "report/report.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Written as it is made, straight to the descriptor: a large report is never held whole.
    tallyrig::TextOutput out([](std::string_view piece) {
        int error = 0;
        return tallyrig::writeAll(1, piece, error);
    });
    std::string err;
    const int status = tallyrig::runReport(args, out, err);
    return tallyrig::finishProgram("tallyrig-report", status, {}, std::move(err));
}
