/*
 * Packs tables and rebuilds their indexes, each under exclusive use of the table. Both jobs go
 * through one helper that closes the table, reopens it exclusively, runs the engine call and
 * restores the switches. The pack command closes the whole catalogue, takes the tables one by one,
 * then opens them together and goes back to the remembered position. Progress is reported through
 * a callback between the steps, which may be empty.
 */
#include "catalogue/Maintenance.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

#include "catalogue/EditMode.h"
#include "platform/dbase/EngineError.h"
#include "platform/progress/ProgressMeter.h"
#include "util/CodePage.h"

namespace kalv {

namespace {

// Called between the steps of the work on a table, so that a progress display keeps up.
using BetweenSteps = std::function<void()>;

// Steps shared by both: note the switches, reopen exclusively, run the work, put them back.
std::uint16_t RunExclusive(dbase::Table& table,
                           const std::function<std::uint16_t(dbase::Table&)>& work,
                           const BetweenSteps& between) {
    // Both states are noted before Close(), which would lose the open one. The exclusive switch is
    // changed only while the table is closed and takes effect at the next Open().
    const bool was_exclusive = table.Exclusive();
    const bool was_open = table.IsOpen();
    table.Close();
    table.SetExclusive(true);
    table.Open();
    if (between) between();
    const std::uint16_t code = work(table);
    if (between) between();
    table.Close();
    if (!was_exclusive)
        table.SetExclusive(false);
    // A table that came in closed stays closed, which the pack command relies on.
    if (was_open) {
        table.Open();
        if (between) between();
    }
    return code;
}

// The message joins the given words, the code, the engine's text for it and the table name.
void ShowFailure(Dialogs& dialogs, std::string_view what, std::uint16_t code,
                 const dbase::Table& table) {
    dialogs.Beep(BeepKind::Hand);
    dialogs.Message(MessageKind::Error, std::string(what) + std::to_string(code) + " -> " +
                                            dbase::ErrorText(code) + std::string("  для : "_w) +
                                            table.TableName());
}

// "Упаковано таблиц: 1 из 3", and the table being packed now.
std::string PackingDetail(std::uint64_t packed, std::uint64_t tables, std::string_view now) {
    std::string text = std::string("Упаковано таблиц: "_w) + std::to_string(packed) +
                       std::string(" из "_w) + std::to_string(tables);
    if (!now.empty()) text += std::string(", сейчас: "_w) + std::string(now);
    return text;
}

// The engine's code 0 means success; another code becomes false, with the box shown only on
// request.
bool RegenerateIndexes(Dialogs& dialogs, bool show_errors, dbase::Table& table,
                       const BetweenSteps& between) {
    const std::uint16_t code =
        RunExclusive(table, [](dbase::Table& t) { return t.RegenerateIndexes(); }, between);
    if (code == 0)
        return true;
    if (show_errors)
        ShowFailure(dialogs, "Ошибка реген.индекс.: "_w, code, table);
    return false;
}

bool PackTable(Dialogs& dialogs, bool show_errors, bool regenerate, dbase::Table& table,
               const BetweenSteps& between) {
    const std::uint16_t code =
        RunExclusive(table, [](dbase::Table& t) { return t.Pack(); }, between);
    // Indexes are regenerated only after a successful pack, in a second exclusive opening of their
    // own. With regenerate off, the pack alone decides the result.
    if (code == 0)
        return !regenerate || RegenerateIndexes(dialogs, show_errors, table, between);
    if (show_errors)
        ShowFailure(dialogs, "Ошибка упаковки : "_w, code, table);
    return false;
}

}  // namespace

bool PackTable(Dialogs& dialogs, bool show_errors, bool regenerate, dbase::Table& table) {
    // The empty callback is tested before each call in RunExclusive, so no progress is reported
    // here.
    return PackTable(dialogs, show_errors, regenerate, table, {});
}

bool RegenerateIndexes(Dialogs& dialogs, bool show_errors, dbase::Table& table) {
    return RegenerateIndexes(dialogs, show_errors, table, {});
}

void PackCatalogue(Catalogue& catalogue, Progress* progress) {
    catalogue.PostPendingEdits();
    catalogue.InsertByCommand = false;
    catalogue.ConfirmDelete = true;
    const CataloguePosition position = catalogue.RememberPosition();
    // Table1 answers for all three, as edit mode switches them together. The check comes before
    // the tables are closed and the meter begins, so a refusal has nothing to undo there.
    if (RefuseWhileReadOnly(catalogue.dialogs(), catalogue.Table1))
        return;
    dbase::Table* const tables[] = {&catalogue.Table1, &catalogue.Table2, &catalogue.Table3};
    constexpr std::uint64_t kTables = std::size(tables);
    ProgressMeter meter(progress);
    meter.Begin("Упаковка и РеИндексация"_w, kTables);
    // With all tables closed beforehand, each one is left closed after its work and none is
    // reopened until the loop is done.
    catalogue.CloseTables();
    std::uint64_t packed = 0;
    for (dbase::Table* table : tables) {
        const std::string detail = PackingDetail(packed, kTables, table->TableName());
        meter.Report(packed, detail);
        // The steps of a big table take long: the display hears between them (unthrottled:
        // there are a few per table).
        PackTable(catalogue.dialogs(), true, true, *table,
                  [&meter, &detail, packed] { meter.Report(packed, detail); });
        // The count moves on whatever PackTable returned, so it tells how many tables have been
        // dealt with and ends at 3 of 3.
        ++packed;
    }
    meter.Report(packed, PackingDetail(packed, kTables, {}));
    catalogue.OpenTables();
    catalogue.ReturnToPosition(position);
    meter.End();
    catalogue.dialogs().Message(MessageKind::Plain, "Готово !"_w);
}

}  // namespace kalv
