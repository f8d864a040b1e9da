/*
 * Shows report content in a print preview and writes it to PDF files, with PrintReport doing the
 * layout for both. Each target gets a fresh layout from the same content, because a layout fits
 * only the device it was made for.
 */
#include "report/ReportPreview.h"

#include <QAction>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPdfWriter>
#include <QToolBar>

#include "qt/QtText.h"
#include "report/ReportPages.h"

namespace kalv::report {

int WriteReportPdf(const ReportContent& content, const QString& file) {
    QFile out(file);
    // Opening empties an existing file at once, so after a later failure its old content is gone
    // too.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
    int pages = -1;
    {
        // The writer does not own the file; the inner scope ends it before the file is flushed and
        // checked.
        QPdfWriter writer(&out);
        writer.setPageLayout(ReportPageLayout());
        writer.setTitle(gui::FromCp1251(content.title));
        writer.setCreator(QStringLiteral("Kalvinor"));
        pages = PrintReport(content, writer);
    }
    // A file that could not be written whole (a full disk) is not left behind.
    if (pages < 0 || !out.flush() || out.error() != QFileDevice::NoError) {
        out.close();
        out.remove();
        return -1;
    }
    return pages;
}

// The base class takes the raw pointer before the move leaves the parameter null, so the body must
// use printer_.
ReportPreview::ReportPreview(const ReportContent& content, std::unique_ptr<QPrinter> printer)
    : QPrintPreviewDialog(printer.get()), content_(content), printer_(std::move(printer)) {
    printer_->setPageLayout(ReportPageLayout());
    printer_->setDocName(gui::FromCp1251(content_.title));
    setWindowTitle(gui::FromCp1251(content_.title));
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintReport(content_, *target); });
    // The toolbar belongs to Qt's dialog and is looked up by type; without one the preview works,
    // only lacking the PDF button.
    if (QToolBar* toolbar = findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* save = toolbar->addAction(QStringLiteral("Сохранить в PDF…"));
        save->setObjectName(QStringLiteral("savePdfAction"));
        connect(save, &QAction::triggered, this, [this] { AskAndSavePdf(); });
    }
    resize(900, 1000);
}

ReportPreview::~ReportPreview() = default;

// The case of the ending is ignored: "a.PDF" stays, while "a.txt" becomes "a.txt.pdf".
QString WithPdfExtension(const QString& file) {
    if (file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) return file;
    return file + QStringLiteral(".pdf");
}

bool ReportPreview::SavePdf(const QString& file) const { return WriteReportPdf(content_, file) >= 0; }

void ReportPreview::AskAndSavePdf() {
    // The runtime knows no document of its own: the dialog starts in the user's home.
    QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Сохранить отчет в PDF"), QDir::homePath(),
        QStringLiteral("PDF-файлы (*.pdf);;Все файлы (*)"));
    if (file.isEmpty()) return;
    file = WithPdfExtension(file);
    if (!SavePdf(file))
        QMessageBox::critical(this, windowTitle(),
                              QStringLiteral("Не удается записать PDF-файл %1").arg(file));
}

}  // namespace kalv::report
