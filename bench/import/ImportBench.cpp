// Import benchmark (Release build, run by hand):
//   import_bench [WORK_DIR]
// Makes a catalogue of 100 groups x 10 subgroups x 1000 items (a million items; kept in
// WORK_DIR/pristine and reused by later runs), copies it into a program directory, writes an
// import file of 100,000 lines and times N26Click appending them into subgroup 500005 (which
// holds 1000 items). Then it hands the 100,000 stored rows to python3-dbf (/usr/bin/python3),
// which appends them to an empty table with the same fields, and prints both times.
//   import_bench WORK_DIR --ours-only   times only the import (for profiling runs)
// With KALV_PERF_CONTROL naming a perf control FIFO (perf record --control=fifo:... -D -1),
// the profiler records only while N26Click runs.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "BenchCatalogue.h"
#include "app/TForm1.h"
#include "catalogue/CatalogueTables.h"
#include "util/CodePage.h"
#include "util/NativePath.h"

namespace fs = std::filesystem;
using namespace kalv;

namespace {

constexpr std::int64_t kLines = 100000;
constexpr int kGroup = 50;
constexpr std::int32_t kSubgroupId = 500005;

// Answers the open dialog with the file, the mode question with Yes (append) and the deletion
// question with No; counts the error boxes and notes the last message.
class BenchDialogs : public Dialogs {
public:
    explicit BenchDialogs(std::string file) : file_(std::move(file)) {}
    void Beep(BeepKind) override {}
    void Message(MessageKind kind, std::string_view text, std::string_view) override {
        if (kind == MessageKind::Error || kind == MessageKind::StandardError) {
            ++errors;
            std::cerr << "error: " << Cp1251ToUtf8(text) << '\n';
        }
        last_message = std::string(text);
    }
    Answer ConfirmOkCancel(std::string_view) override { return Answer::Cancel; }
    Answer AskYesNoCancel(std::string_view) override {
        if (answers_.empty()) return Answer::Cancel;
        const Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view,
                                        std::string_view) override {
        return std::nullopt;
    }
    bool OpenFile(FileDialogState& state) override {
        state.file_name = file_;
        return true;
    }
    bool SaveFile(FileDialogState&) override { return false; }
    bool ChooseFont(FontChoice&) override { return false; }

