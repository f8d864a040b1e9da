// Stored numbers that are not numbers: written into real table files by another program, read
// through every way the engine reads a number field. Each is an engine error naming the file,
// the field and the record; blanks stay an empty value; good values read as always.
#include <gtest/gtest.h>

#include <random>

#include "platform/dbase/FieldCodec.h"
#include "platform/dbase/RawFiles.h"
#include "platform/dbase/TestTables.h"
#include "util/CodePage.h"

namespace kalv::dbase::test {
namespace {

using kalv::test::TempDir;

// One way of reading a number field of the second record (the table is on its first record).
struct ReadPath {
    const char* what;
    std::function<void(Table& t, const std::string& field)> read;
};

const std::vector<ReadPath>& ReadPaths() {
    static const std::vector<ReadPath> paths = {
        {"GetFloat", [](Table& t, const std::string& f) { t.Next(), (void)t.GetFloat(f); }},
        {"GetInteger", [](Table& t, const std::string& f) { t.Next(), (void)t.GetInteger(f); }},
        {"GetText", [](Table& t, const std::string& f) { t.Next(), (void)t.GetText(f); }},
        {"ReadText",
         [](Table& t, const std::string& f) {
             std::string scratch;
             const int index = t.FieldIndex(f);
             t.Next();
             (void)t.ReadText(index, scratch);
         }},
        {"ReadText while editing",
         [](Table& t, const std::string& f) {
             std::string scratch;
             t.Next();
             t.Edit();
             (void)t.ReadText(t.FieldIndex(f), scratch);
         }},
        {"GetTextAt", [](Table& t, const std::string& f) { (void)t.GetTextAt(1, f); }},
        {"scan ReadText",
         [](Table& t, const std::string& f) {
             std::string scratch;
             const int index = t.FieldIndex(f);
             t.ScanRecords([&](const Table::ScanRecord& r) { (void)r.ReadText(index, scratch); });
         }},
        {"scan GetInteger",
         [](Table& t, const std::string& f) {
             const int index = t.FieldIndex(f);
             t.ScanRecords([&](const Table::ScanRecord& r) { (void)r.GetInteger(index); });
         }},
        {"index tag on the field",
         [](Table& t, const std::string& f) {
             t.Close();
             t.SetIndexName(f);
             t.Open();
         }},
    };
    return paths;
}

// A table with a narrow (8) and a wide (20) number field, and a float field, holding three
// records; the second holds value in the named field (right-aligned), the others good numbers.
std::string TableWith(const std::string& field, const std::string& value) {
    const std::vector<RawField> fields = {
        {"NAME", 'C', 6, 0}, {"SHORT", 'N', 8, 2}, {"PRICE", 'N', 20, 4}, {"RATE", 'F', 12, 3}};
    std::vector<std::string> records;
    for (int r = 0; r < 3; ++r) {
        std::string rec = Left("r" + std::to_string(r + 1), 6) + Right("1.50", 8) +
                          Right("12.5000", 20) + Right("0.250", 12);
        if (r == 1) {
            const std::size_t at = field == "SHORT" ? 6 : field == "PRICE" ? 14 : 34;
            const std::size_t width = field == "SHORT" ? 8 : field == "PRICE" ? 20 : 12;
            rec.replace(at, width, Right(value, width));
        }
        records.push_back(rec);
    }
    return BuildDbf(0x03, 0xC9, fields, records);
}

TEST(StoredNumber, AValueThatIsNotANumberIsAnErrorNamingFileFieldAndRecordOnEveryReadPath) {
    const char* const bad_values[] = {"1.2.3e", "nan", "NaN", "inf",      "-inf", "1e999", "-1e999",
                                      "12abc",  "1 2", "1-2", "--1",      "-",    "0x10",  "1.5.",
                                      "12,50",  "1e",  "+-3", "\x01\x02", "1*"};
    for (const std::string field : {"SHORT", "PRICE", "RATE"}) {
        for (const char* value : bad_values) {
            if (std::string_view(value).size() > 8 && field == "SHORT")
                continue;
            for (const ReadPath& path : ReadPaths()) {
                SCOPED_TRACE(field + " = \"" + value + "\" via " + path.what);
                TempDir dir;
                const std::string bytes = TableWith(field, value);
                kalv::test::WriteFile(dir / "NUM.DBF", bytes);
                auto t = MakeTable(dir, "NUM.DBF");
                t->Open();
                try {
                    path.read(*t, field);
                    ADD_FAILURE() << "no error";
                } catch (const EngineError& e) {
                    EXPECT_EQ(e.Code(), ErrorCode::kBadNumber) << e.what();
                    const std::string text = Cp1251ToUtf8(e.what());
                    EXPECT_NE(text.find("NUM.DBF"), std::string::npos) << text;
                    EXPECT_NE(text.find("поле " + field + ", запись 2"), std::string::npos) << text;
                }
                t->Close();
                EXPECT_EQ(kalv::test::ReadFile(dir / "NUM.DBF"), bytes);  // nothing written
            }
        }
    }
}

TEST(StoredNumber, TheErrorTextShowsTheStoredValue) {
    TempDir dir;
    kalv::test::WriteFile(dir / "NUM.DBF", TableWith("PRICE", "1.2.3e"));
    auto t = MakeTable(dir, "NUM.DBF");
    t->Open();
    t->Next();
    try {
        (void)t->GetFloat("PRICE");
        ADD_FAILURE() << "no error";
    } catch (const EngineError& e) {
        EXPECT_EQ(Cp1251ToUtf8(e.what()),
                  "Значение не является числом: поле PRICE, запись 2: \"1.2.3e\" (файл " +
                      dir.dir() + "NUM.DBF)");
    }
}

TEST(StoredNumber, BlanksStarsAndTheUsualFormsReadAsBefore) {
    struct Case {
        const char* stored;
        const char* text;  // with "," as the decimal separator
        double value;
        bool empty;
    };
    const Case cases[] = {
        {"", "", 0, true},
        {"*****", "", 0, true},
        {"  12.50", "12,5", 12.5, false},
        {"-0.5", "-0,5", -0.5, false},
        {".5", "0,5", 0.5, false},
        {"-.5", "-0,5", -0.5, false},
        {"1e5", "1e5", 1e5, false},
        {"1.5e3", "1,5e3", 1500, false},
        {"+7", "+7", 7, false},
        {"-0", "-0", 0, false},
        {"42", "42", 42, false},
        {"0.000", "0", 0, false},
    };
    for (const std::string field : {"SHORT", "PRICE", "RATE"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(field + " = \"" + c.stored + "\"");
            TempDir dir;
            kalv::test::WriteFile(dir / "NUM.DBF", TableWith(field, c.stored));
            auto t = MakeTable(dir, "NUM.DBF");
            t->Open();
            t->Next();
            std::string scratch;
            EXPECT_EQ(t->GetText(field), c.text);
            EXPECT_EQ(t->ReadText(t->FieldIndex(field), scratch), c.text);
            EXPECT_EQ(t->GetTextAt(1, field), c.text);
            EXPECT_DOUBLE_EQ(t->GetFloat(field), c.value);
            EXPECT_EQ(t->IsFieldEmpty(field), c.empty);
            t->Close();
            t->SetIndexName(field);
            t->Open();  // the tag is built
            EXPECT_EQ(t->RowCount(), 3u);
        }
    }
}

// Every stored text of the characters numbers are made of, at every width: the fast readers of
// mapped records give the mark exactly where the plain parse says "not a number", and the same
// text as the general reader everywhere else.
TEST(StoredNumber, TheFastReadersTellNotANumberExactlyAsThePlainParse) {
    std::mt19937 random(20261220);
    const std::string alphabet("0123456789 .-+eE*x\0", 19);
    std::string page(256, ' ');
    for (int round = 0; round < 200000; ++round) {
        const std::size_t length = 1 + random() % 32;
        std::string field(length, ' ');
        const std::size_t used = random() % (length + 1);
        for (std::size_t i = length - used; i < length; ++i)
            field[i] = random() % 3 == 0 ? alphabet[random() % alphabet.size()]
                                         : static_cast<char>('0' + random() % 10);
        // In a mapping the field has bytes before it (the header and earlier records).
        page.replace(page.size() - length, length, field);
        const char* at = page.data() + page.size() - length;
        bool bad = false;
        (void)ParseStoredNumber(field, &bad);
        char text[kNumberTextSize];
        std::string scratch;
        const std::string_view fast = MappedNumberText(at, length, ',', text);
        const std::string_view general = NumberText(field, ',', scratch);
        ASSERT_EQ(IsNotANumber(fast), bad) << '"' << field << '"';
        ASSERT_EQ(IsNotANumber(general), bad) << '"' << field << '"';
        if (!bad) {
            ASSERT_EQ(fast, general) << '"' << field << '"';
        }
    }
}

}  // namespace
}  // namespace kalv::dbase::test
