/*
 * Turns a table alias into a directory path ending in a slash. AliasDirectory asks PathFromIni for
 * the configured path and joins a relative one to the program directory; an empty answer, whatever
 * its cause, selects the default. The ini file is read anew on each call.
 */
#include "platform/dbase/Database.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "util/NativePath.h"

namespace kalv::dbase {
namespace {

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The file is read in binary mode, so a CRLF line still ends in '\r' here.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Without the casts, a windows-1251 letter could reach toupper as a negative value, which is
    // undefined.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The Path= value of the alias's section in Databases.ini, or empty.
std::string PathFromIni(const std::string& ini_file, std::string_view alias) {
    std::ifstream in(ini_file, std::ios::binary);
    if (!in)
        return {};
    std::string line;
    bool in_section = false;
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == ';')
            continue;
        if (t.front() == '[') {
            const auto close = t.find(']');
            // For "[Kalvinor]" close is 9, so 8 characters are compared. A header without "]" also
            // ends the current section.
            in_section = close != std::string::npos &&
                         SameName(Trim(std::string_view(t).substr(1, close - 1)), alias);
            continue;
        }
        if (!in_section)
            continue;
        const auto eq = t.find('=');
        // The first Path wins, even an empty one; later "=" signs stay in the value.
        if (eq != std::string::npos && SameName(Trim(std::string_view(t).substr(0, eq)), "Path"))
            return Trim(std::string_view(t).substr(eq + 1));
    }
    return {};
}

}  // namespace

std::string AliasDirectory(std::string_view program_dir, std::string_view alias) {
    const std::string base = WithSlash(NativePath(program_dir));
    // Only the ini value is converted here: base has already been through NativePath.
    const std::string path = NativePath(PathFromIni(base + "Databases.ini", alias));
    if (path.empty())
        return base + "data/";
    if (path.front() == '/')
        return WithSlash(path);
    return WithSlash(base + path);
}

}  // namespace kalv::dbase
