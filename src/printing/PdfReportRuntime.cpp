/*
 * Runs the report program as a child process and blocks until it ends. Both runtimes turn a
 * ReportRun into arguments and share RunProgramAndWait; one of them also passes the PDF file. A
 * failed start throws, whereas a nonzero exit status is only stored in exit_status_, so the caller
 * has to look at it.
 */
#include "printing/PdfReportRuntime.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>

#include "platform/starter/ProgramStarter.h"
#include "printing/ReportRuntimeCommand.h"
#include "printing/StartedReportRuntime.h"
#include "util/CodePage.h"
#include "util/NativePath.h"

extern char** environ;

namespace kalv {

int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> native{NativePath(program)};
    for (const std::string& a : arguments) native.push_back(NativePath(a));
    std::vector<char*> argv;
    // Pointers are taken only once native is complete: a push_back that reallocates would leave
    // earlier ones dangling.
    for (std::string& a : native) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        const int code = error == ENOENT ? start_result::kFileNotFound
                         : error == EACCES ? start_result::kAccessDenied
                                           : start_result::kGeneralFailure;
        throw std::runtime_error(ReportRuntimeStartError(ComposeCommandLine(program, arguments), code));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // EINTR means a signal broke off the wait, not that the child ended, so the loop waits
        // again.
        if (errno != EINTR) throw std::runtime_error(std::string("Программа отчетов потеряна: не удается дождаться ее завершения"_w));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Follows the shell's convention: a child killed by signal 9 gives 137, indistinguishable from
    // a plain exit with 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

PdfReportRuntime::PdfReportRuntime(std::string pdf_file, std::string program)
    : pdf_file_(std::move(pdf_file)),
      program_(program.empty() ? ReportRuntimeProgram() : std::move(program)) {}

void PdfReportRuntime::Run(const ReportRun& run) {
    RefuseProtectedFile(pdf_file_, protected_);
    exit_status_ = RunProgramAndWait(program_, ReportRuntimePdfArguments(run, pdf_file_));
}

WaitedReportRuntime::WaitedReportRuntime(std::string program)
    : program_(program.empty() ? ReportRuntimeProgram() : std::move(program)) {}

void WaitedReportRuntime::Run(const ReportRun& run) {
    exit_status_ = RunProgramAndWait(program_, ReportRuntimeArguments(run));
}

}  // namespace kalv
