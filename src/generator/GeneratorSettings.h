// GeneratorSettings: what the generator reads from the two settings pages, taken from the
// settings-pages model at the moment a writer or a run needs it (nothing is kept between calls).
#pragma once

#include <string>

#include "generator/DocumentEncoding.h"
#include "generator/TextStyle.h"

namespace kalv {

struct SettingsPages;

struct GeneratorSettings {
    DocumentEncoding encoding = DocumentEncoding::kWindows1251;  // RG1
    int page_background = -1;   // ComboBox0
    std::string heading_text;   // Edit0
    TextStyle heading;          // Edit1, SpinEdit1, ListBox1, CheckBox1..3
    TextStyle section_heading;  // Edit2, SpinEdit2, ListBox2, CheckBox4..6
    TextStyle table_head;       // Edit3, SpinEdit3, ListBox3, CheckBox7..9
    TextStyle table_body;       // Edit4, SpinEdit4, ListBox4, CheckBox10..12
    int table_line_colour = -1;      // ComboBox4
    int table_head_background = -1;  // ComboBox3
    bool separate_groups = false;     // CheckBox13, option (1)
    bool separate_subgroups = false;  // CheckBox14, option (2)
    bool clear_directory = false;     // CheckBox16
    std::string document_directory;   // Edit7
    bool modern = false;              // CheckBox17: the HTML5 form of the documents
    int price_decimals = -1;          // SpinEdit5: -1 the general format, else 0..4 grouped
};

GeneratorSettings ReadGeneratorSettings(const SettingsPages& pages);

}  // namespace kalv
