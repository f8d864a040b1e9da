// A profile (INI) file with the semantics of the Windows profile functions.
//
// The file is windows-1251 text of "[Section]" lines and "Key=Value" lines, with CR LF line ends
// (LF alone is read too). Section and key names are compared without regard to letter case
// (windows-1251 letters). Reading takes the first section of a name and the first key of a name
// in it. Blanks and tabs around a section name, a key name and a value do not count, and a value
// enclosed in a pair of the same quotes ('...' or "...") is read without them. Lines before the
// first section, lines starting with ";" (comments), lines without "=" and everything that the
// program does not know stay in the file as they were, in place and in order.
//
// Writing a key replaces the value of an existing key (its line becomes "Key=Value" with the
// key's spelling kept), appends a new key after the last non-blank line of its section, and
// appends a new section with the key at the end of the file. Writes change the text held here;
// Save() puts the whole text into the file at once, with one write and one flush, and writes
// nothing when the file already holds exactly that text.
//
// Save writes through symbolic links (the link stays, its target gets the text). A new file, or
// one the user owns alone, is replaced by a temporary file in the same directory and a rename,
// so that it is always either the old or the new text; another user's file, a file with other
// names, or a writable file in a directory the user cannot write is written over in place (it
// grows first, so a full disk refuses before a byte changes). Temporaries that an interrupted
// save left ("<name>.tmp~<process>-<n>" of a process that no longer runs) go at the next save.
//
// Only a regular file is read or written, and it is opened without waiting: a FIFO, a device
// or a directory reads as empty and is never written or replaced. A missing file reads as
// empty. A file that exists but cannot be read, a read-only file (no write permission for
// anyone, or none for this user; root included), a link chain that loops, and any failure of
// the write raise ProfileWriteError with the message "Unable to write to " + the file's path,
// and the file keeps what it held.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kalv {

class ProfileWriteError : public std::runtime_error {
public:
    explicit ProfileWriteError(const std::string& path);
};

class ProfileFile {
public:
    // Reads the file at path (windows-1251 bytes, used as they are).
    explicit ProfileFile(std::string path);

    const std::string& Path() const { return path_; }

    // The value of a key; nothing when the section or the key is missing.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    // The value as an integer (ParseInteger: decimal, "0x" hexadecimal); nothing when missing or
    // not a number.
    std::optional<std::int32_t> ReadInteger(std::string_view section, std::string_view key) const;
    // A yes/no value: any non-zero integer is yes; nothing when missing or not a number.
    std::optional<bool> ReadBool(std::string_view section, std::string_view key) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Decimal, "-" when negative.
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    // "1" for yes, "0" for no.
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // The file's text as Save writes it.
    std::string Text() const;
    // Writes the whole text into the file; throws ProfileWriteError.
    void Save() const;

private:
    // Index of the header line of the first section of that name, or npos.
    std::size_t FindSection(std::string_view section) const;
    // Index just past the last line of the section whose header is at index header.
    std::size_t SectionEnd(std::size_t header) const;
    // Index of the key's line in the section, or npos.
    std::size_t FindKey(std::size_t header, std::string_view key) const;

    std::string path_;
    std::vector<std::string> lines_;  // without their line ends
    bool unreadable_ = false;         // the file exists but could not be read
};

}  // namespace kalv
