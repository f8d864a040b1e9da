/*
 * Asks how an import should treat the current subgroup, empties that subgroup on request and
 * writes the imported items into the catalogue's items table. Store chooses between editing a
 * matching record and appending a new one, and both ways fill the fields through Write and
 * WritePrice. The field positions are looked up once, when the store is built, and serve every
 * item after that. Controls are switched off and the post run opened for the store's whole life,
 * so its scope marks out one batch.
 */
#include "import/ItemStore.h"

#include "catalogue/EMyInvalid.h"
#include "catalogue/Identifiers.h"
#include "import/NumberForms.h"
#include "util/CodePage.h"
#include "util/DateText.h"

namespace kalv {

std::optional<ImportChoice> AskImportChoice(Dialogs& dialogs) {
    const Answer mode = dialogs.AskYesNoCancel(
        "Режим : Yes-Дополнить в конец списка, No-Заменить строки с одинаковыми кодами, "
        "Cancel-отказ от продолжения"_w);
    // Anything but a plain Yes or No counts as a cancel, and the second question is then not
    // asked.
    if (mode != Answer::Yes && mode != Answer::No) return std::nullopt;
    // Enter alone never empties the subgroup: No is the default button.
    const Answer clear = dialogs.AskYesNoCancelDefault(
        "Удалить ВСЕ из списка перед импортом (Cancel-отказ от продолжения) ?"_w, Answer::No);
    if (clear != Answer::Yes && clear != Answer::No) return std::nullopt;
    return ImportChoice{mode == Answer::Yes ? ImportMode::kAppend : ImportMode::kReplace,
                        clear == Answer::Yes};
}

void DeleteSubgroupItems(Catalogue& catalogue, ProgressMeter& meter, std::string_view title) {
    dbase::Table& items = catalogue.Table3;
    const std::uint64_t count = items.RowCount();
    const auto detail = [count](std::uint64_t deleted) {
        return std::string("Удалено записей: "_w) + std::to_string(deleted) +
               std::string(" из "_w) + std::to_string(count);
    };
    meter.Begin(title, count);
    std::uint64_t deleted = 0;
    items.First();
    // There is no Next here: the loop ends only because each Delete leaves the table on a
    // remaining row or at its end.
    while (!items.Eof()) {
        items.Delete();
        ++deleted;
        if (meter.Due()) meter.Report(deleted, detail(deleted));
    }
    // Reported without asking Due, so the final count shows even when the last deletions fell
    // between two reports.
    meter.Report(deleted, detail(deleted));
}

ItemStore::ItemStore(Catalogue& catalogue)
    : catalogue_(catalogue),
      code_(catalogue.Table3.FieldIndex("CODE")),
      name_(catalogue.Table3.FieldIndex("NAME")),
      price_(catalogue.Table3.FieldIndex("CENA")),
      unit_(catalogue.Table3.FieldIndex("EDIZM")),
      note_(catalogue.Table3.FieldIndex("PRIM")),
      date_(catalogue.Table3.FieldIndex("DATEIN")),
      memo_(catalogue.Table3.FieldIndex("INFO")) {
    catalogue_.Table3.DisableControls();
    catalogue_.Table3.BeginPostRun();
}

ItemStore::~ItemStore() {
    // Undoes the constructor's two calls in reverse, closing the post run while the controls are
    // still off.
    catalogue_.Table3.EndPostRun();
    catalogue_.Table3.EnableControls();
}

void ItemStore::WritePrice(const ImportItem& item, std::string_view where) {
    dbase::Table& items = catalogue_.Table3;
    const dbase::FieldInfo& f = items.Fields()[static_cast<std::size_t>(price_)];
    if ((f.type != 'N' && f.type != 'F') || item.price_text.empty()) {
        items.SetFloat(price_, item.price);
        return;
    }
    // FixedDecimalText limits only the whole digits, so the size test also counts the sign, point
    // and fraction. In a 20.4 field 15 whole digits make 15 + 1 + 4 = 20 and fit, while 16 make 21
    // and are refused.
    const auto text = FixedDecimalText(item.price_text, f.decimals, f.length);
    if (!text || text->size() > static_cast<std::size_t>(f.length)) {
        std::string message(where);
        if (!message.empty()) message += " : ";
        message += "цена "_w;
        message += item.price_text;
        message += " не помещается в поле "_w;
        message += f.name + " (" + std::to_string(f.length) + "." + std::to_string(f.decimals) + ")";
        throw EMyInvalid(message);
    }
    items.SetDecimalText(price_, *text);
}

void ItemStore::Write(const ImportItem& item, const ItemExtras& extras, std::string_view where) {
    dbase::Table& items = catalogue_.Table3;
    items.SetText(name_, item.name);
    WritePrice(item, where);
    items.SetText(unit_, item.unit);
    items.SetText(note_, item.note);
    // An extra that is not given leaves its field alone: an edited item keeps its old date or
    // memo, a new one what Append gave it.
    if (extras.date) items.SetText(date_, FormatShortDate(*extras.date, catalogue_.regional()));
    if (extras.memo) items.SetText(memo_, *extras.memo);
}

void ItemStore::Store(ImportMode mode, const ImportItem& item, const ItemExtras& extras,
                      std::string_view where) {
    dbase::Table& items = catalogue_.Table3;
    try {
        bool own_code = false;
        if (mode == ImportMode::kReplace) {
            const std::string id = MakeItemId(item.code, catalogue_.Table2.GetInteger("IDTHIS"));
            if (items.FindKey(std::string_view(id))) {
                items.Edit();
                Write(item, extras, where);
                items.Post();
                return;
            }
            // Reached only when no item has this code, so taking it over cannot clash with the key
            // just looked up.
            own_code = extras.own_code && item.code >= kFirstItemCode && item.code <= kLastItemCode;
        }
        std::int32_t new_code = item.code;
        if (!own_code) {
            // The new code follows that of the last row, so this must run before Append moves the
            // table to the new record.
            items.Last();
            new_code = NextCode(items.GetInteger(code_));
        }
        items.Append();
        items.Edit();
        items.SetInteger(code_, new_code);
        Write(item, extras, where);
        items.Post();
    } catch (...) {
        // The error may come from FindKey or Last, before any record is open, so Cancel runs only
        // in an editing state.
        const auto state = items.State();
        if (state == dbase::TableState::kEdit || state == dbase::TableState::kInsert) items.Cancel();
        throw;
    }
}

}  // namespace kalv
