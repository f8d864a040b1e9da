// The scope a command works on, "all | group CODE | subgroup ID", and making it current as a user
// does: by moving the groups grid onto the group and the subgroups grid onto the subgroup, so
// that the form's links follow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/TForm1.h"

namespace kalv::cli {

struct CliScope {
    enum Kind { kAll, kGroup, kSubgroup } kind = kAll;
    std::int32_t key = 0;  // the group code or the subgroup identifier

    std::string Name() const;  // "all", "group", "subgroup"
};

// A whole decimal number in 32 bits; otherwise a usage error "<what> — не число: <text>".
std::int32_t ParseCliNumber(const std::string& text, const char* what);

class CliSyntax;
// Declares the scope's words (at most two) as the positional arguments of a command.
void DeclareScope(CliSyntax& syntax, std::vector<std::string>& words);
inline constexpr const char* kScopeSynopsis = "(all | group КОД | subgroup ИД)";

// The scope the words say; a usage error when they say none.
CliScope ParseScope(const std::vector<std::string>& words);

// Moves the grids onto the scope inside the form's guard. Returns false, after saying so on err
// ("kalvinor-cli: нет группы 12"), when the group or subgroup does not exist or an error was shown.
bool MakeScopeCurrent(TForm1& form, const CliScope& scope, std::ostream& err);

}  // namespace kalv::cli
