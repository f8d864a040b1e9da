// Pieces shared by the document runs: the catalogue walk, finishing a document.
#pragma once

#include <functional>
#include <string_view>

#include "util/CodePage.h"

#include "generator/GeneratorSettings.h"
#include "generator/HtmlDocument.h"
#include "generator/RunProgress.h"
#include "generator/WriterContext.h"

namespace kalv::run_support {

// Moves the subgroups table from its first record to its end (the items follow by the links),
// calling visit with true for the first subgroup.
void ForEachSubgroup(const WriterContext& context, const std::function<void(bool first)>& visit);
// Moves the groups table from its first record to its end (the subgroups follow).
void ForEachGroup(const WriterContext& context, const std::function<void()>& visit);

// WritePageTail and close (a koi8-r document's temporary file then replaces it).
void FinishDocument(HtmlDocument& document, const WriterContext& context);

}  // namespace kalv::run_support
