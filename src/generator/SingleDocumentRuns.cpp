/*
 * Writes one HTML document for a subgroup, a group or the whole list into a file the user chooses.
 * RunSingleDocument is the common frame: it asks for the path, writes the page head, calls a body
 * function and finishes the document. The group and whole-list bodies walk the tables once for the
 * contents and again for the sections, and the writers read whatever records those walks stand on.
 */
#include <cstdint>
#include <optional>
#include <string>

#include "generator/ContentsWriter.h"
#include "generator/DocumentRuns.h"
#include "generator/PageWriter.h"
#include "generator/RunProgress.h"
#include "generator/RunSupport.h"
#include "generator/SectionWriter.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

using namespace run_support;

constexpr std::string_view kBackToList = "<p><a href=\"#listref\">Перейти к списку Групп-ПодГрупп</a></p>"_w;

// Writes the sections of the current group's subgroups, each followed by the back link.
void WriteGroupSections(HtmlDocument& document, const WriterContext& context,
                        RunProgress& progress) {
    ForEachSubgroup(context, [&](bool first) {
        // All sections share one document, so only the first of a group asks for the group anchor.
        WriteSubgroupSection(document, context, kEveryItemRow, first);
        document.Line({kBackToList});
        document.Line({"<hr>"});
        progress.SectionWritten();
    });
}

// The frame of every single-document run around its body.
void RunSingleDocument(DocumentRunHost& host,
                       void (*write_body)(HtmlDocument&, const WriterContext&, RunProgress&)) {
    host.RememberPosition();
    FileDialogState& sd1 = host.SaveDialog();
    SetUpSaveDialog(sd1);
    // The field carries the suggested name into the dialog and the chosen path out of it.
    sd1.file_name = host.CurrentDocumentName();
    // Cancelling ends the run before a file is created or the current document name changes.
    if (!host.GetDialogs().SaveFile(sd1)) return;
    const std::string path = sd1.file_name;
    host.SetCurrentDocumentName(path);

    const WriterContext context = host.Writer();
    RunProgress progress(host.GetProgress(), false);
    HtmlDocument document(path, context.Settings().encoding, host.ProgramFiles());
    WritePageHead(document, context.Settings(), true);
    write_body(document, context, progress);
    // Closed before the final figures and the notice, so an error in closing is not followed by a
    // report of success.
    FinishDocument(document, context);
    progress.Finish();

    Dialogs& dialogs = host.GetDialogs();
    dialogs.Beep(BeepKind::Plain);
    dialogs.Message(MessageKind::Plain, "Готово !"_w);
    host.ReturnToRememberedPosition();
}

void SubgroupBody(HtmlDocument& document, const WriterContext& context, RunProgress& progress) {
    progress.BeginSections(1, std::nullopt);
    WriteSubgroupSection(document, context);
    progress.SectionWritten();
}

void GroupBody(HtmlDocument& document, const WriterContext& context, RunProgress& progress) {
    // The subgroups table holds the current group's records only, so its row count is the number
    // of sections and no counting walk is needed.
    progress.BeginSections(context.subgroups.RowCount(), std::nullopt);
    ContentsList contents(document, context, ContentsList::Title::kWholeList);
    ForEachSubgroup(context, [&](bool first) { contents.Entry(first); });
    contents.End();
    document.Line({"<hr>"});
    WriteGroupSections(document, context, progress);
}

void WholeListBody(HtmlDocument& document, const WriterContext& context, RunProgress& progress) {
    progress.BeginContents(context.groups.RowCount());
    ContentsList contents(document, context, ContentsList::Title::kWholeList);
    ForEachGroup(context, [&] {
        std::uint64_t subgroups = 0;
        ForEachSubgroup(context, [&](bool first) {
            contents.Entry(first);
            ++subgroups;
        });
        progress.GroupListed(subgroups);
    });
    contents.End();
    document.Line({"<hr>"});
    // The total is known only after the contents walk: groups of 3 and 4 subgroups give 7
    // sections.
    progress.BeginSections(progress.SubgroupsListed(), std::nullopt);
    ForEachGroup(context, [&] { WriteGroupSections(document, context, progress); });
}

}  // namespace

// Leaves file_name alone; the caller fills it in afterwards. The filter holds pairs of a caption
// and a mask, divided by bars.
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
