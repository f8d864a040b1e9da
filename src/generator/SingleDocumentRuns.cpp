#include <string>

#include "generator/ContentsWriter.h"
#include "generator/DocumentRuns.h"
#include "generator/PageWriter.h"
#include "generator/RunSupport.h"
#include "generator/SectionWriter.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

using namespace run_support;

constexpr std::string_view kBackToList = "<p><a href=\"#listref\">Перейти к списку Групп-ПодГрупп</a></p>"_w;

// Writes the sections of the current group's subgroups, each followed by the back link.
void WriteGroupSections(HtmlDocument& document, const WriterContext& context) {
    ForEachSubgroup(context, [&](bool) {
        WriteSubgroupSection(document, context);
        document.Line({kBackToList});
        document.Line({"<hr>"});
    });
}

// The frame of every single-document run around its body.
void RunSingleDocument(DocumentRunHost& host,
                       void (*write_body)(HtmlDocument&, const WriterContext&)) {
    host.RememberPosition();
    FileDialogState& sd1 = host.SaveDialog();
    SetUpSaveDialog(sd1);
    sd1.file_name = host.CurrentDocumentName();
    if (!host.GetDialogs().SaveFile(sd1)) return;
    const std::string path = sd1.file_name;
    host.SetCurrentDocumentName(path);

    const WriterContext context = host.Writer();
    HtmlDocument document(path);
    WritePageHead(document, context.Settings(), true);
    write_body(document, context);
    FinishDocument(document, context);

    Dialogs& dialogs = host.GetDialogs();
    dialogs.Beep(BeepKind::Plain);
    dialogs.Message(MessageKind::Plain, "Готово !"_w);
    host.ReturnToRememberedPosition();
}

void SubgroupBody(HtmlDocument& document, const WriterContext& context) {
    WriteSubgroupSection(document, context);
}

void GroupBody(HtmlDocument& document, const WriterContext& context) {
    document.Line({kContentsHeader});
    document.Line({"<p>"});
    ForEachSubgroup(context, [&](bool first) { WriteContentsEntry(document, context, first); });
    document.Line({"</p>"});
    document.Line({"<hr>"});
    WriteGroupSections(document, context);
}

void WholeListBody(HtmlDocument& document, const WriterContext& context) {
    document.Line({kContentsHeader});
    document.Line({"<p>"});
    ForEachGroup(context, [&] {
        ForEachSubgroup(context, [&](bool first) { WriteContentsEntry(document, context, first); });
    });
    document.Line({"</p>"});
    document.Line({"<hr>"});
    ForEachGroup(context, [&] { WriteGroupSections(document, context); });
}

}  // namespace

void SetUpSaveDialog(FileDialogState& sd1) {
    sd1.title = std::string("Сохранить HTM-документ. Выбор имени файла."_w);
    sd1.filter = std::string("HTM - файл|*.HTM|Все файлы|*.*"_w);
    sd1.default_ext = "HTM";
    sd1.overwrite_prompt = true;
}

void RunSubgroupDocument(DocumentRunHost& host) { RunSingleDocument(host, SubgroupBody); }
void RunGroupDocument(DocumentRunHost& host) { RunSingleDocument(host, GroupBody); }
void RunWholeListDocument(DocumentRunHost& host) { RunSingleDocument(host, WholeListBody); }

}  // namespace kalv
