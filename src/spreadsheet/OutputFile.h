// The file an export writes: a temporary file beside the chosen one, put in its place by one
// rename when complete, so that a failure leaves the old file (or none) under the chosen name,
// never a half-written one.
//
// The temporary file is created (empty, with the chosen file's permissions when it exists, the
// usual ones otherwise) by the constructor; the writer then writes TemporaryPath(). Commit
// flushes it to the disk and renames it over the chosen name. A chosen name that is a device
// or a pipe (/dev/stdout) gets the finished bytes copied into it instead, the temporary file
// then lying in the system's temporary directory; so does a symbolic link into /dev or /proc.
// Another symbolic link stays: the file it names is replaced. An object destroyed without Commit removes
// its temporary file. Failures throw SheetError naming the chosen file (windows-1251).
#pragma once

#include <string>

namespace kalv::sheet {

class OutputFile {
public:
    // path: the chosen file, windows-1251.
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& TemporaryPath() const { return temporary_; }  // native bytes
    void Commit();

private:
    std::string path_;       // windows-1251, for messages
    std::string native_;     // the chosen file, native bytes
    std::string temporary_;  // native bytes; empty once committed
    bool copy_into_ = false;
};

}  // namespace kalv::sheet
