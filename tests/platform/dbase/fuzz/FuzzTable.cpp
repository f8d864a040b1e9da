// libFuzzer target: any byte string as a table and its memo file. Input: one flag byte, a 16-bit
// little-endian length L, L bytes of table file, the rest is the memo file. The table is opened
// (with or without a tag), walked with every field read, searched, changed and packed. Engine
// errors are the expected answer to bad files; anything else (a crash, a sanitizer report, a
// hang, another exception) is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dbase/EngineError.h"
#include "platform/dbase/Table.h"

namespace {

// A scratch directory of this process, removed at exit.
struct ScratchDir {
    std::string path = std::filesystem::temp_directory_path().string() + "/kalv-fuzz-" +
                       std::to_string(::getpid()) + "/";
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

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    if (size > 0)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void Walk(kalv::dbase::Table& t) {
    int steps = 0;
    for (t.First(); !t.Eof() && steps < 200; t.Next(), ++steps) {
        for (const auto& f : t.Fields()) {
            try {
                (void)t.GetText(f.name);
                (void)t.IsFieldEmpty(f.name);
                if (f.type == 'N' || f.type == 'F')
                    (void)t.GetFloat(f.name);
            } catch (const kalv::dbase::EngineError&) {
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const std::uint8_t flags = data[0];
    const std::size_t dbf_size = std::min<std::size_t>(size - 3, data[1] | (data[2] << 8));
    const std::string dir = Dir();
    WriteFile(dir + "F.DBF", data + 3, dbf_size);
    std::filesystem::remove(dir + "F.DBT");
    if ((flags & 1) == 0)
        WriteFile(dir + "F.DBT", data + 3 + dbf_size, size - 3 - dbf_size);
    for (const char* leftover : {"F.DBF.kalv-new", "F.DBT.kalv-new", "F.DBF.kalv-pack"})
        std::filesystem::remove(dir + leftover);

    kalv::dbase::Table t;
    t.SetDatabaseDirectory(dir);
    t.SetTableName("F.DBF");
    t.SetExclusive(true);
    try {
        t.Open();
        if ((flags & 2) != 0 && !t.Fields().empty() && t.Fields()[0].type != 'M') {
            const std::string tag = t.Fields()[0].name;
            t.Close();
            t.SetIndexName(tag);
            t.Open();
            t.FindKey(std::string_view("1"));
            t.SetRange(std::string_view("0"), std::string_view("5"));
        }
        Walk(t);
        if ((flags & 4) != 0) {
            t.First();
            if (!t.Eof()) {
                t.Edit();
                for (const auto& f : t.Fields()) {
                    try {
                        t.SetText(f.name, "1");
                    } catch (const kalv::dbase::EngineError&) {
                    }
                }
                t.Post();
                t.Delete();
            }
            t.Append();
            t.Post();
            (void)t.Pack();
            Walk(t);
        }
    } catch (const kalv::dbase::EngineError&) {
    }
    return 0;
}
