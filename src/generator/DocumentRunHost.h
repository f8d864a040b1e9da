// DocumentRunHost: what a document run needs of the main form besides the writers' context:
// the dialogs, the save dialog's state (SD1), CurrentDocumentName, and the catalogue's position
// around the walk, the progress display, and the files a document must never land on. The form implements it; the runs never reach the
// form otherwise.
#pragma once

#include <string>

#include "generator/WriterContext.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/progress/Progress.h"
#include "util/ProtectedFiles.h"

namespace kalv {

class DocumentRunHost {
public:
    virtual ~DocumentRunHost() = default;

    virtual WriterContext Writer() = 0;
    virtual Dialogs& GetDialogs() = 0;
    virtual FileDialogState& SaveDialog() = 0;  // SD1
    virtual const std::string& CurrentDocumentName() const = 0;
    // Sets CurrentDocumentName, shows it in Edit5 and gives it to SD1 as its file name.
    virtual void SetCurrentDocumentName(const std::string& path) = 0;
    // RememberPosition before a run.
    virtual void RememberPosition() = 0;
    // After a successful run: close the groups, subgroups and items tables, set the items
    // table's index to "IDTHIS", open them again and ReturnToPosition.
    virtual void ReturnToRememberedPosition() = 0;
    // Where a run reports the sections and documents it writes; none: nothing is shown.
    virtual Progress* GetProgress() { return nullptr; }
    // The program's own files, which no document and no temporary file of a run may land on.
    virtual ProtectedFiles ProgramFiles() const { return {}; }
};

}  // namespace kalv
