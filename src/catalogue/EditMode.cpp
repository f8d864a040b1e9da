/*
 * Guards changing commands by the read-only switch and moves the whole catalogue from one mode to
 * the other by closing and reopening its tables.
 */
#include "catalogue/EditMode.h"

#include "util/CodePage.h"

namespace kalv {

bool RefuseWhileReadOnly(Dialogs& dialogs, const dbase::Table& table) {
    if (!table.ReadOnly())
        return false;
    dialogs.Message(MessageKind::Information,
                    "Сначала нужно включить режим редактирования (F9) !!!"_w);
    return true;
}

void SwitchEditMode(Catalogue& catalogue, bool on, const std::function<void(bool)>& show_mode) {
    catalogue.PostPendingEdits();
    catalogue.InsertByCommand = false;
    catalogue.ConfirmDelete = true;
    // Remembered after posting and before closing, because the closed tables have no current
    // records to return to.
    const CataloguePosition position = catalogue.RememberPosition();
    if (on) catalogue.TakeWriteLock();  // a second writer is refused before anything closes
    catalogue.CloseTables();
    catalogue.SetReadOnly(!on);
    if (show_mode)
        show_mode(on);
    catalogue.OpenTables();
    catalogue.ReturnToPosition(position);
}

}  // namespace kalv
