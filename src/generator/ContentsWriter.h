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
#pragma once

#include "generator/HtmlDocument.h"
#include "generator/WriterContext.h"

namespace kalv {

void WriteContentsEntry(HtmlDocument& document, const WriterContext& context, bool with_group);
void WriteGroupContentsEntry(HtmlDocument& document, const WriterContext& context);
void WriteMainContentsEntry(HtmlDocument& document, const WriterContext& context, bool with_group);

// The file names of the current group's and subgroup's documents, as created (G1.htm, 10001.htm).
std::string CurrentGroupFileName(const WriterContext& context);
std::string CurrentSubgroupFileName(const WriterContext& context);

}  // namespace kalv
