// libFuzzer target: any byte string as the settings file. It is read as a profile file (every
// key of the settings table as text, integer and yes/no) and loaded into the settings pages; the
// pages are saved back and loaded again, which must give the same pages and, saved once more,
// the same bytes; a value written into the text must read back as written. A crash, a sanitizer
// report, a hang, an exception or a disagreement is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/profile/ProfileFile.h"
#include "settings/SettingsFile.h"

namespace {

// A failed check names its line before it aborts.
#define Check(ok)                                                             \
    do {                                                                      \
        if (!(ok)) {                                                          \
            std::fprintf(stderr, "FuzzSettings.cpp:%d: check failed\n", __LINE__); \
            std::abort();                                                     \
        }                                                                     \
    } while (false)

// A scratch directory of this process, removed at exit; in memory where it can be, since every
// save flushes its file.
std::string ScratchRoot() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

struct ScratchDir {
    std::string path = ScratchRoot() + "/kalv-fuzz-settings-" + std::to_string(::getpid()) + "/";
    ScratchDir() { std::filesystem::create_directories(path); }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::string& Dir() {
    static const ScratchDir dir;
    return dir.path;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool SamePages(const kalv::SettingsPages& a, const kalv::SettingsPages& b) {
    for (const auto& k : kalv::SettingKeys()) {
        const bool same = std::visit(
            [&](const auto& c) {
                using C = std::decay_t<decltype(c)>;
                // A text loses one pair of quotes at each load, as the profile functions do.
                if constexpr (std::is_same_v<C, kalv::TextControl>)
                    return a.*c.edit == b.*c.edit || (a.*c.edit).find_first_of("'\"") != std::string::npos;
                if constexpr (std::is_same_v<C, kalv::ColourControl>) return a.*c.list == b.*c.list;
                if constexpr (std::is_same_v<C, kalv::RadioControl>) return a.*c.group == b.*c.group;
                if constexpr (std::is_same_v<C, kalv::SpinControl>) return a.*c.spin == b.*c.spin;
                if constexpr (std::is_same_v<C, kalv::CheckControl>) return a.*c.check == b.*c.check;
                return true;  // a kind of control this check does not know is not compared
            },
            k.control);
        if (!same) {
            std::fprintf(stderr, "pages differ at [%.*s] %.*s\n", static_cast<int>(k.section.size()),
                         k.section.data(), static_cast<int>(k.key.size()), k.key.data());
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool home = setenv("HOME", "/home/fuzz", 1) == 0;
    Check(home);
    const std::string path = Dir() + "Kalvinor.ini";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        Check(f != nullptr);
        Check(std::fwrite(data, 1, size, f) == size);
        std::fclose(f);
    }

    kalv::ProfileFile file(path);
    for (const auto& k : kalv::SettingKeys()) {
        (void)file.ReadString(k.section, k.key);
        (void)file.ReadInteger(k.section, k.key);
        (void)file.ReadBool(k.section, k.key);
    }
    file.WriteString("Fuzz", "Probe", "v-123");
    Check(file.ReadString("fuzz", "PROBE") == "v-123");
    file.WriteInteger("HTML", "CodirIndex", -7);
    Check(file.ReadInteger("HTML", "CodirIndex") == -7);

    kalv::SettingsPages first;
    kalv::LoadSettings(path, first);
    kalv::SaveSettings(path, first);
    kalv::SettingsPages second;
    kalv::LoadSettings(path, second);
    kalv::SaveSettings(path, second);
    const std::string saved = ReadAll(path);
    // What a save wrote loads back as the pages that wrote it, and the same pages save to the
    // same bytes (the second of two saves writes nothing).
    kalv::SettingsPages third;
    kalv::LoadSettings(path, third);
    Check(SamePages(second, third));
    kalv::SaveSettings(path, second);
    Check(ReadAll(path) == saved);
    return 0;
}
