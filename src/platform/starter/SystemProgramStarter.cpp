#include "platform/starter/SystemProgramStarter.h"

#include <fcntl.h>
#include <poll.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "util/NativePath.h"

extern char** environ;

namespace kalv {
namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

int ResultOfErrno(int error) {
    switch (error) {
        case ENOENT: return start_result::kFileNotFound;
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG: return start_result::kPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ETXTBSY: return start_result::kAccessDenied;
        case ENOMEM:
        case E2BIG: return start_result::kOutOfMemory;
        case ENOEXEC: return start_result::kBadFormat;
        case EAGAIN: return start_result::kOutOfResources;
        default: return start_result::kGeneralFailure;
    }
}

// Why a named program file cannot be run, as a start result (kStarted when it can).
int CheckProgramFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return ResultOfErrno(errno);
        const auto slash = path.rfind('/');
        const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
        struct stat dir_st {};
        if (::stat(dir.c_str(), &dir_st) != 0 || !S_ISDIR(dir_st.st_mode))
            return start_result::kPathNotFound;
        return start_result::kFileNotFound;
    }
    if (!S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0) return start_result::kAccessDenied;
    return start_result::kStarted;
}

// Runs path with argv detached: a child starts a new session and forks the program, then ends
// at once, so the program is adopted by the system. A close-on-exec pipe tells whether the
// exec worked. Everything between fork and exec is async-signal-safe.
int SpawnDetached(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return ResultOfErrno(errno);
    const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        if (null_fd >= 0) ::close(null_fd);
        return ResultOfErrno(error);
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t program = ::fork();
        if (program < 0) {
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(1);
        }
        if (program == 0) {
            if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
            ::execve(argv[0], argv.data(), environ);
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    if (null_fd >= 0) ::close(null_fd);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) return ResultOfErrno(error);
    return start_result::kStarted;
}

// What the desktop's opener's exit status says, as a start result: it exits 0 when it has handed
// the document on, 2 when the document does not exist, and other codes when no program could
// open it (no program for the type, a tool missing, the action failed).
int ResultOfOpenerExit(int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return start_result::kStarted;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return start_result::kFileNotFound;
    return start_result::kGeneralFailure;
}

// Runs path with argv detached, like SpawnDetached, and waits up to wait_ms for the program to
// end: an opener that hands the document on ends at once, and its exit status says whether it
// could. One that is still running then is taken as started. A child forks a watcher and ends
// at once; the watcher (adopted by the system) forks the program, waits for it and reports its
// exit status through a pipe; the program reports a failed exec through the same pipe.
int SpawnWatched(const std::string& path, const std::vector<std::string>& arguments, int wait_ms) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    struct Report {
        int exec_failed;  // 1: value is the exec's errno; 0: value is the exit status
        int value;
    };
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return ResultOfErrno(errno);
    const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        if (null_fd >= 0) ::close(null_fd);
        return ResultOfErrno(error);
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t watcher = ::fork();
        if (watcher != 0) ::_exit(watcher < 0 ? 1 : 0);
        ::signal(SIGPIPE, SIG_IGN);  // this process may outlive the reader
        const pid_t program = ::fork();
        if (program < 0) {
            const Report r{1, errno};
            (void)!::write(report[1], &r, sizeof r);
            ::_exit(1);
        }
        if (program == 0) {
            ::signal(SIGPIPE, SIG_DFL);
            if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
            ::execve(argv[0], argv.data(), environ);
            const Report r{1, errno};
            (void)!::write(report[1], &r, sizeof r);
            ::_exit(127);
        }
        int status = 0;
        while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
        const Report r{0, status};
        (void)!::write(report[1], &r, sizeof r);
        ::_exit(0);
    }
    ::close(report[1]);
    if (null_fd >= 0) ::close(null_fd);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    pollfd ready{report[0], POLLIN, 0};
    int polled;
    while ((polled = ::poll(&ready, 1, wait_ms)) < 0 && errno == EINTR) {
    }
    Report r{0, 0};
    ssize_t got = 0;
    if (polled > 0)
        while ((got = ::read(report[0], &r, sizeof r)) < 0 && errno == EINTR) {
        }
    ::close(report[0]);
    if (got != static_cast<ssize_t>(sizeof r)) return start_result::kStarted;  // still running
    return r.exec_failed ? ResultOfErrno(r.value) : ResultOfOpenerExit(r.value);
}

}  // namespace

SystemProgramStarter::SystemProgramStarter(std::optional<std::string> search_path, int opener_wait_ms)
    : search_path_(std::move(search_path)), opener_wait_ms_(opener_wait_ms) {}

std::string SystemProgramStarter::SearchPath() const {
    if (search_path_) return *search_path_;
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/local/bin:/usr/bin:/bin";
}

std::optional<std::string> SystemProgramStarter::FindOnPath(std::string_view name) const {
    const std::string path = SearchPath();
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + std::string(name);
        if (IsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> SystemProgramStarter::Resolve(std::string_view program) const {
    if (program.empty()) return std::nullopt;
    if (SameNameIgnoringCase(program, "START")) return FindOnPath("xdg-open");
    if (SameNameIgnoringCase(program, "NOTEPAD.exe")) {
        for (std::string_view editor : kTextEditors)
            if (auto found = FindOnPath(editor)) return found;
        return std::nullopt;
    }
    if (program.find('/') != std::string_view::npos) return std::string(program);
    return FindOnPath(program);
}

int SystemProgramStarter::Start(std::string_view program, const std::vector<std::string>& arguments,
                                ShowMode /*mode: the desktop places the window itself*/) {
    const std::optional<std::string> path = Resolve(NativePath(program));
    if (!path) return start_result::kFileNotFound;
    if (const int check = CheckProgramFile(*path); !StartSucceeded(check)) return check;
    std::vector<std::string> native;
    native.reserve(arguments.size());
    for (const std::string& argument : arguments) native.push_back(NativePath(argument));
    if (SameNameIgnoringCase(program, "START")) return SpawnWatched(*path, native, opener_wait_ms_);
    return SpawnDetached(*path, native);
}

}  // namespace kalv
