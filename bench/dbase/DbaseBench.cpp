// Benchmark of the table engine on an items table of 1,000,000 records in 10,000 subgroups.
// Prints each figure with its target, and side by side the time python3-dbfread and `cat` need
// to read the same file. Usage: dbase_bench DIR [records_per_subgroup=100] [subgroups=10000]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ItemsGenerator.h"
#include "platform/dbase/Table.h"

using kalv::bench::ItemId;
using kalv::bench::SubgroupId;
using kalv::dbase::Table;

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double TimeCommand(const std::string& command) {
    const double start = Now();
    if (std::system(command.c_str()) != 0)
        std::printf("  (command failed: %s)\n", command.c_str());
    return Now() - start;
}

// The data, made in a child so that its memory does not count here.
void GenerateInChild(const std::string& path, int subgroups, int per) {
    if (const pid_t child = fork(); child == 0) {
        kalv::bench::GenerateItems(path, subgroups, per);
        _exit(0);
    } else {
        int status = 0;
        waitpid(child, &status, 0);
    }
}

// cat of the file to /dev/null, started directly (no shell), from start to exit.
double TimeCat(const std::string& path) {
    const double start = Now();
    if (const pid_t child = fork(); child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 1);
        execl("/bin/cat", "cat", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    } else {
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::printf("  (cat failed on %s)\n", path.c_str());
    }
    return Now() - start;
}

