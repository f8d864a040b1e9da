#include "generator/RunSupport.h"

#include "generator/Koi8Conversion.h"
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

void FinishDocument(HtmlDocument& document, const WriterContext& context,
                    RunProgress* progress) {
    WritePageTail(document, context.Settings());
    document.Close();
    if (!context.Settings().koi8r) return;
    if (progress == nullptr) {
        ConvertFileToKoi8R(document.path());
        return;
    }
    ConvertFileToKoi8R(document.path(), [progress](std::uint64_t converted, std::uint64_t size) {
        progress->Converting(converted, size);
    });
}

}  // namespace kalv::run_support
