/*
 * Makes and removes a test's scratch directory, and moves whole files in and out as raw bytes.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kalv::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kalv-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in the buffer itself, so path_ can be taken from pattern only
    // after this call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports failure without a filesystem exception, which must not leave a
    // destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << file;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::filesystem::path SourcePath(std::string_view relative) {
    const char* root = std::getenv("KALV_SOURCE_DIR");
    // Without the variable, the path is relative to the current directory.
    return std::filesystem::path(root ? root : ".") / relative;
}

}  // namespace kalv::test
