/*
 * These tests write values into the fields of a small table and check three things: the error
 * raised, the value read back and the exact bytes that reach the file. A fixture creates the table
 * and leaves it on a newly appended record, and a derived fixture posts that record so that each
 * write can go to a record of its own. The derived tests then make each write twice, by name and
 * by number, and compare the results. Short date formatting and parsing are checked separately,
 * without a table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/dbase/EngineError.h"
#include "platform/dbase/TestTables.h"
#include "util/CodePage.h"
#include "util/DateText.h"

namespace kalv::dbase::test {
namespace {

using kalv::test::TempDir;

class FieldTest : public ::testing::Test {
  protected:
    // Leaves the table in insert state on its first record, so a test can write at once. The write
    // test also calls this in the middle of its run to start again on a new file.
    void SetUp() override {
        CreateTable(dir_.dir() + "F.DBF", {{{"I", 'N', 6, 0},
                                            {"P", 'N', 20, 4},
                                            {"F", 'F', 8, 2},
                                            {"S", 'C', 5, 0},
                                            {"D", 'D', 8, 0},
                                            {"L", 'L', 1, 0}},
                                           {}});
        table_ = MakeTable(dir_, "F.DBF");
        table_->Open();
        // The range is narrower than the field: 32768 would fit the six columns of I, so its
        // refusal with kOutOfRange comes from this limit and not from the width.
        table_->SetFieldRange("I", -32768, 32767);
        table_->Append();
    }
    // The stored bytes of a field of the only record after posting.
    std::string Stored(const std::string& field) {
        // Posting ends the insert state, so reads meant to see the pending record must come before
        // this call.
        table_->Post();
        const std::string bytes = kalv::test::ReadFile(dir_ / "F.DBF");
        // Offsets count from the deletion flag at byte 0 of the record, and each is the previous
        // offset plus the previous width: P starts at 7 and is 20 wide, so F starts at 27. A
        // change to the field list in SetUp must be repeated here.
        const std::map<std::string, std::pair<int, int>> layout = {{"I", {1, 6}},  {"P", {7, 20}},
                                                                   {"F", {27, 8}}, {"S", {35, 5}},
                                                                   {"D", {40, 8}}, {"L", {48, 1}}};
        const auto [offset, length] = layout.at(field);
        return bytes.substr(32 * 7 + 1 + static_cast<std::size_t>(offset),
                            static_cast<std::size_t>(length));
    }
    // Members are destroyed in reverse order, so the table goes before the directory that holds
    // its file.
    TempDir dir_;
    std::unique_ptr<Table> table_;
};

TEST_F(FieldTest, WritesAreStoredInTheFieldFormatOrRefused) {
    struct Case {
        const char* field;
        std::function<void(Table&)> write;
        ErrorCode error;
        // The full width of the field, padding included. A refused write is expected to leave it
        // blank.
        const char* stored;
        std::string_view text;
        std::optional<std::int32_t> integer;  // none: reading as integer is not checked
    };
    const std::nullopt_t no = std::nullopt;
    const Case cases[] = {
        {"I", [](Table& t) { t.SetInteger("I", 42); }, ErrorCode::kOk, "    42", "42", 42},
        {"I", [](Table& t) { t.SetInteger("I", -32768); }, ErrorCode::kOk, "-32768", "-32768",
         -32768},
        {"I", [](Table& t) { t.SetInteger("I", 32768); }, ErrorCode::kOutOfRange, "      ", "", 0},
        {"I", [](Table& t) { t.SetInteger("I", -32769); }, ErrorCode::kOutOfRange, "      ", "", 0},
        {"I", [](Table& t) { t.SetFloat("I", 2.5); }, ErrorCode::kOk, "     2", "2", 2},
        {"I", [](Table& t) { t.SetText("I", " 17 "); }, ErrorCode::kOk, "    17", "17", 17},
        {"I", [](Table& t) { t.SetText("I", "x7"); }, ErrorCode::kBadNumber, "      ", "", 0},
        {"I", [](Table& t) { t.SetText("I", ""); }, ErrorCode::kOk, "      ", "", 0},
        {"P", [](Table& t) { t.SetFloat("P", 12.5); }, ErrorCode::kOk, "             12.5000",
         "12,5", 12},
        {"P", [](Table& t) { t.SetFloat("P", -0.5); }, ErrorCode::kOk, "             -0.5000",
         "-0,5", 0},
        {"P", [](Table& t) { t.SetFloat("P", 3.5); }, ErrorCode::kOk, "              3.5000", "3,5",
         4},
        {"P", [](Table& t) { t.SetText("P", "1234,56"); }, ErrorCode::kOk, "           1234.5600",
         "1234,56", 1235},
        {"P", [](Table& t) { t.SetText("P", "99.25"); }, ErrorCode::kOk, "             99.2500",
         "99,25", 99},
        {"P", [](Table& t) { t.SetFloat("P", 1e14); }, ErrorCode::kOk, "100000000000000.0000",
         "100000000000000", no},
        {"P", [](Table& t) { t.SetFloat("P", 1e15); }, ErrorCode::kValueDoesNotFit,
         "                    ", "", 0},
        {"P", [](Table& t) { t.SetFloat("P", NAN); }, ErrorCode::kBadValue, "                    ",
         "", 0},
        // Too large for any fixed form: refused with the value in the general form.
        {"P", [](Table& t) { t.SetFloat("P", 1e301); }, ErrorCode::kValueDoesNotFit,
         "                    ", "", 0},
        {"I", [](Table& t) { t.SetFloat("I", -1e305); }, ErrorCode::kOutOfRange, "      ", "", 0},
        {"F", [](Table& t) { t.SetFloat("F", 12345.678); }, ErrorCode::kOk, "12345.68", "12345,68",
         12346},
        {"F", [](Table& t) { t.SetFloat("F", 123456.7); }, ErrorCode::kValueDoesNotFit, "        ",
         "", 0},
        {"F", [](Table& t) { t.SetInteger("F", -9999); }, ErrorCode::kOk, "-9999.00", "-9999",
         -9999},
        {"S", [](Table& t) { t.SetText("S", "абвгдеж"_w); }, ErrorCode::kOk, "\xE0\xE1\xE2\xE3\xE4",
         "абвгд"_w, no},
        {"S", [](Table& t) { t.SetInteger("S", 12); }, ErrorCode::kOk, "12   ", "12", 12},
        {"S", [](Table& t) { t.SetText("S", " a"); }, ErrorCode::kOk, " a   ", " a", no},
        {"D", [](Table& t) { t.SetText("D", "05.03.2024"); }, ErrorCode::kOk, "20240305",
         "05.03.2024", no},
        {"D", [](Table& t) { t.SetText("D", "5.3.24"); }, ErrorCode::kOk, "20240305", "05.03.2024",
         no},
        {"D", [](Table& t) { t.SetText("D", "31.02.2024"); }, ErrorCode::kBadDate, "        ", "",
         no},
        {"D", [](Table& t) { t.SetText("D", ""); }, ErrorCode::kOk, "        ", "", no},
        {"L", [](Table& t) { t.SetText("L", "T"); }, ErrorCode::kOk, "T", "T", no},
        {"L", [](Table& t) { t.SetText("L", "q"); }, ErrorCode::kBadValue, " ", "", no},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " -> " + c.stored);
        // The first case uses the record SetUp prepared. Each later one finds it posted by Stored
        // and starts on a new file, which keeps the record under test the first one, where Stored
        // looks.
        if (table_->State() != TableState::kInsert) {
            table_->Close();
            std::filesystem::remove(dir_ / "F.DBF");
            SetUp();
        }
        EXPECT_EQ(CodeOf([&] { c.write(*table_); }), c.error);
        // Read while the record is still pending, so this checks the edit buffer. The file is
        // checked last, because Stored posts.
        EXPECT_EQ(table_->GetText(c.field), c.text);
        if (c.integer) {
            EXPECT_EQ(table_->GetInteger(c.field), *c.integer);
        }
        EXPECT_EQ(Stored(c.field), c.stored);
    }
}

TEST_F(FieldTest, FloatingReadsAndEmptyValues) {
    EXPECT_EQ(table_->GetFloat("P"), 0.0);
    EXPECT_TRUE(table_->IsFieldEmpty("P"));
    table_->SetFloat("P", 0.125);
    EXPECT_DOUBLE_EQ(table_->GetFloat("P"), 0.125);
    EXPECT_FALSE(table_->IsFieldEmpty("P"));
    table_->SetText("S", "x");
    EXPECT_EQ(CodeOf([&] { table_->GetFloat("S"); }), ErrorCode::kBadNumber);
    EXPECT_EQ(CodeOf([&] { table_->GetText("NOPE"); }), ErrorCode::kFieldNotFound);
}

TEST(DateText, FormatsAndParsesInThePatternOfTheSettings) {
    struct Case {
        const char* pattern;
        char separator;
        Date date;
        const char* text;
    };
    // A slash in the pattern stands for the separator of the settings: "dd/MM/yy" with '-' gives
    // "31-12-99". Each text is also parsed back to its date.
    const Case cases[] = {
        {"dd.MM.yyyy", '.', {2024, 3, 5}, "05.03.2024"},
        {"d.M.yyyy", '.', {2024, 3, 5}, "5.3.2024"},
        {"dd/MM/yy", '-', {1999, 12, 31}, "31-12-99"},
        {"yyyy-MM-dd", '-', {2000, 1, 2}, "2000-01-02"},
        {"M/d/yyyy", '/', {2024, 2, 29}, "2/29/2024"},
    };
    for (const Case& c : cases) {
        RegionalSettings s;
        s.short_date_format = c.pattern;
        s.date_separator = c.separator;
        EXPECT_EQ(FormatShortDate(c.date, s), c.text);
        EXPECT_EQ(ParseShortDate(c.text, s), std::optional<Date>(c.date)) << c.text;
    }
    RegionalSettings s;
    for (const char* bad : {"", "  ", "29.02.2023", "1.13.2024", "01.01", "01.01.2024x", "a.b.c",
                            "01..2024", "32.01.2024"})
        EXPECT_EQ(ParseShortDate(bad, s), std::nullopt) << bad;
    // Blanks around a date are accepted. Two-digit years split between 29 and 30: 29 is read as
    // 2029 and 30 as 1930.
    EXPECT_EQ(ParseShortDate(" 1.2.30 ", s), std::optional<Date>(Date{1930, 2, 1}));
    EXPECT_EQ(ParseShortDate("1.2.29", s), std::optional<Date>(Date{2029, 2, 1}));
    EXPECT_EQ(FormatShortDate(Date{}, s), "");
}

// Writes by field number against the same writes by name (same stored bytes, same refusals).
class FieldWriteByNumber : public FieldTest {
  protected:
    // Posting the blank record takes the table out of insert state, so After can append its own. L
    // becomes read-only so that refusals for that reason are compared too.
    void SetUp() override {
        FieldTest::SetUp();
        table_->Post();
        table_->SetFieldReadOnly("L", true);
    }
    // The record's bytes after one write on a new record, and the error it raised.
    std::pair<std::string, ErrorCode> After(const std::function<void(Table&)>& write) {
        table_->Append();
        const ErrorCode code = CodeOf([&] { write(*table_); });
        // The record is posted even when the write was refused, so the bytes show what a refusal
        // leaves behind.
        table_->Post();
        const std::uint32_t n = static_cast<std::uint32_t>(table_->RowCount());
        const std::string bytes = kalv::test::ReadFile(dir_ / "F.DBF");
        const std::size_t length = 1 + 6 + 20 + 8 + 5 + 8 + 1;
        // The newest record is the last in the file. With 49-byte records, record 2 starts at 225
        // + 49 = 274. Returning the whole record also reveals a write that touched a neighbouring
        // field.
        return {bytes.substr(32 * 7 + 1 + (n - 1) * length, length), code};
    }
};

TEST_F(FieldWriteByNumber, StoresWhatTheWriteByNameStores) {
    struct Case {
        const char* field;
        std::function<void(Table&, std::string_view)> by_name;
        std::function<void(Table&, int)> by_number;
    };
    // These helpers capture the value by copy, because the returned functions run after the helper
    // has ended.
    const auto integer = [](std::int64_t v) {
        return Case{nullptr, [v](Table& t, std::string_view f) { t.SetInteger(f, v); },
                    [v](Table& t, int f) { t.SetInteger(f, v); }};
    };
    const auto floating = [](double v) {
        return Case{nullptr, [v](Table& t, std::string_view f) { t.SetFloat(f, v); },
                    [v](Table& t, int f) { t.SetFloat(f, v); }};
    };
    const auto text = [](std::string v) {
        return Case{nullptr, [v](Table& t, std::string_view f) { t.SetText(f, v); },
                    [v](Table& t, int f) { t.SetText(f, v); }};
    };
    std::vector<Case> writes = {integer(42),       integer(-32768),   integer(32768),
                                integer(1234567),  floating(1.5),     floating(-2.675),
                                floating(1e20),    floating(NAN),     text("12,5"),
                                text("abc"),       text("toolongtext"), text("05.03.2024"),
                                text("31.02.2024"), text(""),         text("T")};
    // Every value goes to every field, whether or not it suits the type, so the error codes are
    // compared as well as the stored bytes.
    for (const char* field : {"I", "P", "F", "S", "D", "L"}) {
        for (const Case& w : writes) {
            const int index = table_->FieldIndex(field);
            const auto by_name = After([&](Table& t) { w.by_name(t, field); });
            const auto by_number = After([&](Table& t) { w.by_number(t, index); });
            EXPECT_EQ(by_name, by_number) << field;
        }
    }
}

TEST_F(FieldWriteByNumber, RefusesOutsideAnEditAndABadNumber) {
    EXPECT_EQ(CodeOf([&] { table_->SetInteger(0, 1); }), ErrorCode::kNotEditing);
    table_->Append();
    // The six fields are numbered 0 to 5, so 6 is the first number past the end.
    EXPECT_EQ(CodeOf([&] { table_->SetText(6, "x"); }), ErrorCode::kFieldNotFound);
    EXPECT_EQ(CodeOf([&] { table_->SetFloat(-1, 1.0); }), ErrorCode::kFieldNotFound);
    EXPECT_EQ(CodeOf([&] { table_->SetText(5, "T"); }), ErrorCode::kFieldReadOnly);
    table_->Cancel();
    table_->Close();
    EXPECT_EQ(CodeOf([&] { table_->SetText(0, "1"); }), ErrorCode::kNotOpen);
}

}  // namespace
}  // namespace kalv::dbase::test
