/*
 * Walks the catalogue by moving the shared tables themselves, so a visitor reads the record its
 * table stands on and must leave that table in place; a finished document gets its page tail
 * before it is closed.
 */
#include "generator/RunSupport.h"

#include "generator/PageWriter.h"

namespace kalv::run_support {

void ForEachSubgroup(const WriterContext& context, const std::function<void(bool first)>& visit) {
    dbase::Table& subgroups = context.subgroups;
    bool first = true;
    for (subgroups.First(); !subgroups.Eof(); subgroups.Next()) {
        visit(first);
        first = false;
    }
}

void ForEachGroup(const WriterContext& context, const std::function<void()>& visit) {
    dbase::Table& groups = context.groups;
    for (groups.First(); !groups.Eof(); groups.Next()) visit();
}

void FinishDocument(HtmlDocument& document, const WriterContext& context) {
    WritePageTail(document, context.Settings());
    document.Close();
}

}  // namespace kalv::run_support
