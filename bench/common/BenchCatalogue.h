// The benchmark's data: a catalogue of groups x subgroups x items written straight through the
// table engine (no record rules, so that a million items are made in seconds), and the import
// file whose lines the benchmark appends.
#pragma once

#include <cstdint>
#include <string>

namespace kalv::bench {

struct CatalogueShape {
    int groups = 100;
    int subgroups_per_group = 10;
    int items_per_subgroup = 1000;
};

// Creates the three tables in database_directory (which must exist and hold none of them) and
// fills them with the shape: group g (1..), subgroup s (1..) of each, items 1..n of each, every
// item with a name, price, unit, note and date.
void MakeCatalogue(const std::string& database_directory, const CatalogueShape& shape);

// One import line, number k of the file (from 1): code|name|price|unit|note, windows-1251.
std::string ImportLine(std::int64_t k);
// The price of line k, as ImportLine writes it.
double ImportPrice(std::int64_t k);

}  // namespace kalv::bench
