/*
 * Forms display text only: "prog" with arguments "a b" and "c" gives "prog a b c", losing argument
 * boundaries.
 */
#include "platform/starter/ProgramStarter.h"

namespace kalv {

std::string ComposeCommandLine(std::string_view program, const std::vector<std::string>& arguments) {
    std::string line(program);
    for (const std::string& argument : arguments) {
        line += ' ';
        line += argument;
    }
    return line;
}

}  // namespace kalv
