// Zip containers through libzip: reading the entries of a file held in memory, and writing a
// new archive entry by entry.
//
// ZipReader: Open gives nothing for bytes that are not a zip archive (or a damaged one); Read
// gives an entry's bytes, nothing when there is no such entry, and throws SheetError (naming
// display_name) when the entry cannot be inflated or would be larger than kEntryLimit.
// ZipWriter: entries are kept (or their files referred to) until Close writes the archive;
// Close throws SheetError on any failure. An archive never closed writes nothing.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace kalv::sheet {

class ZipReader {
public:
    static constexpr std::uint64_t kEntryLimit = std::uint64_t{1} << 31;  // 2 GiB inflated

    // bytes must outlive the reader.
    static std::optional<ZipReader> Open(std::string_view bytes, std::string display_name);
    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    bool Has(std::string_view name) const;
    std::optional<std::string> Read(std::string_view name) const;

private:
    ZipReader(zip* archive, std::string display_name);
    zip* archive_ = nullptr;
    std::string display_name_;
};

class ZipWriter {
public:
    ZipWriter(std::string path, std::string display_name);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // An entry of these bytes; stored uncompressed when asked (the "mimetype" of ODF).
    void Add(std::string name, std::string bytes, bool stored = false);
    // An entry read from an open file at Close; the writer takes the file over.
    void AddFile(std::string name, std::FILE* file);
    void Close();

private:
    [[noreturn]] void Fail();
    std::string display_name_;
    zip* archive_ = nullptr;
    std::vector<std::unique_ptr<std::string>> kept_;
};

}  // namespace kalv::sheet
