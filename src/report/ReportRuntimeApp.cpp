/*
 * Runs one report from the command line to its output and turns failures into exit codes. The
 * arguments are parsed first, then the report path and the Qt platform are settled, and only then
 * is the QApplication created, since it reads the platform from the environment. The definition
 * and the catalogue data become one ReportContent, which goes to the preview, the printer or a PDF
 * file. Failures in that last stage travel as exceptions to RunReportRuntime, which alone reports
 * them.
 */
#include "report/ReportRuntimeApp.h"

#include <QApplication>
#include <QDate>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTranslator>
#include <cstdlib>
#include <iostream>

#include "KalvVersion.h"
#include "platform/dbase/EngineError.h"
#include "platform/programdir/ProgramDirectory.h"
#include "report/DbaseCatalogue.h"
#include "qt/QtText.h"
#include "report/ReportError.h"
#include "report/ReportPages.h"
#include "report/ReportPreview.h"
#include "report/ReportText.h"
#include "report/ReportVariables.h"
#include "report/RuntimeArguments.h"
#include "util/CodePage.h"
#include "util/DateText.h"
#include "util/NativePath.h"
#include "util/RegionalSettings.h"

namespace kalv::report {
namespace {

constexpr auto kCaption = "Kalvinor: отчет";

// Standard error gets the message in every case; the box needs a living QApplication, so shown may
// be true only after it is created.
void ShowError(const std::string& cp1251, bool shown) {
    std::cerr << "kalvinor-report: " << Cp1251ToUtf8(cp1251) << std::endl;
    if (shown) QMessageBox::critical(nullptr, QString::fromUtf8(kCaption), gui::FromCp1251(cp1251));
}

// A variable that is set but empty counts as not set.
bool EnvironmentHas(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The directory part of a path with its final "/"; "./" for a bare file name.
std::string DirectoryOf(const std::string& path) {
    // The slash is kept, so "/data/a" gives "/data/" and "/a" gives "/", and a file name can be
    // appended directly.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

ReportContent LoadContent(const RuntimeArguments& arguments, const ReportDefinition& definition) {
    const RegionalSettings regional = RegionalSettings::FromSystemLocale();
    // The scope's value and key are settled before the catalogue is opened. The same regional
    // settings serve the catalogue, the date and the decimal separator, so the report is
    // consistent in itself.
    const std::string value =
        ScopeValue(definition, arguments.initial_values, arguments.report_file);
    const std::optional<std::int32_t> key = ScopeKey(definition, value);
    DbaseCatalogue catalogue(DirectoryOf(arguments.report_file), regional);
    const QDate today = QDate::currentDate();
    const std::string date =
        FormatShortDate(Date{today.year(), today.month(), today.day()}, regional);
    return BuildReportContent(definition, key, catalogue, CellFormat{regional.decimal_separator},
                              date);
}

void Print(const ReportContent& content, int copies) {
    // The default printer is checked before a QPrinter is built from it, so a system without one
    // gets its own message rather than the general printing failure.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw ReportError(std::string("Принтер не найден: в системе нет принтера по умолчанию. "
                                      "Отчет не напечатан."_w));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageLayout(ReportPageLayout());
    printer.setCopyCount(copies);
    printer.setDocName(gui::FromCp1251(content.title));
    if (PrintReport(content, printer) < 0)
        throw ReportError(Join({"Не удается печатать на принтере "_w, gui::ToCp1251(info.printerName()),
                                ". Отчет не напечатан."_w}));
}

void WritePdf(const ReportContent& content, const std::string& file) {
    // The file name is still in the system's encoding here: it is decoded for Qt, and converted
    // separately for the windows-1251 message.
    if (WriteReportPdf(content, QString::fromLocal8Bit(file.c_str())) < 0)
        throw ReportError(Join({"Не удается записать PDF-файл "_w, PathFromNative(file)}));
}

// Qt's notes about the missing runtime directory of a session (a script, a service) and the
// offscreen platform's note on window size hints say nothing to the user of a report; everything else goes on to standard error as usual.
QtMessageHandler previous_handler = nullptr;

// Qt calls this for its messages once it is installed. The first two notes are matched at their
// start, the third anywhere in the text.
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")) ||
        message.startsWith(QLatin1String("QStandardPaths: runtime directory")) ||
        message.contains(QLatin1String("This plugin does not support propagateSizeHints()")))
        return;
    if (previous_handler) previous_handler(type, context, message);
}

