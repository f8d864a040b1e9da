// The contents entries: one or two lines for the current subgroup (its group current in the
// groups table) in a contents list.
//
// WriteContentsEntry (single documents): with_group, a bold line linking "#G" + group code that
// reads code + ". " + the group name in capitals; always a line linking "#SG" + identifier that
// reads group code + "." + subgroup code + ". " + subgroup name.
// WriteGroupContentsEntry (group documents of a set): the subgroup line only, into the subgroup's
// own document when option (2) is ticked, else into the same document.
// WriteMainContentsEntry ("price.htm"): the group line leads into the group document, the
// subgroup line into the subgroup document (option (2)) or the group document. File names in
// links are in lower case. Option (2) is read when the entry is written. Throws IoError.
// With the modern form chosen the entries are list items (ContentsList opens their list).
//
// ContentsList: a whole contents list of a document: its heading, the entries in the order they
// are written, its end. The heading is "СОДЕРЖАНИЕ" (kWholeList) or the current group's code and
// name in capitals (kGroup) at the anchor "listref". The classic form writes the heading line and
// "<p>", the entries, "</p>"; the modern form a <nav id="listref"> with the heading as h2 and the
// entries in a list that is there only when an entry is. REQUIRES: End is called once, last.
#pragma once

#include "generator/HtmlDocument.h"
#include "generator/WriterContext.h"

namespace kalv {

void WriteContentsEntry(HtmlDocument& document, const WriterContext& context, bool with_group);
void WriteGroupContentsEntry(HtmlDocument& document, const WriterContext& context);
void WriteMainContentsEntry(HtmlDocument& document, const WriterContext& context, bool with_group);

class ContentsList {
public:
    enum class Title { kWholeList, kGroup };
    ContentsList(HtmlDocument& document, const WriterContext& context, Title title);
    void Entry(bool with_group);      // WriteContentsEntry
    void GroupEntry();                // WriteGroupContentsEntry
    void MainEntry(bool with_group);  // WriteMainContentsEntry
    void End();

private:
    void Open();

    HtmlDocument& document_;
    const WriterContext& context_;
    bool modern_;
    bool open_ = false;
};

// The file names of the current group's and subgroup's documents, as created (G1.htm, 10001.htm).
std::string CurrentGroupFileName(const WriterContext& context);
std::string CurrentSubgroupFileName(const WriterContext& context);

}  // namespace kalv
