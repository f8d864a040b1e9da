/*
 * Turns report content into boxed table pages in two stages. The constructor measures and wraps
 * the texts for one paint device, fixes the column positions and the limits of the body, then
 * places the lines on pages from top to bottom; painting afterwards draws what was placed and adds
 * the foot. Both stages share Impl, whose pages point at rows kept in item_rows. Coordinates are
 * device units from the corner of the printable area, so the device needs its page layout before
 * anything is measured. PrintReport runs the whole sequence on a paged device.
 */
#include "report/ReportPages.h"

#include <QColor>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <numeric>

#include "qt/QtText.h"
#include "report/ReportText.h"
#include "util/CodePage.h"

namespace kalv::report {
namespace {

constexpr double kMarginMm = 15.0;
constexpr double kCellPadXMm = 1.2;
constexpr double kCellPadYMm = 0.8;
constexpr double kHeadGapMm = 2.5;
constexpr double kFootGapMm = 3.0;
constexpr double kFirstHeadingGapMm = 2.0;  // between the column heads and a heading below them

QFont Font(double points, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// A text laid out in a given width, wrapped at word boundaries (or anywhere in an overlong word).
struct Block {
    // QTextLayout cannot be copied, so copies of a Block share one layout.
    std::shared_ptr<QTextLayout> layout;
    double height = 0;

    void Draw(QPainter& painter, QPointF at) const { layout->draw(&painter, at); }
    // The distance from the top of the block to the baseline of its first line.
    double FirstAscent() const { return layout->lineCount() > 0 ? layout->lineAt(0).ascent() : 0; }
};

// Stacks the lines from y 0 and returns the sum of their heights, which the placement on pages
// relies on. The font is resolved against the device, so the block suits only that device's
// resolution.
Block MakeBlock(const QString& text, const QFont& font, QPaintDevice& device, double width,
                Qt::Alignment align) {
    auto layout = std::make_shared<QTextLayout>(text, font, &device);
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    // Keeps the glyph data after endLayout, because blocks are drawn later and the column heads
    // again on each page.
    layout->setCacheEnabled(true);
    double y = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // The width decides where the line breaks, so it must be set before the height is read and
        // the next line created.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return {std::move(layout), y};
}

Qt::Alignment AlignmentOf(ColumnAlign align) {
    switch (align) {
        case ColumnAlign::Left: return Qt::AlignLeft;
        case ColumnAlign::Center: return Qt::AlignHCenter;
        case ColumnAlign::Right: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

struct PlacedBlock {
    Block block;
    QPointF at;
};

// One row of boxed cells (the column heads or an item).
struct Row {
    std::vector<Block> cells;
    double height = 0;
};

struct Page {
    std::vector<PlacedBlock> texts;
    // The rows belong to Impl::item_rows, so that vector must not change while the pages exist.
    std::vector<std::pair<double, const Row*>> rows;  // top and row
};

}  // namespace

ReportFonts::ReportFonts()
    : title(Font(14, true)),
      date(Font(10)),
      column_head(Font(9, true)),
      cell(Font(9)),
      group(Font(12, true)),
      subgroup(Font(10.5, true)),
      note(Font(10, false, true)),
      foot(Font(9)) {}

QPageLayout ReportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                       QPageLayout::Millimeter);
}

struct ReportPages::Impl {
    QPaintDevice& device;
    ReportFonts fonts;
    double width = 0, height = 0;
    double pad_x = 0, pad_y = 0;
    std::vector<double> column_x, column_w;
    Block title, date;
    double date_top = 0;     // the date stands on the baseline of the title's first line
    double head_height = 0;  // title line and rule
    Row column_heads;
    double body_top = 0, body_bottom = 0;
    std::vector<Row> item_rows;  // stable storage for the pages' rows
    std::vector<Page> pages;

    // The order matters: Columns before any row is made, the column heads before body_top, and
    // both body limits before Lay, which reads them.
    Impl(const ReportContent& content, QPaintDevice& paint_device) : device(paint_device) {
        width = device.width();
        height = device.height();
        pad_x = Mm(kCellPadXMm);
        pad_y = Mm(kCellPadYMm);
        Columns(content.columns);
        title = MakeBlock(gui::FromCp1251(content.title), fonts.title, device, width * 0.7, Qt::AlignLeft);
        date = MakeBlock(gui::FromCp1251(content.date), fonts.date, device, width * 0.3, Qt::AlignRight);
        // Lowers the date by the difference of the ascents: 40 for the title and 28 for the date
        // give 12. A date with the larger ascent stays at 0 instead of rising above the page.
        date_top = std::max(0.0, title.FirstAscent() - date.FirstAscent());
        head_height = std::max(title.height, date_top + date.height) + Mm(1.0);
        std::vector<std::string> heads;
        for (const ReportColumn& column : content.columns) heads.push_back(column.heading);
        column_heads = MakeRow(heads, content.columns, fonts.column_head);
        body_top = head_height + Mm(kHeadGapMm) + column_heads.height;
        // A one-digit sample stands in for the foot's height, since the real text needs the page
        // count, known only after Lay.
        const double foot_height = MakeBlock(QStringLiteral("0"), fonts.foot, device, width,
                                             Qt::AlignHCenter).height;
        body_bottom = height - foot_height - Mm(kFootGapMm);
        Lay(content);
    }

