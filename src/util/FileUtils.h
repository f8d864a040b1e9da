// File utilities shared by the generator and printing: the file names of subgroup and group
// documents, deleting the files that match a mask, testing whether a file exists, and creating
// every directory of a path. None of them reports a failure.
//
// Paths are texts with "/" between directories; the directory part of a path is everything up
// to and including its last "/"; ":" is an ordinary character. Paths are used as their bytes and
// are never cut; only the two composed file names keep at most 255 bytes.
#pragma once

#include <string>
#include <string_view>

namespace kalv {

// TrimBlanks of the text + ".htm": the subgroup 10001 has "10001.htm".
std::string DocumentFileName(std::string_view text);
// "G" + TrimBlanks of the text + ".htm": group 3 has "G3.htm".
std::string GroupDocumentFileName(std::string_view text);

// Deletes every regular file that the mask matches ("/var/www/*.htm"; "*.htm" in the current
// directory). "*" stands for any run of characters and "?" for one; letter case does not count
// (windows-1251 letters); a mask ending in ".*" also matches names without a dot. Hidden files
// (names beginning with "."), directories and other non-regular entries are passed over, and so
// are read-only files (no write permission for this user, or for anyone: root included); a
// file that cannot be deleted is passed over silently. A name is matched by its program text
// and deleted by its own bytes, whatever characters it holds.
void DeleteFilesByMask(std::string_view mask);

// True when something that is not a directory exists under that path.
bool FileExistsAt(std::string_view path);

// Creates each directory of the path that does not exist yet, from the root for an absolute path
// ("/srv/web/2024/" creates /srv, /srv/web, /srv/web/2024). The root alone creates nothing; the
// walk stops at an empty component (a doubled "/"); a directory that cannot be created is passed
// over silently.
void MakeDirectoryPath(std::string_view path);

// Whether a file name matches a mask as DeleteFilesByMask matches it.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace kalv
