// Generator benchmark (Release build, run by hand):
//   generator_bench [WORK_DIR [GROUPS [run]]]   (default /tmp/kalv-generator-bench; GROUPS of
//   10,000 items each: one size only; "run": only one whole-list run of that size, in this
//   process, with its user and system time: for a profiler)
// For a 100,000-item and a 1,000,000-item catalogue (made once in WORK_DIR and kept), each
// measured in a child process of its own so that its peak memory is its own:
//   - the whole-list single-document run (N18Click) against `cat doc > copy` in the same
//     directory, a read and a write of a file of the same size in user space;
//   - ConvertFileToKoi8R of that document against `iconv -f CP1251 -t KOI8-R doc > out`;
//   - peak resident memory of the run and of the conversion, and of the form with its tables
//     open before the run (what the catalogue alone costs).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "BenchCatalogue.h"
#include "app/TForm1.h"
#include "generator/Koi8Conversion.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Answers the save dialog with a fixed path; every other box passes.
class BenchDialogs : public kalv::Dialogs {
public:
    explicit BenchDialogs(std::string path) : path_(std::move(path)) {}
    void Beep(kalv::BeepKind) override {}
    void Message(kalv::MessageKind kind, std::string_view text, std::string_view) override {
        if (kind == kalv::MessageKind::StandardError) std::cerr << "error: " << text << '\n';
    }
    kalv::Answer ConfirmOkCancel(std::string_view) override { return kalv::Answer::Cancel; }
    kalv::Answer AskYesNoCancel(std::string_view) override { return kalv::Answer::Cancel; }
    std::optional<std::string> InputBox(std::string_view, std::string_view,
                                        std::string_view) override {
        return std::nullopt;
    }
    bool OpenFile(kalv::FileDialogState&) override { return false; }
    bool SaveFile(kalv::FileDialogState& state) override {
        state.file_name = path_;
        return true;
    }
    bool ChooseFont(kalv::FontChoice&) override { return false; }

private:
    std::string path_;
};

class FixedClock : public kalv::Clock {
public:
    kalv::Date Today() const override { return {2024, 3, 5}; }
};

long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs work in a child process; returns what the child printed on its pipe.
std::string InChild(const std::function<std::string()>& work) {
    int fds[2];
    if (pipe(fds) != 0) std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string result = work();
        if (write(fds[1], result.data(), result.size()) < 0) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}

double Shell(const std::string& command) {
    return Seconds([&] {
        if (std::system(command.c_str()) != 0) std::cerr << "failed: " << command << '\n';
    });
}

kalv::bench::CatalogueShape ShapeOf(int groups) { return {groups, 100, 100}; }

// The catalogue directory of that size, made when missing.
fs::path CatalogueDirectory(const fs::path& work, int groups) {
    const kalv::bench::CatalogueShape shape = ShapeOf(groups);
    const long items = 1L * shape.groups * shape.subgroups_per_group * shape.items_per_subgroup;
    const fs::path program_dir = work / std::to_string(items);
    if (!fs::exists(program_dir / "data" / "LDEV.DBF")) {
        fs::remove_all(program_dir);
        fs::create_directories(program_dir / "data");
        std::cout << "making the catalogue of " << items << " items ..." << std::flush;
        const double made = Seconds(
            [&] { kalv::bench::MakeCatalogue((program_dir / "data").string() + "/", shape); });
        std::cout << " " << made << " s\n";
    }
    return program_dir;
}

// Runs the whole list once into doc in this process; returns its seconds and, when asked, the
// peak memory of the form with its tables open before the run.
double RunOnce(const fs::path& program_dir, const std::string& doc, long* before_kb = nullptr) {
    BenchDialogs dialogs(doc);
    FixedClock clock;
    kalv::RegionalSettings regional;
    kalv::TForm1 form(kalv::FormPorts{dialogs, clock, regional}, program_dir.string());
    form.FormCreate();
    if (before_kb) *before_kb = PeakKilobytes();
    return Seconds([&] { form.N18Click(); });
}

double CpuSeconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

