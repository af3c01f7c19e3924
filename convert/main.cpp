/*
 * Passes the command-line arguments, without the program name, to the converter and hands its
 * status, output and error text to finishProgram.
 */
#include <string>
#include <vector>

#include "base/command_line.h"
#include "convert/convert_command.h"
#include "store/country_file.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string out;
    std::string err;
    const int status = tallyrig::runConvert(args, out, err, tallyrig::countryFilePath());
    return tallyrig::finishProgram("tallyrig-convert", status, out, std::move(err));
}
