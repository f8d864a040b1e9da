// A memo file (.DBT) of a table (internal to the engine), in either variant:
// - dBASE III: 512-byte blocks; a memo runs from its block to the first 0x1A (written: 0x1A 0x1A).
// - dBASE IV: block size from the header (0 or 1 mean 512); a memo block starts FF FF 08 00 and
//   a 32-bit length that counts these 8 bytes.
// Memos are never rewritten in place: a changed memo goes to new blocks at the end (the old
// ones become dead and Pack drops them), and the header's next-free block is updated after the
// data, so a kill leaves every memo posted before it readable.
// Bytes are passed as stored; code-page conversion is the caller's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kalv::dbase {

enum class MemoKind { kDbase3, kDbase4 };

class MemoFile {
  public:
    // table_version: 0x83 means dBASE III, 0x8B dBASE IV; otherwise the header decides.
    // Throws EngineError: kMemoMissing, kCannotOpenFile, kBadMemoFile.
    static std::unique_ptr<MemoFile> Open(const std::string& path, bool read_only,
                                          std::uint8_t table_version);
    // Creates an empty memo file of that kind and block size; fails if it exists (kFileExists).
    // dbf_base_name goes into a dBASE IV header.
    static void Create(const std::string& path, MemoKind kind, std::uint32_t block_size,
                       std::string_view dbf_base_name, bool exclusive_create = true);
    ~MemoFile();

    MemoKind Kind() const { return kind_; }
    std::uint32_t BlockSize() const { return block_size_; }
    const std::string& Path() const { return path_; }

    // The memo at block (>= 1); kBadMemoBlock when it lies outside the file or is malformed (a
    // dBASE III memo without its end mark before the end of the file, a dBASE IV block without
    // its marks or with a length past the file). end, when given, receives the offset just past
    // the memo's bytes in the file (its end mark or its declared length).
    std::string Read(std::uint32_t block, std::uint64_t* end = nullptr) const;
    // Writes the memo at the end and returns its block; kBadValue for 0x1A in a dBASE III memo.
    std::uint32_t Append(std::string_view bytes);
    // Forces the file to disk (pack).
    void Sync();

  private:
    MemoFile() = default;
    std::string path_;
    int fd_ = -1;
    bool read_only_ = true;
    MemoKind kind_ = MemoKind::kDbase3;
    std::uint32_t block_size_ = 512;
    std::uint64_t size_ = 0;
};

// The path of a table's memo file: the table path with its extension replaced by .DBT (.dbt
// when the table's extension is lower case); an existing file whose name differs only in case
// is taken instead.
std::string MemoPathFor(const std::string& table_path);

}  // namespace kalv::dbase
