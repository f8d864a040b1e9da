// The three table definitions and the creation of the empty tables.
#include "catalogue/CatalogueTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/dbase/EngineError.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

TEST(CatalogueTables, CreatedTablesOpenEmptyWithTheirFieldsAndTags) {
    TempDir dir;
    CreateCatalogueTables(dir.dir());
    for (const CatalogueTableSpec* table_spec : CatalogueTableSpecs()) {
        dbase::Table table;
        // Configuring sets the table up from its spec and must come before Open, which acts on
        // those settings.
        ConfigureCatalogueTable(table, *table_spec, dir.dir());
        table.Open();
        // A configured table is read-only until told otherwise, so the tests below that write call
        // SetReadOnly(false) before opening.
        EXPECT_TRUE(table.ReadOnly());
        EXPECT_TRUE(table.IsEmpty());
        // Asserted, because the loop uses the spec's field count to index the table's fields.
        ASSERT_EQ(table.Fields().size(), table_spec->fields.size());
        for (std::size_t i = 0; i < table_spec->fields.size(); ++i) {
            EXPECT_EQ(table.Fields()[i].name, table_spec->fields[i].name);
            EXPECT_EQ(table.Fields()[i].type, table_spec->fields[i].type);
        }
        // CODE is locked in the groups and subgroups tables and free in the items table. The specs
        // are compared by address, which works because ItemsTableSpec() returns the same object
        // that the list points to.
        EXPECT_EQ(table.FieldReadOnly("CODE"), table_spec != &ItemsTableSpec()) << table_spec->file_name;
    }
    // The memo field INFO needs a file of its own, created along with LDEV.DBF.
    EXPECT_TRUE(std::filesystem::exists(dir / "LDEV.DBT"));
}

TEST(CatalogueTables, ValuesAtTheLimitsFitTheirFields) {
    TempDir dir;
    CreateCatalogueTables(dir.dir());
    dbase::Table items;
    ConfigureCatalogueTable(items, ItemsTableSpec(), dir.dir());
    items.SetReadOnly(false);
    items.Open();
    items.Append();
    // The smallest 32-bit integer is written as a subtraction because 2147483648 on its own does
    // not fit an int.
    items.SetInteger("CODE", -2147483647 - 1);
    items.SetInteger("IDSGRP", 2147483647);
    items.SetInteger("CODEGRP", -2147483647 - 1);
    // Fifteen digits are still exact in a double. With a point and the four decimals that the
    // field keeps, the value takes 20 characters.
    items.SetFloat("CENA", 123456789012345.0);
    items.SetText("IDTHIS", "-2147483648-214");  // 16 characters
    items.SetText("NAME", std::string(64, 'n'));
    // The field counts bytes. In code page 1251 each letter is one byte, so this word takes 8,
    // where UTF-8 would need 16.
    items.SetText("EDIZM", "упаковка"_w);  // 8 characters
    items.Post();
    EXPECT_EQ(items.GetInteger("CODE"), -2147483647 - 1);
    EXPECT_EQ(items.GetInteger("IDSGRP"), 2147483647);
    EXPECT_DOUBLE_EQ(items.GetFloat("CENA"), 123456789012345.0);
    items.Edit();
    // This is the smallest step that four decimals can hold; with one decimal fewer it would come
    // back as 0.
    items.SetFloat("CENA", 0.0001);  // four decimals kept
    items.Post();
    EXPECT_DOUBLE_EQ(items.GetFloat("CENA"), 0.0001);
}

