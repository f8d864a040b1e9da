/*
 * Passes the command line on and returns the runtime's result as exit status.
 */
#include "report/ReportRuntimeApp.h"

int main(int argc, char** argv) { return kalv::report::RunReportRuntime(argc, argv); }
