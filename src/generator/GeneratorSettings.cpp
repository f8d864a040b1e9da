/*
 * Copies the settings pages' control values into a GeneratorSettings under names that tell their
 * use, so that the generator need not know the controls. Two values are translated on the way, the
 * encoding index and the price decimals; the rest are taken over as they stand.
 */
#include "generator/GeneratorSettings.h"

#include "settings/SettingsPages.h"

namespace kalv {

GeneratorSettings ReadGeneratorSettings(const SettingsPages& p) {
    GeneratorSettings s;
    s.encoding = EncodingOfIndex(p.RG1);
    s.page_background = p.ComboBox0;
    s.heading_text = p.Edit0;
    // The braces fill TextStyle by position, so the order of the values must follow its fields;
    // the same holds for the three styles below.
    s.heading = {p.Edit1, p.SpinEdit1, p.ListBox1, p.CheckBox1, p.CheckBox2, p.CheckBox3,
                 "Заголовок"_w};
    s.section_heading = {p.Edit2, p.SpinEdit2, p.ListBox2, p.CheckBox4, p.CheckBox5, p.CheckBox6,
                         "Группа-ПодГруппа"_w};
    s.table_head = {p.Edit3, p.SpinEdit3, p.ListBox3, p.CheckBox7, p.CheckBox8, p.CheckBox9,
                    "Заголовок Таблицы"_w};
    s.table_body = {p.Edit4, p.SpinEdit4, p.ListBox4, p.CheckBox10, p.CheckBox11, p.CheckBox12,
                    "Таблица"_w};
    s.table_line_colour = p.ComboBox4;
    s.table_head_background = p.ComboBox3;
    s.separate_groups = p.CheckBox13;
    s.separate_subgroups = p.CheckBox14;
    s.clear_directory = p.CheckBox16;
    s.document_directory = p.Edit7;
    s.modern = p.CheckBox17;
    s.price_decimals = PriceDecimalsSelection(p.SpinEdit5);
    return s;
}

}  // namespace kalv