// The catalogue opens its tables by field names: a table made elsewhere that lacks one of them,
// or holds it with another type (a text where a number, a date or a memo is expected, a number
// where a text is), does not open; the error names the file and the field, and the next open of
// a table that has them all works. An F field serves for a number, and extra fields do no harm.
TEST(CatalogueTables, ATableWithoutAFieldOrWithItOfAnotherTypeDoesNotOpen) {
    struct Case {
        const char* what;
        std::string_view field;
        char type;     // 0: the field is left out
        int length;
        dbase::ErrorCode error;
    };
    // kOk marks the cases where the open must succeed.
    const Case cases[] = {
        {"price as text", "CENA", 'C', 20, dbase::ErrorCode::kFieldType},
        {"date as text", "DATEIN", 'C', 8, dbase::ErrorCode::kFieldType},
        {"memo as text", "INFO", 'C', 10, dbase::ErrorCode::kFieldType},
        {"code as text", "CODE", 'C', 11, dbase::ErrorCode::kFieldType},
        {"name as number", "NAME", 'N', 10, dbase::ErrorCode::kFieldType},
        {"price missing", "CENA", 0, 0, dbase::ErrorCode::kFieldNotFound},
        {"memo missing", "INFO", 0, 0, dbase::ErrorCode::kFieldNotFound},
        {"price as float", "CENA", 'F', 20, dbase::ErrorCode::kOk},
        {"an extra field", "EXTRA", 'C', 5, dbase::ErrorCode::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // This is the case's own copy of the definition, so bending it leaves the shared spec as
        // it was for the correct table created at the end of the loop.
        dbase::TableDefinition definition = ItemsTableSpec().Definition();
        auto& fields = definition.fields;
        const auto it = std::find_if(fields.begin(), fields.end(),
                                     [&](const auto& f) { return f.name == c.field; });
        // The case picks one of three changes. A name that the spec lacks is added as an extra
        // field, type 0 removes the field, and any other type replaces it in place, so the other
        // fields keep their order.
        if (it == fields.end()) {
            fields.push_back({std::string(c.field), c.type, c.length, 0});
        } else if (c.type == 0) {
            fields.erase(it);
        } else {
            *it = {std::string(c.field), c.type, c.length, c.type == 'F' ? 4 : 0};
        }
        dbase::CreateTable(dir.dir() + "LDEV.DBF", definition);
        dbase::Table items;
        ConfigureCatalogueTable(items, ItemsTableSpec(), dir.dir());
        try {
            items.Open();
            // This line is reached only when the open went through, so a case that expects an
            // error fails here. A kOk case that throws fails in the handler instead.
            EXPECT_EQ(c.error, dbase::ErrorCode::kOk);
        } catch (const dbase::EngineError& e) {
            EXPECT_EQ(e.Code(), c.error) << e.what();
            // Engine messages are in code page 1251 and the literals here are UTF-8, so the text
            // is converted before it is searched.
            const std::string text = Cp1251ToUtf8(e.what());
            EXPECT_NE(text.find(std::string(c.field)), std::string::npos) << text;
            EXPECT_NE(text.find("(файл " + dir.dir() + "LDEV.DBF)"), std::string::npos) << text;
            // A refused open must leave the table closed, not half open.
            EXPECT_FALSE(items.IsOpen());
        }
        items.Close();
        // Both files go, so that the correct table starts fresh. remove() only returns false for a
        // file that does not exist, so a case that made no memo file needs no special treatment.
        std::filesystem::remove(dir / "LDEV.DBF");
        std::filesystem::remove(dir / "LDEV.DBT");
        dbase::CreateTable(dir.dir() + "LDEV.DBF", ItemsTableSpec().Definition());
        // The same table object is opened again without being configured anew, which shows that a
        // refusal leaves its settings usable.
        items.Open();
        EXPECT_TRUE(items.IsOpen());
    }
}

TEST(CatalogueTables, TheTypeErrorSaysWhatTheFieldIsAndWhatItMustBe) {
    TempDir dir;
    dbase::TableDefinition definition = GroupsTableSpec().Definition();
    // This counts on CODE being the first field of the groups spec. If the order changes there,
    // another field is overwritten and CODE keeps its right type.
    definition.fields[0] = {"CODE", 'C', 11, 0};
    // The table is created without index tags, and the open must still report the field's type.
    definition.tags.clear();
    dbase::CreateTable(dir.dir() + "LTOP.DBF", definition);
    dbase::Table groups;
    ConfigureCatalogueTable(groups, GroupsTableSpec(), dir.dir());
    try {
        groups.Open();
        ADD_FAILURE() << "no error";
    } catch (const dbase::EngineError& e) {
        // The whole text is compared: the field, the type found in brackets, the type needed and
        // the full path of the file.
        EXPECT_EQ(Cp1251ToUtf8(e.what()), "Поле таблицы другого типа: CODE (C), нужен тип N (файл " +
                                              dir.dir() + "LTOP.DBF)");
    }
}

TEST(CatalogueTables, SubgroupCodeIsASixteenBitInteger) {
    TempDir dir;
    CreateCatalogueTables(dir.dir());
    dbase::Table subgroups;
    ConfigureCatalogueTable(subgroups, SubgroupsTableSpec(), dir.dir());
    subgroups.SetReadOnly(false);
    // CODE is locked by the configuration, so the lock has to be lifted before SetInteger can
    // reach the range check that is tested here.
    subgroups.SetFieldReadOnly("CODE", false);
    subgroups.Open();
    subgroups.Append();
    for (std::int64_t fits : {-32768, 32767}) EXPECT_NO_THROW(subgroups.SetInteger("CODE", fits));
    // The loop variable is 64 bits wide, so 32768 reaches SetInteger as it is. In a 16-bit
    // variable it would already have wrapped to -32768, which is accepted.
    for (std::int64_t out : {-32769, 32768}) {
        try {
            subgroups.SetInteger("CODE", out);
            ADD_FAILURE() << out << " was taken";
        } catch (const dbase::EngineError& e) {
            EXPECT_EQ(e.Code(), dbase::ErrorCode::kOutOfRange);
        }
    }
}

TEST(CatalogueTables, CreationRefusesWhenAnyFileIsThereAndCreatesNothing) {
    // Each of the four files on its own must stop the creation, including the last table and its
    // memo file.
    for (const char* present : {"LTOP.DBF", "LSTOP.DBF", "LDEV.DBF", "LDEV.DBT"}) {
        TempDir dir;
        WriteFile(dir / present, "keep");
        EXPECT_THROW(CreateCatalogueTables(dir.dir()), dbase::EngineError) << present;
        // Counting the files shows that the check covers all four names before anything is
        // written. Creating them one after another would leave LTOP.DBF behind by the time
        // LDEV.DBT was met.
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            ++files;
            EXPECT_EQ(entry.path().filename(), present);
        }
        EXPECT_EQ(files, 1u);
        // The file that was in the way keeps its content.
        EXPECT_EQ(ReadFile(dir / present), "keep");
    }
}

TEST(CatalogueTables, GridColumnsFollowTheTables) {
    const auto& items = ItemsTableSpec();
    // Titles are stored in code page 1251, hence the _w literals. An empty title marks a field
    // that gets no grid column.
    EXPECT_EQ(items.Find("CODE")->title, "Код"_w);
    EXPECT_EQ(items.Find("NAME")->grid_width, 32);
    EXPECT_EQ(items.Find("INFO")->title, "");  // the memo is not a grid column
    EXPECT_EQ(GroupsTableSpec().Find("NAME")->title, "Группа"_w);
    EXPECT_EQ(GroupsTableSpec().Find("NAME")->grid_width, 28);
    EXPECT_EQ(SubgroupsTableSpec().Find("NAME")->grid_width, 42);
    EXPECT_EQ(SubgroupsTableSpec().Find("IDTHIS")->title, "Ид.ПодГруппы"_w);
    EXPECT_TRUE(SubgroupsTableSpec().Find("CODE")->read_only);
}

}  // namespace
}  // namespace kalv::test
