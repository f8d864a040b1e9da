#include "catalogue/Maintenance.h"

#include <functional>
#include <string>

#include "catalogue/EditMode.h"
#include "platform/dbase/EngineError.h"
#include "util/CodePage.h"

namespace kalv {

namespace {

// Steps shared by both: note the switches, reopen exclusively, run the work, put them back.
std::uint16_t RunExclusive(dbase::Table& table,
                           const std::function<std::uint16_t(dbase::Table&)>& work) {
    const bool was_exclusive = table.Exclusive();
    const bool was_open = table.IsOpen();
    table.Close();
    table.SetExclusive(true);
    table.Open();
    const std::uint16_t code = work(table);
    table.Close();
    if (!was_exclusive)
        table.SetExclusive(false);
    if (was_open)
        table.Open();
    return code;
}

void ShowFailure(Dialogs& dialogs, std::string_view what, std::uint16_t code,
                 const dbase::Table& table) {
    dialogs.Beep(BeepKind::Hand);
    dialogs.Message(MessageKind::Error, std::string(what) + std::to_string(code) + " -> " +
                                            dbase::ErrorText(code) + std::string("  для : "_w) +
                                            table.TableName());
}

}  // namespace

bool PackTable(Dialogs& dialogs, bool show_errors, bool regenerate, dbase::Table& table) {
    const std::uint16_t code = RunExclusive(table, [](dbase::Table& t) { return t.Pack(); });
    if (code == 0)
        return !regenerate || RegenerateIndexes(dialogs, show_errors, table);
    if (show_errors)
        ShowFailure(dialogs, "Ошибка упаковки : "_w, code, table);
    return false;
}

bool RegenerateIndexes(Dialogs& dialogs, bool show_errors, dbase::Table& table) {
    const std::uint16_t code =
        RunExclusive(table, [](dbase::Table& t) { return t.RegenerateIndexes(); });
    if (code == 0)
        return true;
    if (show_errors)
        ShowFailure(dialogs, "Ошибка реген.индекс.: "_w, code, table);
    return false;
}

void PackCatalogue(Catalogue& catalogue) {
    catalogue.PostPendingEdits();
    catalogue.InsertByCommand = false;
    catalogue.ConfirmDelete = true;
    const CataloguePosition position = catalogue.RememberPosition();
    if (RefuseWhileReadOnly(catalogue.dialogs(), catalogue.Table1))
        return;
    catalogue.CloseTables();
    for (dbase::Table* table : {&catalogue.Table1, &catalogue.Table2, &catalogue.Table3})
        PackTable(catalogue.dialogs(), true, true, *table);
    catalogue.OpenTables();
    catalogue.ReturnToPosition(position);
    catalogue.dialogs().Message(MessageKind::Plain, "Готово !"_w);
}

}  // namespace kalv
