// ReportPages: a ReportContent laid out on the pages of a paint device (a printer or a PDF
// writer set to A4 portrait), and painted there.
//
// Every page has a head (the title at the left, the date at the right on the title's baseline,
// a rule), the column heads of the items table, the body, and "Страница N из M" at its foot. The
// body holds the group and subgroup headings and the item rows in order; a row never splits
// across pages, a heading never stays alone at the bottom of a page (it moves on with the line
// after it), rows that go on from the page before are led by their subgroup's heading with
// "(продолжение)", and cell texts wrap within their columns. Sizes are in millimetres and points, so the pages look the same on every
// device; the layout is made for one device and paints only there.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <memory>
#include <vector>

#include "report/ReportContent.h"

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;

namespace kalv::report {

// The fonts of a report: DejaVu Sans, which has every Russian glyph.
struct ReportFonts {
    QFont title, date, column_head, cell, group, subgroup, note, foot;
    ReportFonts();
};

// A4 portrait with the report's margins.
QPageLayout ReportPageLayout();

class ReportPages {
public:
    ReportPages(const ReportContent& content, QPaintDevice& device);
    ~ReportPages();
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;

    int PageCount() const;
    // Paints every page on the painter's device (the one of the layout), a new page between two.
    void PaintAll(QPainter& painter, QPagedPaintDevice& device) const;
    // Paints page index (0-based) at the painter's origin.
    void PaintPage(QPainter& painter, int index) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Lays out and paints the content on a device whose page layout is already set.
// Returns the number of pages, or -1 when the device refuses to be painted on (a PDF file that
// cannot be created, a printer that cannot be opened).
int PrintReport(const ReportContent& content, QPagedPaintDevice& device);

}  // namespace kalv::report
