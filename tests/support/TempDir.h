// A fresh directory under the system's temporary directory, removed with everything in it
// when the object goes. Each test that touches files makes its own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kalv::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The directory as text with a final "/".
    std::string dir() const { return path_.string() + "/"; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Whole-file helpers for tests: bytes in, bytes out. ReadFile of a missing file fails the test.
std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

// A path under the source tree (tests/data/... fixtures).
std::filesystem::path SourcePath(std::string_view relative);

}  // namespace kalv::test
