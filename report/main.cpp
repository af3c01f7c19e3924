#include <cstdio>
#include <string>
#include <vector>

#include "report/report.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string out;
    std::string err;
    int status = tallyrig::runReport(args, out, err);
    if (!out.empty() && (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() ||
                         std::fflush(stdout) != 0)) {
        err += "tallyrig-report: cannot write the report to standard output\n";
        status = 2;
    }
    if (!err.empty()) std::fputs(err.c_str(), stderr);
    return status;
}
