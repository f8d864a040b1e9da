#include "import/TextImport.h"

#include <string>

#include "catalogue/EditMode.h"
#include "catalogue/Identifiers.h"
#include "import/ImportFile.h"
#include "import/ImportLine.h"
#include "import/ImportText.h"
#include "launch/DocumentViewing.h"
#include "util/CodePage.h"

namespace kalv {

namespace {

constexpr int kTextFilesFilterEntry = 4;

enum class ImportMode { kAppend, kReplace };

// The values of a line, written in the order the command gives.
void WriteItemFields(dbase::Table& items, const ImportItem& item) {
    items.SetText("NAME", item.name);
    items.SetFloat("CENA", item.price);
    items.SetText("EDIZM", item.unit);
    items.SetText("PRIM", item.note);
}

// Steps 9.5 to 9.7: one correct line into the current subgroup.
void StoreItem(Catalogue& catalogue, ImportMode mode, const ImportItem& item) {
    dbase::Table& items = catalogue.Table3;
    if (mode == ImportMode::kReplace) {
        const std::string id = MakeItemId(item.code, catalogue.Table2.GetInteger("IDTHIS"));
        if (items.FindKey(std::string_view(id))) {
            items.Edit();
            WriteItemFields(items, item);
            items.Post();
            return;
        }
    }
    items.Last();
    const std::int32_t new_code = NextCode(items.GetInteger("CODE"));
    items.Append();
    items.Edit();
    items.SetInteger("CODE", new_code);
    WriteItemFields(items, item);
    items.Post();
}

void ReportIncorrectLine(Dialogs& dialogs, long long line_number) {
    dialogs.Beep(BeepKind::Plain);
    std::string text("Строка "_w);
    text += std::to_string(line_number);
    text += " НЕ корректна"_w;
    dialogs.Message(MessageKind::Error, text);
}

// Steps 9 and 10: every line of the file's text.
void ImportLines(Catalogue& catalogue, ImportMode mode, std::string_view text) {
    ImportLineReader reader(text);
    long long line_number = 0;
    while (!reader.AtEnd()) {
        ++line_number;
        const std::string_view line = reader.ReadLine();
        if (ClassifyImportLine(line) != ImportLineKind::Item) continue;
        const auto item = ParseItemLine(line);
        if (!item) {
            ReportIncorrectLine(catalogue.dialogs(), line_number);
            continue;
        }
        try {
            StoreItem(catalogue, mode, *item);
        } catch (...) {
            // The import ends at this line; its record is not left half-made for the next
            // command to trip over.
            const auto state = catalogue.Table3.State();
            if (state == dbase::TableState::kEdit || state == dbase::TableState::kInsert)
                catalogue.Table3.Cancel();
            throw;
        }
    }
}

}  // namespace

void RunTextImport(Catalogue& catalogue, FileDialogState& od1) {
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
    if (clear_answer == Answer::Yes) {
        dbase::Table& items = catalogue.Table3;
        items.First();
        while (!items.Eof()) items.Delete();
    }

    const auto bytes = ReadImportFile(file_name);
    if (!bytes) {
        std::string text(R"(Не вижу файла : ")"_w);
        text += file_name;
        text += R"(" в упор !)"_w;
        dialogs.Message(MessageKind::Error, text);
        return;
    }
    ImportLines(catalogue, mode, DecodeImportText(*bytes));

    catalogue.LinkItems(true);
    dialogs.Beep(BeepKind::Plain);
    dialogs.Message(MessageKind::Plain, "Готово !"_w);
}

}  // namespace kalv
