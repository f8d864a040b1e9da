/*
 * Keeps the running counts of a generation and turns them into a title, a position and a detail
 * text for the meter. A run has up to two phases, contents and sections, each starting the meter
 * afresh with its own total; Finish reports the last counts and ends it.
 */
#include "generator/RunProgress.h"

#include "util/CodePage.h"

namespace kalv {
namespace {

std::string OfTotal(std::uint64_t done, std::optional<std::uint64_t> total) {
    std::string text = std::to_string(done);
    // With a total, 3 of 10 reads "3 из 10"; without one, just "3".
    if (total) text += std::string(" из "_w) + std::to_string(*total);
    return text;
}

std::string_view RunTitle(bool document_set) {
    return document_set ? "Создание HTML-документов"_w : "Создание HTML-документа"_w;
}

}  // namespace

RunProgress::RunProgress(Progress* port, bool document_set)
    : meter_(port), document_set_(document_set) {}

void RunProgress::BeginContents(std::uint64_t groups) {
    groups_total_ = groups;
    meter_.Begin(RunTitle(document_set_), groups);
}

void RunProgress::GroupListed(std::uint64_t subgroups) {
    // Counted on every call, even when no report is due, since a report gives the count so far and
    // not a step.
    ++groups_listed_;
    subgroups_listed_ += subgroups;
    if (meter_.Due())
        meter_.Report(groups_listed_,
                      std::string("Содержание: групп "_w) + OfTotal(groups_listed_, groups_total_));
}

void RunProgress::BeginSections(std::uint64_t sections, std::optional<std::uint64_t> documents) {
    sections_total_ = sections;
    documents_total_ = documents;
    // The meter advances by sections even for a document set; the number of documents appears only
    // in the detail text.
    meter_.Begin(RunTitle(document_set_), sections);
}

std::string RunProgress::SectionsDetail() const {
    std::string detail;
    // A set reads like "Документов: 2 из 5, разделов: 7 из 40", a single document like "Разделов:
    // 7 из 40".
    if (document_set_)
        detail = std::string("Документов: "_w) + OfTotal(documents_, documents_total_) + ", " +
                 std::string("разделов: "_w);
    else
        detail = std::string("Разделов: "_w);
    return detail + OfTotal(sections_, sections_total_);
}

void RunProgress::ReportSections() { meter_.Report(sections_, SectionsDetail()); }

void RunProgress::Finish() {
    // Reported without asking whether it is due, so the final counts are not lost between two
    // reports.
    ReportSections();
    meter_.End();
}

}  // namespace kalv
