#include "cli/CliScope.h"

#include <charconv>
#include <ostream>

#include "cli/CliCommand.h"

namespace kalv::cli {

namespace {

// Finds the record by its key and moves the table's grid onto its row.
bool MoveGridTo(dbase::DataSource& source, std::int64_t key) {
    dbase::Table& table = source.GetTable();
    if (!table.FindKey(key)) return false;
    const std::optional<std::size_t> row = table.CurrentRow();
    if (!row) return false;
    source.MoveToRow(*row);
    return true;
}

}  // namespace

std::string CliScope::Name() const {
    return kind == kGroup ? "group" : kind == kSubgroup ? "subgroup" : "all";
}

std::int32_t ParseCliNumber(const std::string& text, const char* what) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw CliUsageError(std::string("not a ") + what + ": " + text);
    return value;
}

CliScope TakeScope(std::vector<std::string>& args) {
    if (args.empty()) throw CliUsageError("give all, group CODE or subgroup ID");
    const std::string word = args[0];
    CliScope scope;
    if (word == "group" || word == "subgroup") {
        if (args.size() < 2) throw CliUsageError(word + " needs its number");
        scope.kind = word == "group" ? CliScope::kGroup : CliScope::kSubgroup;
        scope.key = ParseCliNumber(args[1], word == "group" ? "group code" : "subgroup identifier");
        args.erase(args.begin(), args.begin() + 2);
    } else if (word == "all") {
        args.erase(args.begin());
    } else {
        throw CliUsageError("unknown scope: " + word);
    }
    return scope;
}

bool MakeScopeCurrent(TForm1& form, const CliScope& scope, std::ostream& err) {
    bool found = true;
    if (!form.RunTableAction([&] {
            if (scope.kind == CliScope::kGroup) found = MoveGridTo(form.DataSource1, scope.key);
            if (scope.kind == CliScope::kSubgroup)
                found = MoveGridTo(form.DataSource1, scope.key / 10000) &&
                        MoveGridTo(form.DataSource2, scope.key);
        }))
        return false;
    if (!found) err << "kalvinor-cli: no " << scope.Name() << ' ' << scope.key << '\n';
    return found;
}

}  // namespace kalv::cli
