/*
 * Runs one menu report as a chain of steps, touching the Report component only after the file
 * check and the question have passed. A refused or cancelled command therefore leaves the
 * component as the previous run set it.
 */
#include "printing/RunReport.h"

#include "util/CodePage.h"
#include "util/FileUtils.h"

namespace kalv {

void RunReport(const ReportCommandContext& context, std::string_view question,
               std::string_view file_name, ReportInitialValue which) {
    context.catalogue.PostPendingEdits();
    const std::string full_name = context.program_dir + std::string(file_name);
    if (!FileExistsAt(full_name)) {
        context.dialogs.Message(MessageKind::Error,
                                std::string("НЕ обнаружен файл-отчет : "_w) + full_name);
        return;
    }
    if (context.dialogs.ConfirmOkCancel(question) != Answer::Ok) return;
    Report& report = context.report;
    report.Preview = context.preview;
    report.PrintCopies = 1;
    report.ReportDir = context.program_dir;
    report.ReportName = std::string(file_name);
    // The component keeps its values between runs. Without this, a whole-list report would still
    // carry the group value of the run before it.
    report.InitialValues.clear();
    switch (which) {
        case ReportInitialValue::None: break;
        case ReportInitialValue::Group:
            // A current group with CODE 5 gives "@CodeGrp=<5>".
            report.InitialValues.push_back("@CodeGrp=<" + context.catalogue.Table1.GetText("CODE") + ">");
            break;
        case ReportInitialValue::Subgroup:
            report.InitialValues.push_back("@idSGrp=<" + context.catalogue.Table2.GetText("IDTHIS") + ">");
            break;
    }
    report.Run();
}

}  // namespace kalv
