// Engine errors: every failure of the table engine is an EngineError carrying a result code
// (ErrorCode, an unsigned 16-bit number), the Russian text of that code (windows-1251) and the
// file it concerns. what() is the text, a detail when there is one, and the file name.
// ErrorText(code) gives the text of any code, 0 included; Pack and RegenerateIndexes return
// these codes instead of throwing.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kalv::dbase {

enum class ErrorCode : std::uint16_t {
    kOk = 0,
    // Files and the operating system.
    kFileNotFound = 101,    // the table file does not exist
    kCannotOpenFile = 102,  // the operating system refused to open the file
    kReadFailed = 103,
    kWriteFailed = 104,  // a write, flush or rename failed (disk full, ...)
    kFileExists = 105,   // creating a table whose file is already there
    // Damaged or unsupported files.
    kBadHeader = 201,     // truncated header, bad header or record length, unknown version
    kBadField = 202,      // a field descriptor with an unknown type or an impossible length
    kMemoMissing = 203,   // the table has memo fields but its memo file is missing
    kBadMemoFile = 204,   // the memo file's header is damaged
    kBadMemoBlock = 205,  // a memo pointer that is no block of the memo file, or a broken memo
    kTableCut = 206,      // the file holds fewer whole records than its header counts
    // Locks.
    kTableLocked = 301,    // another process (or handle) holds the table
    kNeedExclusive = 302,  // pack and index regeneration need an exclusive open
    // Use of the table.
    kNotOpen = 401,
    kMustBeClosed = 402,  // a switch that can only be set while the table is closed
    kReadOnly = 403,      // a change to a table opened read-only
    kNotEditing = 404,    // a field write or post outside edit and insert state
    kNoCurrentRecord = 405,
    kNoIndex = 406,  // a key search or range without an index tag
    kTagNotFound = 407,
    kFieldNotFound = 408,
    kFieldReadOnly = 409,
    kRequiredField = 410,    // a required field is empty at post
    kValueDoesNotFit = 411,  // too many digits or characters for the field
    kOutOfRange = 412,       // outside the field's declared integer range (16-bit fields)
    kBadNumber = 413,        // text that is not a number written to (or read from) a number
    kBadDate = 414,          // text that is not a date in the short date format
    kBadValue = 415,         // a value the field type cannot hold (0x1A in a dBASE III memo, NaN)
    kBadDefinition = 416,    // an impossible table definition
    kFieldType = 417,        // a field the program needs has another type in the table
};

// The Russian (windows-1251) text of a result code; an unknown code has a text too.
std::string ErrorText(ErrorCode code);
std::string ErrorText(std::uint16_t code);

class EngineError : public std::runtime_error {
  public:
    // detail: what exactly (a field name, a value), may be empty; file: the path as the file
    // system names it (UTF-8), may be empty; FileName() and what() give it in program text.
    EngineError(ErrorCode code, std::string file, std::string detail = {});

    ErrorCode Code() const { return code_; }
    std::uint16_t CodeNumber() const { return static_cast<std::uint16_t>(code_); }
    const std::string& FileName() const { return file_; }
    const std::string& Detail() const { return detail_; }

  private:
    ErrorCode code_;
    std::string file_;
    std::string detail_;
};

}  // namespace kalv::dbase