    // The vertical resolution serves both directions; at 300 dots per inch, 25.4 mm become 300
    // units.
    double Mm(double mm) const { return mm * device.logicalDpiY() / 25.4; }

    void Columns(const std::vector<ReportColumn>& columns) {
        // Column widths are shares of the sum: with a width of 1800, shares 1, 2 and 3 give
        // columns of 300, 600 and 900 starting at 0, 300 and 900.
        const int total = std::accumulate(columns.begin(), columns.end(), 0,
                                          [](int sum, const ReportColumn& c) { return sum + c.width; });
        double x = 0;
        for (const ReportColumn& column : columns) {
            const double w = total > 0 ? width * column.width / total : 0;
            column_x.push_back(x);
            column_w.push_back(w);
            x += w;
        }
    }

    Row MakeRow(const std::vector<std::string>& texts, const std::vector<ReportColumn>& columns,
                const QFont& font) const {
        Row row;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // A line with fewer cells than columns gets empty boxes for the rest; surplus cells
            // are ignored.
            const std::string& text = i < texts.size() ? texts[i] : std::string();
            // Padding comes off both sides; the minimum of 1 keeps the layout width positive in a
            // column narrower than its padding.
            row.cells.push_back(MakeBlock(gui::FromCp1251(text), font, device,
                                          std::max(1.0, column_w[i] - 2 * pad_x),
                                          AlignmentOf(columns[i].align)));
            row.height = std::max(row.height, row.cells.back().height);
        }
        row.height += 2 * pad_y;
        return row;
    }

    struct Prepared {
        LineKind kind;
        Block block;      // headings and notes
        int row = -1;     // items: index into item_rows
        double before = 0;
        double height = 0;
        double indent = 0;
    };

    void Lay(const ReportContent& content) {
        std::vector<Prepared> lines;
        item_rows.reserve(content.lines.size());
        for (const ReportLine& line : content.lines) {
            Prepared p{line.kind, {}, -1, 0, 0, 0};
            switch (line.kind) {
                case LineKind::Item:
                    item_rows.push_back(MakeRow(line.cells, content.columns, fonts.cell));
                    p.row = static_cast<int>(item_rows.size()) - 1;
                    p.height = item_rows.back().height;
                    break;
                case LineKind::GroupHeading:
                    p.before = Mm(3.5);
                    p.block = MakeBlock(gui::FromCp1251(line.text), fonts.group, device, width, Qt::AlignLeft);
                    p.height = p.block.height + Mm(1.0);
                    break;
                case LineKind::SubgroupHeading:
                    p.before = Mm(2.0);
                    p.indent = Mm(3.0);
                    p.block = MakeBlock(gui::FromCp1251(line.text), fonts.subgroup, device, width - p.indent,
                                        Qt::AlignLeft);
                    p.height = p.block.height + Mm(0.8);
                    break;
                case LineKind::Note:
                    p.before = Mm(3.0);
                    p.block = MakeBlock(gui::FromCp1251(line.text), fonts.note, device, width, Qt::AlignLeft);
                    p.height = p.block.height;
                    break;
            }
            lines.push_back(std::move(p));
        }
        // A heading needs room for itself and for what follows it up to the first other line.
        std::vector<double> need(lines.size());
        // Runs backwards so that need[i + 1] is ready. A group heading of 20, a subgroup heading
        // of 15 with 5 before it and an item of 10 need 50, 25 and 10, so the group heading moves
        // on unless all three fit.
        for (std::size_t i = lines.size(); i-- > 0;) {
            need[i] = lines[i].height;
            const bool heading = lines[i].kind == LineKind::GroupHeading ||
                                 lines[i].kind == LineKind::SubgroupHeading;
            if (heading && i + 1 < lines.size()) need[i] += lines[i + 1].before + need[i + 1];
        }
        // Items that go on from the page before are led by their subgroup's heading, marked as
        // continued; a heading at the top of a page keeps a little room below the column heads.
        const double top_gap = Mm(kFirstHeadingGapMm);
        pages.emplace_back();
        double y = body_top;
        bool at_top = true;
        // The value lines.size() means that no subgroup is open.
        std::size_t subgroup = lines.size();  // the heading of the items being placed
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Prepared& p = lines[i];
            if (p.kind == LineKind::SubgroupHeading) subgroup = i;
            // Items straight under a new group must not be led by the last subgroup of the group
            // before.
            if (p.kind == LineKind::GroupHeading) subgroup = lines.size();
            // No break is made at the top of a page, so a line taller than the body is placed
            // there without leaving an empty page before it.
            if (!at_top && y + p.before + need[i] > body_bottom) {
                pages.emplace_back();
                y = body_top;
                at_top = true;
            }
            if (at_top && p.kind == LineKind::Item && pages.size() > 1 && subgroup < lines.size()) {
                const Prepared& heading = lines[subgroup];
                const Block continued = MakeBlock(
                    gui::FromCp1251(Join({content.lines[subgroup].text, " (продолжение)"_w})),
                    fonts.subgroup, device, width - heading.indent, Qt::AlignLeft);
                y += top_gap;
                pages.back().texts.push_back({continued, QPointF(heading.indent, y)});
                // The difference of the two heading heights is the gap below a heading; the longer
                // continued text may wrap to more lines, so its own height is added.
                y += heading.height - heading.block.height + continued.height;
                at_top = false;
            }
            // At the top of a page the usual space above is replaced: an item joins the column
            // heads directly, other lines get top_gap.
            y += at_top ? (p.kind == LineKind::Item ? 0 : top_gap) : p.before;
            if (p.kind == LineKind::Item)
                pages.back().rows.emplace_back(y, &item_rows[p.row]);
            else
                pages.back().texts.push_back({p.block, QPointF(p.indent, y)});
            y += p.height;
            at_top = false;
        }
    }

