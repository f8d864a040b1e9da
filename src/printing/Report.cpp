/*
 * Copies the component's properties into a fresh ReportRun for every call, so the runtime works on
 * a snapshot and not on the component itself.
 */
#include "printing/Report.h"

#include <stdexcept>

namespace kalv {

void Report::Run() {
    if (runtime_ == nullptr) throw std::logic_error("Report::Run without a report runtime");
    ReportRun run;
    run.report_file = ReportDir + ReportName;
    run.initial_values = InitialValues;
    run.preview = Preview;
    run.copies = PrintCopies;
    run.start_page = StartPage;
    run.end_page = EndPage;
    run.max_records = MaxRecords;
    runtime_->Run(run);
}

}  // namespace kalv
