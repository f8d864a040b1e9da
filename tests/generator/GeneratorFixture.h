// A program directory in a temporary directory with the three catalogue tables (alias "data/"),
// filled record by record past the record rules, and a TForm1 over it with the scripted Dialogs
// fake, the settings of a first run (no settings file) and "," as the decimal separator.
// Expected documents are read from tests/generator/data (UTF-8, LF) and turned into the
// document's bytes (windows-1251, CR LF).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/TForm1.h"
#include "generator/DocumentEncoding.h"
#include "support/FixedPorts.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace kalv::test {

// A UTF-8 text in KOI8-R by the C library's iconv, with "&#N;" for what KOI8-R lacks.
std::string Koi8WithReferences(std::string_view utf8);

class GeneratorFixture : public ::testing::Test {
protected:
    GeneratorFixture();
    ~GeneratorFixture() override;

    void AddGroup(std::int32_t code, std::string_view name);
    void AddSubgroup(std::int32_t group, std::int32_t code, std::string_view name);
    void AddItem(std::int32_t group, std::int32_t subgroup, std::int32_t code,
                 std::string_view name, std::string_view unit, std::optional<double> price,
                 std::string_view note);
    // The catalogue of the expected documents: group 1 Канцтовары (subgroups 1 Бумага with two
    // items, 2 Папки without items), group 2 Мебель without subgroups, group 3 with subgroup 5
    // Принтеры (three items, one of them without name and price).
    void AddSampleCatalogue();

    // The form, created as at start-up: settings of a first run, tables open and linked.
    TForm1& Form();
    // Moves the grids as a user does: the group of that code, then the subgroup of that code.
    void MoveTo(std::int32_t group, std::optional<std::int32_t> subgroup = std::nullopt);

    // tests/generator/data/<relative> as document bytes.
    static std::string Expected(const std::string& relative);
    // The same document in another encoding: the charset line names it, and every character is
    // in it as the C library's iconv writes it (KOI8-R: a numeric reference "&#N;" for each
    // character KOI8-R lacks; UTF-8: the expected file's own text).
    static std::string ExpectedIn(DocumentEncoding encoding, const std::string& relative);

    // Every regular file of a directory by name, with its bytes.
    static std::map<std::string, std::string> FilesIn(const std::filesystem::path& directory);

    TempDir dir;
    ScriptedDialogs dialogs;

private:
    void Append(const std::string& file, const std::function<void(dbase::Table&)>& fill);

    std::unique_ptr<FixedClock> clock_;
    std::unique_ptr<TForm1> form_;
};

}  // namespace kalv::test
