// Storing imported items into the current subgroup, by the rules of the import: in replace
// mode the subgroup's item with the item's code is edited (name, price, unit, note, in that
// order); in append mode, and when no item has that code, a new item is appended under the
// subgroup's highest code + 1 (1 in an empty subgroup) through the record rules (the new
// record's defaults, today's date among them, then the identifiers at the post).
//
// Extras of a spreadsheet row: its date and memo, written after the note when given, and
// own_code: in replace mode an item whose code matches none is added under its own code
// (when that code lies in a subgroup's range), so that a list imported again finds its items.
//
// A price given as text (ImportItem::price_text) goes into a number field as its exact decimal
// value rounded to the field's decimals; one too wide for the field is refused with EMyInvalid
// "<where> : цена <text> не помещается в поле CENA (20.4)".
//
// While the store lives its posts make one run and the items' controls stay quiet (the data
// sources hear at Pause and at the end what they missed). An error while storing cancels the
// half-made record and reaches the caller.
#pragma once

#include <optional>
#include <string>

#include "catalogue/Catalogue.h"
#include "import/ImportLine.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/progress/ProgressMeter.h"
#include "util/Date.h"

namespace kalv {

enum class ImportMode { kAppend, kReplace };

// The two questions of an import, in order: the mode (Yes: append, No: replace) and whether
// to delete the subgroup's items first; nothing when the user cancelled either.
struct ImportChoice {
    ImportMode mode;
    bool clear;
};
std::optional<ImportChoice> AskImportChoice(Dialogs& dialogs);

// Deletes every item of the current subgroup (the items table as linked), telling meter how
// far it has come under title.
void DeleteSubgroupItems(Catalogue& catalogue, ProgressMeter& meter, std::string_view title);

struct ItemExtras {
    std::optional<Date> date;
    std::optional<std::string> memo;  // windows-1251
    bool own_code = false;
};

class ItemStore {
public:
    explicit ItemStore(Catalogue& catalogue);
    ~ItemStore();
    ItemStore(const ItemStore&) = delete;
    ItemStore& operator=(const ItemStore&) = delete;

    // where names the item's place in its file ("Строка 3") when its price does not fit.
    void Store(ImportMode mode, const ImportItem& item, const ItemExtras& extras = {},
               std::string_view where = {});
    // Lets the form show what is stored so far while a message is up, then quiet again.
    template <typename Show>
    void Pause(Show&& show) {
        catalogue_.Table3.EnableControls();
        show();
        catalogue_.Table3.DisableControls();
    }

private:
    void Write(const ImportItem& item, const ItemExtras& extras, std::string_view where);
    void WritePrice(const ImportItem& item, std::string_view where);

    Catalogue& catalogue_;
    int code_, name_, price_, unit_, note_, date_, memo_;
};

}  // namespace kalv