void LoadTranslations(QApplication& app) {
    // The application owns the translator. If the file does not load, Qt's own texts stay
    // untranslated and the run goes on.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

}  // namespace

bool ErrorsInBox(OutputMode mode, const char* platform, bool has_screen) {
    if (mode == OutputMode::Preview) return true;
    if (mode != OutputMode::Print) return false;
    // A named platform outranks has_screen: "minimal" gives false even with a display, and "xcb"
    // gives true without one.
    if (platform && *platform) {
        const std::string chosen(platform);
        return chosen != "offscreen" && chosen != "minimal";
    }
    return has_screen;
}

int RunReportRuntime(int argc, char** argv) {
    RuntimeArguments arguments;
    try {
        // The program's own name in argv[0] is left out.
        arguments = ParseRuntimeArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << "kalvinor-report: " << Cp1251ToUtf8(error.what()) << std::endl;
        return kRuntimeUsage;
    }
    // Version and help are answered before any report file, display or Qt application is needed.
    if (arguments.version) {
        std::cout << "kalvinor-report " << KALV_VERSION << std::endl;
        return kRuntimeOk;
    }
    if (arguments.help) {
        std::cout << HelpText() << std::flush;
        return kRuntimeOk;
    }
    // Only a bare name is looked up in the program directory; "./a" contains a slash and is used
    // as given. A problem with the directory is reported but does not stop the run.
    if (arguments.report_file.find('/') == std::string::npos) {
        std::optional<std::string> problem;
        const std::string dir = FindProgramDirectory(arguments.program_dir.value_or(""), &problem);
        if (problem) std::cerr << "kalvinor-report: " << *problem << std::endl;
        arguments.report_file = ReportFileIn(arguments.report_file, dir);
    }
    // Runs after the lookup so that a path found there passes through it as well.
    ToProgramTexts(arguments);
    const bool shown = arguments.mode == OutputMode::Preview;
    const bool platform_chosen = EnvironmentHas("QT_QPA_PLATFORM");
    const bool has_screen = EnvironmentHas("DISPLAY") || EnvironmentHas("WAYLAND_DISPLAY");
    // Printing from a desktop shows its failure in a box; otherwise printing and writing a PDF
    // need no display.
    const bool boxes = ErrorsInBox(arguments.mode, std::getenv("QT_QPA_PLATFORM"), has_screen);
    // Must come before QApplication is constructed. The overwrite flag matters when the variable
    // exists but is empty, which counts as no choice.
    if (!boxes && !platform_chosen) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Refused here with a readable message, because QApplication ends the process itself when it
    // finds no usable display.
    if (shown && !platform_chosen && !EnvironmentHas("DISPLAY") &&
        !EnvironmentHas("WAYLAND_DISPLAY")) {
        std::cerr << "kalvinor-report: "
                  << Cp1251ToUtf8("Нет экрана для предварительного просмотра: отчет не показан."_w)
                  << std::endl;
        return kRuntimeError;
    }
    // Installed before the application object, so that messages raised during its construction are
    // filtered too.
    previous_handler = qInstallMessageHandler(FilterMessages);
    QApplication app(argc, argv);
    LoadTranslations(app);
    try {
        const ReportDefinition definition = LoadReportDefinition(arguments.report_file);
        const ReportContent content = LoadContent(arguments, definition);
        switch (arguments.mode) {
            case OutputMode::Pdf: WritePdf(content, arguments.pdf_file); break;
            case OutputMode::Print: Print(content, arguments.copies); break;
            case OutputMode::Preview: {
                // The preview keeps a reference to content, which lives outside the switch and so
                // outlasts it; exec returns when the window is closed.
                ReportPreview preview(content, std::make_unique<QPrinter>(QPrinter::HighResolution));
                preview.exec();
                break;
            }
        }
    } catch (const ReportError& error) {
        ShowError(error.what(), boxes);
        return kRuntimeError;
    } catch (const dbase::EngineError& error) {
        // Engine errors get a prefix saying that reading the catalogue failed; a ReportError is
        // shown unchanged.
        ShowError(Join({"Ошибка чтения каталога: "_w, error.what()}), boxes);
        return kRuntimeError;
    } catch (const std::exception& error) {
        ShowError(error.what(), boxes);
        return kRuntimeError;
    }
    return kRuntimeOk;
}

}  // namespace kalv::report
