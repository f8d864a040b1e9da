/*
 * Adds records to the catalogue tables on a user's command. The group and subgroup commands take
 * the same path: go to the last record, propose its code plus one through AskCode, look the answer
 * up by key, then hand it to AppendByCommand. The item command asks nothing and copies the current
 * item's fields instead. All three share Catalogue::InsertByCommand, which they clear on entry and
 * again on exit, and they post pending edits before testing for read-only or moving a table.
 */
#include "catalogue/AddCommands.h"

#include <string>

#include "catalogue/EditMode.h"
#include "catalogue/FlagReset.h"
#include "catalogue/Identifiers.h"
#include "util/CodePage.h"
#include "util/IntegerText.h"
#include "util/StringCapacity.h"
#include "util/TextUtils.h"

namespace kalv {

namespace {

// Lifts a field's read-only switch while it lives and restores it when it goes.
class FieldWriteAccess {
  public:
    // The old state is read before the body lifts the switch, so the destructor puts back whatever
    // was there, on or off. Only a view of the field name is kept, so the name must outlive this
    // object; a literal such as "CODE" does.
    FieldWriteAccess(dbase::Table& table, std::string_view field)
        : table_(table), field_(field), was_read_only_(table.FieldReadOnly(field)) {
        table_.SetFieldReadOnly(field_, false);
    }
    ~FieldWriteAccess() { table_.SetFieldReadOnly(field_, was_read_only_); }
    FieldWriteAccess(const FieldWriteAccess&) = delete;
    FieldWriteAccess& operator=(const FieldWriteAccess&) = delete;

