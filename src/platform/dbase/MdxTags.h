// The tags of a table's production index (.MDX) that order by a single field (internal to the
// engine): tag name (upper case) -> field name (upper case). The engine keeps its own tags in
// memory and never writes the .MDX; it reads only the tag table to honour the tag names.
// A missing or unreadable .MDX gives no tags (never an error).
#pragma once

#include <map>
#include <string>

namespace kalv::dbase {

std::map<std::string, std::string> ReadMdxFieldTags(const std::string& table_path);

}  // namespace kalv::dbase
