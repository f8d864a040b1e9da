/*
 * Writes a set of linked HTML documents for one subgroup, one group or the whole list. Each run
 * makes a SetRun, calls Start, announces its sections, passes every document through Open and
 * Finish, and closes with End. The tables' positions are the shared state: file names, sections
 * and back links come from the records the tables stand on, so a path has to be taken while the
 * walk is at its record. With option (2) each section goes to its own document; otherwise the
 * sections follow the contents in the group document.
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
#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace kalv {
namespace {

using namespace run_support;

constexpr std::string_view kToMainList =
    "<p><a href=\"price.htm#listref\">Перейти к списку Групп-ПодГрупп</a></p>"_w;

// One run of a document set: the directory, option (2), and the opening of its documents.
class SetRun {
public:
    // Members are initialised in declaration order, so context_ is ready when settings_ is taken
    // from it. settings_ is a copy: the directory and option (2) stay fixed for the run, while
    // Open asks context_ again for the encoding and the page settings.
    explicit SetRun(DocumentRunHost& host)
        : host_(host),
          context_(host.Writer()),
          settings_(context_.Settings()),
          progress_(host.GetProgress(), true),
          program_files_(host.ProgramFiles()) {}

    const WriterContext& Context() const { return context_; }
    RunProgress& Reporter() { return progress_; }
    bool SubgroupDocuments() const { return settings_.separate_subgroups; }
    const std::string& Directory() const { return settings_.document_directory; }

    // The common start: position, directory, clearing question, the main document's notice.
    void Start(const std::string& main_path) {
        // Saved before any walk moves the tables; End goes back to it.
        host_.RememberPosition();
        MakeDirectoryPath(Directory());
        Dialogs& dialogs = host_.GetDialogs();
        if (!Directory().empty() && settings_.clear_directory) {
            const std::string question = std::string("Вы желаете удалить ВСЕ \"*.htm\" из каталога \""_w) +
                                         Directory() + "\" ?";
            // Cancel is the default answer, so deleting takes an explicit OK. It happens before
            // the first Open, so no document of this run is among the files deleted.
            if (dialogs.ConfirmOkCancelDefault(question, Answer::Cancel) == Answer::Ok) DeleteFilesByMask(Directory() + "*.htm");
        }
        host_.SetCurrentDocumentName(main_path);
        dialogs.Message(MessageKind::Plain,
                        std::string("\"Главный\" документ : \""_w) + main_path + "\"");
    }

    // Creates the document (its path becomes CurrentDocumentName) and writes its page head.
    void Open(std::optional<HtmlDocument>& document, const std::string& path, bool with_heading) {
        host_.SetCurrentDocumentName(path);
        document.emplace(path, context_.Settings().encoding, program_files_);
        WritePageHead(*document, context_.Settings(), with_heading);
    }

    // REQUIRES: document holds a value. It is counted only after closing without an error, and the
    // optional is left empty, so the next Open starts afresh.
    void Finish(std::optional<HtmlDocument>& document) {
        FinishDocument(*document, context_);
        document.reset();
        progress_.DocumentWritten();
    }

    // The common end: beep, the notice, the way back.
    void End(std::string_view ready, const std::string& main_path) {
        // The progress display ends before the notice appears.
        progress_.Finish();
        Dialogs& dialogs = host_.GetDialogs();
        dialogs.Beep(BeepKind::Plain);
        dialogs.Message(MessageKind::Plain,
                        std::string(ready) + std::string("  \"Главный\" документ : \""_w) + main_path + "\"");
        host_.ReturnToRememberedPosition();
    }

    // Each Open changes the current name, so a run that has written further documents uses this to
    // name its main or group document again.
    void SetCurrent(const std::string& path) { host_.SetCurrentDocumentName(path); }

    // Documents are written under the lower-case names that the links use (g1.htm), so that
    // the links of a set work on a case-sensitive file system.
    std::string GroupPath() const {
        // Only the file name is put in lower case; the directory keeps its spelling.
        return Directory() + LoCased1251(CurrentGroupFileName(context_));
    }
    std::string SubgroupPath() const {
        return Directory() + LoCased1251(CurrentSubgroupFileName(context_));
    }
    // The back target of a section: the group document in lower case with option (2).
    std::string BackTarget() const {
        // With option (2) the link becomes, for instance, "g1.htm#listref". Without it the target
        // is empty and the link is "#listref", which stays inside the group document that holds
        // both the section and the list.
        return SubgroupDocuments() ? LoCased1251(CurrentGroupFileName(context_)) : std::string();
    }

private:
    DocumentRunHost& host_;
    WriterContext context_;
    GeneratorSettings settings_;
    RunProgress progress_;
    ProtectedFiles program_files_;
};

// The sections of the current group's subgroups, each in its own document with option (2),
// otherwise in group_document, each followed by the back links of back_lines.
void WriteSetSections(SetRun& run, std::optional<HtmlDocument>& group_document,
                      const std::function<void(HtmlDocument&, const std::string&)>& back_lines) {
    const WriterContext& context = run.Context();
    ForEachSubgroup(context, [&](bool first) {
        // Lives for one visit, so at most one section document is open at a time.
        std::optional<HtmlDocument> own;
        if (run.SubgroupDocuments()) run.Open(own, run.SubgroupPath(), false);
        // group_document is dereferenced only without option (2); with it the callers have already
        // finished and emptied it.
        HtmlDocument& target = run.SubgroupDocuments() ? *own : *group_document;
        // In a shared group document only the first section asks for the group anchor, so that a
        // modern document carries the id once. A document of its own has a single section and
        // always asks for it.
        WriteSubgroupSection(target, context, kEveryItemRow, first || run.SubgroupDocuments());
        back_lines(target, run.BackTarget());
        target.Line({"<hr>"});
        if (run.SubgroupDocuments()) run.Finish(own);
        run.Reporter().SectionWritten();
    });
}

// The contents of a group document: its heading line and one entry per subgroup.
void WriteGroupContents(HtmlDocument& document, const WriterContext& context) {
    ContentsList contents(document, context, ContentsList::Title::kGroup);
    // This leaves the subgroups table at its end; the sections that follow make a new walk from
    // the first record.
    ForEachSubgroup(context, [&](bool) { contents.GroupEntry(); });
    contents.End();
}

}  // namespace

void RunSubgroupSeparate(DocumentRunHost& host) {
    SetRun run(host);
    const std::string main_path = run.SubgroupPath();
    run.Start(main_path);
    // No walk is made here: the section is that of the subgroup the table already stands on.
    run.Reporter().BeginSections(1, 1);
    std::optional<HtmlDocument> document;
    run.Open(document, main_path, true);
    WriteSubgroupSection(*document, run.Context());
    run.Reporter().SectionWritten();
    run.Finish(document);
    run.End("Готово!"_w, main_path);
}

void RunGroupSeparate(DocumentRunHost& host) {
    SetRun run(host);
    const WriterContext& context = run.Context();
    const std::string main_path = run.GroupPath();
    run.Start(main_path);
    const std::uint64_t subgroups = context.subgroups.RowCount();
    // With option (2) a group of 5 subgroups makes 6 documents, the contents and 5 sections;
    // without it, 1 document with 5 sections.
    run.Reporter().BeginSections(subgroups, run.SubgroupDocuments() ? 1 + subgroups : 1);
    std::optional<HtmlDocument> group_document;
    run.Open(group_document, main_path, true);
    WriteGroupContents(*group_document, context);
    group_document->Line({"<hr>"});
    // With option (2) the group document holds the contents only and is complete here. Otherwise
    // it stays open to receive the sections.
    if (run.SubgroupDocuments()) run.Finish(group_document);
    WriteSetSections(run, group_document, [](HtmlDocument& target, const std::string& back) {
        target.Line({"<p><a href=\"", back, "#listref\">", "Перейти к списку ПодГрупп"_w, "</a></p>"});
    });
    // With option (2) the group document is already closed and the current name is that of the
    // last section, so only the name is put back.
    if (run.SubgroupDocuments())
        run.SetCurrent(main_path);
    else
        run.Finish(group_document);
    run.End("Готово !"_w, main_path);
}

void RunWholeListSeparate(DocumentRunHost& host) {
    SetRun run(host);
    const WriterContext& context = run.Context();
    const std::string main_path = run.Directory() + "price.htm";
    run.Start(main_path);
    RunProgress& progress = run.Reporter();
    progress.BeginContents(context.groups.RowCount());
    std::optional<HtmlDocument> main_document;
    run.Open(main_document, main_path, true);
    ContentsList contents(*main_document, context, ContentsList::Title::kWholeList);
    ForEachGroup(context, [&] {
        std::uint64_t subgroups = 0;
        // The inner walk ends before the groups table moves on, so the count belongs to this group
        // alone.
        ForEachSubgroup(context, [&](bool first) {
            contents.MainEntry(first);
            ++subgroups;
        });
        progress.GroupListed(subgroups);
    });
    contents.End();
    main_document->Line({"<hr>"});
    const std::uint64_t sections = progress.SubgroupsListed();
    // Announced before the main document is finished, because that Finish already counts one
    // document. For 3 groups with 10 subgroups the total is 1 + 3 = 4 documents, or 14 with option
    // (2).
    progress.BeginSections(sections, 1 + progress.GroupsListed() +
                                         (run.SubgroupDocuments() ? sections : 0));
    run.Finish(main_document);

    // The second walk starts again from the first group. A group document is opened, filled and
    // finished within one visit, so its path and links belong to the same group record.
    ForEachGroup(context, [&] {
        const std::string group_path = run.GroupPath();
        std::optional<HtmlDocument> group_document;
        run.Open(group_document, group_path, false);
        WriteGroupContents(*group_document, context);
        group_document->Line({kToMainList});
        group_document->Line({"<hr>"});
        if (run.SubgroupDocuments()) run.Finish(group_document);
        WriteSetSections(run, group_document, [](HtmlDocument& target, const std::string& back) {
            target.Line({"<p><a href=\"", back, "#listref\">",
                         "Перейти к списку ПодГрупп (данной группы)"_w, "</a><br>"});
            target.Line({"<a href=\"price.htm#listref\">", "Перейти к ОБЩЕМУ списку Групп-ПодГрупп"_w,
                         "</a></p>"});
        });
        if (run.SubgroupDocuments())
            run.SetCurrent(group_path);
        else
            run.Finish(group_document);
    });
    run.SetCurrent(main_path);
    run.End("Готово !"_w, main_path);
}

}  // namespace kalv