    void DrawRow(QPainter& painter, const Row& row, double top, bool shaded) const {
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const QRectF box(column_x[i], top, column_w[i], row.height);
            // The fill comes first, as it would otherwise cover the frame and the text.
            if (shaded) painter.fillRect(box, QColor(225, 225, 225));
            painter.drawRect(box);
            row.cells[i].Draw(painter, QPointF(column_x[i] + pad_x, top + pad_y));
        }
    }

    void Paint(QPainter& painter, int index) const {
        // The index is used unchecked and must lie between 0 and PageCount() - 1.
        const Page& page = pages[static_cast<std::size_t>(index)];
        painter.save();
        QPen pen(Qt::black);
        pen.setWidthF(Mm(0.2));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        title.Draw(painter, QPointF(0, 0));
        date.Draw(painter, QPointF(width * 0.7, date_top));
        painter.drawLine(QPointF(0, head_height), QPointF(width, head_height));
        DrawRow(painter, column_heads, head_height + Mm(kHeadGapMm), true);
        for (const auto& [top, row] : page.rows) DrawRow(painter, *row, top, false);
        for (const PlacedBlock& text : page.texts) text.block.Draw(painter, text.at);
        const QString foot = QStringLiteral("Страница %1 из %2").arg(index + 1).arg(pages.size());
        const Block foot_block = MakeBlock(foot, fonts.foot, device, width, Qt::AlignHCenter);
        foot_block.Draw(painter, QPointF(0, height - foot_block.height));
        painter.restore();
    }
};

// The content is read only during construction, so it need not outlive the pages; the device must,
// because the foot is laid out on it at painting.
ReportPages::ReportPages(const ReportContent& content, QPaintDevice& device)
    : impl_(std::make_unique<Impl>(content, device)) {}

ReportPages::~ReportPages() = default;

int ReportPages::PageCount() const { return static_cast<int>(impl_->pages.size()); }

void ReportPages::PaintPage(QPainter& painter, int index) const { impl_->Paint(painter, index); }

void ReportPages::PaintAll(QPainter& painter, QPagedPaintDevice& device) const {
    for (int i = 0; i < PageCount(); ++i) {
        // The first page exists once painting has begun, so n pages take n - 1 calls of newPage.
        if (i > 0) device.newPage();
        PaintPage(painter, i);
    }
}

int PrintReport(const ReportContent& content, QPagedPaintDevice& device) {
    QPainter painter;
    // Painting begins before the layout, so a device that refuses gives -1 with no layout work
    // done.
    if (!painter.begin(&device)) return -1;
    const ReportPages pages(content, device);
    pages.PaintAll(painter, device);
    painter.end();
    return pages.PageCount();
}

}  // namespace kalv::report
