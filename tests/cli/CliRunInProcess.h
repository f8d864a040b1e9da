// kalvinor-cli run in this process as the program runs it, with what it wrote.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/CliCommand.h"

namespace kalv::test {

struct CliRun {
    int code;
    std::string out, err;
};

inline CliRun RunCliWith(std::vector<std::string> args) {
    std::vector<char*> argv;
    std::string program = "kalvinor-cli";
    argv.push_back(program.data());
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const int code = cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

}  // namespace kalv::test
