// The whole-command benchmark's catalogue (run by whole_commands.py):
//   commands_catalogue PROGRAM_DIR ITEMS
// Makes PROGRAM_DIR/data/ with the three tables as a catalogue entered over years looks: the
// groups, subgroups and items each stored in a shuffled order, 50 groups with as many subgroups
// of 1000 items each as ITEMS needs, every tenth item with a memo, and one more group (code 999)
// with one subgroup of 10 items for the small commands. Writes PROGRAM_DIR/import.txt too: the
// 100,000 import lines. Prints the small subgroup's identifier.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "BenchCatalogue.h"
#include "catalogue/CatalogueTables.h"
#include "catalogue/Identifiers.h"
#include "platform/dbase/Table.h"
#include "util/CodePage.h"

namespace fs = std::filesystem;
using namespace kalv;

namespace {

// Points the table at the directory and file name before Open, since those settings decide which
// file is opened. The file name comes from the layout, so it agrees with what
// CreateCatalogueTables made.
void OpenInFileOrder(dbase::Table& table, const CatalogueTableSpec& layout, const std::string& dir) {
    table.SetDatabaseDirectory(dir);
    table.SetTableName(std::string(layout.file_name));
    table.SetIndexName("");
    table.Open();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: commands_catalogue PROGRAM_DIR ITEMS\n");
        return 2;
    }
    const fs::path program_dir = argv[1];
    // atol gives 0 for text that is not a number, and the max below then turns that into one
    // subgroup per group.
    const long items_wanted = std::atol(argv[2]);
    constexpr int kGroups = 50;
    constexpr int kPerSubgroup = 1000;
    constexpr int kSmallGroup = 999;
    // Integer division rounds down to whole subgroups: ITEMS 1000000 gives 1000000 / 50000 = 20
    // subgroups per group, 120000 gives 2 (100,000 items), and anything under 50000 still gives 1.
    const int subgroups_per_group =
        static_cast<int>(std::max(1L, items_wanted / (kGroups * kPerSubgroup)));
    fs::create_directories(program_dir / "data");
    const std::string data = (program_dir / "data").string() + "/";
    CreateCatalogueTables(data);

    // One subgroup to be made. Its position in subs is what the item keys below carry, so subs
    // must keep its order once those keys are built.
    struct Sub {
        int group, code, items;
    };
    std::vector<Sub> subs;
    for (int g = 1; g <= kGroups; ++g)
        for (int s = 1; s <= subgroups_per_group; ++s) subs.push_back({g, s, kPerSubgroup});
    subs.push_back({kSmallGroup, 1, 10});
    // One generator with a fixed seed feeds the three shuffles in turn, so a rerun repeats the
    // same orders. Adding or moving a shuffle changes those after it.
    std::mt19937_64 random(20240305);

    dbase::Table groups, subgroups, items;
    OpenInFileOrder(groups, GroupsTableSpec(), data);
    OpenInFileOrder(subgroups, SubgroupsTableSpec(), data);
    OpenInFileOrder(items, ItemsTableSpec(), data);

    std::vector<int> group_codes;
    for (int g = 1; g <= kGroups; ++g) group_codes.push_back(g);
    group_codes.push_back(kSmallGroup);
    std::shuffle(group_codes.begin(), group_codes.end(), random);
    for (int g : group_codes) {
        groups.Append();
        groups.SetInteger("CODE", g);
        groups.SetText("NAME", std::string("Группа "_w) + std::to_string(g));
        groups.Post();
    }
    // Shuffles positions rather than subs itself, which leaves the indexes used by the item keys
    // valid.
    std::vector<std::size_t> sub_order(subs.size());
    for (std::size_t i = 0; i < subs.size(); ++i) sub_order[i] = i;
    std::shuffle(sub_order.begin(), sub_order.end(), random);
    for (std::size_t i : sub_order) {
        subgroups.Append();
        subgroups.SetInteger("CODE", subs[i].code);
        subgroups.SetText("NAME", std::string("Подгруппа "_w) + std::to_string(subs[i].code));
        subgroups.SetInteger("CODEGRP", subs[i].group);
        // MakeSubgroupId takes the subgroup's code first and the group second, the reverse of the
        // member order in Sub.
        subgroups.SetInteger("IDTHIS", MakeSubgroupId(subs[i].code, subs[i].group));
        subgroups.Post();
    }

    // Every item as (subgroup index, code), shuffled.
    std::vector<std::uint64_t> all;
    // The index goes in the upper 32 bits and the code in the lower 32: subgroup index 3 with code
    // 7 is 0x0000000300000007. One flat list of these lets a single shuffle mix items across all
    // subgroups.
    for (std::size_t i = 0; i < subs.size(); ++i)
        for (int c = 1; c <= subs[i].items; ++c) all.push_back((std::uint64_t{i} << 32) | unsigned(c));
    std::shuffle(all.begin(), all.end(), random);
    const std::string name = std::string("Товар номер "_w);
    const std::string unit = std::string("шт"_w);
    const std::string note = std::string("примечание к товару"_w);
    const std::string memo = std::string("Подробное описание товара, строка первая.\r\nВторая строка описания "_w);
    // All item posts fall between BeginPostRun and EndPostRun, and the run is ended before the
    // table is closed.
    items.BeginPostRun();
    for (std::size_t n = 0; n < all.size(); ++n) {
        const Sub& sub = subs[all[n] >> 32];
        // Undoes the packing: the shift above recovers the index in subs, the mask recovers the
        // code.
        const int code = static_cast<int>(all[n] & 0xffffffffu);
        const std::int32_t subgroup_id = MakeSubgroupId(sub.code, sub.group);
        items.Append();
        items.SetInteger("CODE", code);
        items.SetText("NAME", name + std::to_string(code) + " / " + std::to_string(subgroup_id));
        // Spreads prices from 0.00 to 9999.99 without using the generator: code 7 in subgroup 3
        // gives 7 * 7919 + 3 * 31 = 55526, so 555.26.
        items.SetFloat("CENA", static_cast<double>((code * 7919 + sub.code * 31) % 1000000) / 100.0);
        items.SetText("EDIZM", unit);
        // n is the place in the shuffled order, not the item's code, so the notes here and the
        // memos below are scattered over the subgroups. The memo text ends with n, which makes
        // each one different.
        items.SetText("PRIM", n % 3 == 0 ? note : std::string());
        items.SetText("DATEIN", "05.03.2024");
        items.SetText("IDTHIS", MakeItemId(code, subgroup_id));
        items.SetInteger("IDSGRP", subgroup_id);
        items.SetInteger("CODEGRP", sub.group);
        if (n % 10 == 0) items.SetText("INFO", memo + std::to_string(n));
        items.Post();
    }
    items.EndPostRun();
    items.Close();
    subgroups.Close();
    groups.Close();

    // Binary mode keeps the written \r\n as it is on any platform.
    std::ofstream import(program_dir / "import.txt", std::ios::binary);
    for (std::int64_t k = 1; k <= 100000; ++k) import << bench::ImportLine(k) << "\r\n";
    // The same arguments as the small subgroup's entry in subs, so the printed number equals its
    // stored IDTHIS.
    std::printf("%d\n", MakeSubgroupId(1, kSmallGroup));
    return 0;
}
