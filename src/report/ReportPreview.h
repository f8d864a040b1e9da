// The preview window of the report runtime: the pages of a report in Qt's print preview, A4
// portrait, with the preview's own print button (the system's print dialog, which can also
// print to a PDF file) and a "Сохранить в PDF…" button that writes the pages to a PDF file
// (its dialog starts in the user's home; a name without ".pdf" gets it).
#pragma once

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <memory>

#include "report/ReportContent.h"

namespace kalv::report {

class ReportPreview : public QPrintPreviewDialog {
public:
    // content must outlive the window.
    ReportPreview(const ReportContent& content, std::unique_ptr<QPrinter> printer);
    ~ReportPreview() override;

    // Writes the pages to a PDF file; false when the file cannot be written.
    bool SavePdf(const QString& file) const;

private:
    void AskAndSavePdf();

    const ReportContent& content_;
    std::unique_ptr<QPrinter> printer_;
};

// The name the "Сохранить в PDF…" button writes to: file, with ".pdf" added unless it ends so.
QString WithPdfExtension(const QString& file);

// Writes the content's pages to a PDF file (A4 portrait); the number of pages, or -1 when the
// file cannot be written.
int WriteReportPdf(const ReportContent& content, const QString& file);

}  // namespace kalv::report
