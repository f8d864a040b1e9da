/*
 * Builds a sample page in memory with the same page head, section and page tail writers as the
 * documents. Render samples the current subgroup when it has a current item; otherwise it uses a
 * small example catalogue, made in a temporary directory on first need and kept until the
 * StylePreview is destroyed. The catalogue's tables are shared with their data sources, so an
 * unsaved record postpones the sample and the items table is put back where it stood. Standard
 * exceptions become a message in the result.
 */
#include "generator/StylePreview.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "catalogue/CatalogueTables.h"
#include "catalogue/Identifiers.h"
#include "catalogue/MarkupCheck.h"
#include "generator/HtmlDocument.h"
#include "generator/PageWriter.h"
#include "generator/SectionWriter.h"
#include "util/CodePage.h"
#include "util/NativePath.h"

namespace kalv {

namespace {

// The fixed example: one group, one subgroup of it and a few items.
constexpr std::int32_t kExampleGroup = 1;
constexpr std::int32_t kExampleSubgroup = 1;

struct ExampleItem {
    std::int32_t code;
    std::string_view name;
    std::string_view unit;
    double price;
    std::string_view note;
};

constexpr ExampleItem kExampleItems[] = {
    {1, "Бумага офисная А4, 500 листов"_w, "пачка"_w, 349.9, "белизна 146%"_w},
    {2, "Тетрадь 48 листов, клетка"_w, "шт"_w, 42.5, ""},
    {3, "Блокнот на спирали А5"_w, "шт"_w, 85, "твёрдая обложка"_w},
    {4, "Стикеры 76 x 76 мм, 100 листов"_w, "уп."_w, 120, "пять цветов"_w},
};

// Appends one record to a table file of the directory.
void AppendRecord(const std::string& directory, std::string_view file,
                  const std::function<void(dbase::Table&)>& fill) {
    // The table is opened and closed for each record, so it no longer holds the file when Example
    // opens its own tables. fill runs between Append and Post, while the new record takes its
    // values.
    dbase::Table table;
    table.SetDatabaseDirectory(directory);
    table.SetTableName(std::string(file));
    table.Open();
    table.Append();
    fill(table);
    table.Post();
    table.Close();
}

// A new directory only this process uses, as program text with a final "/".
std::string MakePrivateDirectory() {
    // mkdtemp replaces the six X in this buffer with a unique ending and creates the directory for
    // its owner alone, so afterwards pattern holds the real name.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kalvinor-preview-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw IoError(SystemErrorText(errno));
    return PathFromNative(pattern) + "/";
}

// The page head with the heading, the section of the subgroup the tables stand on (at most
// kRowLimit item rows) and the page tail, in memory.
std::string WriteSample(const WriterContext& context) {
    HtmlDocument document(kInMemory, context.Settings().encoding);
    WritePageHead(document, context.Settings(), true);
    // The limit keeps the sample short however many items the subgroup has.
    WriteSubgroupSection(document, context, StylePreview::kRowLimit);
    WritePageTail(document, context.Settings());
    document.Close();
    return document.Text();
}

// Keeps the items table's position across a sample: its data sources hear nothing until it
// stands where it stood, then once.
class KeepItemsPosition {
public:
    // The row alone does not tell the flags: a table may stand on its last row with or without
    // having reached the end. Both are therefore read before the sample moves anything.
    KeepItemsPosition(dbase::Table& items, std::size_t row)
        : items_(items), row_(row), eof_(items.Eof()), bof_(items.Bof()) {
        items_.DisableControls();
    }
    // Does its work only when an error left the sample before Restore. Nothing may escape a
    // destructor during unwinding, and the separate try blocks let the controls come back even
    // when moving back fails.
    ~KeepItemsPosition() {
        if (done_) return;
        try {  // the error that ended the sample is the one to report
            MoveBack();
        } catch (...) {
        }
        try {
            items_.EnableControls();
        } catch (...) {
        }
    }
    KeepItemsPosition(const KeepItemsPosition&) = delete;
    KeepItemsPosition& operator=(const KeepItemsPosition&) = delete;

