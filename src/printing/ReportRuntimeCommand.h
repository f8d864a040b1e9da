// The command line of the report runtime kalvinor-report for one run (docs/report-format.md):
//   REPORT_FILE [--value @Name=<value>]... (--preview | --print --copies N | --pdf FILE)
// and where the runtime program is: beside the running program when it is there (the two are
// installed together), otherwise its bare name, looked up on the search path when started.
// Paths are windows-1251 texts like every path of the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/ReportRuntime.h"

namespace kalv {

inline constexpr std::string_view kReportRuntimeName = "kalvinor-report";

// --preview when run.preview, otherwise --print --copies run.copies.
std::vector<std::string> ReportRuntimeArguments(const ReportRun& run);
// --pdf pdf_file instead of showing or printing.
std::vector<std::string> ReportRuntimePdfArguments(const ReportRun& run, const std::string& pdf_file);

std::string ReportRuntimeProgram();

}  // namespace kalv
