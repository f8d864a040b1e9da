// The ProgramStarter port: starts another program and does not wait for it.
//
// Start() hands a program and its argument vector to the system. The answer follows the old
// program-start convention: kStarted (32 or more) when the program was started, otherwise an
// error code below 32 (kFileNotFound when the program does not exist, kPathNotFound when its
// directory does not, kAccessDenied when it may not be run, kBadFormat when it is no program).
// Nothing here throws; the started program's own fate is not reported (the desktop's opener, which
// answers at once whether it could open the document, is the one exception: see
// SystemProgramStarter).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalv {

// How the started program should show its window; a hint that the desktop may ignore.
enum class ShowMode { Normal, Maximized, Minimized };

namespace start_result {
inline constexpr int kStarted = 33;
inline constexpr int kOutOfResources = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kOutOfMemory = 8;
inline constexpr int kBadFormat = 11;
inline constexpr int kGeneralFailure = 31;
}  // namespace start_result

// True for a Start() answer that means "started".
constexpr bool StartSucceeded(int result) { return result >= 32; }

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts program with the given arguments, each reaching it as one argument, unchanged.
    virtual int Start(std::string_view program, const std::vector<std::string>& arguments,
                      ShowMode mode) = 0;
};

// The command line as a user reads it: program and arguments joined by single blanks, without
// any quoting. Used for messages only; nothing parses it.
std::string ComposeCommandLine(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace kalv
