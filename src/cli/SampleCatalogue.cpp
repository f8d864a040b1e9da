/*
 * Builds the example catalogue by driving the form's handlers and tables from static nested data.
 * The walk goes from group to subgroup to items, because each step works on the record the step
 * before made current. An answer is queued just before the handler that asks for it, and the error
 * count of the dialogs is checked between steps to stop early.
 */
#include "cli/SampleCatalogue.h"

#include <string>
#include <vector>

#include "util/CodePage.h"

namespace kalv::cli {

namespace {

// The example data, in UTF-8 here and windows-1251 in the tables.
struct SampleItem {
    // The five fields go, in this order, into the columns NAME, EDIZM, CENA, PRIM and INFO.
    const char* name;
    const char* unit;
    double price;
    const char* note;
    const char* memo;
};

struct SampleSubgroup {
    // The first subgroup of a group must have code 1, since that one is created together with the
    // group and is only renamed here.
    int code;
    const char* name;
    // May be empty: the subgroup then gets its name and no rows. The order of the items decides
    // their CODE.
    std::vector<SampleItem> items;
};

struct SampleGroup {
    int code;
    const char* name;
    std::vector<SampleSubgroup> subgroups;  // empty: a group without subgroups
};

const std::vector<SampleGroup>& SampleGroups() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<SampleGroup> groups = {
        {1,
         "Компьютеры и комплектующие",
         {{1,
           "Системные блоки",
           {{"Системный блок «Офис-3000»", "шт", 25400, "Гарантия 12 мес.",
             "Процессор 4 ядра, 3,2 ГГц; ОЗУ 8 ГБ; SSD 256 ГБ.\r\nСборка и проверка — 1 день."},
            {"Системный блок «Игровой-7»", "шт", 78950.5, "Гарантия 24 мес.",
             "Процессор 8 ядер; ОЗУ 32 ГБ; видеокарта 8 ГБ."}}},
          {2,
           "Мониторы",
           {{"Монитор 24\" IPS", "шт", 12990, "", ""},
            {"Монитор 27\" 2K", "шт", 21490, "Под заказ, 3 дня", ""}}},
          {3,
           "Кабели и переходники",
           {{"Кабель HDMI 1,5 м", "шт", 12.5, "", ""},
            {"Кабель витая пара cat.5e", "м", 18.75, "Отрез любой длины",
             "Продаётся от 1 метра. Обжим разъёмов — отдельная услуга."},
            {"Переходник USB-C / USB-A", "шт", 149.9, "", ""}}}}},
        {2,
         "Услуги",
         {{1,
           "Ремонт и обслуживание",
           {{"Диагностика компьютера", "услуга", 500, "Бесплатно при ремонте", ""},
            {"Установка операционной системы", "услуга", 1250, "",
             "Установка, драйверы и обновления. Лицензия оплачивается отдельно."},
            {"Чистка от пыли с заменой термопасты", "услуга", 1250, "", ""}}},
          {2,
           "Выезд мастера",
           {{"Выезд в пределах города", "выезд", 700, "", ""},
            {"Час работы на выезде", "час", 1100, "Первый час — полностью", ""}}}}},
        {3,
         "Канцелярские товары",
         {{1,
           "Бумага",
           {{"Бумага офисная А4, 500 листов", "пачка", 389.9, "Плотность 80 г/кв.м", ""},
            {"Бумага офисная А3, 500 листов", "пачка", 799, "", ""}}},
          {2, "Папки и файлы", {}}}},
        {4, "Расходные материалы", {}},
    };
    return groups;
}

std::string W(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

// A name typed into the current row of a grid and stored.
void TypeName(dbase::Table& table, const char* name) {
    // The order matters: Edit opens the current record for change, and Post stores what was set in
    // between.
    table.Edit();
    table.SetText("NAME", W(name));
    table.Post();
}

}  // namespace

bool EnterSampleCatalogue(TForm1& form, ConsoleDialogs& dialogs) {
    // The count covers the whole life of the dialogs object, so an error shown before this
    // function was called makes it fail at once.
    const auto ok = [&] { return dialogs.ErrorsShown() == 0; };
    form.N8Click();
    for (const SampleGroup& group : SampleGroups()) {
        if (!ok())
            return false;
        // Has to be queued before the click: the input box takes its text from this queue while
        // the handler runs, and an empty queue would mean Cancel.
        dialogs.answers().inputs.push_back(std::to_string(group.code));
        form.N4Click();  // the group and its first subgroup, both "???"
        if (!ok())
            return false;
        form.RunTableAction([&] { TypeName(form.Table1, group.name); });
        if (group.subgroups.empty()) {
            // A group without subgroups: its first subgroup deleted from the subgroups grid.
            dialogs.answers().ok_cancel = Answer::Ok;
            // Ok is in force for this one deletion only; going back to Cancel keeps any later
            // confirmation from being accepted unasked.
            form.RunTableAction([&] { form.Table2.Delete(); });
            dialogs.answers().ok_cancel = Answer::Cancel;
            // An error during the deletion is caught at the top of the next pass, or after the
            // loop if this was the last group.
            continue;
        }
        for (const SampleSubgroup& subgroup : group.subgroups) {
            // Code 1 already exists from N4Click, so in group 1 only subgroups 2 and 3 go through
            // the input box.
            if (subgroup.code != 1) {
                dialogs.answers().inputs.push_back(std::to_string(subgroup.code));
                form.N5Click();
            }
            form.RunTableAction([&] {
                TypeName(form.Table2, subgroup.name);
                // Numbering starts again in each subgroup: the three items under the cables get
                // CODE 1, 2 and 3.
                int code = 0;
                for (const SampleItem& item : subgroup.items) {
                    // A new row in the items grid: the record rules give the defaults.
                    form.Table3.Append();
                    form.Table3.SetInteger("CODE", ++code);
                    form.Table3.SetText("NAME", W(item.name));
                    form.Table3.SetText("EDIZM", W(item.unit));
                    form.Table3.SetFloat("CENA", item.price);
                    form.Table3.SetText("PRIM", W(item.note));
                    form.Table3.SetText("INFO", W(item.memo));
                    form.Table3.Post();
                }
            });
            if (!ok())
                return false;
        }
    }
    // Needed because the last group in the data has no subgroups, and its branch leaves the loop
    // without a check of its own.
    if (!ok())
        return false;
    form.N13Click();  // the deleted subgroup leaves the files
    form.N9Click();
    // Checked once more, so an error shown by the two closing handlers also makes the result
    // false.
    return ok();
}

}  // namespace kalv::cli
