// The tags of tables this process closed (internal to the engine), so that reopening a table
// that has not changed since does not build its tag again, and their files' mappings, so that
// the reopen reads pages that are mapped already.
// - Keep() takes a closed table's tag with what it was built from: the file's identity
//   (device, inode, size), record count, header and record length, the key field and its
//   conversion; and the mapping its handle gave up. At most kMaxEntries tables are kept (the
//   oldest goes first); keeping a table replaces what was kept for the same file or path.
// - Take() removes whatever is kept for the file or the path being opened; it returns the tag
//   only if its identity matches (the caller must still compare it with the file record by
//   record, TableImpl::TagMatchesFile, before trusting it: the identity is only a quick
//   filter), and the mapping in any case (the new handle decides whether it maps its file).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dbase/DbfFile.h"
#include "platform/dbase/Tag.h"

namespace kalv::dbase {

struct TagSource {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t size = 0;
    std::uint32_t record_count = 0;
    std::size_t header_length = 0;
    std::size_t record_length = 0;
    int key_field = -1;  // -1: record order
    int key_offset = 0;
    int key_length = 0;
    char key_type = 0;
    bool cp866 = false;
    friend bool operator==(const TagSource&, const TagSource&) = default;
};

class TagCache {
  public:
    static constexpr std::size_t kMaxEntries = 4;

    struct Kept {
        std::optional<Tag> tag;
        KeptMapping mapping;
    };
    static void Keep(const TagSource& source, Tag&& tag, KeptMapping&& mapping);
    static Kept Take(const TagSource& source);
    static void NoteReused();             // a taken tag matched its file and serves the open
    static std::size_t Reused();          // how many times that happened (for tests)
    static void NoteMappingReused();      // a taken mapping serves the open
    static std::size_t MappingsReused();  // how many times that happened (for tests)
    static std::size_t Size();            // for tests
    static void Clear();                  // for tests
};

}  // namespace kalv::dbase
