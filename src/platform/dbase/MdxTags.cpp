/*
 * Finds the tags of a table's index file whose expression is a bare field name. The path is
 * derived from the memo lookup, the first 2048 bytes give tag names and page numbers, and a tag's
 * expression is read from its page. An exception while reading drops the tags found so far as
 * well.
 */
#include "platform/dbase/MdxTags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <vector>

#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MemoFile.h"

namespace kalv::dbase {
namespace {

std::string MdxPathFor(const std::string& table_path) {
    // The memo lookup already finds a sibling by name without regard to case; reuse it.
    std::string dbt = MemoPathFor(table_path);
    // The last letter decides the case: "cust.dbt" gives "cust.mdx", "CUST.DBT" gives "CUST.MDX".
    const bool lower = !dbt.empty() && std::islower(static_cast<unsigned char>(dbt.back()));
    dbt.replace(dbt.size() - 3, 3, lower ? "mdx" : "MDX");
    return dbt;
}

std::string Cleaned(const char* p, std::size_t max) {
    std::string s;
    for (std::size_t i = 0; i < max && p[i] != 0; ++i)
        s += static_cast<char>(std::toupper(static_cast<unsigned char>(p[i])));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

}  // namespace

std::map<std::string, std::string> ReadMdxFieldTags(const std::string& table_path) {
    std::map<std::string, std::string> tags;
    const std::string path = MdxPathFor(table_path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return tags;
    try {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size < 2048)
            throw 0;
        std::vector<char> head(2048);
        ReadAll(fd, 0, head.data(), head.size(), path);
        const auto* h = reinterpret_cast<const std::uint8_t*>(head.data());
        // The limit keeps the entries inside head: 544 + 47 * 32 = 2048.
        const unsigned count = std::min<unsigned>(GetU16(h + 28), 47);
        for (unsigned i = 0; i < count; ++i) {
            const std::uint8_t* e = h + 544 + 32 * i;
            const std::uint64_t page = GetU32(e);
            const std::string name = Cleaned(reinterpret_cast<const char*>(e + 4), 11);
            // Page 4 puts the expression at 4 * 512 + 24 = 2072, so the file needs at least 2292
            // bytes. An entry that fails this is skipped and the others still count.
            if (name.empty() || page == 0 ||
                page * 512 + 24 + 220 > static_cast<std::uint64_t>(st.st_size))
                continue;
            char expr[220];
            ReadAll(fd, page * 512 + 24, expr, sizeof expr, path);
            const std::string field = Cleaned(expr, sizeof expr);
            bool plain = !field.empty();
            // NAME passes; UPPER(NAME) or NAME+CITY does not, and its tag is left out.
            for (char c : field)
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                    plain = false;
            if (plain)
                tags[name] = field;
        }
    } catch (...) {
        tags.clear();
    }
    ::close(fd);
    return tags;
}

}  // namespace kalv::dbase
