// Report: the report component of the main form (Report1). The program sets its properties
// before each run; Run hands them to the report runtime through the ReportRuntime port.
//
// The properties keep their values between runs. StartPage, EndPage, MaxRecords and AutoUnload
// keep the component's defaults (every page, no record limit, the runtime stays loaded).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printing/ReportRuntime.h"

namespace kalv {

class Report {
public:
    // Without a runtime, Run fails until SetRuntime gives one.
    Report() = default;
    explicit Report(ReportRuntime& runtime) : runtime_(&runtime) {}

    // The port the runs go to.
    void SetRuntime(ReportRuntime& runtime) { runtime_ = &runtime; }

    std::string ReportDir;   // the directory of the report file, with its final "/"
    std::string ReportName;  // the file name with its extension
    bool Preview = false;
    std::int16_t PrintCopies = 1;
    std::vector<std::string> InitialValues;

    static constexpr int StartPage = 1;
    static constexpr int EndPage = 9999;
    static constexpr int MaxRecords = 0;
    static constexpr bool AutoUnload = false;

    // Hands ReportDir + ReportName, the initial values, Preview and PrintCopies to the runtime;
    // an error of the runtime reaches the caller.
    void Run();

private:
    ReportRuntime* runtime_ = nullptr;
};

}  // namespace kalv