void RunOnly(const fs::path& work, int groups) {
    const fs::path program_dir = CatalogueDirectory(work, groups);
    fs::remove(program_dir / "Kalvinor.ini");
    const std::string doc = (program_dir / "price.htm").string();
    fs::remove(doc);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const double seconds = RunOnce(program_dir, doc);
    getrusage(RUSAGE_SELF, &after);
    std::printf("whole-list run %.3f s (process user %.3f s, system %.3f s, with the opening)\n",
                seconds, CpuSeconds(after.ru_utime) - CpuSeconds(before.ru_utime),
                CpuSeconds(after.ru_stime) - CpuSeconds(before.ru_stime));
}

void Measure(const fs::path& work, int groups) {
    const kalv::bench::CatalogueShape shape = ShapeOf(groups);
    const long items = 1L * shape.groups * shape.subgroups_per_group * shape.items_per_subgroup;
    const fs::path program_dir = CatalogueDirectory(work, groups);
    fs::remove(program_dir / "Kalvinor.ini");
    const std::string doc = (program_dir / "price.htm").string();

    // Each figure is the best of three, every writer making a new file, on a warm cache.
    double run_seconds = 1e9, cat_seconds = 1e9, koi8_seconds = 1e9, iconv_seconds = 1e9;
    long before_kb = 0, run_kb = 0, koi8_kb = 0;
    const std::string copy = (program_dir / "copy.htm").string();
    const std::string converted = (program_dir / "koi8.htm").string();
    const std::string iconv_out = (program_dir / "iconv.htm").string();
    for (int round = 0; round < 3; ++round) {
        fs::remove(doc);
        const std::string run = InChild([&] {
            long before = 0;
            const double seconds = RunOnce(program_dir, doc, &before);
            return std::to_string(seconds) + " " + std::to_string(before) + " " +
                   std::to_string(PeakKilobytes());
        });
        double seconds = 0;
        std::sscanf(run.c_str(), "%lf %ld %ld", &seconds, &before_kb, &run_kb);
        run_seconds = std::min(run_seconds, seconds);

        fs::remove(copy);
        Shell("cat '" + doc + "' > /dev/null");
        cat_seconds = std::min(cat_seconds, Shell("cat '" + doc + "' > '" + copy + "'"));

        fs::remove(converted);
        fs::copy_file(doc, converted);
        Shell("cat '" + converted + "' > /dev/null");
        const std::string koi8 = InChild([&] {
            const double s = Seconds([&] { kalv::ConvertFileToKoi8R(converted); });
            return std::to_string(s) + " " + std::to_string(PeakKilobytes());
        });
        std::sscanf(koi8.c_str(), "%lf %ld", &seconds, &koi8_kb);
        koi8_seconds = std::min(koi8_seconds, seconds);

        fs::remove(iconv_out);
        iconv_seconds = std::min(
            iconv_seconds, Shell("iconv -f CP1251 -t KOI8-R '" + doc + "' > '" + iconv_out + "'"));
    }
    const auto size = fs::file_size(doc);

    std::printf("\n%ld items, document %.1f MB\n", items, size / 1e6);
    std::printf("  whole-list run (N18Click)  %8.3f s   cat f > g  %8.3f s   ratio %.2f (at most 3)\n",
                run_seconds, cat_seconds, run_seconds / cat_seconds);
    std::printf("  koi8-r conversion          %8.3f s   iconv      %8.3f s   ratio %.2f (at most 1)\n",
                koi8_seconds, iconv_seconds, koi8_seconds / iconv_seconds);
    std::printf("  peak memory: form with tables open %ld kB, after the run %ld kB (+%ld kB); "
                "conversion %ld kB\n",
                before_kb, run_kb, run_kb - before_kb, koi8_kb);
    for (const std::string& file : {copy, converted, iconv_out}) fs::remove(file);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = argc > 1 ? argv[1] : "/tmp/kalv-generator-bench";
    fs::create_directories(work);
    if (argc > 2) {  // one size only: its number of groups of 10,000 items
        if (argc > 3 && std::string(argv[3]) == "run") {
            RunOnly(work, std::atoi(argv[2]));
            return 0;
        }
        Measure(work, std::atoi(argv[2]));
        return 0;
    }
    Measure(work, 10);
    Measure(work, 100);
    return 0;
}
