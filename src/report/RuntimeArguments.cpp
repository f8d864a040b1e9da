/*
 * Reads the command line in two stages: CLI11 sorts the arguments into a Declared and the result,
 * then ParseRuntimeArguments checks what the syntax alone cannot express, such as exactly one
 * output. Declare is the one description of the options and serves both parsing and HelpText, so
 * the two cannot drift apart. Errors go through Fail, which adds the usage line. ToProgramTexts is
 * a separate step, so the parsed report file and initial values stay in the system's encoding
 * until it is called.
 */
#include "report/RuntimeArguments.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <limits>
#include <optional>

#include "util/CliSyntax.h"
#include "report/ReportText.h"
#include "util/CodePage.h"
#include "util/NativePath.h"

namespace kalv::report {
namespace {

// Does not return, so the checks below can go on as if their condition held.
[[noreturn]] void Fail(std::string_view what) {
    throw UsageError(Join({what, "\n"_w, UsageText()}));
}

// The declared command line; the variables it fills.
struct Declared {
    std::vector<std::string> report_files;
    std::vector<std::string> values;
    bool preview = false;
    bool print = false;
    // Optional, so that an option given with an empty text differs from one not given: an empty
    // PDF name gets its own message.
    std::optional<std::string> pdf;
    std::optional<std::string> copies;
};

// The syntax fills d and result while parsing, so both must outlive it.
void Declare(cli::CliSyntax& syntax, Declared& d, RuntimeArguments& result) {
    // Any number taken, so that a second one is named as such below.
    syntax.Positionals("ФАЙЛ_ОТЧЕТА", d.report_files, std::numeric_limits<std::size_t>::max(), "файл отчета (LAll.RPT, LGrp.RPT, LSGrp.RPT)");
    syntax.RepeatedOption("--value", d.values, "@Имя=<значение>",
                          "начальное значение переменной отчета (можно несколько)");
    syntax.Flag("--preview", d.preview, "показать отчет в окне предварительного просмотра");
    syntax.Flag("--print", d.print, "напечатать отчет на принтере по умолчанию");
    syntax.Option("--copies", d.copies, "N", "с --print: число копий, от 1 до 32767");
    syntax.Option("--pdf", d.pdf, "ФАЙЛ", "записать страницы отчета в PDF-файл");
    cli::AddProgramDirOption(syntax, result.program_dir);
    cli::AddHelpFlag(syntax, result.help);
    cli::AddVersionFlag(syntax, result.version);
}

}  // namespace

std::string UsageText() {
    return std::string(
        "Использование: kalvinor-report ФАЙЛ_ОТЧЕТА [--value @Имя=<значение>]... "
        "(--preview | --print [--copies N] | --pdf ФАЙЛ)"_w);
}

std::string HelpText() {
    // The same declarations as for parsing, made on throwaway variables; nothing is parsed here
    // and only the generated argument and option texts are used.
    CLI::App app{"", "kalvinor-report"};
    app.set_help_flag();
    cli::CliSyntax syntax(app);
    Declared declared;
    RuntimeArguments result;
    Declare(syntax, declared, result);
    // UsageText is windows-1251 while the rest of the help is UTF-8, so it is converted before the
    // pieces are joined.
    return Cp1251ToUtf8(UsageText()) + " [--program-dir КАТАЛОГ]\n\n" +
           "Программа отчетов Kalvinor: показывает, печатает или записывает в PDF-файл\n"
           "печатный отчет по каталогу товаров. Каталог берется из каталога файла отчета;\n"
           "файл отчета без каталога в имени — из каталога программы.\n\n" +
           syntax.ArgumentsHelp() + "\n" + syntax.OptionsHelp() + "\n" +
           cli::ProgramDirectoryHelp() +
           "\nКоды завершения: 0 — готово, 1 — ошибка (файл отчета, каталог, принтер, PDF-файл),\n"
           "2 — ошибка в командной строке.\n";
}

RuntimeArguments ParseRuntimeArguments(const std::vector<std::string>& arguments) {
    RuntimeArguments result;
    Declared d;
    CLI::App app{"", "kalvinor-report"};
    app.set_help_flag();
    app.allow_extras();
    cli::CliSyntax syntax(app);
    Declare(syntax, d, result);
    // The first entry stands for the program name, which arguments leaves out. The other pointers
    // refer into the strings of arguments and hold only while those stay unchanged.
    std::vector<const char*> argv{"kalvinor-report"};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    try {
        cli::ParseCommandLine(app, static_cast<int>(argv.size()), argv.data());
    } catch (const cli::CliSyntaxError& error) {
        // A syntax error is dropped when help or version has already been set, so either still
        // works beside a faulty argument.
        if (!result.help && !result.version) Fail(Utf8ToCp1251(error.what()));
    }
    if (result.help || result.version) return result;

    if (d.report_files.size() > 1) Fail("задано больше одного файла отчета"_w);
    if (d.report_files.empty()) Fail("не задан файл отчета"_w);
    if (d.report_files.front().empty()) Fail("пустое имя файла отчета"_w);
    result.report_file = d.report_files.front();
    result.initial_values = d.values;
    // Counts the chosen outputs; past the two checks exactly one is set, so the choice below may
    // take Pdf as what remains.
    const int modes = int(d.preview) + int(d.print) + int(d.pdf.has_value());
    if (modes > 1) Fail("можно задать только одно из --preview, --print и --pdf"_w);
    if (modes == 0) Fail("нужно задать --preview, --print или --pdf"_w);
    result.mode = d.preview ? OutputMode::Preview : d.print ? OutputMode::Print : OutputMode::Pdf;
    if (d.pdf) {
        if (d.pdf->empty()) Fail("пустое имя PDF-файла"_w);
        result.pdf_file = *d.pdf;
    }
    if (d.copies) {
        const std::string& count = *d.copies;
        const auto [ptr, ec] =
            std::from_chars(count.data(), count.data() + count.size(), result.copies);
        // All the tests are needed: "abc" or a number too large for int leaves copies at its
        // default 1, which is in range, and "5x" stores 5 but stops before the end.
        if (count.empty() || ec != std::errc() || ptr != count.data() + count.size() ||
            result.copies < 1 || result.copies > 32767)
            Fail(Join({"число копий должно быть от 1 до 32767: "_w, PathFromNative(count)}));
        if (result.mode != OutputMode::Print) Fail("--copies бывает только с --print"_w);
    }
    return result;
}

void ToProgramTexts(RuntimeArguments& arguments) {
    arguments.report_file = PathFromNative(arguments.report_file);
    for (std::string& value : arguments.initial_values) value = PathFromNative(value);
}

// With program_dir "/opt/k/", "LAll.RPT" becomes "/opt/k/LAll.RPT", while "./LAll.RPT" has a slash
// and stays as typed, relative to the current directory.
std::string ReportFileIn(const std::string& report_file, const std::string& program_dir) {
    return report_file.find('/') == std::string::npos ? program_dir + report_file : report_file;
}

}  // namespace kalv::report
