/*
 * Turns the words all, group or subgroup into a kind and a 32-bit key, then selects the matching
 * records by moving the form's grids. Bad words end in a thrown CliUsageError before any table is
 * touched, while a failed selection returns false. DeclareScope only names the vector that
 * receives the words, so ParseScope has to run after the command's arguments have been read into
 * it.
 */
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
    // The row is read only after FindKey succeeds, because it is the found record's position that
    // the grid must follow.
    const std::optional<std::size_t> row = table.CurrentRow();
    if (!row) return false;
    source.MoveToRow(*row);
    return true;
}

}  // namespace

std::string CliScope::Name() const {
    return kind == kGroup ? "группы" : kind == kSubgroup ? "подгруппы" : "всего каталога";
}

std::int32_t ParseCliNumber(const std::string& text, const char* what) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check rejects "12x", while
    // 3000000000 fails through ec as out of range. A leading minus is accepted; a leading plus or
    // space is not.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw CliUsageError(std::string(what) + " — не целое число: " + text);
    return value;
}

void DeclareScope(CliSyntax& syntax, std::vector<std::string>& words) {
    syntax.Positionals("all | group КОД | subgroup ИД", words, 2,
                       "весь каталог, группа с кодом КОД или подгруппа с идентификатором ИД");
}

CliScope ParseScope(const std::vector<std::string>& words) {
    if (words.empty()) throw CliUsageError("укажите all, group КОД или subgroup ИД");
    const std::string& word = words[0];
    CliScope scope;
    if (word == "group" || word == "subgroup") {
        if (words.size() < 2)
            throw CliUsageError(word == "group" ? "после group нужен код группы"
                                                : "после subgroup нужен идентификатор подгруппы");
        scope.kind = word == "group" ? CliScope::kGroup : CliScope::kSubgroup;
        scope.key = ParseCliNumber(words[1], word == "group" ? "код группы"
                                                             : "идентификатор подгруппы");
    } else if (word == "all") {
        // DeclareScope allows two words for the sake of the other scopes, so a second word after
        // all has to be refused here.
        if (words.size() > 1) throw CliUsageError("лишний аргумент: " + words[1]);
    } else {
        throw CliUsageError("неизвестная область: " + word + " (нужно all, group или subgroup)");
    }
    return scope;
}

bool MakeScopeCurrent(TForm1& form, const CliScope& scope, std::ostream& err) {
    bool found = true;
    if (!form.RunTableAction([&] {
            if (scope.kind == CliScope::kGroup) found = MoveGridTo(form.DataSource1, scope.key);
            // The group code is the identifier without its last four decimal digits: 120003 /
            // 10000 gives group 12. The group moves first so that the subgroups grid is on the
            // right group when the subgroup's key is looked up.
            if (scope.kind == CliScope::kSubgroup)
                found = MoveGridTo(form.DataSource1, scope.key / 10000) &&
                        MoveGridTo(form.DataSource2, scope.key);
        }))
        return false;
    if (!found) err << "kalvinor-cli: нет " << scope.Name() << ' ' << scope.key << '\n';
    return found;
}

}  // namespace kalv::cli
