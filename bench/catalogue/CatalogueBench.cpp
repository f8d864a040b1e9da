// Catalogue benchmark (Release build, run by hand):
//   cmake -S . -B build/catalogue-release -DCMAKE_BUILD_TYPE=Release -DKALV_BENCH=ON -DKALV_GUI=OFF
//   -DKALV_TESTS=OFF cmake --build build/catalogue-release --target catalogue_bench
//   build/catalogue-release/bench/catalogue/catalogue_bench [WORK_DIR]
// On a catalogue of 100 groups x 100 subgroups x 100 items (1,000,000 items in 10,000
// subgroups; made once in WORK_DIR/data by the import benchmark's generator and kept), with the
// main form open as at start: moving Table1 to another group, as the groups grid does, and the
// whole chain that follows (LinkSubgroups, the subgroups' range, DataSource2DataChange,
// LinkItems, the items' range, DataSource3DataChange). Each move is checked.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "BenchCatalogue.h"
#include "BenchDialogs.h"
#include "app/TForm1.h"
#include "catalogue/Identifiers.h"
#include "platform/dbase/Database.h"
#include "util/SystemClock.h"

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

namespace {

double Micros(Steady::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void Report(const char* what, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    const double mean = std::accumulate(us.begin(), us.end(), 0.0) / static_cast<double>(us.size());
    std::printf("%-58s n=%zu  min %.1f  median %.1f  mean %.1f  p99 %.1f  max %.1f us\n", what,
                us.size(), us.front(), us[us.size() / 2], mean, us[us.size() * 99 / 100],
                us.back());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = argc > 1 ? argv[1] : "/tmp/kalv-catalogue-bench";
    const kalv::bench::CatalogueShape shape{100, 100, 100};
    fs::create_directories(work);
    const std::string data = kalv::dbase::AliasDirectory(work);
    if (!fs::exists(data + "LDEV.DBF")) {
        fs::create_directories(data);
        const auto t0 = Steady::now();
        kalv::bench::MakeCatalogue(data, shape);
        std::printf("made the catalogue in %.1f s\n", Micros(Steady::now() - t0) / 1e6);
    }
    std::printf("LDEV.DBF %.1f MB\n", static_cast<double>(fs::file_size(data + "LDEV.DBF")) / 1e6);

    kalv::bench::BenchDialogs dialogs;
    kalv::SystemClock clock;
    kalv::TForm1 form(kalv::FormPorts{dialogs, clock, kalv::RegionalSettings{}}, work);
    const auto t_open = Steady::now();
    form.FormCreate();
    std::printf("FormCreate (three tables opened, tags built, linked): %.1f ms\n",
                Micros(Steady::now() - t_open) / 1e3);
    if (dialogs.shown > 0)
        return 1;

    std::mt19937 random(20240305);
    std::uniform_int_distribution<int> group_of(1, shape.groups);
    std::vector<double> by_row, by_key, next_prior;
    int failures = 0;
    const auto check = [&](int group) {
        const std::int32_t subgroup = kalv::MakeSubgroupId(1, group);
        if (form.Table1.GetInteger("CODE") != group ||
            form.Table2.GetInteger("IDTHIS") != subgroup ||
            form.Table3.GetText("IDTHIS") != kalv::MakeItemId(1, subgroup) ||
            form.Table3.RowCount() != static_cast<std::size_t>(shape.items_per_subgroup) ||
            form.Label1.Caption.rfind("1. ", 0) != 0)
            ++failures;
    };
    for (int k = 0; k < 20000; ++k) {
        int group = group_of(random);
        if (group == form.Table1.GetInteger("CODE"))
            group = group % shape.groups + 1;
        // The groups grid moves its data source to a row.
        auto t0 = Steady::now();
        form.DataSource1.MoveToRow(static_cast<std::size_t>(group - 1));
        by_row.push_back(Micros(Steady::now() - t0));
        check(group);

        group = group % shape.groups + 1;
        t0 = Steady::now();
        form.Table1.FindKey(static_cast<std::int64_t>(group));
        by_key.push_back(Micros(Steady::now() - t0));
        check(group);

        t0 = Steady::now();
        if (group < shape.groups) {
            form.Table1.Next();
            form.Table1.Prior();
        } else {
            form.Table1.Prior();
            form.Table1.Next();
        }
        next_prior.push_back(Micros(Steady::now() - t0) / 2);
        check(group);
    }
    Report("Table1 to another group by row, with the chain of links", by_row);
    Report("Table1 to another group by FindKey, with the chain", by_key);
    Report("Table1 one record on (Next or Prior), with the chain", next_prior);
    std::printf("checked moves that went wrong: %d\n", failures);
    return failures == 0 && dialogs.shown == 0 ? 0 : 1;
}
