// The window never ends on an error: a damaged catalogue at start, a cell or a memo that cannot
// be read while the window paints or follows the current record. Each error reaches the standard
// error box once, and the window stays open and usable.
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <fstream>

#include "WindowFixture.h"
#include "gui/CellValueError.h"
#include "gui/GuardedApplication.h"

namespace kalv::test {
namespace {

// A field descriptor of a dBASE table: its offset within the header and within a record.
struct FieldPlace {
    // -1 stays when the field is not in the table; the helpers that write into a file check it
    // first, so that they never seek to a meaningless offset.
    std::streamoff descriptor = -1;
    std::streamoff in_record = -1;
    int length = 0;
    std::streamoff header_length = 0;
    std::streamoff record_length = 0;
};

// Reads the header by itself, without the engine under test, so that the damage does not depend on
// the code it is meant to try. Both lengths are stored low byte first: bytes 0x41 0x01 give
// 0x0141, or 321.
FieldPlace Locate(const std::string& table, const std::string& field) {
    std::ifstream in(table, std::ios::binary);
    unsigned char head[32];
    in.read(reinterpret_cast<char*>(head), 32);
    FieldPlace place;
    place.header_length = head[8] | (head[9] << 8);
    place.record_length = head[10] | (head[11] << 8);
    // Byte 0 of a record is the deletion mark, so the first field starts at 1.
    std::streamoff offset = 1;
    for (std::streamoff at = 32;; at += 32) {
        unsigned char d[32];
        in.read(reinterpret_cast<char*>(d), 32);
        // 0x0D in place of a name ends the descriptors. The stream is checked too, so a file that
        // is cut short ends the loop instead of repeating it forever.
        if (!in || d[0] == 0x0D) break;
        // The name takes up to 11 bytes and is padded with zeros; strnlen stops at the first zero
        // but never reads past the 11 when there is none.
        const std::string name(reinterpret_cast<char*>(d), strnlen(reinterpret_cast<char*>(d), 11));
        if (name == field) {
            place.descriptor = at;
            place.in_record = offset;
            place.length = d[16];
        }
        // Added after the comparison, so a match keeps the field's own start: if the first field
        // is 6 bytes wide, the second is found at 7.
        offset += d[16];
    }
    return place;
}

// Opening for both reading and writing keeps the contents; writing alone would empty the file. The
// bytes are replaced in place, so the file's length and all other offsets hold as long as the
// write stays within the file.
void Overwrite(const std::string& file, std::streamoff at, const std::string& bytes) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Puts value (right-aligned, blank-filled) into a field of the first record.
void DamageFirstRecord(const std::string& table, const std::string& field, const std::string& value) {
    // The value must not be longer than the field, because its start is an unsigned difference. In
    // a field of 10 bytes "12x" starts at 7, after seven blanks. The first record begins right
    // after the header, so the header length plus the field's offset is its place in the file.
    const FieldPlace p = Locate(table, field);
    ASSERT_GE(p.descriptor, 0) << field;
    std::string bytes(static_cast<std::size_t>(p.length), ' ');
    bytes.replace(bytes.size() - value.size(), value.size(), value);
    Overwrite(table, p.header_length + p.in_record, bytes);
}

void RenameField(const std::string& table, const std::string& field, const std::string& new_name) {
    const FieldPlace p = Locate(table, field);
    ASSERT_GE(p.descriptor, 0) << field;
    std::string name = new_name;
    // Zeros up to 11 bytes wipe out the rest of the old name, which would otherwise show behind a
    // shorter new one. The type, the length and the records stay as they were, so only the lookup
    // by name fails.
    name.resize(11, '\0');
    Overwrite(table, p.descriptor, name);
}

// One kind of damage per case: either bytes is set and rename_to is null, or the other way round.
struct DamageCase {
    const char* name;  // the case's test name
    const char* what;
    const char* table;
    const char* field;
    const char* bytes;  // nullptr: the field is renamed to rename_to
    const char* rename_to;
};

// Takes the catalogue, the window and the recorded dialogs from WindowTest and adds the damage as
// the parameter, so each case starts from a fresh catalogue.
class WindowErrorsTest : public WindowTest, public ::testing::WithParamInterface<DamageCase> {};

bool HasStandardError(const Lines& lines) {
    for (const std::string& line : lines)
        if (line.rfind("standard error [Kalvinor]: ", 0) == 0) return true;
    return false;
}

TEST_P(WindowErrorsTest, ADamagedCatalogueIsReportedAndTheWindowStillOpensAndWorks) {
    const DamageCase& c = GetParam();
    // The files are damaged before Open(), so the window meets the fault while it starts, not in
    // tables that are already loaded.
    const std::string table = dbase::AliasDirectory(dir.dir()) + c.table;
    if (c.bytes)
        DamageFirstRecord(table, c.field, c.bytes);
    else
        RenameField(table, c.field, c.rename_to);
    Open();
    // Paint every page and let the queued boxes come.
    for (int page : {0, 1, 2, 0}) {
        window->Notebook()->setCurrentIndex(page);
        // repaint() paints at once, while update() would only schedule it, so an error in reading
        // a cell arises here. The event loop then runs the error box that was queued during
        // painting.
        window->repaint();
        QApplication::processEvents();
    }
    EXPECT_TRUE(window->isVisible()) << c.what;
    EXPECT_TRUE(HasStandardError(dialogs.Transcript())) << c.what << "\n" << dialogs.TranscriptText();
    // One box per error, not one per repaint.
    const std::size_t boxes = dialogs.Transcript().size();
    window->repaint();
    QApplication::processEvents();
    // The damage is still there and is met again by each paint, so an equal count shows that an
    // error already reported is not reported anew.
    EXPECT_EQ(dialogs.Transcript().size(), boxes) << c.what << "\n" << dialogs.TranscriptText();
    // The window goes on: edit mode on and off, a page change.
    Item("N8")->trigger();
    Item("N9")->trigger();
    window->Notebook()->setCurrentIndex(1);
    QApplication::processEvents();
    // Unlike a record that cannot be posted, data that cannot be read must not keep the window
    // open.
    EXPECT_TRUE(window->close()) << c.what << "\n" << dialogs.TranscriptText();
}

// Two cases spoil the first record's memo pointer, one with a number too large and one that is not
// a number; the other four hide a field the window needs. The last argument names the tests from
// DamageCase::name, because googletest does not accept the blanks in what.
INSTANTIATE_TEST_SUITE_P(
    Damage, WindowErrorsTest,
    ::testing::Values(
        DamageCase{"MemoPointerPastTheEnd", "memo pointer past the end", "LDEV.DBF", "INFO", "99999999", nullptr},
        DamageCase{"MemoPointerGarbage", "memo pointer garbage", "LDEV.DBF", "INFO", "12x", nullptr},
        DamageCase{"ItemNameRenamed", "item name renamed", "LDEV.DBF", "NAME", nullptr, "NAMX"},
        DamageCase{"MemoFieldRenamed", "memo field renamed", "LDEV.DBF", "INFO", nullptr, "INFX"},
        DamageCase{"GroupNameRenamed", "group name renamed", "LTOP.DBF", "NAME", nullptr, "NAMX"},
        DamageCase{"SubgroupIdRenamed", "subgroup id renamed", "LSTOP.DBF", "IDTHIS", nullptr, "IDTHAT"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, AMemoThatCannotBeReadShowsEmptyReadOnlyAndTheNextItemShowsItsOwn) {
    const std::string table = dbase::AliasDirectory(dir.dir()) + "LDEV.DBF";
    DamageFirstRecord(table, "INFO", "99999999");
    Open();
    QApplication::processEvents();
    QPlainTextEdit* memo = Find<QPlainTextEdit>("DBMemo1");
    EXPECT_EQ(memo->toPlainText(), QString());
    Item("N8")->trigger();
    QApplication::processEvents();
    // Edit mode is on, yet the memo stays locked: its emptiness means "not read", and typing there
    // could replace the stored text with a fragment.
    EXPECT_TRUE(memo->isReadOnly());
    ASSERT_TRUE(HasStandardError(dialogs.Transcript())) << dialogs.TranscriptText();
    // The second item's memo is whole.
    gui::DataGrid* items = window->Grid(3);
    // The lock belongs to the record, not to the window: with edit mode unchanged, moving to a
    // readable memo lifts it.
    items->setCurrentIndex(items->model()->index(1, 1));
    QApplication::processEvents();
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("2. Свёкла"));
}

}  // namespace
}  // namespace kalv::test

namespace kalv::test {
namespace {

TEST(TerminalText, AProgramMessageReachesTheTerminalInItsEncodingNotWindows1251) {
    // In Windows-1251 a Cyrillic letter is one byte and in UTF-8 it is two, so text passed on
    // unconverted could not equal the right-hand side. ASCII is the same in both, which is why
    // "plain" comes out unchanged.
    EXPECT_EQ(gui::TerminalText("Ошибка чтения"_w), QByteArray("Ошибка чтения"));
    EXPECT_EQ(gui::TerminalText("plain"), QByteArray("plain"));
}

}  // namespace
}  // namespace kalv::test

namespace kalv::test {
namespace {

struct CellCase {
    int column;
    const char* typed;
    const char* shown;  // the standard error box's text
};

TEST_F(WindowTest, AValueThatDoesNotGoIntoItsFieldIsExplainedByTheGridsColumnAndTheEnginesCode) {
    Open();
    Item("N8")->trigger();
    const CellCase cases[] = {
        {2, "12x", "В колонке «Цена» должно быть число, а введено «12x» (код ошибки 413)."},
        {2, "1234567890123456",
         "Число «1234567890123456» не помещается в колонку «Цена»: в ней не больше 15 цифр до запятой и 4 после "
         "(код ошибки 411)."},
        {0, "пять", "В колонке «Код» должно быть число, а введено «пять» (код ошибки 413)."},
        {5, "32.13.2026", "В колонке «Дата» должна быть дата, а введено «32.13.2026» (код ошибки 414)."},
    };
    auto* items = window->Grid(3)->model();
    for (const CellCase& c : cases) {
        // Each case is compared with the whole transcript, so what the case before it left must go
        // first.
        dialogs.ClearTranscript();
        // The refusal comes from setData() itself, before any post. The second value has 16
        // digits, one more than the 15 that the message allows, and "32.13.2026" has neither a
        // valid day nor a valid month.
        EXPECT_FALSE(items->setData(items->index(0, c.column), Q(c.typed), Qt::EditRole)) << c.typed;
        EXPECT_EQ(dialogs.Transcript(), (Lines{std::string("standard error [Kalvinor]: ") + c.shown})) << c.typed;
    }
}

TEST(CellValueError, OtherErrorsPassUnchangedAndAnOutOfRangeNumberNamesItsLimits) {
    const dbase::FieldInfo code{"CODE", 'N', 6, 0};
    // An empty result means that there is no explanation specific to the cell: a read-only table
    // has nothing to do with the value typed.
    EXPECT_EQ(gui::CellValueErrorText(dbase::EngineError(dbase::ErrorCode::kReadOnly, "/t/LDEV.DBF", "CODE"),
                                      "Код"_w, "5", code),
              "");
    // The limits are taken from the error's own detail, "(-32768..32767)", and the blanks around
    // the typed number are dropped. 70000 has five digits and would fit the field's width of 6, so
    // only the range explains the refusal.
    EXPECT_EQ(gui::CellValueErrorText(
                  dbase::EngineError(dbase::ErrorCode::kOutOfRange, "/t/LSTOP.DBF", "CODE = 70000 (-32768..32767)"),
                  "Код"_w, " 70000 ", code),
              "Число «70000» не подходит для колонки «Код»: допустимы числа от -32768 до 32767 (код ошибки 412)"_w);
    // Longer than the message quotes: of the 60 characters 40 are shown, followed by an ellipsis,
    // so that a long paste does not swell the box. The limit of 8 comes from the field's
    // description.
    const std::string long_text(60, 'x');
    EXPECT_EQ(gui::CellValueErrorText(dbase::EngineError(dbase::ErrorCode::kValueDoesNotFit, "/t/LDEV.DBF", "EDIZM"),
                                      "ЕдИзм"_w, long_text, dbase::FieldInfo{"EDIZM", 'C', 8, 0}),
              std::string("Текст «"_w) + std::string(40, 'x') + std::string("…» не помещается в колонку «ЕдИзм»: в ней не больше 8 знаков (код ошибки 411)"_w));
}

}  // namespace
}  // namespace kalv::test
