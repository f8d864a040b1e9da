/*
 * Passes the arguments, standard streams and terminal to RunCli and returns its status.
 */
#include <iostream>

#include "cli/CliCommand.h"

int main(int argc, char** argv) {
    return kalv::cli::RunCli(argc, argv, std::cout, std::cerr,
                             kalv::cli::CliTerminal::OfStandardError());
}
