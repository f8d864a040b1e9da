/*
 * Builds the argument lists for the report program and finds its executable. Both argument
 * builders start from the same common part and then append the output mode.
 */
#include "printing/ReportRuntimeCommand.h"

#include <unistd.h>

#include <filesystem>

#include "util/NativePath.h"

namespace kalv {
namespace {

std::vector<std::string> Common(const ReportRun& run) {
    std::vector<std::string> args{run.report_file};
    // Each value gets its own --value in front, so two values and the report file make five
    // arguments, and no values leave just the file.
    for (const std::string& value : run.initial_values) {
        args.push_back("--value");
        args.push_back(value);
    }
    return args;
}

}  // namespace

std::vector<std::string> ReportRuntimeArguments(const ReportRun& run) {
    std::vector<std::string> args = Common(run);
    if (run.preview) {
        args.push_back("--preview");
    } else {
        args.push_back("--print");
        args.push_back("--copies");
        args.push_back(std::to_string(run.copies));
    }
    return args;
}

std::vector<std::string> ReportRuntimePdfArguments(const ReportRun& run, const std::string& pdf_file) {
    std::vector<std::string> args = Common(run);
    args.push_back("--pdf");
    args.push_back(pdf_file);
    return args;
}

std::string ReportRuntimeProgram() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = self.parent_path() / kReportRuntimeName;
        // The access check alone would also accept a directory, hence the second test. When either
        // fails, the bare name below is returned and the search path decides.
        if (::access(beside.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(beside, ec))
            return PathFromNative(beside.string());
    }
    return std::string(kReportRuntimeName);
}

}  // namespace kalv
