// kalvinor-cli import SUBGROUP_ID FILE (--append | --replace) [--clear] [--sheet NAME]: the
// import into that subgroup, with edit mode switched on first: the text import for a file in
// its "|" format, the spreadsheet import for an XLSX, ODS or CSV file (told apart by content).
// The open dialog is answered with FILE (made absolute), the mode question with Yes (--append)
// or No (--replace), the deletion question with Yes (--clear) or No. The spreadsheet's preview
// is printed (its columns and counts) and accepted, on the first sheet or the sheet NAME.
#include <filesystem>

#include "cli/CliForm.h"
#include "cli/CliScope.h"
#include "import/ImportFile.h"
#include "spreadsheet/SheetFormat.h"
#include "spreadsheet/SheetImport.h"
#include "util/CodePage.h"
#include "util/NativePath.h"

namespace kalv::cli {

namespace {

// The file as the open dialog gives it: a full path in windows-1251.
std::string DialogPath(const std::string& typed) {
    const std::string full = std::filesystem::absolute(typed).string();
    return ExactPathFromNative(full);
}

// The preview on the console: what was found, then the sheet asked for, or accepted.
class ConsolePreview final : public sheet::ImportPreviewPort {
public:
    ConsolePreview(std::ostream& err, std::optional<std::string> sheet_name)
        : err_(err), sheet_name_(std::move(sheet_name)) {}
    bool missing_sheet = false;

    sheet::PreviewAnswer Show(const sheet::ImportPreview& p) override {
        if (sheet_name_ && !p.sheets.empty()) {
            const std::string wanted = Utf8ToCp1251(*sheet_name_);
            for (std::size_t i = 0; i < p.sheets.size(); ++i)
                if (p.sheets[i] == wanted && i != p.sheet) return {sheet::PreviewAnswer::kSheet, i};
            if (p.sheets[p.sheet] != wanted) {
                err_ << "kalvinor-cli: в файле нет листа " << *sheet_name_ << '\n';
                missing_sheet = true;
                return {sheet::PreviewAnswer::kCancel, 0};
            }
        }
        err_ << "[таблица]";
        if (!p.sheets.empty()) err_ << " лист " << Cp1251ToUtf8(p.sheets[p.sheet]) << ':';
        for (std::size_t f = 0; f < sheet::kPreviewFields; ++f)
            err_ << (f > 0 ? "; " : " ") << Cp1251ToUtf8(p.titles[f]) << " - " << Cp1251ToUtf8(p.columns[f]);
        err_ << "\n  строк к записи: " << p.item_rows << ", с ошибками: " << p.incorrect_rows << '\n';
        return {};
    }

private:
    std::ostream& err_;
    std::optional<std::string> sheet_name_;
};

// True when the file is a spreadsheet rather than the text import's own format.
bool IsSpreadsheet(const std::string& path) {
    const auto bytes = ReadImportFile(path);
    if (!bytes) return false;  // the text import reports the file it cannot see
    try {
        const sheet::SheetFormat format = sheet::DetectSheetFormat(*bytes, path);
        return format != sheet::SheetFormat::kCsv || !sheet::LooksLikeTextImport(*bytes);
    } catch (const std::exception&) {
        return true;  // the spreadsheet import says what is wrong with it
    }
}

struct ImportOptions {
    std::optional<std::string> subgroup;
    std::optional<std::string> file;
    bool append = false;
    bool replace = false;
    bool clear = false;
    std::optional<std::string> sheet;
};

int RunImport(const CliInvocation& invocation, const ImportOptions& options) {
    const bool append = options.append;
    const bool clear = options.clear;
    if (options.append == options.replace) throw CliUsageError("укажите одно из --append и --replace");
    if (!options.subgroup || !options.file)
        throw CliUsageError("нужны ИД_ПОДГРУППЫ и ФАЙЛ");
    const CliScope subgroup{CliScope::kSubgroup,
                            ParseCliNumber(*options.subgroup, "идентификатор подгруппы")};
    if (options.file->empty()) throw CliUsageError("пустое имя файла");
    const std::string& file = *options.file;

    ConsoleAnswers answers;
    answers.open_file = DialogPath(file);
    const std::string answers_path = *answers.open_file;
    answers.yes_no_cancel_sequence = {append ? Answer::Yes : Answer::No,
                                      clear ? Answer::Yes : Answer::No};
    CliForm cli(invocation, std::move(answers));
    cli.form.FormCreate();
    if (cli.ExitCode() != kExitOk) return cli.ExitCode();
    cli.form.N8Click();
    if (cli.ExitCode() != kExitOk) return cli.ExitCode();
    if (!MakeScopeCurrent(cli.form, subgroup, invocation.err)) return kExitRefused;
    if (!IsSpreadsheet(answers_path)) {
        if (options.sheet) throw CliUsageError("--sheet только для таблиц");
        cli.form.N26Click();
        return cli.ExitCode();
    }
    ConsolePreview preview(invocation.err, options.sheet);
    cli.form.ImportPreview = &preview;
    cli.form.NImportSheetClick();
    cli.form.ImportPreview = nullptr;
    return preview.missing_sheet ? kExitRefused : cli.ExitCode();
}

CliRun DefineImport(CliSyntax& syntax) {
    auto options = std::make_shared<ImportOptions>();
    syntax.Positional("ИД_ПОДГРУППЫ", options->subgroup, "подгруппа, в которую идут товары");
    syntax.Positional("ФАЙЛ", options->file,
                      "текстовый файл (товар в строке, пять полей через |) или таблица XLSX, ODS, CSV");
    syntax.Flag("--append", options->append, "добавить товары к товарам подгруппы");
    syntax.Flag("--replace", options->replace, "заменить ими товары подгруппы");
    syntax.Flag("--clear", options->clear, "с --replace: удалить ВСЕ товары подгруппы без вопроса");
    syntax.Option("--sheet", options->sheet, "ЛИСТ", "лист таблицы (без него — первый)");
    return [options](const CliInvocation& invocation) { return RunImport(invocation, *options); };
}

const CliCommandRegistration kImport{
    {"import", "import ИД_ПОДГРУППЫ ФАЙЛ (--append | --replace) [--clear] [--sheet ЛИСТ]",
     "импорт товаров из текстового файла или таблицы в подгруппу (режим редактирования включается сам)",
     DefineImport}};

}  // namespace

}  // namespace kalv::cli
