// StylePreview: a sample of a price-list document written with the settings as they stand in
// the settings pages (unsaved), for showing beside the style controls. The sample is the page
// head with the document heading, one subgroup section and the page tail, written by the
// document writers themselves (WritePageHead, WriteSubgroupSection, WritePageTail) into an
// in-memory HtmlDocument in the chosen encoding: its bytes are those a subgroup document would
// hold for the same subgroup, except that a subgroup with more than kRowLimit items shows its
// first kRowLimit rows.
//
// Which subgroup: the current one of the catalogue when it has at least one item; otherwise
// (tables closed, an empty catalogue, a group without subgroups, a subgroup without items) a
// fixed example group, subgroup and items, kept in tables of the catalogue's own layout in a
// private temporary directory that is made at the first need and removed with the preview.
// While a catalogue table has an unposted edit the catalogue is not read (nothing is posted) and
// the result says so.
//
// Render never writes a file of the program, never saves a setting and leaves the catalogue as
// it found it: the items table stands again on the same record of the same range, with the same
// end and beginning flags; the groups and subgroups tables are not moved. The items' data
// sources hear of it once, at the end, while the items table stands where it stood (so
// what shows the current item shows the same). An error (a colour list without a selection, an
// engine error) gives a result without a sample, with the message the error box would show.
// The caption and the message are windows-1251; the sample is in its encoding.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "generator/WriterContext.h"

namespace kalv {

enum class PreviewSource {
    kCurrentSubgroup,  // the catalogue's current subgroup
    kExample,          // the fixed example: no current subgroup
    kExampleForEmpty,  // the fixed example: the current subgroup has no items
    kNone,             // no sample: a pending edit or an error (see message)
};

struct StylePreviewResult {
    PreviewSource source = PreviewSource::kNone;
    std::string html;     // the sample document's bytes; empty without a sample
    DocumentEncoding encoding = DocumentEncoding::kWindows1251;  // the bytes' encoding
    std::string caption;  // one line saying what the sample is, or why there is none
    std::string message;  // without a sample: the reason (an error's text with a period)
    std::size_t rows_shown = 0;  // item rows in the sample
    std::size_t rows_total = 0;  // items of the sampled subgroup
    // Texts of the current subgroup (its group's and its own name, its items' names, units and
    // notes) that hold HTML markup (MarkupCheck.h); the caption then says how many.
    std::size_t markup_texts = 0;
};

class StylePreview {
public:
    static constexpr std::size_t kRowLimit = 20;

    StylePreview();
    ~StylePreview();  // removes the example's directory
    StylePreview(const StylePreview&) = delete;
    StylePreview& operator=(const StylePreview&) = delete;

    // The sample for the settings of catalogue.pages over catalogue's three tables. Never throws
    // for an error of the writers or the tables; the result tells it.
    StylePreviewResult Render(const WriterContext& catalogue);

    // The directory of the example's tables; empty until the example was first needed.
    std::string ExampleDirectory() const;

private:
    class Example;
    std::unique_ptr<Example> example_;
};

}  // namespace kalv
