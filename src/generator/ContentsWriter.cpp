/*
 * Writes the table of contents in one of two markups chosen by the modern setting: plain lines
 * ended by breaks, or a list inside a nav element. Texts come from the current rows of the groups
 * and subgroups tables, so the caller must position both before each entry. The entry functions
 * differ in where their links lead, and ContentsList puts the heading and the enclosing tags
 * around them.
 */
#include "generator/ContentsWriter.h"

#include "generator/MarkupEscape.h"
#include "util/CodePage.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace kalv {
namespace {

struct EntryTexts {
    std::string group_code;
    std::string group_name_capitals;
    std::string subgroup_code;
    std::string subgroup_id;
    std::string subgroup_name;
};

// Copies everything from the current rows in one go, so the line writers need no access to the
// tables.
EntryTexts ReadEntry(const WriterContext& context) {
    EntryTexts e;
    e.group_code = NumberText(context.groups, "CODE", context.decimal_separator);
    e.group_name_capitals = UpCased1251(context.groups.GetText("NAME"));
    e.subgroup_code = IntegerText(context.subgroups, "CODE");
    e.subgroup_id = NumberText(context.subgroups, "IDTHIS", context.decimal_separator);
    e.subgroup_name = context.subgroups.GetText("NAME");
    return e;
}

// The modern form's entries are list items of the contents' list, their texts escaped and whole.
void WriteGroupLine(HtmlDocument& document, const EntryTexts& e, std::string_view file, bool modern) {
    if (modern) {
        // The address is joined first and escaped as a whole. With an empty file it is just "#G"
        // and the code, a link within the same page.
        document.Lines("<li class=\"group\"><a href=\"" + EscapedAttribute(std::string(file) + "#G" + e.group_code) +
                       "\"><strong>" + EscapedText(e.group_code + ". " + e.group_name_capitals) +
                       "</strong></a></li>\r\n");
        return;
    }
    document.Line({"<a href=\"", file, "#G", e.group_code, "\"><strong>", e.group_code, ". ",
                   e.group_name_capitals, "</strong></a><br>"});
}

void WriteSubgroupLine(HtmlDocument& document, const EntryTexts& e, std::string_view file, bool modern) {
    if (modern) {
        // The link uses the identifier while the reader sees codes: subgroup 2 of group 3 is shown
        // as "3.2. " and its name. A subgroup code alone would be ambiguous, since different
        // groups can use the same one.
        document.Lines("<li><a href=\"" + EscapedAttribute(std::string(file) + "#SG" + e.subgroup_id) + "\">" +
                       EscapedText(e.group_code + "." + e.subgroup_code + ". " + e.subgroup_name) +
                       "</a></li>\r\n");
        return;
    }
    document.Line({"<a href=\"", file, "#SG", e.subgroup_id, "\">", e.group_code, ".",
                   e.subgroup_code, ". ", e.subgroup_name, "</a><br>"});
}

}  // namespace

// The name is returned without lower-casing; the link writers below apply LoCased1251 themselves.
std::string CurrentGroupFileName(const WriterContext& context) {
    return GroupDocumentFileName(NumberText(context.groups, "CODE", context.decimal_separator));
}

std::string CurrentSubgroupFileName(const WriterContext& context) {
    return DocumentFileName(NumberText(context.subgroups, "IDTHIS", context.decimal_separator));
}

// The empty file name makes both links point into the document being written.
void WriteContentsEntry(HtmlDocument& document, const WriterContext& context, bool with_group) {
    const EntryTexts e = ReadEntry(context);
    const bool modern = context.Settings().modern;
    if (with_group) WriteGroupLine(document, e, {}, modern);
    WriteSubgroupLine(document, e, {}, modern);
}

void WriteGroupContentsEntry(HtmlDocument& document, const WriterContext& context) {
    const EntryTexts e = ReadEntry(context);
    const GeneratorSettings settings = context.Settings();
    std::string target;
    // Without separate subgroup files the target stays empty and the link leads to an anchor in
    // the same document.
    if (settings.separate_subgroups) target = LoCased1251(CurrentSubgroupFileName(context));
    WriteSubgroupLine(document, e, target, settings.modern);
}

void WriteMainContentsEntry(HtmlDocument& document, const WriterContext& context, bool with_group) {
    const EntryTexts e = ReadEntry(context);
    const GeneratorSettings settings = context.Settings();
    const std::string group_file = LoCased1251(CurrentGroupFileName(context));
    // Without separate files a subgroup lives in its group's document, so both links name the same
    // file and differ only in the anchor.
    const std::string subgroup_file =
        settings.separate_subgroups ? LoCased1251(CurrentSubgroupFileName(context)) : group_file;
    if (with_group) WriteGroupLine(document, e, group_file, settings.modern);
    WriteSubgroupLine(document, e, subgroup_file, settings.modern);
}

// Writes the heading at once and leaves its enclosing tag open, so End must be called after the
// last entry. Keeping the setting in modern_ makes the opening and closing tags follow the same
// form.
ContentsList::ContentsList(HtmlDocument& document, const WriterContext& context, Title title)
    : document_(document), context_(context), modern_(context.Settings().modern) {
    std::string heading = std::string("СОДЕРЖАНИЕ"_w);
    // A group's list is headed by its code and name in capitals, such as "2. УСЛУГИ", in place of
    // the general title.
    if (title == Title::kGroup)
        heading = UpCased1251(NumberText(context.groups, "CODE", context.decimal_separator) + ". " +
                              context.groups.GetText("NAME"));
    if (modern_) {
        document_.Lines("<nav id=\"listref\">\r\n<h2>" + EscapedText(heading) + "</h2>\r\n");
        return;
    }
    document_.Line({"<p><a name=\"listref\"><font size=\"4\"><strong><u>", heading,
                    "</u></strong></font></a></p>"});
    document_.Line({"<p>"});
}

void ContentsList::Open() {
    // The list tag waits for the first entry, so contents without entries produce no empty list.
    // The older form needs nothing here, as its paragraph was opened by the constructor.
    if (!modern_ || open_) return;
    document_.Lines("<ul>\r\n");
    open_ = true;
}

void ContentsList::Entry(bool with_group) {
    Open();
    WriteContentsEntry(document_, context_, with_group);
}

void ContentsList::GroupEntry() {
    Open();
    WriteGroupContentsEntry(document_, context_);
}

void ContentsList::MainEntry(bool with_group) {
    Open();
    WriteMainContentsEntry(document_, context_, with_group);
}

void ContentsList::End() {
    if (!modern_) {
        document_.Line({"</p>"});
        return;
    }
    // The list is closed only if an entry opened it; the nav element is closed either way.
    document_.Lines(open_ ? "</ul>\r\n</nav>\r\n" : "</nav>\r\n");
}

}  // namespace kalv
