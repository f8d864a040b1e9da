#include "import/TextImport.h"

#include <cstdint>
#include <functional>
#include <string>

#include "catalogue/EditMode.h"
#include "catalogue/Identifiers.h"
#include "import/ImportFile.h"
#include "import/ImportLine.h"
#include "import/ImportText.h"
#include "launch/DocumentViewing.h"
#include "platform/progress/ProgressMeter.h"
#include "util/CodePage.h"

namespace kalv {

namespace {

constexpr int kTextFilesFilterEntry = 4;
constexpr std::uint32_t kLinesPerLook = 256;  // lines between two looks at the clock

constexpr std::string_view kProgressTitle = "Импорт из текстового файла"_w;

enum class ImportMode { kAppend, kReplace };

// The item table's fields that a line writes, resolved once for the whole loop.
struct ItemFields {
    explicit ItemFields(const dbase::Table& items)
        : code(items.FieldIndex("CODE")),
          name(items.FieldIndex("NAME")),
          price(items.FieldIndex("CENA")),
          unit(items.FieldIndex("EDIZM")),
          note(items.FieldIndex("PRIM")) {}
    int code, name, price, unit, note;
};

// The values of a line, written in the order the command gives.
void WriteItemFields(dbase::Table& items, const ItemFields& fields, const ImportItem& item) {
    items.SetText(fields.name, item.name);
    items.SetFloat(fields.price, item.price);
    items.SetText(fields.unit, item.unit);
    items.SetText(fields.note, item.note);
}

// One correct line into the current subgroup: appended, or stored over the item of its code.
void StoreItem(Catalogue& catalogue, const ItemFields& fields, ImportMode mode,
               const ImportItem& item) {
    dbase::Table& items = catalogue.Table3;
    if (mode == ImportMode::kReplace) {
        const std::string id = MakeItemId(item.code, catalogue.Table2.GetInteger("IDTHIS"));
        if (items.FindKey(std::string_view(id))) {
            items.Edit();
            WriteItemFields(items, fields, item);
            items.Post();
            return;
        }
    }
    items.Last();
    const std::int32_t new_code = NextCode(items.GetInteger(fields.code));
    items.Append();
    items.Edit();
    items.SetInteger(fields.code, new_code);
    WriteItemFields(items, fields, item);
    items.Post();
}

// While the lines are stored: their posts make one run (the write lock shared by a few hundred
// posts at a time), and the items' data sources stay quiet (the form's item handler would run
// on every field write). The sources hear once, at the end or before a message, what they
// missed, so labels and grids end as if they had followed every change.
class ImportRun {
  public:
    explicit ImportRun(dbase::Table& items) : items_(items) {
        items_.DisableControls();
        items_.BeginPostRun();
    }
    ~ImportRun() {
        items_.EndPostRun();
        items_.EnableControls();
    }
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

