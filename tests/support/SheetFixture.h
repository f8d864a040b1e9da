// A form over real tables in a temporary program directory, in edit mode, with helpers that
// add groups, subgroups and items as the commands and grids do, read the items of the current
// subgroup back, and run another program on a file (the readers of other programs).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "catalogue/CatalogueTables.h"
#include "support/FixedPorts.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::test {

inline std::string W(std::string_view utf8) { return Utf8ToCp1251(utf8); }

struct ItemValues {
    int code = 1;
    std::string name;  // UTF-8, as the others
    std::string price;  // as typed into the grid ("1,5"); empty: none
    std::string unit;
    std::string note;
    Date date{2024, 3, 5};
    std::string memo;
};

class SheetFixture : public ::testing::Test {
protected:
    SheetFixture() {
        std::filesystem::create_directory(dir / "data");
        CreateCatalogueTables(dir.dir() + "data/");
        Reopen();
    }

    void Reopen(bool edit_mode = true) {
        form.reset();
        form = std::make_unique<TForm1>(FormPorts{dialogs, clock, FixedRegionalSettings()}, dir.dir());
        form->FormCreate();
        if (edit_mode) form->N8Click();
        dialogs.ClearTranscript();
    }

    void AddGroup(int code, const std::string& name = "G") { AddByCommand(form->Table1, code, name); }
    void AddSubgroup(int code, const std::string& name = "S") { AddByCommand(form->Table2, code, name); }
    void AddItem(const ItemValues& v) {
        const Date today = clock.today;
        clock.today = v.date;
        dbase::Table& t = form->Table3;
        t.Append();
        t.SetInteger("CODE", v.code);
        t.SetText("NAME", W(v.name));
        if (!v.price.empty()) t.SetText("CENA", v.price);
        else t.Clear("CENA");
        t.SetText("EDIZM", W(v.unit));
        t.SetText("PRIM", W(v.note));
        if (!v.memo.empty()) t.SetText("INFO", W(v.memo));
        t.Post();
        clock.today = today;
    }

    // The items of the current subgroup as "CODE|NAME|CENA|EDIZM|PRIM|DATEIN|INFO" (UTF-8).
    std::vector<std::string> Items() {
        std::vector<std::string> rows;
        dbase::Table& t = form->Table3;
        const auto position = t.CurrentRow();
        for (std::size_t row = 0; row < t.RowCount(); ++row) {
            t.MoveToRow(row);
            std::string line;
            for (const char* f : {"CODE", "NAME", "CENA", "EDIZM", "PRIM", "DATEIN", "INFO"}) {
                if (!line.empty()) line += '|';
                line += Cp1251ToUtf8(t.GetText(f));
            }
            rows.push_back(line);
        }
        if (position) t.MoveToRow(*position);
        return rows;
    }

    // Runs a command line and gives its standard output; a failing command fails the test.
    static std::string Output(const std::string& command) {
        std::string out;
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            ADD_FAILURE() << "cannot run " << command;
            return out;
        }
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        const int status = ::pclose(pipe);
        EXPECT_EQ(status, 0) << command << "\n" << out;
        return out;
    }
    static std::string SourceFile(const std::string& name) {
        return SourcePath("tests/spreadsheet/" + name).string();
    }
    static std::vector<std::string> SplitLines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        if (start < text.size()) lines.push_back(text.substr(start));
        return lines;
    }

    TempDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    std::unique_ptr<TForm1> form;

private:
    void AddByCommand(dbase::Table& t, int code, const std::string& name) {
        form->catalogue.InsertByCommand = true;
        t.Append();
        t.SetFieldReadOnly("CODE", false);
        t.SetInteger("CODE", code);
        t.SetFieldReadOnly("CODE", true);
        t.SetText("NAME", W(name));
        t.Post();
        form->catalogue.InsertByCommand = false;
    }
};

}  // namespace kalv::test
