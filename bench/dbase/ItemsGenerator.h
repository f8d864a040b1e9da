// The benchmark's data: an items table like the catalogue's LDEV.DBF with a memo file,
// `subgroups` subgroups of `per_subgroup` items each, written in a shuffled order (so that the
// tag has to be sorted), every tenth item with a memo.
#pragma once

#include <cstdint>
#include <string>

namespace kalv::bench {

std::string ItemId(int subgroup_id, int code);
int SubgroupId(int index);  // the identifier of subgroup number index (0-based)
void GenerateItems(const std::string& path, int subgroups, int per_subgroup);

}  // namespace kalv::bench