  private:
    dbase::Table& table_;
    std::string_view field_;
    bool was_read_only_;
};

// The current (last) record's code + 1; an empty range reads 0.
std::int32_t NextCode(const dbase::Table& table) { return kalv::NextCode(table.GetInteger("CODE")); }

// The code typed into the input box, or nothing after Cancel or a refusal shown here.
std::optional<std::int32_t> AskCode(Dialogs& dialogs, std::string_view caption,
                                    std::int32_t proposal, std::string& text) {
    std::optional<std::string> typed =
        dialogs.InputBox(caption, "Введите код"_w, std::to_string(proposal));
    if (!typed)
        return std::nullopt;
    // The caller's text is filled even when it does not parse, because the box below and the
    // callers' "already in use" boxes quote it. After Cancel it stays untouched.
    text = Trimmed(*typed);
    std::optional<std::int32_t> code = ParseSignedDecimal(text);
    if (!code)
        dialogs.Message(MessageKind::Error, Capped(std::string("Бестолочь! Это=\""_w) + text +
                                                   std::string("\" НЕ число !"_w)));
    return code;
}

// Appends a record by command with the code written past the field's read-only switch and the
// name "???", and posts it. A code the field cannot hold cancels the new record (the range
// error still reaches the caller), so that no half-made record is left in insert state.
void AppendByCommand(Catalogue& catalogue, dbase::Table& table, std::int32_t code) {
    // Raised just before Append, because the insert veto tests it; insert_done lowers it again on
    // return and on a throw alike.
    catalogue.InsertByCommand = true;
    FlagReset insert_done(catalogue.InsertByCommand, false);
    table.Append();
    table.Edit();
    try {
        // The write access ends with this block, before NAME is written. On a throw it is unwound
        // before the handler runs, so CODE has its old switch back by the time of Cancel.
        FieldWriteAccess access(table, "CODE");
        table.SetInteger("CODE", code);
    } catch (...) {
        table.Cancel();
        throw;
    }
    table.SetText("NAME", "???");
    table.Post();
}

}  // namespace

CatalogueGrid AddGroup(Catalogue& catalogue) {
    catalogue.InsertByCommand = false;
    FlagReset insert_off(catalogue.InsertByCommand, false);
    catalogue.PostPendingEdits();
    if (RefuseWhileReadOnly(catalogue.dialogs(), catalogue.Table1))
        return CatalogueGrid::kNone;

    dbase::Table& groups = catalogue.Table1;
    groups.Last();
    std::string text;
    const std::optional<std::int32_t> code =
        AskCode(catalogue.dialogs(), "Новая Группа"_w, NextCode(groups), text);
    if (!code)
        return CatalogueGrid::kNone;
    // A hit makes the existing group current, and it stays current after the refusal.
    if (groups.FindKey(static_cast<std::int64_t>(*code))) {
        catalogue.dialogs().Message(
            MessageKind::Error,
            Capped(std::string("Бестолочь! Такая группа=\""_w) + text +
                   std::string("\" УЖЕ ЕСТЬ !"_w)));
        return CatalogueGrid::kNone;
    }
    AppendByCommand(catalogue, groups, *code);

    dbase::Table& subgroups = catalogue.Table2;
    subgroups.First();
    if (subgroups.Eof()) {
        subgroups.Last();
        AppendByCommand(catalogue, subgroups, NextCode(subgroups));
    }
    catalogue.LinkSubgroups(false);
    return CatalogueGrid::kDBGrid1;
}

CatalogueGrid AddSubgroup(Catalogue& catalogue) {
    catalogue.InsertByCommand = false;
    FlagReset insert_off(catalogue.InsertByCommand, false);
    catalogue.PostPendingEdits();
    if (RefuseWhileReadOnly(catalogue.dialogs(), catalogue.Table2))
        return CatalogueGrid::kNone;

    dbase::Table& subgroups = catalogue.Table2;
    subgroups.Last();
    std::string text;
    const std::optional<std::int32_t> code =
        AskCode(catalogue.dialogs(), "Новая ПодГруппа"_w, NextCode(subgroups), text);
    if (!code)
        return CatalogueGrid::kNone;
    // The key joins the typed code with the current group's code, so code 3 in group 5 does not
    // clash with code 3 in group 6. AppendByCommand below gets the bare code, not this key.
    if (subgroups.FindKey(
            static_cast<std::int64_t>(MakeSubgroupId(*code, catalogue.CurrentGroupCode())))) {
        catalogue.dialogs().Message(
            MessageKind::Error,
            Capped(std::string("Бестолочь! Такая ПодГруппа=\""_w) + text +
                   std::string("\" УЖЕ ЕСТЬ !"_w)));
        return CatalogueGrid::kNone;
    }
    AppendByCommand(catalogue, subgroups, *code);
    catalogue.LinkSubgroups(false);
    return CatalogueGrid::kDBGrid2;
}

CatalogueGrid AddItemCopy(Catalogue& catalogue) {
    catalogue.InsertByCommand = false;
    FlagReset insert_off(catalogue.InsertByCommand, false);
    catalogue.PostPendingEdits();
    dbase::Table& items = catalogue.Table3;
    if (RefuseWhileReadOnly(catalogue.dialogs(), items))
        return CatalogueGrid::kNone;

    // These values are read before Last() moves the table off the item being copied.
    const double price = items.GetFloat("CENA");
    const std::string name = items.GetText("NAME");
    const std::string unit = items.GetText("EDIZM");
    const std::string note = items.GetText("PRIM");
    const std::string date = items.GetText("DATEIN");
    items.Last();
    // Last() stays within the current subgroup's range: copying item 3 of a subgroup whose last
    // code is 17 gives 18.
    const std::int32_t code = NextCode(items);
    items.Append();
    // The block starts after Append, so the handler deals with a record already begun. It covers
    // Post as well, where a record rule may refuse by throwing.
    try {
        items.Edit();
        items.SetInteger("CODE", code);
        items.SetFloat("CENA", price);
        items.SetText("NAME", name);
        items.SetText("EDIZM", unit);
        items.SetText("PRIM", note);
        items.SetText("DATEIN", date);
        items.Post();
    } catch (...) {
        // A copy that cannot be stored leaves no half-made item for the next command to post.
        if (items.State() != dbase::TableState::kBrowse)
            items.Cancel();
        throw;
    }
    return CatalogueGrid::kDBGrid3;
}

}  // namespace kalv
