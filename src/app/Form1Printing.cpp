// TForm1: the "Печать" menu: the three printed reports and the preview switch.
#include "app/TForm1.h"
#include "printing/StartedReportRuntime.h"
#include "settings/SettingsFile.h"

namespace kalv {

// Follows the same rule as starter(): the port if given, else one made at first use. The runtime
// made here is given starter(), and own_report_runtime_ is declared after own_starter_, so it is
// destroyed before the starter it was made with.
ReportRuntime& TForm1::reportRuntime() {
    if (ports_.report_runtime) return *ports_.report_runtime;
    if (!own_report_runtime_) own_report_runtime_ = std::make_unique<StartedReportRuntime>(starter());
    return *own_report_runtime_;
}

// Has no guard of its own; the menu handlers call it inside theirs.
void TForm1::RunReport(std::string_view question, std::string_view file_name,
                       ReportInitialValue which) {
    Report1.SetRuntime(reportRuntime());
    // The kalv:: is needed: inside the class the plain name RunReport means this method, which
    // hides the free function.
    kalv::RunReport({catalogue, dialogs(), ProgramDir, Settings.N24, Report1}, question, file_name,
                    which);
}

void TForm1::N7Click() {
    RunHandler([this] { RunReport(kPaperQuestion, kWholeListReport, ReportInitialValue::None); });
}

void TForm1::N15Click() {
    RunHandler([this] { RunReport(kPaperQuestion, kGroupReport, ReportInitialValue::Group); });
}

void TForm1::N16Click() {
    RunHandler([this] { RunReport(kPaperQuestion, kSubgroupReport, ReportInitialValue::Subgroup); });
}

// Turning the preview off clears the mark before the message is shown; turning it on is silent.
// Both ways end in the save, which therefore waits until the message returns.
void TForm1::N24Click() {
    RunHandler([this] {
        PostPendingEdits();
        if (Settings.N24) {
            dialogs().Beep(BeepKind::Plain);
            Settings.N24 = false;
            dialogs().Message(MessageKind::Plain,
                              "Подумай, Бестолочь !  У тебя есть лишняя бумага и краска для принтера ?"_w);
        } else {
            Settings.N24 = true;
        }
        SaveSettings(SettingsPath(), Settings);
    });
}

}  // namespace kalv
