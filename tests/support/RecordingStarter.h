// A ProgramStarter fake for tests: records every start (program and arguments) and answers
// with a scripted result, kStarted unless told otherwise.
#pragma once

#include <string>
#include <vector>

#include "platform/starter/ProgramStarter.h"

namespace kalv::test {

class RecordingStarter : public ProgramStarter {
public:
    struct Call {
        std::string program;
        std::vector<std::string> arguments;
        ShowMode mode;
    };

    int Start(std::string_view program, const std::vector<std::string>& arguments,
              ShowMode mode) override {
        calls.push_back({std::string(program), arguments, mode});
        return result;
    }

    std::vector<Call> calls;
    int result = start_result::kStarted;
};

}  // namespace kalv::test
