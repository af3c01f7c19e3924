#include <string>
#include <vector>

#include "base/command_line.h"
#include "report/report.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string out;
    std::string err;
    const int status = tallyrig::runReport(args, out, err);
    return tallyrig::finishProgram("tallyrig-report", status, out, std::move(err));
}
