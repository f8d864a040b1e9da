// kalvinor-cli html --output -: the document goes to standard output, byte for byte the document
// written into a file, in every encoding, while the messages stay on standard error.
#include <gtest/gtest.h>

#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace kalv::test {
namespace {

// Runs the built command-line program as child processes and compares the document it sends to
// standard output with the one it writes into a file. SetUp fills a program directory with the
// sample data, Set then changes one setting in its ini file, and Html runs the html command there.
// Html points TMPDIR at a tmp folder inside that directory, so that a temporary file left behind
// can be seen.
class CliOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RunProcess(cli, {"--program-dir", dir.dir(), "init", "--sample"}).status, 0);
        std::filesystem::create_directory(dir / "tmp");
    }

    void Set(const std::string& key, const std::string& value) {
        std::string settings = ReadFile(dir / "Kalvinor.ini");
        // The newline in front ties the key to the start of a line, so that it does not match the
        // tail of a longer key. The replaced part ends before the carriage return and the line end
        // stays: "CodirIndex=0" becomes "CodirIndex=1" and nothing around it moves.
        const std::size_t at = settings.find("\n" + key + "=");
        ASSERT_NE(at, std::string::npos) << key;
        const std::size_t end = settings.find('\r', at);
        settings.replace(at + 1, end - at - 1, key + "=" + value);
        WriteFile(dir / "Kalvinor.ini", settings);
    }

    ProcessResult Html(std::vector<std::string> args) {
        args.insert(args.begin(), {"--program-dir", dir.dir(), "html"});
        return RunProcess(cli, args, {"TMPDIR=" + dir.dir() + "tmp"});
    }

    TempDir dir;
    const std::string cli = BuiltProgram("src/cli/kalvinor-cli");
};

TEST_F(CliOutputTest, ADashIsTheStandardOutputInEveryEncoding) {
    for (const char* encoding : {"0", "1"}) {  // windows-1251, koi8-r
        Set("CodirIndex", encoding);
        for (const std::vector<std::string>& scope :
             {std::vector<std::string>{"all"}, {"group", "2"}, {"subgroup", "10001"}}) {
            SCOPED_TRACE(std::string(encoding) + " " + scope.front());
            std::vector<std::string> to_file = scope;
            to_file.insert(to_file.end(), {"--output", dir.dir() + "file.htm"});
            // Written anew for each encoding and scope, so both sides of the comparison come from
            // runs with the same settings.
            const ProcessResult file = Html(to_file);
            ASSERT_EQ(file.status, 0) << file.err;
            for (const char* form : {"--output", "--output="}) {
                std::vector<std::string> args = scope;
                if (std::string(form) == "--output")
                    args.insert(args.end(), {"--output", "-"});
                else
                    args.push_back("--output=-");
                const ProcessResult out = Html(args);
                ASSERT_EQ(out.status, 0) << out.err;
                EXPECT_EQ(out.out, ReadFile(dir / "file.htm"));
                EXPECT_NE(out.err.find("Готово !"), std::string::npos) << out.err;
                EXPECT_FALSE(std::filesystem::exists(dir / "-"));
                EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp")) << "no temporary file";
            }
        }
    }
}

}  // namespace
}  // namespace kalv::test