    int errors = 0;
    std::string last_message;

private:
    std::string file_;
    std::deque<Answer> answers_{Answer::Yes, Answer::No};
};

class BenchClock : public Clock {
public:
    Date Today() const override { return {2024, 3, 5}; }
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// CPU seconds of this process so far: in the program, and in the system on its behalf.
struct CpuTimes {
    double user = 0;
    double system = 0;
};
CpuTimes CpuNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& tv) { return tv.tv_sec + tv.tv_usec / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// The python3-dbf side: loads the rows first, then times creating the table, appending every
// row and closing it. Prints the seconds.
const char* kPythonScript = R"PY(
import sys, time, datetime, dbf
rows_file, table_file, field_list = sys.argv[1], sys.argv[2], sys.argv[3]
rows = []
with open(rows_file, encoding='utf-8') as f:
    for line in f:
        c = line.rstrip('\n').split('\t')
        day, month, year = c[5].split('.')
        d = datetime.date(int(year), int(month), int(day))
        rows.append((int(c[0]), c[1], float(c[2]), c[3], c[4], d, c[6], int(c[7]), int(c[8])))
start = time.perf_counter()
table = dbf.Table(table_file, field_list, codepage='cp1251')
table.open(dbf.READ_WRITE)
for r in rows:
    table.append({'code': r[0], 'name': r[1], 'cena': r[2], 'edizm': r[3], 'prim': r[4],
                  'datein': r[5], 'idthis': r[6], 'idsgrp': r[7], 'codegrp': r[8]})
table.close()
print('%.3f %d' % (time.perf_counter() - start, len(rows)))
)PY";

// The item table's fields in python3-dbf's notation.
std::string PythonFieldSpec() {
    std::string field_list;
    for (const CatalogueField& f : ItemsTableSpec().fields) {
        if (!field_list.empty()) field_list += "; ";
        field_list += f.name;
        field_list += ' ';
        field_list += f.type;
        if (f.type == 'C' || f.type == 'N') {
            // python3-dbf takes numbers of at most 19 characters.
            field_list += '(';
            field_list += std::to_string(f.type == 'N' ? std::min(f.length, 19) : f.length);
            if (f.type == 'N') {
                field_list += ',';
                field_list += std::to_string(f.decimals);
            }
            field_list += ')';
        }
    }
    return field_list;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "kalv-import-bench";
    const fs::path pristine = work / "pristine";
    const fs::path program = work / "program";
    fs::create_directories(work);

    if (!fs::exists(pristine / "LDEV.DBF")) {
        fs::remove_all(pristine);
        fs::create_directories(pristine);
        std::cout << "making the million-item catalogue in " << pristine << " ..." << std::flush;
        const auto t0 = std::chrono::steady_clock::now();
        bench::MakeCatalogue(pristine.string() + "/", {});
        std::cout << " " << Seconds(std::chrono::steady_clock::now() - t0) << " s\n";
    }
    fs::remove_all(program);
    fs::create_directories(program / "data");
    for (const auto& entry : fs::directory_iterator(pristine))
        fs::copy_file(entry.path(), program / "data" / entry.path().filename());

    const fs::path file = work / "items.txt";
    {
        std::ofstream out(file, std::ios::binary);
        for (std::int64_t k = 1; k <= kLines; ++k) out << bench::ImportLine(k) << "\r\n";
    }

    BenchDialogs dialogs(PathFromNative(file.string()));
    BenchClock clock;
    RegionalSettings regional;
    regional.decimal_separator = '.';  // the rows file hands prices to Python
    TForm1 form(FormPorts{dialogs, clock, regional}, program.string());
    form.FormCreate();
    form.N8Click();
    form.Table1.FindKey(std::int64_t{kGroup});
    form.catalogue.LinkSubgroups(false);
    form.Table2.FindKey(std::int64_t{kSubgroupId});
    const std::size_t before = form.Table3.RowCount();

    const bool ours_only = argc > 2 && std::string(argv[2]) == "--ours-only";
    const char* perf_control = std::getenv("KALV_PERF_CONTROL");
    const auto tell_perf = [perf_control](const char* command) {
        if (perf_control == nullptr) return;
        std::ofstream(perf_control) << command << std::flush;
    };

    tell_perf("enable\n");
    const CpuTimes cpu0 = CpuNow();
    const auto t0 = std::chrono::steady_clock::now();
    form.N26Click();
    const double ours = Seconds(std::chrono::steady_clock::now() - t0);
    const CpuTimes cpu1 = CpuNow();
    tell_perf("disable\n");
    const std::size_t after = form.Table3.RowCount();
    if (dialogs.errors != 0 || dialogs.last_message != "Готово !"_w || after != before + kLines) {
        std::cerr << "import failed: " << before << " -> " << after << " items\n";
        return 1;
    }

    if (ours_only) {
        std::printf("kalvinor import, %lld lines appended: %.3f s\n", static_cast<long long>(kLines),
                    ours);
        std::printf("  (CPU: %.3f s in the program, %.3f s in the system)\n",
                    cpu1.user - cpu0.user, cpu1.system - cpu0.system);
        return 0;
    }

    // The stored rows, for python3-dbf.
    const fs::path rows = work / "rows.tsv";
    {
        std::ofstream out(rows, std::ios::binary);
        dbase::Table& t = form.Table3;
        for (std::size_t row = before; row < after; ++row) {
            t.MoveToRow(row);
            out << t.GetInteger("CODE") << '\t' << Cp1251ToUtf8(t.GetText("NAME")) << '\t'
                << Cp1251ToUtf8(t.GetText("CENA")) << '\t' << Cp1251ToUtf8(t.GetText("EDIZM")) << '\t'
                << Cp1251ToUtf8(t.GetText("PRIM")) << '\t' << t.GetText("DATEIN") << '\t'
                << t.GetText("IDTHIS") << '\t' << t.GetInteger("IDSGRP") << '\t'
                << t.GetInteger("CODEGRP") << '\n';
        }
    }
    const fs::path script = work / "append_dbf.py";
    std::ofstream(script) << kPythonScript;
    const fs::path python_table = work / "PYDEV.DBF";
    fs::remove(python_table);
    fs::remove(work / "PYDEV.DBT");
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + rows.string() +
                                "' '" + python_table.string() + "' '" + PythonFieldSpec() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    double theirs = -1;
    long long their_rows = 0;
    if (pipe == nullptr || std::fscanf(pipe, "%lf %lld", &theirs, &their_rows) != 2) theirs = -1;
    if (pipe != nullptr) pclose(pipe);

    std::cout << "catalogue: " << form.Table1.RowCount() << " groups; subgroup " << kSubgroupId
              << ": " << before << " -> " << after << " items\n";
    std::printf("kalvinor import, %lld lines appended: %.3f s\n", static_cast<long long>(kLines), ours);
    std::printf("  (CPU: %.3f s in the program, %.3f s in the system)\n", cpu1.user - cpu0.user,
                cpu1.system - cpu0.system);
    if (theirs < 0) {
        std::printf("python3-dbf: failed (%s)\n", command.c_str());
        return 1;
    }
    std::printf("python3-dbf, %lld rows appended to an empty table: %.3f s\n", their_rows, theirs);
    std::printf("  (python3-dbf fields: %s)\n", PythonFieldSpec().c_str());
    std::printf("ratio: %.1fx\n", theirs / ours);
    return 0;
}
