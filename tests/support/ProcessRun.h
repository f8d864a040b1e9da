// Runs a program of the build (or a tool on the search path) with arguments and extra
// environment, waits for it, and gives back its exit status and what it wrote.
#pragma once

#include <string>
#include <vector>

namespace kalv::test {

struct ProcessResult {
    int status = -1;  // exit status; 128 + signal when killed
    std::string out;  // standard output
    std::string err;  // standard error
};

// environment: "NAME=value" entries added to (or replacing those of) this process's.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {});

// A program started and left running, with its standard error in a file; Stop ends it (SIGTERM)
// if it is still running, when the object goes at the latest.
class RunningProcess {
public:
    RunningProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {});
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    bool Running();  // false once it has ended
    void Stop();
    std::string Err() const;

private:
    int pid_ = -1;
    bool ended_ = false;
    std::string err_file_;
};

// A program built by this build: KALV_BINARY_DIR + "/" + relative.
std::string BuiltProgram(const std::string& relative);

}  // namespace kalv::test
