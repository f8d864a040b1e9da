#include "generator/ContentsWriter.h"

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

EntryTexts ReadEntry(const WriterContext& context) {
    EntryTexts e;
    e.group_code = NumberText(context.groups, "CODE", context.decimal_separator);
    e.group_name_capitals = UpCased1251(context.groups.GetText("NAME"));
    e.subgroup_code = IntegerText(context.subgroups, "CODE");
    e.subgroup_id = NumberText(context.subgroups, "IDTHIS", context.decimal_separator);
    e.subgroup_name = context.subgroups.GetText("NAME");
    return e;
}

void WriteGroupLine(HtmlDocument& document, const EntryTexts& e, std::string_view file) {
    document.Line({"<a href=\"", file, "#G", e.group_code, "\"><strong>", e.group_code, ". ",
                   e.group_name_capitals, "</strong></a><br>"});
}

void WriteSubgroupLine(HtmlDocument& document, const EntryTexts& e, std::string_view file) {
    document.Line({"<a href=\"", file, "#SG", e.subgroup_id, "\">", e.group_code, ".",
                   e.subgroup_code, ". ", e.subgroup_name, "</a><br>"});
}

}  // namespace

std::string CurrentGroupFileName(const WriterContext& context) {
    return GroupDocumentFileName(NumberText(context.groups, "CODE", context.decimal_separator));
}

std::string CurrentSubgroupFileName(const WriterContext& context) {
    return DocumentFileName(NumberText(context.subgroups, "IDTHIS", context.decimal_separator));
}

void WriteContentsEntry(HtmlDocument& document, const WriterContext& context, bool with_group) {
    const EntryTexts e = ReadEntry(context);
    if (with_group) WriteGroupLine(document, e, {});
    WriteSubgroupLine(document, e, {});
}

void WriteGroupContentsEntry(HtmlDocument& document, const WriterContext& context) {
    const EntryTexts e = ReadEntry(context);
    std::string target;
    if (context.Settings().separate_subgroups) target = LoCased1251(CurrentSubgroupFileName(context));
    WriteSubgroupLine(document, e, target);
}

void WriteMainContentsEntry(HtmlDocument& document, const WriterContext& context, bool with_group) {
    const EntryTexts e = ReadEntry(context);
    const std::string group_file = LoCased1251(CurrentGroupFileName(context));
    const std::string subgroup_file = context.Settings().separate_subgroups
                                          ? LoCased1251(CurrentSubgroupFileName(context))
                                          : group_file;
    if (with_group) WriteGroupLine(document, e, group_file);
    WriteSubgroupLine(document, e, subgroup_file);
}

}  // namespace kalv
