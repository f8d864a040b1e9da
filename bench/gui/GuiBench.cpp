// The window's benchmark: the real main window over a 1,000,000-item catalogue.
//   gui_bench [WORK_DIR [KALVINOR_CLI]]   (default /tmp/kalv-gui-bench; the catalogues are made
//   once in WORK_DIR and kept)
// Measures, each printed with its target:
//   - selecting another group in DBGrid1 until the three grids have repainted (100 groups x 10
//     subgroups x 1,000 items): mean and worst of 99 moves, target under 50 ms;
//   - a grid over one subgroup of 1,000,000 items: opening the window, and jumping to the last
//     row and back with repaints (no copy of the table), target "instant";
//   - the whole-list single-document run (N18) started from the window against the same run
//     through kalvinor-cli (`html all --output FILE --yes`, a process of its own), target at most
//     1.5 times.
#include <QApplication>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "BenchCatalogue.h"
#include "app/TForm1.h"
#include "gui/MainWindow.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Stands in for the user so that no box can stop a timed run: each call returns at once with a
// fixed answer. Confirmations get Ok, while three-way questions get Cancel.
class BenchDialogs : public kalv::Dialogs {
public:
    // Handed out by SaveFile as the chosen name, so it has to be set before a run that asks where
    // to save.
    std::string save_path;
    void Beep(kalv::BeepKind) override {}
    void Message(kalv::MessageKind kind, std::string_view text, std::string_view) override {
        // Both error kinds go to stderr, where a failed run shows up beside its timing; other
        // messages are dropped.
        if (kind == kalv::MessageKind::StandardError || kind == kalv::MessageKind::Error)
            std::cerr << "error: " << text << '\n';
    }
    kalv::Answer ConfirmOkCancel(std::string_view) override { return kalv::Answer::Ok; }
    kalv::Answer AskYesNoCancel(std::string_view) override { return kalv::Answer::Cancel; }
    std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
    bool OpenFile(kalv::FileDialogState&) override { return false; }
    bool SaveFile(kalv::FileDialogState& state) override {
        state.file_name = save_path;
        return true;
    }
    bool ChooseFont(kalv::FontChoice&) override { return false; }
};

// Gives the same date on every run, so what the form takes from this clock does not vary between
// runs.
class FixedClock : public kalv::Clock {
public:
    kalv::Date Today() const override { return {2024, 3, 5}; }
};

