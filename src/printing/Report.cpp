#include "printing/Report.h"

namespace kalv {

void Report::Run() {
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
