// kalvinor-cli html --output -: the document goes to standard output, byte for byte the document
// written into a file, while the messages stay on standard error.
#include <gtest/gtest.h>

#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace kalv::test {
namespace {

TEST(CliOutput, ADashIsTheStandardOutput) {
    TempDir dir;
    const std::string cli = BuiltProgram("src/cli/kalvinor-cli");
    ASSERT_EQ(RunProcess(cli, {"--program-dir", dir.dir(), "init", "--sample"}).status, 0);
    for (const std::vector<std::string>& scope :
         {std::vector<std::string>{"all"}, {"group", "2"}, {"subgroup", "10001"}}) {
        SCOPED_TRACE(scope.front());
        std::vector<std::string> to_file = {"--program-dir", dir.dir(), "html"};
        to_file.insert(to_file.end(), scope.begin(), scope.end());
        std::vector<std::string> to_stdout = to_file;
        to_file.insert(to_file.end(), {"--output", dir.dir() + "file.htm"});
        const ProcessResult file = RunProcess(cli, to_file);
        ASSERT_EQ(file.status, 0) << file.err;
        for (const char* form : {"--output", "--output="}) {
            std::vector<std::string> args = to_stdout;
            if (std::string(form) == "--output")
                args.insert(args.end(), {"--output", "-"});
            else
                args.push_back("--output=-");
            const ProcessResult out = RunProcess(cli, args);
            ASSERT_EQ(out.status, 0) << out.err;
            EXPECT_EQ(out.out, ReadFile(dir / "file.htm"));
            EXPECT_NE(out.err.find("Готово !"), std::string::npos) << out.err;
            EXPECT_FALSE(std::filesystem::exists(dir / "-"));
        }
    }
}

}  // namespace
}  // namespace kalv::test
