// HtmlDocument: one generated document being written to its file.
//
// Opening opens the document's file as DocumentFile says (created or emptied; a koi8-r document
// through its temporary file; a device or pipe written straight through; the program's own files
// refused). The writers append windows-1251 pieces: a piece is composed from parts and cut to
// its first 255 bytes, then written alone (Piece) or followed by the line end CR LF (Line).
// Output is buffered and encoded as it goes out, in the document's encoding (DocumentEncoder);
// every write, the creation and the closing are checked, and a failure throws IoError with the
// system's message.
// A document that is destroyed without a successful Close was left unfinished: when this
// document created it (no file of that name existed before) its file is removed; otherwise what
// was written is put out, as far as the system takes it, and the file is closed (a koi8-r
// document's temporary file is removed, the document stays emptied).
// An in-memory document (HtmlDocument(kInMemory)) takes the same pieces, cut the same way, with
// the same line ends and the same encoding, into a text instead of a file: after Close, Text()
// holds the bytes the file would hold. It has no path and touches no file.
#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "generator/DocumentEncoding.h"
#include "util/ProtectedFiles.h"

namespace kalv {

class DocumentFile;

// A failed create, write or close of a document file: what() is the system's message alone.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system's message for an errno value, as windows-1251 text.
std::string SystemErrorText(int error_number);

// Selects the in-memory form of HtmlDocument.
struct InMemoryDocument {};
inline constexpr InMemoryDocument kInMemory{};

class HtmlDocument {
public:
    static constexpr std::size_t kPieceCap = 255;

    // Creates or empties the file at path, for a document in that encoding; refuses a path
    // that leads to one of protect. Throws IoError (std::runtime_error for a refusal).
    explicit HtmlDocument(std::string path,
                          DocumentEncoding encoding = DocumentEncoding::kWindows1251,
                          const ProtectedFiles& protect = {});
    // A document written into memory (see Text).
    explicit HtmlDocument(InMemoryDocument,
                          DocumentEncoding encoding = DocumentEncoding::kWindows1251);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    const std::string& path() const { return path_; }
    DocumentEncoding encoding() const { return encoder_.encoding(); }

    // Appends the concatenation of parts, cut to 255 bytes; Line adds CR LF after it.
    void Piece(std::initializer_list<std::string_view> parts) { Compose(parts); }
    void Line(std::initializer_list<std::string_view> parts) {
        Compose(parts);  // leaves room for the line end
        buffer_[used_++] = '\r';
        buffer_[used_++] = '\n';
    }

    // Appends bytes made by ComposeLines (whole lines, already cut and ended).
    void Lines(std::string_view composed) {
        if (kBufferSize - used_ >= composed.size()) {
            std::memcpy(buffer_.get() + used_, composed.data(), composed.size());
            used_ += composed.size();
            return;
        }
        Append(composed);
    }
    // Appends to out the line that Line would write for these parts.
    static void ComposeLine(std::string& out, std::initializer_list<std::string_view> parts);

    // Writes out what is buffered and closes the file. Throws IoError.
    void Close();

    // In memory: the document's bytes, complete after Close.
    const std::string& Text() const { return text_; }

private:
    // Writes the piece into the buffer, flushed first when it has less than a piece and a line
    // end of room.
    void Compose(std::initializer_list<std::string_view> parts) {
        if (kBufferSize - used_ < kPieceCap + 2) Flush();
        std::size_t room = kPieceCap;
        char* out = buffer_.get() + used_;
        for (std::string_view part : parts) {
            const std::size_t n = part.size() < room ? part.size() : room;
            if (n == 0) continue;  // an empty view may have no data pointer
            std::memcpy(out, part.data(), n);
            out += n;
            room -= n;
            if (room == 0) break;
        }
        used_ = static_cast<std::size_t>(out - buffer_.get());
    }
    void Append(std::string_view bytes);
    void Flush();
    void Put(const char* bytes, std::size_t size);  // into the file or the text

    static constexpr std::size_t kBufferSize = 256 * 1024;
    // Encoding: slices of the buffer, into room for the buffer and a quarter (more text than
    // that is put out in between).
    static constexpr std::size_t kEncodeSlice = 16 * 1024;
    static constexpr std::size_t kEncodedSize = kBufferSize + kBufferSize / 4;
    static_assert(kEncodedSize >= DocumentEncoder::OutputRoom(kEncodeSlice));

    std::string path_;
    std::unique_ptr<DocumentFile> file_;  // none in memory, and once closed
    std::unique_ptr<char[]> buffer_;      // windows-1251 text not yet put out
    std::size_t used_ = 0;
    DocumentEncoder encoder_;
    std::unique_ptr<char[]> encoded_;  // the buffer's encoded form; none for windows-1251
    bool in_memory_ = false;
    std::string text_;  // in memory: what was flushed so far
};

}  // namespace kalv
