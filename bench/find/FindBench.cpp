// Find benchmark (Release build, run by hand):
//   cmake -S . -B build/find-rel -DCMAKE_BUILD_TYPE=Release -DKALV_BENCH=ON -DKALV_TESTS=OFF
//   cmake --build build/find-rel --target find_bench -j8
//   build/find-rel/bench/find/find_bench [WORK_DIR [RUNS]]
// On a catalogue of 100 groups x 100 subgroups x 100 items (1,000,000 items in 10,000
// subgroups, made once in WORK_DIR/data by the shared generator and kept), with the main form
// open as at start: a search of the whole items table for a rare word (three items that the
// benchmark adds once through the ordinary record rules, in capitals, looked for in small
// letters), for a word every item holds, for a phrase one item in fifty holds, for an item
// identifier, for a short code and for a word no item holds, each searched into the same result
// again (as the dialog's list is, while the user types); then going to a match. Every search's
// count is checked.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchCatalogue.h"
#include "BenchDialogs.h"
#include "KeptCatalogue.h"
#include "app/TForm1.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/Identifiers.h"
#include "util/CodePage.h"
#include "util/SystemClock.h"

using Steady = std::chrono::steady_clock;
using namespace kalv::literals;

namespace {

double Millis(Steady::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

constexpr int kRareGroups[] = {7, 50, 93};

// The rare items: one in subgroup 3 of each of three groups, code 1001, through the record
// rules as the items grid adds them.
void AddRareItems(kalv::TForm1& form) {
    form.N8Click();
    for (const int group : kRareGroups) {
        form.Table1.FindKey(static_cast<std::int64_t>(group));
        form.Table2.FindKey(static_cast<std::int64_t>(kalv::MakeSubgroupId(3, group)));
        form.Table3.Append();
        form.Table3.SetInteger("CODE", 1001);
        form.Table3.SetText("NAME", "САМОРЕЗ ЖЁЛТЫЙ ОЦИНКОВАННЫЙ"_w);
        form.Table3.SetText("PRIM", "редкий"_w);
        form.Table3.Post();
    }
    form.N9Click();
}

struct Case {
    const char* what;
    std::string query;   // windows-1251
    long long expected;  // -1: at least one
};

}  // namespace

int main(int argc, char** argv) {
    const std::string work = argc > 1 ? argv[1] : "/tmp/kalv-find-bench";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const kalv::bench::CatalogueShape shape{100, 100, 100};
    kalv::bench::KeptCatalogue(work, shape);

    kalv::bench::BenchDialogs dialogs;
    kalv::SystemClock clock;
    kalv::TForm1 form(kalv::FormPorts{dialogs, clock, kalv::RegionalSettings{}}, work);
    auto t0 = Steady::now();
    form.FormCreate();
    std::printf("FormCreate: %.1f ms\n", Millis(Steady::now() - t0));
    if (dialogs.shown > 0)
        return 1;

    const std::string rare(std::string("жёлтый"_w));
    if (kalv::SearchCatalogue(form.catalogue, rare).Empty()) {
        AddRareItems(form);
        std::printf("added the three rare items (kept with the catalogue)\n");
    }
    const std::size_t items = static_cast<std::size_t>(shape.groups) * shape.subgroups_per_group *
                                  shape.items_per_subgroup +
                              std::size(kRareGroups);
    const std::string id = kalv::MakeItemId(42, kalv::MakeSubgroupId(50, 50));
    const std::vector<Case> cases = {
        {"rare word (3 items)", rare, 3},
        {"common word (every generated item)", std::string("товар"_w),
         static_cast<long long>(items) - 3},
        // Items 10 and 100 of every subgroup.
        {"phrase of one item in fifty", std::string("НОМЕР 10"_w), 20000},
        {"item identifier", id, 1},
        // Codes 42, names "... номер 42" and identifiers holding 42.
        {"short code \"42\"", "42", -1},
        {"word no item holds", std::string("ъъъ"_w), 0},
    };

    int failures = 0;
    kalv::CatalogueMatches matches;  // one result searched into again, as the dialog's list is
    for (const Case& c : cases) {
        std::vector<double> ms;
        for (int r = 0; r < runs; ++r) {
            t0 = Steady::now();
            kalv::SearchCatalogue(form.catalogue, c.query, matches);
            ms.push_back(Millis(Steady::now() - t0));
        }
        const std::size_t found = matches.Size();
        const double first = ms.front();
        std::sort(ms.begin(), ms.end());
        const bool ok = c.expected < 0 ? found > 0 : found == static_cast<std::size_t>(c.expected);
        failures += ok ? 0 : 1;
        std::printf("%-36s %8zu matches  first %6.1f  best %6.1f  median %6.1f ms%s\n", c.what,
                    found, first, ms.front(), ms[ms.size() / 2], ok ? "" : "  WRONG COUNT");
    }
    std::printf("(%d runs each)\n", runs);

    // Going to the identifier's match, as the dialog's choice does, from another group.
    const kalv::CatalogueMatches one = kalv::SearchCatalogue(form.catalogue, id);
    std::vector<double> go;
    for (int r = 0; r < runs && !one.Empty(); ++r) {
        form.Table1.First();
        t0 = Steady::now();
        form.catalogue.ReturnToPosition(one[0].Position());
        go.push_back(Millis(Steady::now() - t0));
        if (form.Table3.GetText("IDTHIS") != id || form.Label1.Caption.rfind("42. ", 0) != 0)
            ++failures;
    }
    if (!go.empty()) {
        std::sort(go.begin(), go.end());
        std::printf("%-40s best %7.3f ms  median %7.3f ms\n", "going to a match (the links)",
                    go.front(), go[go.size() / 2]);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.0f MB; checks that went wrong: %d\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0, failures);
    return failures == 0 && dialogs.shown == 0 ? 0 : 1;
}
