// ConvertFileToKoi8R: re-encodes a finished windows-1251 file to koi8-r by the letter map alone.
// The document runs do not use it: they write koi8-r documents in that encoding as they make
// them (DocumentEncoder, DocumentFile), with the characters outside the letters mended there.
//
// The document is read line by line (a line ends at CR LF, at a lone LF, or at a CR that ends
// the file; any other CR is an ordinary byte); every byte goes through CharToKoi8R (only the 64
// Russian letters change) and each line is written to the temporary file "~!SA!~.tmp" beside
// the document, followed by CR LF, the last line included.
// The finished temporary file then replaces the document by one rename, so that the document
// is always either the old or the new text.
// Returns false, doing nothing, when the document cannot be opened for reading. A failed
// create, read, write or close of the temporary file throws IoError and removes that file; the
// document stays as it was. A failed rename is not reported: both files stay.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kalv {

// The temporary path: the directory part of path (up to and including its last "/") followed
// by "~!SA!~.tmp".
std::string Koi8TemporaryPath(const std::string& path);

bool ConvertFileToKoi8R(const std::string& path);
// The same, telling converted(bytes read so far, size of the document) after each chunk.
bool ConvertFileToKoi8R(const std::string& path,
                        const std::function<void(std::uint64_t, std::uint64_t)>& converted);

}  // namespace kalv
