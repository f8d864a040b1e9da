// CatalogueSource: the report runtime's read-only view of the catalogue's three levels, in the
// order of their index tags. Texts are windows-1251; a numeric field left blank is nothing.
// DbaseCatalogue (the tables themselves) is the one the runtime uses; tests may use others.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalv::report {

struct GroupRow {
    double code = 0;        // CODE
    std::int32_t key = 0;   // CODE read as an integer: the group's identifier range
    std::string name;
};

struct SubgroupRow {
    double code = 0;       // CODE
    std::int32_t id = 0;   // IDTHIS read as an integer
    std::string name;
};

struct ItemRow {
    std::optional<double> code;   // CODE
    std::string name;             // NAME
    std::string unit;             // EDIZM
    std::optional<double> price;  // CENA
    std::string note;             // PRIM
    std::string date;             // DATEIN in the short date format
    std::string id;               // IDTHIS
};

class CatalogueSource {
public:
    virtual ~CatalogueSource() = default;
    // Every group, by code.
    virtual std::vector<GroupRow> Groups() = 0;
    // The subgroups whose identifiers lie in low..high, by identifier.
    virtual std::vector<SubgroupRow> Subgroups(std::int32_t low, std::int32_t high) = 0;
    // The items whose identifiers lie in low..high (text keys), by identifier.
    virtual std::vector<ItemRow> Items(std::string_view low, std::string_view high) = 0;
};

}  // namespace kalv::report
