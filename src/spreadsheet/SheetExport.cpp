/*
 * Writes the items of a chosen scope as one sheet into a spreadsheet file. RunSheetExport handles
 * the dialog and settles path and format, then hands both to ExportToFile, which walks the rows
 * into a writer over a temporary file and commits it at the end. The format table serves two ways:
 * from an extension to a format, and from the dialog's filter number to a format with its
 * extension.
 */
#include "spreadsheet/SheetExport.h"

#include <algorithm>

#include "platform/progress/ProgressMeter.h"
#include "spreadsheet/OutputFile.h"
#include "spreadsheet/SheetColumns.h"
#include "spreadsheet/SheetError.h"
#include "util/CodePage.h"

namespace kalv::sheet {

namespace {

constexpr std::string_view kTitle = "Экспорт в таблицу"_w;
constexpr std::uint32_t kRowsPerLook = 256;

struct FormatEntry {
    SheetFormat format;
    std::string_view extension;  // lower case, without the dot
};
// The order must follow the filters in MakeSheetSaveDialog, because RunSheetExport uses the filter
// number less one as an index here.
constexpr FormatEntry kFormats[] = {
    {SheetFormat::kXlsx, "xlsx"}, {SheetFormat::kOds, "ods"}, {SheetFormat::kCsv, "csv"}};

// Lowers the Latin letters A to Z whatever the locale; other bytes pass unchanged.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view ScopeWords(ExportScope scope) {
    switch (scope) {
        case ExportScope::kSubgroup: return " : ПодГруппа"_w;
        case ExportScope::kGroup: return " : Группа"_w;
        case ExportScope::kAll: break;
    }
    return " : весь список"_w;
}

std::string RowsDetail(std::uint64_t done, std::uint64_t total) {
    return std::string("Записано строк: "_w) + std::to_string(done) + std::string(" из "_w) +
           std::to_string(total);
}

}  // namespace

FileDialogState MakeSheetSaveDialog() {
    FileDialogState sd;
    sd.title = std::string(kTitle);
    sd.filter = std::string(
        "Книга Excel (*.xlsx)|*.xlsx|Таблица OpenDocument (*.ods)|*.ods|"
        "Текст CSV, разделитель \";\" (*.csv)|*.csv"_w);
    sd.filter_index = 1;
    sd.default_ext = "xlsx";
    sd.overwrite_prompt = true;
    sd.path_must_exist = true;
    return sd;
}

std::optional<SheetFormat> FormatOfName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/price.d/list" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    const std::string extension = Lower(path.substr(dot + 1));
    for (const FormatEntry& entry : kFormats)
        if (extension == entry.extension) return entry.format;
    return std::nullopt;
}

std::uint64_t ExportToFile(const Catalogue& catalogue, ExportScope scope, SheetFormat format,
                           const std::string& path, Progress* progress) {
    const ExportRows rows(catalogue, scope);
    const std::uint64_t total = rows.ItemCount();
    ProgressMeter meter(progress, kRowsPerLook);
    meter.Begin(kTitle, total);

    OutputFile output(path);
    // The writer writes to the temporary path and names the chosen one in its errors.
    const auto writer = MakeSheetWriter(format, output.TemporaryPath(), path);
    writer->Begin(kExportSheetName, std::vector<std::string>(kColumnTitles.begin(), kColumnTitles.end()));
    std::uint64_t done = 0;
    rows.Walk([&](std::span<const Cell> cells) {
        writer->Row(cells);
        ++done;
        if (meter.Due()) meter.Report(done, RowsDetail(done, total));
    });
    writer->Finish();
    // Must follow Finish: an exception from the walk or the writer leaves the function before this
    // point, so a half-written file is not committed.
    output.Commit();
    meter.Report(done, RowsDetail(done, total));
    meter.End();
    return done;
}

void RunSheetExport(Catalogue& catalogue, FileDialogState& sd, ExportScope scope,
                    Progress* progress) {
    Dialogs& dialogs = catalogue.dialogs();
    // Posted before the rows are read, so that the file holds these edits too; this happens even
    // when the dialog is then cancelled.
    catalogue.PostPendingEdits();
    sd.title = std::string(kTitle) + std::string(ScopeWords(scope));
    if (!dialogs.SaveFile(sd)) return;
    std::string path = sd.file_name;
    std::optional<SheetFormat> format = FormatOfName(path);
    if (!format) {
        // The extension is added, not replaced: "list.txt" with filter 2 becomes "list.txt.ods".
        // The clamp keeps a filter number outside 1 to 3 within the table.
        const int entry = std::clamp(sd.filter_index, 1, 3) - 1;
        format = kFormats[entry].format;
        path += '.';
        path += kFormats[entry].extension;
    }
    ExportToFile(catalogue, scope, *format, path, progress);
    dialogs.Beep(BeepKind::Plain);
    dialogs.Message(MessageKind::Plain, "Готово !"_w);
}

}  // namespace kalv::sheet
