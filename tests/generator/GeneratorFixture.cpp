/*
 * Builds a small catalogue on disk, runs the form over it and turns stored pages into the exact
 * bytes a run has to produce. The constructor makes the empty tables, and the functions that add
 * records share one helper that opens, fills and closes a table for each record. The form is
 * created on the first request and then kept, so it loads the settings file as it is at that
 * moment, and later changes to its settings last for the whole test. Expected pages take a
 * separate path: UTF-8 text, then CR LF line ends, the charset name and the encoding.
 */
#include "generator/GeneratorFixture.h"

#include <iconv.h>

#include <functional>

#include "catalogue/CatalogueTables.h"
#include "catalogue/Identifiers.h"
#include "settings/SettingsFile.h"
#include "util/CodePage.h"
#include "util/TextUtils.h"

namespace kalv::test {

namespace fs = std::filesystem;

// The data directory has to exist before the tables are created in it.
GeneratorFixture::GeneratorFixture() : clock_(std::make_unique<FixedClock>()) {
    fs::create_directory(dir / "data");
    CreateCatalogueTables(dir.dir() + "data/");
}

// Members are destroyed in reverse order of declaration, so form_, declared last, goes before the
// clock, the dialogs and the directory it was built on.
GeneratorFixture::~GeneratorFixture() = default;

// Uses a table object of its own, apart from those of the form, and closes it after the one
// record.
void GeneratorFixture::Append(const std::string& file,
                              const std::function<void(dbase::Table&)>& fill) {
    dbase::Table t;
    t.SetDatabaseDirectory(dir.dir() + "data/");
    t.SetTableName(file);
    t.Open();
    t.Append();
    fill(t);
    t.Post();
    t.Close();
}

void GeneratorFixture::AddGroup(std::int32_t code, std::string_view name) {
    Append("LTOP.DBF", [&](dbase::Table& t) {
        t.SetInteger("CODE", code);
        t.SetText("NAME", name);
    });
}

// MakeSubgroupId takes the subgroup's code first and the group second, the reverse of the
// parameters here. Subgroup 1 of group 1 gets 10001, the number seen in file names and anchors.
void GeneratorFixture::AddSubgroup(std::int32_t group, std::int32_t code, std::string_view name) {
    Append("LSTOP.DBF", [&](dbase::Table& t) {
        t.SetInteger("CODE", code);
        t.SetText("NAME", name);
        t.SetInteger("CODEGRP", group);
        t.SetInteger("IDTHIS", MakeSubgroupId(code, group));
    });
}

// Without a price CENA is not set at all, which is not the same as a price of 0. Duplicate codes
// are not looked for.
void GeneratorFixture::AddItem(std::int32_t group, std::int32_t subgroup, std::int32_t code,
                               std::string_view name, std::string_view unit,
                               std::optional<double> price, std::string_view note) {
    const std::int32_t subgroup_id = MakeSubgroupId(subgroup, group);
    Append("LDEV.DBF", [&](dbase::Table& t) {
        t.SetInteger("CODE", code);
        t.SetText("NAME", name);
        if (price) t.SetFloat("CENA", *price);
        t.SetText("EDIZM", unit);
        t.SetText("PRIM", note);
        t.SetText("IDTHIS", MakeItemId(code, subgroup_id));
        t.SetInteger("IDSGRP", subgroup_id);
        t.SetInteger("CODEGRP", group);
    });
}

// Codes go in out of order (groups 3, 1, 2; items 9, 7, 3), so record order and code order can be
// told apart in a document. The name with <, > and & holds characters that HTML reserves. A second
// call would add the same codes again.
void GeneratorFixture::AddSampleCatalogue() {
    AddGroup(3, "Оргтехника и ёмкости hp"_w);
    AddGroup(1, "Канцтовары"_w);
    AddGroup(2, "Мебель"_w);
    AddSubgroup(1, 2, "Папки"_w);
    AddSubgroup(1, 1, "Бумага"_w);
    AddSubgroup(3, 5, "Принтеры"_w);
    AddItem(1, 1, 2, "Ручка <гелевая> & Co"_w, "шт"_w, 100, "синяя"_w);
    AddItem(1, 1, 1, "Бумага"_w, "пачка"_w, 12.5, "");
    AddItem(3, 5, 9, "", "", std::nullopt, "");
    AddItem(3, 5, 7, "LaserJet 1100", "шт"_w, 1250.75, "A4");
    AddItem(3, 5, 3, "Картридж"_w, "шт"_w, 0.5, "");
}

// The settings are loaded before FormCreate runs, so it already finds them in place.
TForm1& GeneratorFixture::Form() {
    if (!form_) {
        RegionalSettings regional;
        regional.decimal_separator = ',';
        form_ = std::make_unique<TForm1>(FormPorts{dialogs, *clock_, regional}, dir.dir());
        LoadSettings(dir.dir() + "Kalvinor.ini", form_->Settings);
        form_->FormCreate();
    }
    return *form_;
}

// The group has to be moved first: the second grid follows the first, so a subgroup is looked for
// among those of the group just chosen. A code that is not found fails the test but does not end
// it, and leaves the grid where it was.
void GeneratorFixture::MoveTo(std::int32_t group, std::optional<std::int32_t> subgroup) {
    TForm1& form = Form();
    auto move_to_row = [](dbase::DataSource& source, std::string_view field, std::int32_t value) {
        for (std::size_t row = 0; row < source.RowCount(); ++row) {
            if (source.GetTextAt(row, field) == std::to_string(value)) {
                source.MoveToRow(row);
                return;
            }
        }
        ADD_FAILURE() << field << " " << value << " is not in the grid";
    };
    move_to_row(form.DataSource1, "CODE", group);
    if (subgroup) move_to_row(form.DataSource2, "CODE", *subgroup);
}

// A CR goes before every LF, so the stored page must have bare LF line ends; a CR LF in it would
// come out as CR CR LF.
std::string GeneratorFixture::Expected(const std::string& relative) {
    const std::string utf8 = ReadFile(SourcePath("tests/generator/data/" + relative));
    std::string bytes;
    for (const char c : Utf8ToCp1251(utf8)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

std::string Koi8WithReferences(std::string_view utf8) {
    const iconv_t to_koi8 = iconv_open("KOI8-R", "UTF-8");
    EXPECT_NE(to_koi8, reinterpret_cast<iconv_t>(-1));
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        // Moves i past the character just decoded, so the bytes from start to i are that one
        // character. Converting one at a time shows which character KOI8-R lacks.
        const char32_t code_point = cp1251_detail::DecodeUtf8(utf8, i);
        std::string in(utf8.substr(start, i - start));
        char buffer[16];
        char* in_at = in.data();
        std::size_t in_left = in.size();
        char* out_at = buffer;
        std::size_t out_left = sizeof buffer;
        // iconv fails for a character the target set lacks, and the call with null pointers puts
        // the converter back to its initial state. № (U+2116) takes this branch and becomes
        // "&#8470;".
        if (iconv(to_koi8, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
            iconv(to_koi8, nullptr, nullptr, nullptr, nullptr);
            out += "&#" + std::to_string(static_cast<std::uint32_t>(code_point)) + ";";
        } else {
            out.append(buffer, static_cast<std::size_t>(out_at - buffer));
        }
    }
    iconv_close(to_koi8);
    return out;
}

std::string GeneratorFixture::ExpectedIn(DocumentEncoding encoding, const std::string& relative) {
    if (encoding == DocumentEncoding::kWindows1251) return Expected(relative);
    std::string text;
    for (const char c : ReadFile(SourcePath("tests/generator/data/" + relative))) {
        if (c == '\n') text += '\r';
        text += c;
    }
    // The name is replaced while the text is still UTF-8, before the conversion, and only where it
    // first occurs. A page without a charset line goes through unchanged.
    const std::string from = "charset=windows-1251";
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), "charset=" + std::string(CharsetName(encoding)));
    return encoding == DocumentEncoding::kKoi8R ? Koi8WithReferences(text) : text;
}

// Subdirectories are not entered. A link to a file is listed under the link's name with the bytes
// of its target.
std::map<std::string, std::string> GeneratorFixture::FilesIn(const fs::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
    return files;
}

}  // namespace kalv::test
