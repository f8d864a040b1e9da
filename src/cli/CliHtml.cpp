// kalvinor-cli html subgroup ID | group CODE | all [--output FILE] [--yes]: the document
// commands of the "HTML-файл" menu. The group (and subgroup) are made current as a user makes
// them current, by moving the grids; then the menu's handler of that scope runs with the
// settings of the program directory, a single document or a set as they say. --output answers
// the save dialog of a single-document run (made absolute); --yes answers OK to the question
// whether the directory of a set is to be cleared. A single-document run without --output has
// its dialog cancelled, writes nothing and ends with the refusal exit code.
#include <charconv>
#include <filesystem>

#include "cli/CliForm.h"
#include "util/NativePath.h"

namespace kalv::cli {

namespace {

std::int32_t ParseNumber(const std::string& text, const char* what) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw CliUsageError(std::string("not a ") + what + ": " + text);
    return value;
}

// Finds the record by its key and moves the table's grid onto its row.
bool MoveGridTo(dbase::DataSource& source, std::int64_t key) {
    dbase::Table& table = source.GetTable();
    if (!table.FindKey(key)) return false;
    const std::optional<std::size_t> row = table.CurrentRow();
    if (!row) return false;
    source.MoveToRow(*row);
    return true;
}

int RunHtml(const CliInvocation& invocation) {
    std::vector<std::string> args = invocation.args;
    const std::optional<std::string> output = TakeOption(args, "--output");
    const bool yes = TakeFlag(args, "--yes");
    if (args.empty()) throw CliUsageError("give subgroup ID, group CODE or all");
    const std::string scope = args[0];
    std::int32_t key = 0;
    if (scope == "subgroup" || scope == "group") {
        if (args.size() < 2) throw CliUsageError(scope + " needs its number");
        key = ParseNumber(args[1], scope == "group" ? "group code" : "subgroup identifier");
        args.erase(args.begin(), args.begin() + 2);
    } else if (scope == "all") {
        args.erase(args.begin());
    } else {
        throw CliUsageError("unknown scope: " + scope);
    }
    ExpectNoMoreArgs(args);

    ConsoleAnswers answers;
    if (output) answers.save_file = PathFromNative(std::filesystem::absolute(*output).string());
    answers.ok_cancel = yes ? Answer::Ok : Answer::Cancel;
    CliForm cli(invocation, std::move(answers));
    TForm1& form = cli.form;
    form.FormCreate();
    if (cli.ExitCode() != kExitOk) return cli.ExitCode();

    bool found = true;
    if (!form.RunTableAction([&] {
            if (scope == "group") found = MoveGridTo(form.DataSource1, key);
            if (scope == "subgroup")
                found = MoveGridTo(form.DataSource1, key / 10000) &&
                        MoveGridTo(form.DataSource2, key);
        }))
        return kExitRefused;
    if (!found) {
        invocation.err << "kalvinor-cli: no " << scope << ' ' << key << '\n';
        return kExitRefused;
    }
    const bool single = !form.Settings.CheckBox13 && !form.Settings.CheckBox14;
    if (scope == "subgroup") form.N17Click();
    if (scope == "group") form.N19Click();
    if (scope == "all") form.N18Click();
    if (single && !output) {
        invocation.err << "kalvinor-cli: no document written: give --output FILE\n";
        return kExitRefused;
    }
    return cli.ExitCode();
}

const CliCommandRegistration kHtml{
    {"html", "html subgroup ID | group CODE | all [--output FILE] [--yes]", RunHtml}};

}  // namespace

}  // namespace kalv::cli