  private:
    dbase::Table& items_;
};

void ReportIncorrectLine(Dialogs& dialogs, long long line_number) {
    dialogs.Beep(BeepKind::Plain);
    std::string text("Строка "_w);
    text += std::to_string(line_number);
    text += " НЕ корректна"_w;
    dialogs.Message(MessageKind::Error, text);
}

// How far into text the reader has come after line, which views text: the bytes up to the
// line's end; 0 if the line is not a view of text.
std::uint64_t BytesRead(std::string_view text, std::string_view line) {
    const std::less<const char*> before;
    if (before(line.data(), text.data()) || before(text.data() + text.size(), line.data()))
        return 0;
    return static_cast<std::uint64_t>(line.data() - text.data()) + line.size();
}

std::string LinesDetail(long long lines) {
    return std::string("Прочитано строк: "_w) + std::to_string(lines);
}

// Every line of the file's text: items stored, incorrect lines named, progress reported.
void ImportLines(Catalogue& catalogue, ImportMode mode, std::string_view text,
                 ProgressMeter& meter) {
    const ItemFields fields(catalogue.Table3);
    ImportRun run(catalogue.Table3);
    ImportLineReader reader(text);
    long long line_number = 0;
    while (!reader.AtEnd()) {
        ++line_number;
        const std::string_view line = reader.ReadLine();
        if (meter.Due()) meter.Report(BytesRead(text, line), LinesDetail(line_number));
        if (ClassifyImportLine(line) != ImportLineKind::Item) continue;
        const auto item = ParseItemLine(line);
        if (!item) {
            // The form shows what is stored so far while the message is up.
            catalogue.Table3.EnableControls();
            ReportIncorrectLine(catalogue.dialogs(), line_number);
            catalogue.Table3.DisableControls();
            continue;
        }
        try {
            StoreItem(catalogue, fields, mode, *item);
        } catch (...) {
            // The import ends at this line; its record is not left half-made for the next
            // command to trip over.
            const auto state = catalogue.Table3.State();
            if (state == dbase::TableState::kEdit || state == dbase::TableState::kInsert)
                catalogue.Table3.Cancel();
            throw;
        }
    }
    meter.Report(text.size(), LinesDetail(line_number));
}

}  // namespace

void RunTextImport(Catalogue& catalogue, FileDialogState& od1, Progress* progress) {
    Dialogs& dialogs = catalogue.dialogs();
    catalogue.PostPendingEdits();
    if (RefuseWhileReadOnly(dialogs, catalogue.Table3)) return;

    od1.title = std::string("Выбор текстового файла"_w);
    od1.filter_index = kTextFilesFilterEntry;
    od1.file_name.clear();
    const bool chosen = dialogs.OpenFile(od1);
    RestOpenDialogOD1(od1);
    if (!chosen) return;
    const std::string file_name = od1.file_name;

    const Answer mode_answer = dialogs.AskYesNoCancel(
        "Режим : Yes-Дополнить в конец списка, No-Заменить строки с одинаковыми кодами, "
        "Cancel-отказ от продолжения"_w);
    if (mode_answer != Answer::Yes && mode_answer != Answer::No) return;
    const ImportMode mode = mode_answer == Answer::Yes ? ImportMode::kAppend : ImportMode::kReplace;
    const Answer clear_answer = dialogs.AskYesNoCancel(
        "Удалить ВСЕ из списка перед импортом (Cancel-отказ от продолжения) ?"_w);
    if (clear_answer != Answer::Yes && clear_answer != Answer::No) return;

    catalogue.LinkItems(true);
    ProgressMeter meter(progress, kLinesPerLook);
    if (clear_answer == Answer::Yes) {
        dbase::Table& items = catalogue.Table3;
        const std::uint64_t count = items.RowCount();
        const auto detail = [count](std::uint64_t deleted) {
            return std::string("Удалено записей: "_w) + std::to_string(deleted) +
                   std::string(" из "_w) + std::to_string(count);
        };
        meter.Begin(kProgressTitle, count);
        std::uint64_t deleted = 0;
        items.First();
        while (!items.Eof()) {
            items.Delete();
            ++deleted;
            if (meter.Due()) meter.Report(deleted, detail(deleted));
        }
        meter.Report(deleted, detail(deleted));
    }

    const auto bytes = ReadImportFile(file_name);
    if (!bytes) {
        meter.End();
        std::string text(R"(Не вижу файла : ")"_w);
        text += file_name;
        text += R"(" в упор !)"_w;
        dialogs.Message(MessageKind::Error, text);
        return;
    }
    const std::string text = DecodeImportText(*bytes);
    meter.Begin(kProgressTitle, text.size());
    ImportLines(catalogue, mode, text, meter);

    catalogue.LinkItems(true);
    meter.End();
    dialogs.Beep(BeepKind::Plain);
    dialogs.Message(MessageKind::Plain, "Готово !"_w);
}

}  // namespace kalv