    void Restore() {
        // Set first, so that after a failure below the destructor does not call EnableControls a
        // second time for one DisableControls.
        done_ = true;
        try {
            MoveBack();
        } catch (...) {
            // Without this a failed move would leave the data sources switched off.
            items_.EnableControls();
            throw;
        }
        items_.EnableControls();
    }

private:
    void MoveBack() {
        items_.MoveToRow(row_);
        // The flags as they were: the beginning only on the first row, the end only on the last.
        if (bof_ && row_ == 0) items_.Prior();
        // Rows count from 0. With 5 rows and the table at its end, row_ is 4 and 4 + 1 == 5, so
        // Next runs into the end again.
        if (eof_ && row_ + 1 == items_.RowCount()) items_.Next();
    }

    dbase::Table& items_;
    std::size_t row_;
    bool eof_, bof_;
    bool done_ = false;
};

// Every state other than browsing counts as editing; a closed table does not.
bool Editing(const dbase::Table& table) {
    return table.IsOpen() && table.State() != dbase::TableState::kBrowse;
}

// Empty when all rows are shown; 20 of 75 gives ", первые 20 строк из 75".
std::string RowsNote(std::size_t shown, std::size_t total) {
    if (shown >= total) return {};
    return std::string(", первые "_w) + std::to_string(shown) + std::string(" строк из "_w) +
           std::to_string(total);
}

}  // namespace

class StylePreview::Example {
public:
    // A constructor that throws gets no destructor call, so the directory is removed here when
    // Make fails halfway.
    Example() : directory_(MakePrivateDirectory()) {
        try {
            Make();
        } catch (...) {
            Remove();
            throw;
        }
    }
    ~Example() { Remove(); }
    Example(const Example&) = delete;
    Example& operator=(const Example&) = delete;

    const std::string& directory() const { return directory_; }

    dbase::Table groups, subgroups, items;

private:
    void Make() {
        CreateCatalogueTables(directory_);
        // One identifier goes into the subgroup's IDTHIS, the items' IDSGRP and IDTHIS, and the
        // items' range below; they have to agree for the items to fall within that range.
        const std::int32_t subgroup_id = MakeSubgroupId(kExampleSubgroup, kExampleGroup);
        AppendRecord(directory_, GroupsTableSpec().file_name, [](dbase::Table& t) {
            t.SetInteger("CODE", kExampleGroup);
            t.SetText("NAME", "Канцелярские товары"_w);
        });
        AppendRecord(directory_, SubgroupsTableSpec().file_name, [&](dbase::Table& t) {
            t.SetInteger("CODE", kExampleSubgroup);
            t.SetText("NAME", "Бумага и тетради"_w);
            t.SetInteger("CODEGRP", kExampleGroup);
            t.SetInteger("IDTHIS", subgroup_id);
        });
        for (const ExampleItem& item : kExampleItems) {
            AppendRecord(directory_, ItemsTableSpec().file_name, [&](dbase::Table& t) {
                t.SetInteger("CODE", item.code);
                t.SetText("NAME", item.name);
                t.SetFloat("CENA", item.price);
                t.SetText("EDIZM", item.unit);
                t.SetText("PRIM", item.note);
                t.SetText("IDTHIS", MakeItemId(item.code, subgroup_id));
                t.SetInteger("IDSGRP", subgroup_id);
                t.SetInteger("CODEGRP", kExampleGroup);
            });
        }
        ConfigureCatalogueTable(groups, GroupsTableSpec(), directory_);
        ConfigureCatalogueTable(subgroups, SubgroupsTableSpec(), directory_);
        ConfigureCatalogueTable(items, ItemsTableSpec(), directory_);
        groups.Open();
        subgroups.Open();
        items.Open();
        // WriteSubgroupSection expects tables already restricted to the group and subgroup. Each
        // range runs from the lowest to the highest code under its parent.
        subgroups.SetRange(MakeSubgroupId(kFirstSubgroupCode, kExampleGroup),
                           MakeSubgroupId(kLastSubgroupCode, kExampleGroup));
        items.SetRange(std::string_view(MakeItemId(kFirstItemCode, subgroup_id)),
                       std::string_view(MakeItemId(kLastItemCode, subgroup_id)));
    }

