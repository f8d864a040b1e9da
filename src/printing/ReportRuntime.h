// The ReportRuntime port: what the report component hands to the report runtime for one run.
//
// Run() passes the report file's full path, the initial values ("@Name=<value>") and the output
// (on screen first, or printed at once in a number of copies) and returns as soon as the runtime
// has taken the report; it never learns how the report went. A runtime that cannot be started
// raises an error (std::runtime_error, windows-1251 text) for the standard error box.
#pragma once

#include <string>
#include <vector>

namespace kalv {

struct ReportRun {
    std::string report_file;                  // ReportDir + ReportName
    std::vector<std::string> initial_values;  // in order
    bool preview = false;                     // true: shown first; false: printed at once
    int copies = 1;                           // printed copies when not previewed
    // The pages the component prints and its record limit: every page, no limit.
    int start_page = 1;
    int end_page = 9999;
    int max_records = 0;
};

class ReportRuntime {
public:
    virtual ~ReportRuntime() = default;
    virtual void Run(const ReportRun& run) = 0;
};

}  // namespace kalv
