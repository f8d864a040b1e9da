// kalvinor-cli init [--sample]: the three empty catalogue tables in the alias's directory,
// optionally filled with the example catalogue. Existing tables are never overwritten.
#include <filesystem>
#include <sstream>

#include "catalogue/CatalogueTables.h"
#include "cli/CliForm.h"
#include "cli/SampleCatalogue.h"
#include "platform/dbase/Database.h"

namespace kalv::cli {

namespace {

int RunInit(const CliInvocation& invocation, bool sample) {
    const std::string dir = dbase::AliasDirectory(invocation.program_dir);
    for (const std::string& file : CatalogueFiles(dir)) {
        std::error_code ec;
        if (std::filesystem::symlink_status(file, ec).type() !=
            std::filesystem::file_type::not_found) {
            invocation.err << "kalvinor-cli: каталог уже есть, ничего не изменено: "
                           << file << '\n';
            return kExitRefused;
        }
    }
    std::filesystem::create_directories(dir);
    CreateCatalogueTables(dir);
    if (!sample) {
        invocation.err << "kalvinor-cli: пустой каталог создан в " << dir << '\n';
        return kExitOk;
    }

    // The example is entered through the form; what it shows on the way is kept apart and
    // printed only when something went wrong.
    std::ostringstream shown;
    bool entered = false;
    {
        CliForm cli(invocation.program_dir, shown);
        cli.form.FormCreate();
        entered = cli.ExitCode() == kExitOk && EnterSampleCatalogue(cli.form, cli.dialogs);
    }
    if (!entered) {
        invocation.err << shown.str();
        for (const std::string& file : CatalogueFiles(dir)) std::filesystem::remove(file);
        invocation.err << "kalvinor-cli: пример каталога не удалось внести; таблицы удалены\n";
        return kExitRefused;
    }
    invocation.err << "kalvinor-cli: пример каталога создан в " << dir << '\n';
    return kExitOk;
}

CliRun DefineInit(CliSyntax& syntax) {
    auto sample = std::make_shared<bool>(false);
    syntax.Flag("--sample", *sample, "заполнить таблицы примером каталога");
    return [sample](const CliInvocation& invocation) { return RunInit(invocation, *sample); };
}

const CliCommandRegistration kInit{
    {"init", "init [--sample]",
     "пустые таблицы каталога (или пример каталога); существующие не перезаписываются",
     DefineInit}};

}  // namespace

}  // namespace kalv::cli
