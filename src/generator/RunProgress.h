// RunProgress: what a document run tells the Progress port while it writes. The measure is the
// sections written; a document set also counts its documents finished. A run over the whole
// list first walks its contents, with the groups listed as the measure; that walk counts the
// groups and subgroups, which tells the run how many sections (and documents) are to come.
// Documents are encoded as they are written, so every encoding reports the same steps.
// Reports are throttled (ProgressMeter.h); Finish gives the final figures and ends the display,
// and the destructor ends it when an error leaves the run early. Without a port it costs a
// test per section.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/progress/ProgressMeter.h"

namespace kalv {

class RunProgress {
public:
    // document_set: a separate-documents run, which counts documents as well.
    RunProgress(Progress* port, bool document_set);

    // The contents walk over `groups` groups.
    void BeginContents(std::uint64_t groups);
    // One group listed in the contents, with its subgroups.
    void GroupListed(std::uint64_t subgroups);
    std::uint64_t GroupsListed() const { return groups_listed_; }
    std::uint64_t SubgroupsListed() const { return subgroups_listed_; }

    // The writing of `sections` sections and (in a set) `documents` documents.
    void BeginSections(std::uint64_t sections, std::optional<std::uint64_t> documents);
    void SectionWritten() {
        ++sections_;
        if (meter_.Due()) ReportSections();
    }
    void DocumentWritten() {
        ++documents_;
        if (meter_.Due()) ReportSections();
    }
    // The final figures, then the end of the display.
    void Finish();

private:
    void ReportSections();
    std::string SectionsDetail() const;

    ProgressMeter meter_;
    bool document_set_;
    std::uint64_t groups_total_ = 0, groups_listed_ = 0, subgroups_listed_ = 0;
    std::uint64_t sections_total_ = 0, sections_ = 0;
    std::optional<std::uint64_t> documents_total_;
    std::uint64_t documents_ = 0;
};

}  // namespace kalv
