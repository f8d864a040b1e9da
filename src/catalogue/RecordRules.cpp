// The record rules: the event handlers of the three catalogue tables.
#include "catalogue/Catalogue.h"
#include "catalogue/EMyInvalid.h"
#include "catalogue/FlagReset.h"
#include "catalogue/Identifiers.h"
#include "util/CodePage.h"
#include "util/DateText.h"

namespace kalv {

namespace {

constexpr std::string_view kRefusedDelete = "Отказ пользователя от УДАЛЕНИЯ !"_w;

// Today's date in the short date format: the clock is asked every time, and the text is made
// again only when the day or the format has changed since the last time.
std::string_view TodayText(const Clock& clock, const RegionalSettings& settings) {
    struct Last {
        Date date;
        std::string format;
        char separator = 0;
        std::string text;
        bool valid = false;
    };
    thread_local Last last;
    const Date today = clock.Today();
    if (!last.valid || !(today == last.date) || settings.date_separator != last.separator ||
        settings.short_date_format != last.format) {
        last.valid = false;
        last.text = FormatShortDate(today, settings);
        last.date = today;
        last.format = settings.short_date_format;
        last.separator = settings.date_separator;
        last.valid = true;
    }
    return last.text;
}

}  // namespace

void Catalogue::Table1BeforeInsert() {
    if (!InsertByCommand)
        throw EMyInvalid("Для того, чтобы ввести новую Группу - нажмите F5"_w);
}

void Catalogue::Table2BeforeInsert() {
    if (!InsertByCommand)
        throw EMyInvalid("Для того, чтобы ввести новую ПодГруппу - нажмите F6"_w);
}

void Catalogue::Table3BeforeInsert() {
    if (CurrentGroupCode() <= 0)
        throw EMyInvalid("Сначала введите НЕ нулевую Группу !!!!"_w);
    if (CurrentSubgroupId() <= 0)
        throw EMyInvalid("Сначала введите НЕ нулевую ПоГруппу !!!!"_w);
}

void Catalogue::Table2NewRecord() {
    Table2.SetInteger("CODEGRP", CurrentGroupCode());
}

void Catalogue::Table3NewRecord() {
    Table3.SetInteger("CODEGRP", CurrentGroupCode());
    Table3.SetInteger("IDSGRP", CurrentSubgroupId());
    Table3.SetText("NAME", "???");
    Table3.SetText("EDIZM", "шт"_w);
    Table3.SetText("DATEIN", TodayText(clock(), regional()));
}

void Catalogue::Table2BeforePost() {
    Table2.SetInteger("CODEGRP", CurrentGroupCode());
    Table2.SetInteger("IDTHIS",
                      MakeSubgroupId(Table2.GetInteger("CODE"), Table2.GetInteger("CODEGRP")));
}

void Catalogue::Table3BeforePost() {
    Table3.SetInteger("CODEGRP", CurrentGroupCode());
    Table3.SetInteger("IDSGRP", CurrentSubgroupId());
    Table3.SetText("IDTHIS", MakeItemId(Table3.GetInteger("CODE"), Table3.GetInteger("IDSGRP")));
}

void Catalogue::Table1BeforeDelete() {
    ConfirmDelete = true;
    dialogs().Beep(BeepKind::Plain);
    if (dialogs().ConfirmOkCancelDefault(
            "Вы желаете удалить ВСЮ Группу вместе с ПолдГруппами и с Услугами/Товаром ?"_w,
            Answer::Cancel) !=
        Answer::Ok)
        throw EMyInvalid(kRefusedDelete);
    FlagReset confirm_again(ConfirmDelete, true);
    Table2.First();
    while (!Table2.Eof()) {
        ConfirmDelete = false;
        Table2.Delete();
    }
}

void Catalogue::Table1AfterDelete() {
    LinkSubgroups(true);
    Report("Готово !"_w);
}

void Catalogue::Table2BeforeDelete() {
    if (ConfirmDelete) {
        dialogs().Beep(BeepKind::Plain);
        if (dialogs().ConfirmOkCancelDefault(
                "Вы желаете удалить ВСЮ ПодГруппу вместе с Услугами/Товаром ?"_w, Answer::Cancel) !=
            Answer::Ok)
            throw EMyInvalid(kRefusedDelete);
    }
    Table3.First();
    while (!Table3.Eof()) Table3.Delete();
}

void Catalogue::Table2AfterDelete() {
    LinkSubgroups(true);
    if (ConfirmDelete)
        Report("Готово !"_w);
}

}  // namespace kalv
