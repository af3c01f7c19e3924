#include <cstdio>
#include <string>
#include <vector>

#include "convert/convert_command.h"
#include "store/country_file.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string out;
    std::string err;
    int status = tallyrig::runConvert(args, out, err, tallyrig::countryFilePath());
    if (!out.empty() && (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() ||
                         std::fflush(stdout) != 0)) {
        err += "tallyrig-convert: cannot write to standard output\n";
        status = static_cast<int>(tallyrig::ConvertExit::Failure);
    }
    if (!err.empty()) std::fputs(err.c_str(), stderr);
    return status;
}
