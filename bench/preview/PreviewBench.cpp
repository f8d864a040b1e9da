// Style preview benchmark (Release build, run by hand):
//   preview_bench [WORK_DIR]   (default /tmp/kalv-preview-bench; the catalogue is made once there)
// On a catalogue of 1,000,000 items (100 groups x 10 subgroups x 1,000 items), the tables open
// and linked to one subgroup as the window keeps them: the time of one sample (StylePreview::
// Render: head, the subgroup's section cut to its first rows, tail, in memory, the items table
// put back) as the settings page makes one at each change of a control; the same for the fixed
// example (its first sample, which makes its tables, and the later ones). Median and worst of
// many samples, with the settings changed between them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "BenchCatalogue.h"
#include "catalogue/CatalogueTables.h"
#include "catalogue/Identifiers.h"
#include "generator/StylePreview.h"
#include "settings/SettingsPages.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Milliseconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median and the worst of n samples, the settings changed before each as a user would.
void Measure(const char* what, kalv::StylePreview& preview, const kalv::WriterContext& context,
             kalv::SettingsPages& pages, int n) {
    std::vector<double> times;
    std::size_t bytes = 0;
    for (int i = 0; i < n; ++i) {
        pages.SpinEdit4 = std::to_string(1 + i % 7);
        pages.CheckBox11 = i % 2 == 0;
        pages.ListBox2 = i % 16;
        times.push_back(Milliseconds([&] { bytes = preview.Render(context).html.size(); }));
    }
    std::sort(times.begin(), times.end());
    std::printf("%-48s median %.3f ms, worst %.3f ms (%zu bytes, %d samples)\n", what,
                times[times.size() / 2], times.back(), bytes, n);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::path("/tmp/kalv-preview-bench");
    const fs::path data = work / "data";
    const kalv::bench::CatalogueShape shape{100, 10, 1000};
    if (!fs::exists(data / "LDEV.DBF")) {
        fs::remove_all(data);
        fs::create_directories(data);
        std::cout << "making the catalogue of 1,000,000 items ..." << std::flush;
        const double made = Milliseconds([&] { kalv::bench::MakeCatalogue(data.string() + "/", shape); });
        std::printf(" %.1f s\n", made / 1000);
    }
    const std::string directory = data.string() + "/";
    kalv::dbase::Table groups, subgroups, items;
    double opened = Milliseconds([&] {
        kalv::ConfigureCatalogueTable(groups, kalv::GroupsTableSpec(), directory);
        kalv::ConfigureCatalogueTable(subgroups, kalv::SubgroupsTableSpec(), directory);
        kalv::ConfigureCatalogueTable(items, kalv::ItemsTableSpec(), directory);
        groups.Open();
        subgroups.Open();
        items.Open();
    });
    std::printf("%-48s %.1f ms\n", "opening the three tables", opened);
    // Group 50, subgroup 5, the 600th item current: as the grids would leave them.
    groups.FindKey(std::int64_t{50});
    subgroups.SetRange(kalv::MakeSubgroupId(kalv::kFirstSubgroupCode, 50),
                       kalv::MakeSubgroupId(kalv::kLastSubgroupCode, 50));
    subgroups.FindKey(std::int64_t{kalv::MakeSubgroupId(5, 50)});
    const std::int32_t subgroup_id = kalv::MakeSubgroupId(5, 50);
    items.SetRange(std::string_view(kalv::MakeItemId(kalv::kFirstItemCode, subgroup_id)),
                   std::string_view(kalv::MakeItemId(kalv::kLastItemCode, subgroup_id)));
    items.MoveToRow(599);

    kalv::SettingsPages pages;
    pages.ListBox1 = pages.ListBox2 = pages.ListBox3 = pages.ListBox4 = 0;
    pages.ComboBox0 = 15;
    kalv::StylePreview preview;
    const kalv::WriterContext catalogue{pages, groups, subgroups, items, ','};
    Measure("a subgroup of 1,000 items (first 20 rows)", preview, catalogue, pages, 2000);
    if (items.CurrentRow() != std::optional<std::size_t>(599)) std::printf("the items table moved!\n");

    // No current subgroup: the fixed example.
    subgroups.SetRange(kalv::MakeSubgroupId(kalv::kFirstSubgroupCode, 1000),
                       kalv::MakeSubgroupId(kalv::kLastSubgroupCode, 1000));
    kalv::StylePreview fresh;
    const double first = Milliseconds([&] { fresh.Render(catalogue); });
    std::printf("%-48s %.3f ms\n", "the fixed example, first (makes its tables)", first);
    Measure("the fixed example, later", fresh, catalogue, pages, 2000);
    return 0;
}
