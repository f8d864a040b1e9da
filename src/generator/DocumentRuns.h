// The six document runs of the "HTML-файл" menu.
//
// Single-document runs (one file chosen in the save dialog SD1): RunSubgroupDocument (the
// current subgroup's section), RunGroupDocument (contents and sections of the current group),
// RunWholeListDocument (contents and sections of every group). A cancelled dialog ends the run
// with nothing written and nothing moved.
// Separate-documents runs (a set of linked documents in DocumentDirectory, options (1)/(2)):
// RunSubgroupSeparate, RunGroupSeparate, RunWholeListSeparate.
// Every run walks the catalogue by moving the groups and subgroups tables (the links follow),
// writes each document in the encoding chosen (HtmlDocument), beeps, says "Готово", and returns
// to the position it started from. A document path that leads to one of the program's own files
// (DocumentRunHost::ProgramFiles) is refused before anything of that document is written. A failed create, write or close (IoError) or a
// colour list without a selection ends the run at once: the exception goes to the caller, the
// document being written is removed when the run created it, and the tables stay where the walk
// reached.
#pragma once

#include "generator/DocumentRunHost.h"

namespace kalv {

void RunSubgroupDocument(DocumentRunHost& host);
void RunGroupDocument(DocumentRunHost& host);
void RunWholeListDocument(DocumentRunHost& host);

void RunSubgroupSeparate(DocumentRunHost& host);
void RunGroupSeparate(DocumentRunHost& host);
void RunWholeListSeparate(DocumentRunHost& host);

// The design-time state of SD1: title, filter, default extension, overwrite question.
void SetUpSaveDialog(FileDialogState& sd1);

}  // namespace kalv
