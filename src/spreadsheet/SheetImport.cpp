/*
 * Reads a spreadsheet file, maps its columns and stores its rows as items of the current subgroup.
 * The file is read whole, its format detected, and one sheet at a time loaded with its column map;
 * the preview may switch sheets until the user accepts or cancels. ReadRecord judges the rows both
 * for the preview and for the import, so the two agree on what is incorrect. Parsing and questions
 * come before the first deletion or store, so a refusal, a cancel or an unreadable file ends the
 * import with no item deleted or stored.
 */
#include "spreadsheet/SheetImport.h"

#include "catalogue/EditMode.h"
#include "import/ImportFile.h"
#include "import/ItemStore.h"
#include "platform/progress/ProgressMeter.h"
#include "spreadsheet/ColumnMapping.h"
#include "spreadsheet/SheetError.h"
#include "spreadsheet/SheetFormat.h"
#include "spreadsheet/SheetRecord.h"
#include "spreadsheet/WorkbookReader.h"
#include "util/CodePage.h"
#include "util/DateText.h"
#include "util/NumberFormat.h"

namespace kalv::sheet {

namespace {

constexpr std::string_view kTitle = "Импорт из таблицы"_w;
constexpr std::uint32_t kRowsPerLook = 256;

// The sheet read and mapped.
struct LoadedSheet {
    SheetData data;
    ColumnMap map;
};

// Reads one sheet and maps its columns. MapColumns gives either a map or a text saying why there
// is none, and that text is thrown as SheetError. The same happens when the user picks such a
// sheet in the preview, which ends the import.
LoadedSheet Load(const WorkbookReader& reader, std::size_t index, const std::string& file_name) {
    LoadedSheet sheet{reader.ReadSheet(index), {}};
    auto mapped = MapColumns(sheet.data);
    if (auto* error = std::get_if<std::string>(&mapped)) {
        std::string what;
        if (!sheet.data.name.empty()) what = std::string("лист \""_w) + Utf8ToCp1251(sheet.data.name) + "\" : ";
        ThrowUnreadable(file_name, what + *error);
    }
    sheet.map = std::get<ColumnMap>(mapped);
    return sheet;
}

// With the header at index 2 the data starts at 3; without a header the columns go by position and
// row 0 is already data.
std::size_t FirstDataRow(const ColumnMap& map) { return map.header_row ? *map.header_row + 1 : 0; }

// The column's letters, followed by its header in quotes when a field is mapped to it and the
// header is not empty, as in: C "Цена".
std::string ColumnName(const ColumnMap& map, std::size_t column) {
    std::string text = ColumnLetters(column);
    for (std::size_t f = 0; f < kFieldCount; ++f)
        if (map.column[f] == column && !map.header[f].empty()) {
            text += " \"" + Utf8ToCp1251(map.header[f]) + "\"";
            break;
        }
    return text;
}

std::string ProblemText(const LoadedSheet& sheet, const SheetRow& row, const RowProblem& problem) {
    std::string text("Строка "_w);
    text += std::to_string(row.number);
    text += " НЕ корректна : "_w;
    if (!sheet.data.name.empty()) text += std::string("лист \""_w) + Utf8ToCp1251(sheet.data.name) + "\", ";
    text += "столбец "_w;
    text += ColumnName(sheet.map, problem.column);
    text += " - ";
    text += problem.what;
    return text;
}

// Runs over the whole sheet, so the counts of correct and incorrect rows are complete, while just
// the first kPreviewRows rows that are not empty are kept for display.
ImportPreview MakePreview(const WorkbookReader& reader, SheetFormat format, std::size_t index,
                          const LoadedSheet& sheet, const std::string& file_name,
                          const RegionalSettings& regional) {
    ImportPreview p;
    p.file_name = file_name;
    if (format != SheetFormat::kCsv)
        for (const std::string& name : reader.SheetNames()) p.sheets.push_back(Utf8ToCp1251(name));
    p.sheet = index;
    p.by_position = !sheet.map.header_row;
    for (std::size_t f = 0; f < kFieldCount; ++f) {
        p.titles[f] = Utf8ToCp1251(FieldTitle(static_cast<Field>(f)));
        p.columns[f] = sheet.map.column[f] == kNoColumn ? std::string("-") : ColumnName(sheet.map, sheet.map.column[f]);
    }
    for (std::size_t r = FirstDataRow(sheet.map); r < sheet.data.rows.size(); ++r) {
        const SheetRow& row = sheet.data.rows[r];
        const RowResult result = ReadRecord(row, sheet.map);
        if (result.kind == RowKind::kEmpty) continue;
        if (result.kind == RowKind::kIncorrect) ++p.incorrect_rows;
        else ++p.item_rows;
        if (p.rows.size() >= kPreviewRows) continue;
        ImportPreview::Row shown;
        shown.number = row.number;
        if (result.kind == RowKind::kIncorrect) {
            shown.problem = ProblemText(sheet, row, result.problem);
        } else {
            const SheetItem& item = result.item;
            // A missing code is shown as a blank, so it cannot be taken for a real code such as 0.
            shown.values = {item.has_code ? std::to_string(item.item.code) : std::string(),
                            item.item.name,
                            FormatGeneral(item.item.price, regional.decimal_separator),
                            item.item.unit,
                            item.item.note,
                            item.date ? FormatShortDate(*item.date, regional) : std::string(),
                            item.memo.value_or(std::string())};
        }
        p.rows.push_back(std::move(shown));
    }
    return p;
}

void ReportIncorrectRow(Dialogs& dialogs, const std::string& text) {
    dialogs.Beep(BeepKind::Plain);
    dialogs.Message(MessageKind::Error, text);
}

}  // namespace

FileDialogState MakeSheetOpenDialog() {
    FileDialogState od;
    od.title = std::string("Выбор таблицы"_w);
    od.filter = std::string("Таблицы (*.xlsx, *.ods, *.csv)|*.xlsx;*.ods;*.csv|Все файлы|*.*"_w);
    od.filter_index = 1;
    od.path_must_exist = true;
    od.file_must_exist = true;
    return od;
}

void RunSheetImport(Catalogue& catalogue, FileDialogState& od, ImportPreviewPort* preview,
                    Progress* progress) {
    Dialogs& dialogs = catalogue.dialogs();
    catalogue.PostPendingEdits();
    if (RefuseWhileReadOnly(dialogs, catalogue.Table3)) return;
    if (!dialogs.OpenFile(od)) return;
    const std::string file_name = od.file_name;

    auto bytes = ReadImportFile(file_name);
    if (!bytes) {
        std::string text(R"(Не вижу файла : ")"_w);
        text += file_name;
        text += R"(" в упор !)"_w;
        dialogs.Message(MessageKind::Error, text);
        return;
    }
    // Must come before the next line, which moves the bytes into the reader.
    const SheetFormat format = DetectSheetFormat(*bytes, file_name);
    const auto reader = OpenWorkbook(format, std::move(*bytes), file_name);
    std::size_t index = 0;
    LoadedSheet sheet = Load(*reader, index, file_name);
    // An answer other than cancel or accept loads the chosen sheet and shows a new preview; a
    // sheet number out of range shows the same one again. Without a preview port the first sheet
    // is taken as accepted.
    for (;;) {
        if (preview == nullptr) break;
        const PreviewAnswer answer =
            preview->Show(MakePreview(*reader, format, index, sheet, file_name, catalogue.regional()));
        if (answer.kind == PreviewAnswer::kCancel) return;
        if (answer.kind == PreviewAnswer::kAccept) break;
        if (answer.sheet < reader->SheetNames().size()) {
            index = answer.sheet;
            sheet = Load(*reader, index, file_name);
        }
    }

