// RunReport: one printed report of the "Печать" menu, from the report file in the program's
// directory, run by the report component.
//
//  1. pending edits are posted (a failure ends the command there);
//  2. a report file that is not in the program directory: the error box
//     "НЕ обнаружен файл-отчет : " + full name, and nothing else;
//  3. the paper question (OK and Cancel); anything but OK ends the command silently;
//  4. the component gets Preview (the preview switch now), PrintCopies 1, ReportDir (the
//     program directory), ReportName, and initial values built now from the current records:
//     none, "@CodeGrp=<" + the current group's CODE as text + ">" or "@idSGrp=<" + the current
//     subgroup's IDTHIS as text + ">" (the empty value when there is no current record);
//  5. the component runs; its errors reach the caller.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/Catalogue.h"
#include "platform/dialogs/Dialogs.h"
#include "printing/Report.h"
#include "util/CodePage.h"

namespace kalv {

enum class ReportInitialValue { None, Group, Subgroup };

struct ReportCommandContext {
    Catalogue& catalogue;
    Dialogs& dialogs;
    const std::string& program_dir;  // with its final "/"
    const bool& preview;             // the preview switch (N24's check mark)
    Report& report;                  // Report1
};

// The paper question and the three report files.
inline constexpr std::string_view kPaperQuestion = "Вы не забыли установить формат бумаги A4, книжная ?"_w;
inline constexpr std::string_view kWholeListReport = "LAll.RPT";
inline constexpr std::string_view kGroupReport = "LGrp.RPT";
inline constexpr std::string_view kSubgroupReport = "LSGrp.RPT";

void RunReport(const ReportCommandContext& context, std::string_view question,
               std::string_view file_name, ReportInitialValue which);

}  // namespace kalv
