// The settings file "Kalvinor.ini" in the program directory: the persistent copy of the settings
// pages. Six sections, 38 keys, declared in one table (SettingKeys) that both operations walk in
// order.
//
// LoadSettings fills the pages from the file; a missing file, section or key, and an integer or
// yes/no value that is not a number, take the key's default silently.
// SaveSettings writes every key every time, in the table's order, into the file's text, and
// puts that text into the file at once (ProfileFile::Save: one write, one flush, none at all when
// the file already holds those bytes). When the file cannot be written the save raises
// ProfileWriteError "Unable to write to " + the file's path and changes nothing: the file keeps
// all it held and the pages keep their texts (the trimmed editor name, the normalised directory
// edit are taken over only by a save that succeeded).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "settings/SettingsPages.h"

namespace kalv {

enum class SettingKind { Text, Integer, YesNo };

// How a text key meets its control.
enum class TextRule {
    AsShown,       // the edit's text as read and as shown (face names); read up to 255 bytes
    Trimmed,       // read up to 255 bytes and trimmed; written trimmed, the edit keeps its text
    DocumentName,  // NameFile: trimmed into CurrentDocumentName, Edit5 and SD1's file name
    EditorName,    // NameEditorHTML: trimmed into HtmlEditorName and Edit6; written from Edit6
    Directory,     // NameDirSeparate: through NormaliseDirName into Edit7, on load and save
};
struct TextControl {
    std::string SettingsPages::*edit;
    TextRule rule;
};
struct ColourControl {  // a colour list or combo box: selection index 0..15 or -1
    int SettingsPages::*list;
};
struct RadioControl {  // RG1: selection index clamped into -1..2
    int SettingsPages::*group;
};
struct SpinControl {  // a size spin edit's text
    std::string SettingsPages::*spin;
};
struct CheckControl {  // a check box or a menu check mark
    bool SettingsPages::*check;
};
struct DecimalsControl {  // SpinEdit5: -1..4 (PriceDecimalsSelection)
    int SettingsPages::*value;
};
using SettingControl =
    std::variant<TextControl, ColourControl, RadioControl, SpinControl, CheckControl, DecimalsControl>;

struct SettingKey {
    std::string_view section;
    std::string_view key;
    SettingKind kind;
    // The default as the file would hold it; a leading "~" stands for the user's home directory.
    std::string_view default_value;
    SettingControl control;
};

inline constexpr std::size_t kSettingKeyCount = 38;
const std::array<SettingKey, kSettingKeyCount>& SettingKeys();

// settings_path is the full path of the settings file (ProgramDir + "Kalvinor.ini").
void LoadSettings(const std::string& settings_path, SettingsPages& pages);
void SaveSettings(const std::string& settings_path, SettingsPages& pages);

// Trims the directory text; a non-empty one gets a final "/" when it has none. Letter case and
// length stay as they are.
void NormaliseDirName(std::string& directory);

// The user's home directory (HOME, else the password database) without a final "/".
std::string HomeDirectory();

}  // namespace kalv
