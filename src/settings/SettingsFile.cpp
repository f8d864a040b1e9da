/*
 * Moves the settings between the pages and the settings file, driven by one table that ties each
 * section and key to a default and a page member. LoadSettings and SaveSettings walk the table,
 * and LoadKey and SavedValue pick the conversion by the type of control in the row. Text controls
 * have further rules, handled by LoadText and SaveText. Values are brought into range in both
 * directions, so neither a hand-edited file nor an odd page value carries an index or size past
 * its limits.
 */
#include "settings/SettingsFile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/profile/ProfileFile.h"
#include "util/IntegerText.h"
#include "util/StringCapacity.h"
#include "util/TextUtils.h"

namespace kalv {
namespace {

using P = SettingsPages;
constexpr auto Text = SettingKind::Text;
constexpr auto Integer = SettingKind::Integer;
constexpr auto YesNo = SettingKind::YesNo;

// The row order is the order in which keys are written. The control, not the kind, decides how a
// value is converted, so the two must be changed together. These defaults win over the initial
// values in SettingsPages once settings are loaded: ComboBox0 starts at -1 but becomes 15 when the
// file has no BkColorIndex. Keep the number of rows equal to kSettingKeyCount, since missing rows
// would still compile, as empty entries with a null member pointer.
constexpr std::array<SettingKey, kSettingKeyCount> kKeys = {{
    {"PRN", "Preview", YesNo, "1", CheckControl{&P::N24}},
    {"HTML", "NameFile", Text, "", TextControl{&P::CurrentDocumentName, TextRule::DocumentName}},
    {"HTML", "NameEditorHTML", Text, "", TextControl{&P::Edit6, TextRule::EditorName}},
    {"HTML", "CodirIndex", Integer, "0", RadioControl{&P::RG1}},
    {"HTML", "BkColorIndex", Integer, "15", ColourControl{&P::ComboBox0}},
    {"HTML", "NameHead", Text, "Прайс-Лист"_w, TextControl{&P::Edit0, TextRule::Trimmed}},
    {"HTML", "SeparateGroup", YesNo, "0", CheckControl{&P::CheckBox13}},
    {"HTML", "SeparateSGroup", YesNo, "0", CheckControl{&P::CheckBox14}},
    {"HTML", "NameDirSeparate", Text, "~/Kalvinor.htm/", TextControl{&P::Edit7, TextRule::Directory}},
    {"HTML", "ClearDirSeparate", YesNo, "1", CheckControl{&P::CheckBox16}},
    {"HTML", "Modern", YesNo, "0", CheckControl{&P::CheckBox17}},
    {"HTML", "PriceDecimals", Integer, "-1", DecimalsControl{&P::SpinEdit5}},
    {"Font_HEAD", "Name", Text, "Times New Roman", TextControl{&P::Edit1, TextRule::AsShown}},
    {"Font_HEAD", "ColorIndex", Integer, "0", ColourControl{&P::ListBox1}},
    {"Font_HEAD", "Size", Integer, "7", SpinControl{&P::SpinEdit1}},
    {"Font_HEAD", "Underline", YesNo, "1", CheckControl{&P::CheckBox1}},
    {"Font_HEAD", "Bold", YesNo, "1", CheckControl{&P::CheckBox2}},
    {"Font_HEAD", "Italic", YesNo, "0", CheckControl{&P::CheckBox3}},
    {"Font_SGrp", "Name", Text, "Times New Roman", TextControl{&P::Edit2, TextRule::AsShown}},
    {"Font_SGrp", "ColorIndex", Integer, "0", ColourControl{&P::ListBox2}},
    {"Font_SGrp", "Size", Integer, "5", SpinControl{&P::SpinEdit2}},
    {"Font_SGrp", "Underline", YesNo, "0", CheckControl{&P::CheckBox4}},
    {"Font_SGrp", "Bold", YesNo, "1", CheckControl{&P::CheckBox5}},
    {"Font_SGrp", "Italic", YesNo, "0", CheckControl{&P::CheckBox6}},
    {"Font_TableHead", "BkColorIndex", Integer, "8", ColourControl{&P::ComboBox3}},
    {"Font_TableHead", "Name", Text, "Times New Roman", TextControl{&P::Edit3, TextRule::AsShown}},
    {"Font_TableHead", "ColorIndex", Integer, "9", ColourControl{&P::ListBox3}},
    {"Font_TableHead", "Size", Integer, "3", SpinControl{&P::SpinEdit3}},
    {"Font_TableHead", "Underline", YesNo, "0", CheckControl{&P::CheckBox7}},
    {"Font_TableHead", "Bold", YesNo, "1", CheckControl{&P::CheckBox8}},
    {"Font_TableHead", "Italic", YesNo, "0", CheckControl{&P::CheckBox9}},
    {"Font_Table", "LineColorIndex", Integer, "4", ColourControl{&P::ComboBox4}},
    {"Font_Table", "Name", Text, "Times New Roman", TextControl{&P::Edit4, TextRule::AsShown}},
    {"Font_Table", "ColorIndex", Integer, "0", ColourControl{&P::ListBox4}},
    {"Font_Table", "Size", Integer, "3", SpinControl{&P::SpinEdit4}},
    {"Font_Table", "Underline", YesNo, "0", CheckControl{&P::CheckBox10}},
    {"Font_Table", "Bold", YesNo, "0", CheckControl{&P::CheckBox11}},
    {"Font_Table", "Italic", YesNo, "0", CheckControl{&P::CheckBox12}},
}};

// Joins several lambdas into one visitor for std::visit. A control type added to SettingControl
// without a lambda for it then fails to compile instead of being skipped.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// With the home directory "/home/u", "~/Kalvinor.htm/" becomes "/home/u/Kalvinor.htm/". Only
// defaults are expanded; a "~" read from the file stays as it is.
std::string DefaultText(const SettingKey& k) {
    if (k.default_value.starts_with('~')) return HomeDirectory() + std::string(k.default_value.substr(1));
    return std::string(k.default_value);
}

// Takes the value by copy because the rules cut and trim it in place. DocumentName and EditorName
// name their members directly and ignore the edit given in the row.
void LoadText(const TextControl& c, std::string value, P& pages) {
    switch (c.rule) {
        case TextRule::AsShown:
            CutToCapacity(value);
            pages.*c.edit = value;
            break;
        case TextRule::Trimmed:
            // Cutting comes before trimming, so leading blanks count towards the length limit.
            CutToCapacity(value);
            TrimBlanks(value);
            pages.*c.edit = value;
            break;
        case TextRule::DocumentName:
            TrimBlanks(value);
            // The name is kept in three places, which must agree after loading; saving reads only
            // CurrentDocumentName.
            pages.CurrentDocumentName = pages.Edit5 = pages.SD1FileName = value;
            break;
        case TextRule::EditorName:
            TrimBlanks(value);
            pages.HtmlEditorName = pages.Edit6 = value;
            break;
        case TextRule::Directory:
            NormaliseDirName(value);
            pages.*c.edit = value;
            break;
    }
}

// The text to write for a text key; the rule may first update the pages.
std::string SaveText(const TextControl& c, P& pages) {
    switch (c.rule) {
        case TextRule::AsShown: return pages.*c.edit;
        case TextRule::Trimmed: return Trimmed(pages.*c.edit);
        case TextRule::DocumentName: return pages.CurrentDocumentName;
        case TextRule::EditorName:
            // The trimmed name becomes the live one, while Edit6 keeps the text as typed.
            pages.HtmlEditorName = Trimmed(pages.Edit6);
            return pages.HtmlEditorName;
        case TextRule::Directory:
            // Normalised in the page itself, so the edit shows the same directory as the file
            // holds.
            NormaliseDirName(pages.*c.edit);
            return pages.*c.edit;
    }
    // Reached only for a value that is none of the enumerators.
    return {};
}

void LoadKey(const SettingKey& k, const ProfileFile& file, P& pages) {
    // The default is parsed even when the file has the key, and the result is dereferenced
    // unchecked, so the default of every row read through this lambda must be a valid integer.
    auto integer = [&] { return file.ReadInteger(k.section, k.key).value_or(*ParseInteger(k.default_value)); };
    std::visit(Overloaded{
                   [&](const TextControl& c) {
                       // DefaultText is evaluated whether or not the key is present; an empty text
                       // in the file is a value and does not bring the default back.
                       LoadText(c, file.ReadString(k.section, k.key).value_or(DefaultText(k)), pages);
                   },
                   [&](const ColourControl& c) { pages.*c.list = ColourSelection(SelectionIndex(integer())); },
                   [&](const RadioControl& c) { pages.*c.group = RadioGroupSelection(SelectionIndex(integer())); },
                   [&](const SpinControl& c) { pages.*c.spin = SpinEditText(integer()); },
                   [&](const CheckControl& c) {
                       // For a check box, any default other than "0" means checked.
                       pages.*c.check = file.ReadBool(k.section, k.key).value_or(k.default_value != "0");
                   },
                   [&](const DecimalsControl& c) { pages.*c.value = PriceDecimalsSelection(integer()); },
               },
               k.control);
}

// Takes the pages as changeable because SaveText may update them; the other controls are only
// read. A size edit showing "12" is therefore saved as 7 while its text remains "12".
std::string SavedValue(const SettingKey& k, P& pages) {
    return std::visit(Overloaded{
                          [&](const TextControl& c) { return SaveText(c, pages); },
                          [&](const ColourControl& c) { return std::to_string(ColourSelection(pages.*c.list)); },
                          [&](const RadioControl& c) { return std::to_string(RadioGroupSelection(pages.*c.group)); },
                          [&](const SpinControl& c) { return std::to_string(SpinEditValue(pages.*c.spin)); },
                          [&](const CheckControl& c) { return std::string(pages.*c.check ? "1" : "0"); },
                          [&](const DecimalsControl& c) {
                              return std::to_string(PriceDecimalsSelection(pages.*c.value));
                          },
                      },
                      k.control);
}

}  // namespace

const std::array<SettingKey, kSettingKeyCount>& SettingKeys() { return kKeys; }

void NormaliseDirName(std::string& directory) {
    TrimBlanks(directory);
    // An empty directory stays empty; adding the slash would turn "not set" into the root
    // directory.
    if (directory.empty()) return;
    if (directory.back() != '/') directory += '/';
}

std::string HomeDirectory() {
    std::string home;
    // An empty HOME counts as unset.
    if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
        home = env;
    } else {
        std::vector<char> buffer(16384);
        passwd pw{};
        passwd* found = nullptr;
        // A user without an entry gives 0 with found null, hence both tests. The strings of pw lie
        // in buffer, so pw_dir is copied before buffer goes out of scope.
        if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found)
            home = found->pw_dir;
    }
    while (home.ends_with('/')) home.pop_back();
    // All final slashes are gone, so a home of "/" comes back empty, as does one that was not
    // found; a "~/" default then starts at the root.
    return home;
}

void LoadSettings(const std::string& settings_path, SettingsPages& pages) {
    const ProfileFile file(settings_path);
    for (const auto& k : kKeys) LoadKey(k, file, pages);
}

void SaveSettings(const std::string& settings_path, SettingsPages& pages) {
    // The values are taken from a copy of the pages, which become the copy only once the file
    // holds them: a failed save changes neither the file nor the pages.
    SettingsPages saved = pages;
    ProfileFile file(settings_path);
    // Works on the copy, because SavedValue may trim or normalise the texts it is given.
    for (const auto& k : kKeys) file.WriteString(k.section, k.key, SavedValue(k, saved));
    file.Save();
    pages = std::move(saved);
}

}  // namespace kalv