    void Remove() {
        // The tables let go of their files before the directory is deleted. The error_code form of
        // remove_all reports a failure without throwing, which suits the call from the destructor.
        groups.Close();
        subgroups.Close();
        items.Close();
        std::error_code ignored;
        std::filesystem::remove_all(NativePath(directory_), ignored);
    }

    std::string directory_;
};

// Defined here, where Example is a complete type, because destroying example_ needs its
// definition.
StylePreview::StylePreview() = default;
StylePreview::~StylePreview() = default;

// Empty until a sample has needed the example.
std::string StylePreview::ExampleDirectory() const {
    return example_ ? example_->directory() : std::string();
}

StylePreviewResult StylePreview::Render(const WriterContext& catalogue) {
    StylePreviewResult result;
    try {
        // A sample walks the items table, so it waits while any of the three tables has an unsaved
        // record.
        if (Editing(catalogue.groups) || Editing(catalogue.subgroups) ||
            Editing(catalogue.items)) {
            result.caption = "Образец не показан"_w;
            result.message =
                "Образец будет показан, когда правка записи будет сохранена или отменена."_w;
            return result;
        }
        dbase::Table& items = catalogue.items;
        const bool has_subgroup = catalogue.groups.CurrentRow() &&
                                  catalogue.subgroups.CurrentRow() && items.IsOpen();
        // Empty both without a current subgroup and in a subgroup without a current item;
        // has_subgroup keeps the two cases apart for the caption.
        const std::optional<std::size_t> item_row =
            has_subgroup ? items.CurrentRow() : std::nullopt;
        result.encoding = catalogue.Settings().encoding;
        if (item_row) {
            result.rows_total = items.RowCount();
            // If writing throws, this object's destructor puts the table back before the handler
            // below runs.
            KeepItemsPosition keep(items, *item_row);
            result.html = WriteSample(catalogue);
            // Called explicitly so that an error in moving back reaches the handler instead of
            // being swallowed by the destructor.
            keep.Restore();
            result.source = PreviewSource::kCurrentSubgroup;
            result.caption = std::string("Образец: подгруппа «"_w) +
                             catalogue.subgroups.GetText("NAME") + std::string("»"_w);
            result.markup_texts = MarkedTextsIn(catalogue.groups, catalogue.subgroups, items).size();
        } else {
            // If making the example throws, example_ stays empty and the next Render tries again.
            if (!example_) example_ = std::make_unique<Example>();
            // Only the three tables are exchanged; the pages and the decimal separator remain the
            // catalogue's.
            const WriterContext example{catalogue.pages, example_->groups, example_->subgroups,
                                        example_->items, catalogue.decimal_separator};
            result.rows_total = example_->items.RowCount();
            result.html = WriteSample(example);
            // The row count is asked only when has_subgroup holds, which includes that the items
            // table is open.
            const bool empty_subgroup = has_subgroup && items.RowCount() == 0;
            result.source = empty_subgroup ? PreviewSource::kExampleForEmpty : PreviewSource::kExample;
            result.caption = empty_subgroup
                                 ? std::string("Образец: пример (в текущей подгруппе нет записей)"_w)
                                 : std::string("Образец: пример (нет текущей подгруппы)"_w);
        }
        // The writer returns no count; this is the same minimum at which its row loop stops.
        result.rows_shown = std::min(result.rows_total, kRowLimit);
        result.caption += RowsNote(result.rows_shown, result.rows_total);
        // The classic form writes field values unescaped, so its wording says that such texts will
        // act as markup.
        if (result.markup_texts > 0)
            result.caption += std::string(catalogue.Settings().modern
                                              ? "; тексты с HTML-разметкой: "_w
                                              : "; тексты с HTML-разметкой (в документе станут разметкой): "_w) +
                              std::to_string(result.markup_texts);
    } catch (const std::exception& e) {
        // Starting afresh drops the text, counts and caption set before the error, so no partial
        // sample is returned.
        result = StylePreviewResult{};
        result.caption = "Образец не построен"_w;
        result.message = std::string(e.what()) + ".";
    }
    return result;
}

}  // namespace kalv
