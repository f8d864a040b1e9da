/*
 * Starts child processes with posix_spawnp and collects what they leave behind, either waiting at
 * once or letting the child run beside the test. Both ways go through Spawn, which builds the
 * environment and sends output to files or /dev/null, so there is no pipe that a talkative child
 * could fill and block on. A child is reaped once; RunningProcess notes that in ended_, so a
 * finished process id is not signalled later.
 */
#include "support/ProcessRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "support/TempDir.h"

extern char** environ;

namespace kalv::test {

namespace {

// Starts program with its output and error in the files; returns its process id.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, const std::string& out_file,
            const std::string& err_file) {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // Names are compared with their "=" included, so an extra "PATH=x" replaces "PATH=/bin"
        // but leaves "PATHS=y" alone.
        for (const std::string& extra : environment)
            if (entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1))
                replaced = true;
        if (!replaced) env_strings.push_back(entry);
    }
    for (const std::string& extra : environment) env_strings.push_back(extra);
    // The pointers lead into the strings, so they are taken only once env_strings is complete;
    // growing it could move the text. Both arrays must end with a null pointer.
    std::vector<char*> env, argv;
    for (std::string& e : env_strings) env.push_back(e.data());
    env.push_back(nullptr);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its input sees the end at once and does not wait for a keyboard.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // The error comes back as the return value, not in errno. A name without a slash is looked up
    // on the search path.
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    return pid;
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
    TempDir dir;
    const std::string out_file = dir.dir() + "out", err_file = dir.dir() + "err";
    const pid_t pid = Spawn(program, arguments, environment, out_file, err_file);
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ProcessResult result;
    // A child ended by SIGTERM, signal 15, gives 143, as in a shell.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(out_file);
    result.err = ReadFile(err_file);
    return result;
}

RunningProcess::RunningProcess(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment) {
    char pattern[] = "/tmp/kalv-process-XXXXXX";
    // mkstemp fills in the X's and creates the file; only its name is needed, since Spawn opens it
    // again.
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    err_file_ = pattern;
    pid_ = Spawn(program, arguments, environment, "/dev/null", err_file_);
}

RunningProcess::~RunningProcess() {
    Stop();
    unlink(err_file_.c_str());
}

bool RunningProcess::Running() {
    // After the child is reaped its id may belong to another process, so it must not be used
    // again.
    if (ended_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) ended_ = true;
    return !ended_;
}

void RunningProcess::Stop() {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits without a time limit, so the child has to obey SIGTERM.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
}

std::string RunningProcess::Err() const { return ReadFile(err_file_); }

std::string BuiltProgram(const std::string& relative) {
    const char* root = std::getenv("KALV_BINARY_DIR");
    return std::string(root ? root : ".") + "/" + relative;
}

}  // namespace kalv::test