double Best(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const char* what, double value, const char* unit, const char* target) {
    std::printf("%-52s %12.3f %-3s  (target %s)\n", what, value, unit, target);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dbase_bench DIR [per_subgroup] [subgroups]\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const int per = argc > 2 ? std::atoi(argv[2]) : 100;
    const int subgroups = argc > 3 ? std::atoi(argv[3]) : 10000;
    std::filesystem::create_directories(dir);
    const std::string path = dir + "LDEV.DBF";

    double start = Now();
    GenerateInChild(path, subgroups, per);
    const auto file_size = std::filesystem::file_size(path);
    std::printf("generated %d records in %d subgroups: %.1f MB table, %.1f MB memo, in %.2f s\n",
                per * subgroups, subgroups, file_size / 1e6,
                std::filesystem::file_size(dir + "LDEV.DBT") / 1e6, Now() - start);

    Table t;
    t.SetDatabaseDirectory(dir);
    t.SetTableName("LDEV.DBF");
    t.SetIndexName("IDTHIS");
    start = Now();
    t.Open();
    Report("open with tag IDTHIS (shuffled file)", Now() - start, "s", "< 1 s");
    t.Close();
    start = Now();
    t.Open();  // the tag kept at close, checked against every record
    Report("reopen in the same process (kept tag checked)", Now() - start, "s", "< open");

    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick_sub(0, subgroups - 1);
    const int rounds = 2000;
    std::size_t walked = 0;
    start = Now();
    for (int i = 0; i < rounds; ++i) {
        const int s = SubgroupId(pick_sub(random));
        t.SetRange(ItemId(s, 0), ItemId(s, 999999));
        for (; !t.Eof(); t.Next()) walked += static_cast<std::size_t>(t.GetInteger("CODE") > 0);
    }
    Report("SetRange to a subgroup + walk its records (CODE read)", (Now() - start) / rounds * 1e6,
           "us", "< 50 us");
    if (walked != static_cast<std::size_t>(rounds) * static_cast<std::size_t>(per))
        std::printf("  walked %zu records!\n", walked);

    t.Close();
    t.Open();
    std::uniform_int_distribution<int> pick_code(1, per);
    const int finds = 200000;
    int found = 0;
    start = Now();
    for (int i = 0; i < finds; ++i)
        found += t.FindKey(ItemId(SubgroupId(pick_sub(random)), pick_code(random))) ? 1 : 0;
    Report("FindKey (text key, whole table)", (Now() - start) / finds * 1e6, "us", "< 5 us");
    if (found != finds)
        std::printf("  found only %d of %d\n", found, finds);

    const int appends = 100000;
    start = Now();
    for (int i = 0; i < appends; ++i) {
        const int s = SubgroupId(pick_sub(random));
        t.Append();
        t.SetInteger("CODE", per + 1 + i);
        t.SetText("NAME", "appended");
        t.SetFloat("CENA", 12.5);
        t.SetText("IDTHIS", ItemId(s, per + 1 + i));
        t.SetInteger("IDSGRP", s);
        t.Post();
    }
    Report("append + post 100,000 records (random subgroups)", Now() - start, "s", "< 1 s");
    t.Close();

    // Reading every record: record order, every field as text (memos included).
    t.SetIndexName("");
    t.Open();
    std::size_t bytes = 0;
    std::size_t records = 0;
    start = Now();
    for (t.First(); !t.Eof(); t.Next(), ++records)
        for (const auto& f : t.Fields())
            if (f.type != 'M')
                bytes += t.GetText(f.name).size();
    const double read_by_name = Now() - start;
    Report("read every record, every non-memo field, GetText(name)", read_by_name, "s", "");
    // The same through field numbers resolved once and texts read in place, and beside it cat
    // of the same file to /dev/null: both read the file from the page cache (the open above
    // has read it), both run kRounds times in turn, and the best and the median of each are
    // compared, so that the machine's other work weighs on both alike.
    std::vector<int> text_fields;
    for (const auto& f : t.Fields())
        if (f.type != 'M')
            text_fields.push_back(t.FieldIndex(f.name));
    std::string scratch;
    constexpr int kRounds = 7;
    std::vector<double> ours;
    std::vector<double> cats;
    std::size_t bytes_in_place = 0;
    for (int round = 0; round < kRounds; ++round) {
        cats.push_back(TimeCat(path));
        bytes_in_place = 0;
        start = Now();
        for (t.First(); !t.Eof(); t.Next())
            for (const int field : text_fields) bytes_in_place += t.ReadText(field, scratch).size();
        ours.push_back(Now() - start);
    }
    const double read_all = Best(ours);
    const double cat_best = Best(cats);
    Report("read every record, every non-memo field, ReadText(index)", read_all, "s",
           ">= 20x faster than dbfread, < 2x cat");
    std::printf("  (best of %d; median %.3f s)\n", kRounds, Median(ours));
    if (bytes_in_place != bytes)
        std::printf("  ReadText read %zu bytes, GetText %zu!\n", bytes_in_place, bytes);
    start = Now();
    std::size_t codes = 0;
    for (t.First(); !t.Eof(); t.Next()) codes += static_cast<std::size_t>(t.GetInteger("CODE"));
    const double read_one = Now() - start;
    Report("read every record, one field (CODE as integer)", read_one, "s", "< 2x cat");
    Report("cat of the same file to /dev/null", cat_best, "s", "");
    std::printf("  (best of %d; median %.3f s)\n", kRounds, Median(cats));
    std::printf(
        "  ratio to cat: every field %.2fx (medians %.2fx; by name %.2fx), one field %.2fx "
        "(%zu records, %zu bytes of text)\n",
        read_all / cat_best, Median(ours) / Median(cats), read_by_name / cat_best,
        read_one / cat_best, records, bytes);
    t.Close();

    // Pack with 10 % deleted.
    t.SetExclusive(true);
    t.Open();
    std::size_t deleted = 0;
    std::size_t visited = 0;
    start = Now();
    for (t.First(); !t.Eof(); ++visited) {
        if (visited % 10 == 0) {
            t.Delete();  // the next record becomes current
            ++deleted;
        } else {
            t.Next();
        }
    }
    std::printf("deleted %zu records in %.2f s\n", deleted, Now() - start);
    start = Now();
    const auto code = t.Pack();
    Report("pack with about 10 % deleted (fsync included)", Now() - start, "s", "< 3 s");
    if (code != 0)
        std::printf("  pack failed: %u\n", code);
    t.Close();

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
    std::printf("%-52s %12.1f MB   (%.2fx the table's %.1f MB; target < 1.5x)\n",
                "peak memory (max RSS)", peak / 1e6, peak / static_cast<double>(file_size),
                file_size / 1e6);

    // dbfread on a fresh copy of the original data.
    GenerateInChild(path, subgroups, per);
    const double dbfread = TimeCommand(
        "/usr/bin/python3 -c \"import dbfread,sys; n=sum(1 for r in dbfread.DBF(sys.argv[1], "
        "encoding='cp1251')); "
        "print('  dbfread records:', n)\" '" +
        path + "'");
    Report("python3-dbfread reading the same table", dbfread, "s", "engine >= 20x faster");
    std::printf("  engine (every field) is %.1fx faster than dbfread\n", dbfread / read_all);
    return 0;
}
