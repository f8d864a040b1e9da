// The settings pages: the state of every control of the pages "Настройка HTML(общ.)" and
// "Настройка HTML(детали)", under the controls' names, with the two texts and the menu check mark
// that the settings file keeps beside them. These are the live settings: the generator, printing
// and launching read them; LoadSettings and SaveSettings fill and read them.
//
// A new SettingsPages holds the designed state of the controls; LoadSettings replaces it with
// the values of the settings file or its defaults. Texts are windows-1251.
//
// Value rules of the controls (apply them when a value comes from outside a widget):
//   - a colour list or combo box (ListBox1..4, ComboBox0, ComboBox3, ComboBox4) selects an entry
//     0..15 of the colour names, or nothing (-1): ColourSelection;
//   - the radio group RG1 clamps its index into -1..2: RadioGroupSelection;
//   - the price decimals spin edit (SpinEdit5) holds -1..4: PriceDecimalsSelection;
//   - a size spin edit (SpinEdit1..4) holds its text as shown; setting a value shows it clamped
//     into 1..7 (SpinEditText); its value is the text's number clamped into 1..7, or 1 when the
//     text is not a number (SpinEditValue).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/CodePage.h"

namespace kalv {

enum class CheckState { Unchecked, Checked, Grayed };

struct SettingsPages {
    // Kept beside the controls.
    bool N24 = true;                  // check mark of "Предварительный просмотр"
    std::string CurrentDocumentName;  // shown in Edit5
    std::string HtmlEditorName;       // shown in Edit6
    std::string SD1FileName;          // initial file name of the save dialog SD1

    // Page "Настройка HTML(общ.)".
    std::string Edit5;          // read-only: CurrentDocumentName
    int RG1 = 0;                // 0 "windows-1251", 1 "koi8-r", 2 "UTF-8", -1 none
    int ComboBox0 = -1;         // page background colour
    std::string Edit6;          // the external HTML editor as typed
    bool CheckBox13 = false;    // (1) a separate document for each group
    bool CheckBox14 = false;    // (2) a separate document for each subgroup
    std::string Edit7;          // directory of the separate documents (DocumentDirectory)
    bool CheckBox16 = true;     // empty that directory by *.htm before each run
    CheckState CheckBox15 = CheckState::Unchecked;  // reserved, disabled, no function
    bool CheckBox17 = false;    // the modern document form (HTML5)
    int SpinEdit5 = -1;         // decimals of prices in the modern form, -1: the general format

    // Page "Настройка HTML(детали)": document heading column.
    std::string Edit0 = std::string("Прайс-Лист"_w);  // the document heading text
    std::string Edit1 = "Times New Roman";
    std::string SpinEdit1 = "7";
    bool CheckBox1 = true, CheckBox2 = true, CheckBox3 = false;  // underline, bold, italic
    int ListBox1 = -1;

    // Group and subgroup headings.
    std::string Edit2 = "Times New Roman";
    std::string SpinEdit2 = "5";
    bool CheckBox4 = false, CheckBox5 = true, CheckBox6 = false;
    int ListBox2 = -1;

    // Table head.
    int ComboBox3 = -1;  // background of the table head
    std::string Edit3 = "Times New Roman";
    std::string SpinEdit3 = "3";
    bool CheckBox7 = false, CheckBox8 = true, CheckBox9 = true;
    int ListBox3 = -1;

    // Table body.
    int ComboBox4 = -1;  // colour of the table lines
    std::string Edit4 = "Times New Roman";
    std::string SpinEdit4 = "3";
    bool CheckBox10 = false, CheckBox11 = false, CheckBox12 = false;
    int ListBox4 = -1;
};

inline constexpr int kColourCount = 16;
inline constexpr int kMinHtmlSize = 1;
inline constexpr int kMaxHtmlSize = 7;

// The selection a colour list takes for an index: the index when 0..15, otherwise -1.
int ColourSelection(int index);
// The selection RG1 takes for an index: clamped into -1..2.
int RadioGroupSelection(int index);
// The value SpinEdit5 takes for a number: clamped into -1..4.
int PriceDecimalsSelection(int value);
inline constexpr int kGeneralPriceFormat = -1;
inline constexpr int kMaxPriceDecimals = 4;
// The text a size spin edit shows after its value is set: the value clamped into 1..7.
std::string SpinEditText(int value);
// The value of a size spin edit with that text: the number clamped into 1..7; 1 when not a number.
int SpinEditValue(std::string_view text);
// A selection index as the settings file holds it: only the low 16 bits count, signed.
int SelectionIndex(std::int32_t stored);

}  // namespace kalv
