/*
 * Declares the window's options on a CLI11 parser and leaves the parsing, the output and the exit
 * code to the shared ParseProgramLine.
 */
#include "gui/WindowCommandLine.h"

#include <CLI/CLI.hpp>

#include "KalvVersion.h"
#include "util/CliSyntax.h"

namespace kalv::gui {

std::optional<int> ParseWindowCommandLine(int argc, const char* const* argv,
                                          WindowCommandLine& line, std::ostream& out,
                                          std::ostream& err) {
    CLI::App app{"", "kalvinor"};
    // Called without a name, this removes CLI11's built-in help flag, so the program's own can
    // take its place.
    app.set_help_flag();
    // CLI11 then collects unknown arguments instead of throwing on them.
    app.allow_extras();
    cli::CliSyntax syntax(app);
    cli::ProgramLine program{"kalvinor", "Использование: kalvinor [--program-dir КАТАЛОГ]",
                             KALV_VERSION, {}};
    cli::AddHelpFlag(syntax, program.help);
    cli::AddVersionFlag(syntax, program.version);
    cli::AddProgramDirOption(syntax, line.program_dir);
    // Captures locals by reference, so it may only be called before this function returns.
    program.help_text = [&] {
        return program.usage +
               "\n\nKalvinor: каталог товаров и услуг в трех связанных таблицах dBASE, прайс-листы "
               "HTML,\nпечатные отчеты, импорт из текстовых файлов. Открывает главное окно "
               "программы;\nте же команды из терминала: kalvinor-cli.\n\n" +
               syntax.OptionsHelp() + "\n" + cli::ProgramDirectoryHelp();
    };
    return cli::ParseProgramLine(app, argc, argv, program, out, err);
}

}  // namespace kalv::gui