    const auto choice = AskImportChoice(dialogs);
    if (!choice) return;
    const ImportMode mode = choice->mode;

    // The last chance to cancel has passed. The old items are deleted only now, when the new rows
    // have been read and mapped; an exception after this point does not bring them back here.
    catalogue.LinkItems(true);
    ProgressMeter meter(progress, kRowsPerLook);
    if (choice->clear) DeleteSubgroupItems(catalogue, meter, kTitle);

    const std::size_t first = FirstDataRow(sheet.map);
    // The min keeps the unsigned subtraction from wrapping: 10 rows with the header at index 2
    // give 10 - 3 = 7, and a header in the last row gives 0.
    const std::size_t total = sheet.data.rows.size() - std::min(first, sheet.data.rows.size());
    meter.Begin(kTitle, total);
    const auto detail = [total](std::size_t done) {
        return std::string("Прочитано строк: "_w) + std::to_string(done) + std::string(" из "_w) + std::to_string(total);
    };
    {
        // The block ends the store's life before the items are linked again and the closing
        // message appears.
        ItemStore store(catalogue);
        for (std::size_t r = first; r < sheet.data.rows.size(); ++r) {
            const SheetRow& row = sheet.data.rows[r];
            // Counts the rows passed, empty and incorrect ones included, so that the figure
            // reaches total at the end.
            if (meter.Due()) meter.Report(r - first, detail(r - first));
            const RowResult result = ReadRecord(row, sheet.map);
            if (result.kind == RowKind::kEmpty) continue;
            if (result.kind == RowKind::kIncorrect) {
                const std::string text = ProblemText(sheet, row, result.problem);
                store.Pause([&] { ReportIncorrectRow(dialogs, text); });
                continue;
            }
            // has_code tells the store whether the code came from a cell; date and memo may be
            // none.
            ItemExtras extras{result.item.date, result.item.memo, result.item.has_code};
            store.Store(mode, result.item.item, extras);
        }
        meter.Report(total, detail(total));
    }
    catalogue.LinkItems(true);
    meter.End();
    dialogs.Beep(BeepKind::Plain);
    dialogs.Message(MessageKind::Plain, "Готово !"_w);
}

}  // namespace kalv::sheet