// Times f on the steady clock, which changes to the system time don't move. Work that f merely
// queues is not counted, which is why the callers repaint inside f.
double Ms(const std::function<void()>& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The presence of LDEV.DBF alone decides; the shape of a kept catalogue is not compared. After
// changing a shape in main, delete the old directory to get the new one.
void EnsureCatalogue(const fs::path& program_dir, const kalv::bench::CatalogueShape& shape) {
    if (fs::exists(program_dir / "data" / "LDEV.DBF")) return;
    fs::create_directories(program_dir / "data");
    std::printf("making %s ...\n", program_dir.c_str());
    kalv::bench::MakeCatalogue((program_dir / "data").string() + "/", shape);
}

// Events already queued are delivered first, then each viewport is painted with repaint(), which
// draws before it returns. With update() the painting would be left for the event loop and fall
// outside the measured time.
void RepaintGrids(kalv::gui::MainWindow& window) {
    QApplication::processEvents();
    for (int n = 1; n <= 3; ++n) window.Grid(n)->viewport()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so this must come first. A
    // value already in the environment wins, which lets the benchmark run on a real display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const fs::path work = argc > 1 ? argv[1] : "/tmp/kalv-gui-bench";
    const std::string cli = argc > 2 ? argv[2] : "";
    const fs::path wide = work / "wide";  // 100 groups x 10 subgroups x 1,000 items
    const fs::path deep = work / "deep";  // 1 group, 1 subgroup of 1,000,000 items
    // Both shapes hold 1,000,000 items: 100 x 10 x 1,000 here and 1 x 1 x 1,000,000 below.
    EnsureCatalogue(wide, {100, 10, 1000});
    EnsureCatalogue(deep, {1, 1, 1000000});
    BenchDialogs dialogs;
    FixedClock clock;

    {
        // The window is declared after the form it refers to, so it is destroyed first. The
        // enclosing block closes both before the second catalogue is opened.
        kalv::TForm1 form(kalv::FormPorts{dialogs, clock, kalv::RegionalSettings{}}, wide.string());
        kalv::gui::MainWindow window(form);
        window.Create();
        window.resize(1024, 768);
        window.show();
        RepaintGrids(window);
        kalv::gui::DataGrid* groups = window.Grid(1);
        double total = 0, worst = 0;
        const int moves = 99;
        // Visits rows 1 to 99 of the 100 groups, one selection each; row 0 is left out.
        for (int i = 1; i <= moves; ++i) {
            const double ms = Ms([&] {
                groups->setCurrentIndex(groups->model()->index(i, 1));
                RepaintGrids(window);
            });
            total += ms;
            worst = std::max(worst, ms);
        }
        std::printf("select another group (1,000,000 items): mean %.2f ms, worst %.2f ms (target < 50 ms); "
                    "items shown %d\n",
                    total / moves, worst, window.Grid(3)->model()->rowCount());

        dialogs.save_path = (work / "window-all.htm").string();
        // The repaint after the run is part of the window's time.
        const double window_run = Ms([&] { window.Run([&] { form.N18Click(); }); RepaintGrids(window); });
        // Stays 0 when no CLI path was given; the ratio is then printed as 0.00 instead of
        // dividing by zero.
        double cli_run = 0;
        if (!cli.empty()) {
            fs::copy_file(wide / "Kalvinor.ini", wide / "Kalvinor.ini.bench", fs::copy_options::overwrite_existing);
            // The quotes keep a path with spaces as one argument for the shell.
            const std::string command = "'" + cli + "' --program-dir '" + wide.string() + "' html all --output '" +
                                        (work / "cli-all.htm").string() + "' --yes >/dev/null 2>&1";
            int rc = 0;
            cli_run = Ms([&] { rc = std::system(command.c_str()); });
            if (rc != 0) std::printf("kalvinor-cli exited with %d\n", rc);
        }
        std::printf("whole-list run: window %.0f ms, kalvinor-cli %.0f ms, ratio %.2f (target at most 1.5)\n",
                    window_run, cli_run, cli_run > 0 ? window_run / cli_run : 0.0);
        // Sizes are compared, not contents. file_size throws if the document was not written.
        const auto window_size = fs::file_size(work / "window-all.htm");
        std::printf("  documents: window %ju bytes%s\n", static_cast<std::uintmax_t>(window_size),
                    cli.empty() ? "" : (fs::file_size(work / "cli-all.htm") == window_size ? ", cli the same size" : ", cli DIFFERS"));
    }
    {
        double open_ms = 0;
        // Empty pointers let the construction happen inside the timed lambda while the objects
        // live on for the later measurements.
        std::unique_ptr<kalv::TForm1> form;
        std::unique_ptr<kalv::gui::MainWindow> window;
        open_ms = Ms([&] {
            form = std::make_unique<kalv::TForm1>(kalv::FormPorts{dialogs, clock, kalv::RegionalSettings{}},
                                                  deep.string());
            window = std::make_unique<kalv::gui::MainWindow>(*form);
            window->Create();
            window->resize(1024, 768);
            window->show();
            RepaintGrids(*window);
        });
        kalv::gui::DataGrid* items = window->Grid(3);
        // Scrolling moves the view and leaves the current row alone, so its cost is kept apart
        // from that of selecting the last row.
        const double bottom = Ms([&] {
            items->scrollToBottom();
            RepaintGrids(*window);
        });
        const double select_last = Ms([&] {
            // Rows count from 0, so with 1,000,000 rows the last index is 999,999.
            items->setCurrentIndex(items->model()->index(items->model()->rowCount() - 1, 1));
            RepaintGrids(*window);
        });
        const double top = Ms([&] {
            items->setCurrentIndex(items->model()->index(0, 1));
            RepaintGrids(*window);
        });
        std::printf("grid over %d items: window with tables open %.0f ms; scroll to the last row %.2f ms, "
                    "select it %.2f ms, back to the first %.2f ms\n",
                    items->model()->rowCount(), open_ms, bottom, select_last, top);
    }
    // The targets are printed for the reader, not enforced: a slow figure or a differing document
    // size still ends with 0.
    return 0;
}
