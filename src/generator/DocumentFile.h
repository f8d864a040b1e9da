// DocumentFile: the file a document's encoded bytes go to, opened as the document runs open a
// document and finished by one call.
//
// Opening refuses, before anything is created or emptied, a path that leads (through links too)
// to one of the program's own files (ProtectedFiles). Then:
//   - a path that names a device, a pipe or a socket (/dev/stdout, a FIFO) is written straight
//     through, in every encoding, with no temporary file and no rename; a FIFO that nobody reads
//     is refused at once rather than waited on;
//   - otherwise windows-1251 and UTF-8 documents are written into the document file, created,
//     or emptied when it exists. A koi8-r document is written into the temporary file
//     "~!SA!~.tmp" beside it (beside the file a symbolic link leads to, so the link stays),
//     which replaces the document by one rename at Close: under the document's name there is
//     the old document (checked writable first) or nothing until then, and the finished one
//     after, never a part of it. Whatever stands under the temporary name is replaced, never
//     written through. A link whose file cannot be named is written through, without one.
// Every create, write, close and the rename is checked; a failure throws IoError with the
// system's message. A DocumentFile destroyed without a successful Close removes its temporary
// file, and the document file when no file of that name existed before.
#pragma once

#include <cstddef>
#include <string>

#include "generator/DocumentEncoding.h"
#include "util/ProtectedFiles.h"

namespace kalv {

class DocumentFile {
public:
    DocumentFile(std::string path, DocumentEncoding encoding, const ProtectedFiles& protect = {});
    ~DocumentFile();
    DocumentFile(const DocumentFile&) = delete;
    DocumentFile& operator=(const DocumentFile&) = delete;

    const std::string& path() const { return path_; }
    // The temporary file being written, or empty (a direct write or a stream).
    const std::string& temporary() const { return temporary_; }
    bool streaming() const { return streaming_; }

    void Write(const char* data, std::size_t size);
    // Closes the file; a koi8-r document's temporary file then replaces the document.
    void Close();

private:
    [[noreturn]] void Fail(int error_number);
    void Abandon();  // closes, removes the temporary file and a document created here
    void OpenStream();
    void OpenDocument(bool exists);  // creates or empties the document file; its descriptor
    void OpenTemporary();

    std::string path_;
    std::string target_;     // what the rename replaces: the document, or the file its link names
    std::string temporary_;  // koi8-r: the temporary file beside target_
    int fd_ = -1;            // where the bytes go
    bool created_ = false;   // no file of the document's name existed before
    bool streaming_ = false;
};

}  // namespace kalv
