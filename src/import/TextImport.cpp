#include "import/TextImport.h"

#include <cstdint>
#include <functional>
#include <string>

#include "catalogue/EditMode.h"
#include "import/ImportFile.h"
#include "import/ItemStore.h"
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
    ItemStore store(catalogue);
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
            store.Pause([&] { ReportIncorrectLine(catalogue.dialogs(), line_number); });
            continue;
        }
        // An error ends the import at this line (its record is not left half-made).
        store.Store(mode, *item, {}, std::string("Строка "_w) + std::to_string(line_number));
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

    const auto choice = AskImportChoice(dialogs);
    if (!choice) return;
    const ImportMode mode = choice->mode;

    catalogue.LinkItems(true);
    ProgressMeter meter(progress, kLinesPerLook);
    if (choice->clear) DeleteSubgroupItems(catalogue, meter, kProgressTitle);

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
