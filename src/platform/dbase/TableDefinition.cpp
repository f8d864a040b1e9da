/*
 * Checks a table definition entirely in memory, builds the header image there too, and only then
 * touches the disk, so a bad definition leaves no file behind. CreateTable passes each field
 * through Checked, which upper-cases the name and fixes the lengths of D, L and M, and then
 * compares the tags with the checked names. The header goes out first, followed by the memo file
 * when a field is M. A failure in either write removes the table file again.
 */
#include "platform/dbase/TableDefinition.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <set>

#include "platform/dbase/DbfFile.h"
#include "platform/dbase/EngineError.h"
#include "platform/dbase/MemoFile.h"
#include "util/CodePage.h"

namespace kalv::dbase {
namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool ValidName(const std::string& name) {
    // A field descriptor has 11 bytes for the name, so at most 10 characters leave room for a
    // closing zero.
    if (name.empty() || name.size() > 10 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    // isalnum follows the current locale and may accept Cyrillic letters, hence the separate test
    // for bytes above 127.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_') ||
            static_cast<unsigned char>(c) > 127)
            return false;
    return true;
}

// The field as it will be stored; throws kBadDefinition for an impossible one.
FieldDefinition Checked(const FieldDefinition& in, const std::string& path) {
    FieldDefinition f = in;
    f.name = Upper(in.name);
    // The lambda throws on every call, so the cases below need no exit after it.
    auto bad = [&](const char* why) {
        throw EngineError(ErrorCode::kBadDefinition, path, f.name + ": " + why);
    };
    if (!ValidName(f.name))
        bad("name");
    switch (f.type) {
        case 'C':
            if (f.length < 1 || f.length > 254)
                bad("length");
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            // With decimals, the length must also hold the point and a digit before it: N(5,3) can
            // store "1.234", while N(4,3) is refused because 3 > 4 - 2.
            if (f.length < 1 || f.length > 20 || f.decimals < 0 || f.decimals > 15 ||
                (f.decimals > 0 && f.decimals > f.length - 2))
                bad("length/decimals");
            break;
        case 'D':
            f.length = 8;
            f.decimals = 0;
            break;
        case 'L':
            f.length = 1;
            f.decimals = 0;
            break;
        case 'M':
            f.length = 10;
            f.decimals = 0;
            break;
        default:
            bad("type");
    }
    return f;
}

}  // namespace

void CreateTable(const std::string& path, const TableDefinition& definition) {
    std::vector<FieldDefinition> fields;
    std::set<std::string> names;
    bool has_memo = false;
    // Starts at 1 for the deletion mark that precedes the fields in every record.
    std::size_t record_length = 1;
    for (const FieldDefinition& in : definition.fields) {
        FieldDefinition f = Checked(in, path);
        // Names are compared after upper-casing, so "Sum" and "SUM" count as duplicates.
        if (!names.insert(f.name).second)
            throw EngineError(ErrorCode::kBadDefinition, path, f.name);
        has_memo = has_memo || f.type == 'M';
        record_length += static_cast<std::size_t>(f.length);
        fields.push_back(std::move(f));
    }
    // These limits also keep both lengths within their 16-bit header slots: 255 fields give a
    // header of 32 + 32 * 255 + 1 = 8193 bytes.
    if (fields.empty() || fields.size() > 255 || record_length > 4000)
        throw EngineError(ErrorCode::kBadDefinition, path,
                          std::string("число полей или длина записи"_w));
    for (const std::string& tag : definition.tags) {
        const std::string t = Upper(tag);
        bool ok = names.count(t) != 0;
        for (const FieldDefinition& f : fields)
            if (f.name == t && f.type == 'M')
                ok = false;
        if (!ok)
            throw EngineError(ErrorCode::kBadDefinition, path, std::string("индекс "_w) + tag);
    }

    // A fixed part, one 32-byte descriptor per field and the 0x0D terminator: 3 fields give 129.
    // The buffer is one byte longer, for the end mark of an empty table.
    const std::size_t header_length = 32 + 32 * fields.size() + 1;
    std::vector<std::uint8_t> h(header_length + 1, 0);
    h[0] = has_memo ? 0x83 : 0x03;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    // tm_year counts from 1900, so 2024 is stored as 124.
    h[1] = static_cast<std::uint8_t>(tm.tm_year % 256);
    h[2] = static_cast<std::uint8_t>(tm.tm_mon + 1);
    h[3] = static_cast<std::uint8_t>(tm.tm_mday);
    PutU16(h.data() + 8, static_cast<std::uint16_t>(header_length));
    PutU16(h.data() + 10, static_cast<std::uint16_t>(record_length));
    h[29] = 0xC9;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::uint8_t* d = h.data() + 32 + 32 * i;
        // Only the name's own characters are copied; the zeros the buffer was filled with pad the
        // rest.
        for (std::size_t k = 0; k < fields[i].name.size(); ++k)
            d[k] = static_cast<std::uint8_t>(fields[i].name[k]);
        d[11] = static_cast<std::uint8_t>(fields[i].type);
        d[16] = static_cast<std::uint8_t>(fields[i].length);
        d[17] = static_cast<std::uint8_t>(fields[i].decimals);
    }
    h[header_length - 1] = 0x0D;
    h[header_length] = 0x1A;

    // Tested before the table file is created, so that an existing memo file is refused while
    // there is still nothing to undo.
    const std::string memo_path = MemoPathFor(path);
    if (has_memo && ::access(memo_path.c_str(), F_OK) == 0)
        throw EngineError(ErrorCode::kFileExists, memo_path);
    // O_EXCL makes the existence test and the creation one step, so a table that is already there
    // is never truncated, even when two processes create it at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            throw EngineError(ErrorCode::kFileExists, path);
        throw EngineError(ErrorCode::kWriteFailed, path, OsErrorText(errno));
    }
    // A table whose header announces a memo file is of no use without it, so the table file goes
    // when either write fails.
    try {
        WriteAll(fd, 0, std::string_view(reinterpret_cast<const char*>(h.data()), h.size()), path);
        if (has_memo)
            MemoFile::Create(memo_path, MemoKind::kDbase3, 512, {});
    } catch (...) {
        ::close(fd);
        ::unlink(path.c_str());
        throw;
    }
    ::close(fd);
}

}  // namespace kalv::dbase
