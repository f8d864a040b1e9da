// The pages and the preview window of the report runtime, in this process under the offscreen
// platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QToolBar>

#include "report/ReportPages.h"
#include "report/ReportPreview.h"
#include "report/ReportRuntimeApp.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::report {
namespace {

// Builds a report of two headings followed by the given number of items. The group heading stays
// at index 0, where the baseline test replaces its text.
ReportContent Content(int items) {
    ReportContent c;
    c.title = std::string("Прайс-лист «Ж» № ё"_w);
    c.date = "20.12.2024";
    c.columns = {{ColumnField::Code, std::string("Код"_w), 8, ColumnAlign::Right},
                 {ColumnField::Name, std::string("Наименование"_w), 44, ColumnAlign::Left},
                 {ColumnField::Price, std::string("Цена"_w), 14, ColumnAlign::Right}};
    c.lines.push_back({LineKind::GroupHeading, std::string("Группа 1. Ёлки"_w), {}});
    c.lines.push_back({LineKind::SubgroupHeading, std::string("Подгруппа 1. Ели"_w), {}});
    // The name is long enough to wrap in its column, so rows are taller than one line of text.
    for (int i = 1; i <= items; ++i)
        c.lines.push_back({LineKind::Item, {},
                           {std::to_string(i), std::string("Ёлка живая, очень длинное название "
                                                           "ёлки, которое не помещается в строку"_w),
                            "1250,5"}});
    return c;
}

TEST(ReportFonts, EveryFontHasTheRussianGlyphs) {
    const ReportFonts fonts;
    for (const QFont& font : {fonts.title, fonts.date, fonts.column_head, fonts.cell, fonts.group,
                              fonts.subgroup, fonts.note, fonts.foot}) {
        // QFontInfo describes the font the system really chose, whereas QFont would just repeat
        // the request. The prefix also admits relatives such as the condensed face.
        EXPECT_TRUE(QFontInfo(font).family().startsWith(QLatin1String("DejaVu Sans")))
            << QFontInfo(font).family().toStdString();
        const QFontMetrics metrics(font);
        // These characters are the ones a font without full Russian support is likely to lack.
        for (const char32_t c : {U'Ж', U'ё', U'№', U'«', U'»', U'Ё'})
            EXPECT_TRUE(metrics.inFontUcs4(c)) << static_cast<unsigned>(c);
    }
}

TEST(ReportPages, ManyRowsTakeMorePagesAndFewRowsOne) {
    test::TempDir dir;
    QPdfWriter writer(QString::fromStdString(dir.dir() + "x.pdf"));
    // The layout has to be set before pages are made, because ReportPages measures rows against
    // the device it is given.
    writer.setPageLayout(ReportPageLayout());
    EXPECT_EQ(ReportPages(Content(3), writer).PageCount(), 1);
    // If 300 rows need this many pages, they fill more than one page fewer, so double the rows
    // need at least twice the number less one: 10 pages would become 19 or more.
    const int many = ReportPages(Content(300), writer).PageCount();
    EXPECT_GT(many, 5);
    // Wrapped names make taller rows: twice the rows never fit on fewer pages.
    EXPECT_GE(ReportPages(Content(600), writer).PageCount(), 2 * many - 1);
}

// Page 1 of a report painted on an image of the printable area of A4 at 150 dpi.
QImage PaintedFirstPage(const ReportContent& content) {
    constexpr double kDpi = 150;
    // The area is A4's 210 by 297 mm less 30 mm each way. At 150 dpi, 180 mm make 1062 pixels and
    // 267 mm make 1576, fractions dropped.
    QImage image(static_cast<int>(180 / 25.4 * kDpi), static_cast<int>(267 / 25.4 * kDpi),
                 QImage::Format_RGB32);
    // Qt stores the resolution in dots per metre, here 5905. It must be set before ReportPages
    // measures the image, or text sizes would follow the default resolution.
    image.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254));
    // A new QImage has undefined contents, which could count as ink.
    image.fill(Qt::white);
    const ReportPages pages(content, image);
    QPainter painter(&image);
    // Pages are numbered from 0 here.
    pages.PaintPage(painter, 0);
    return image;
}

// Half of the grey scale is the limit, so the pale edges of smoothed letters do not count as ink.
bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The dark pixels of row y between x0 and x1.
int DarkInRow(const QImage& image, int y, int x0, int x1) {
    int n = 0;
    // Adds 1 for a dark pixel and 0 otherwise; x1 itself is not examined.
    for (int x = x0; x < x1; ++x) n += Dark(image, x, y);
    return n;
}

// The lowest row with a dark pixel between x0 and x1 above row limit.
int LowestInk(const QImage& image, int x0, int x1, int limit) {
    // Starts just above the limit, so the rule passed as the limit is not taken for text. The
    // result is -1 when nothing dark is found.
    for (int y = limit - 1; y >= 0; --y)
        if (DarkInRow(image, y, x0, x1) > 0) return y;
    return -1;
}

TEST(ReportPages, TheDateStandsOnTheTitlesBaselineAndAHeadingClearsTheColumnHeads) {
    ReportContent c = Content(3);
    c.title = std::string("ПРАЙС-ЛИСТ"_w);  // no descenders: ink ends on the baseline
    c.lines[0].text = std::string("ГРУППА 1"_w);  // no diacritics: ink starts at the cap height
    const QImage image = PaintedFirstPage(c);
    const int w = image.width();
    // Rows dark across the page: the rule under the head, then the column heads' box.
    std::vector<int> rules;
    // A row counts when over nine tenths of it is dark, which text does not reach. The row right
    // after a recorded one is skipped, so a line two pixels thick is entered once. Eight entries
    // are more than the three needed.
    for (int y = 0; y < image.height() && rules.size() < 8; ++y)
        if (DarkInRow(image, y, 0, w) > w * 9 / 10 && (rules.empty() || y > rules.back() + 1))
            rules.push_back(y);
    ASSERT_GE(rules.size(), 3u);
    // Entry 0 is the rule under the head, entry 1 the top of the column heads' box and entry 2 its
    // bottom.
    const int rule = rules[0], heads_bottom = rules[2];
    // The title is measured in the left half and the date in the right three tenths. One pixel of
    // difference is allowed for rounding between the two font sizes.
    EXPECT_LE(std::abs(LowestInk(image, 0, w / 2, rule) - LowestInk(image, w * 7 / 10, w, rule)), 1);
    // Blank rows between the box and the group heading's ink: at least 2 mm (12 rows at 150 dpi).
    int blank = 0;
    // Starts two rows down to pass the second pixel row of the box's lower edge.
    for (int y = heads_bottom + 2; y < image.height() && DarkInRow(image, y, 0, w) == 0; ++y) ++blank;
    EXPECT_GE(blank, 12);
    // The upper limit, a little under 7 mm, catches a heading that has drifted too far down.
    EXPECT_LT(blank, 40);
}

TEST(ReportPages, ThePageLayoutIsA4Portrait) {
    const QPageLayout layout = ReportPageLayout();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
}

TEST(ReportPreview, OpensWithThePagesAndSavesThemAsPdf) {
    const ReportContent content = Content(200);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The window takes over the printer, and the local pointer is empty afterwards.
    ReportPreview preview(content, std::move(printer));
    preview.show();
    // No event loop runs in a test, so pending show and paint events have to be delivered by hand.
    QApplication::processEvents();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.windowTitle(), QString::fromUtf8("Прайс-лист «Ж» № ё"));
    // The widget still belongs to the preview and must not be deleted here.
    auto* widget = preview.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    // Makes the widget lay out its pages now, so that the count below is up to date.
    widget->updatePreview();
    QApplication::processEvents();
    EXPECT_GT(widget->pageCount(), 1);
    // Found by its object name, which therefore has to stay as it is even if the button's label
    // changes.
    EXPECT_NE(preview.findChild<QAction*>(QStringLiteral("savePdfAction")), nullptr);

    test::TempDir dir;
    const QString file = QString::fromStdString(dir.dir() + "preview.pdf");
    ASSERT_TRUE(preview.SavePdf(file));
    // A PDF file begins with these five characters, so this shows that a document was written and
    // not just a file created.
    EXPECT_EQ(test::ReadFile(dir / "preview.pdf").substr(0, 5), "%PDF-");
    // The directory does not exist; the failure comes back as false, not as an exception.
    EXPECT_FALSE(preview.SavePdf(QString::fromStdString(dir.dir() + "no/dir/x.pdf")));
    preview.close();
}

}  // namespace
}  // namespace kalv::report

namespace kalv::report {
namespace {

TEST(ReportRuntimeErrors, APrintingFailureIsShownInABoxOnADesktopAndAPdfOneNever) {
    struct Case {
        OutputMode mode;
        const char* platform;
        bool has_screen;
        bool box;
    };
    // A null platform means none was named, and then the screen decides. A named one outweighs the
    // screen: offscreen gives no box despite a screen, and wayland gives one without. PDF output
    // gives no box in either case, so a script is not left waiting for a click.
    const Case cases[] = {
        {OutputMode::Preview, nullptr, true, true},     {OutputMode::Print, nullptr, true, true},
        {OutputMode::Print, nullptr, false, false},     {OutputMode::Print, "offscreen", true, false},
        {OutputMode::Print, "minimal", true, false},    {OutputMode::Print, "xcb", true, true},
        {OutputMode::Print, "wayland", false, true},    {OutputMode::Pdf, nullptr, true, false},
        {OutputMode::Pdf, "xcb", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorsInBox(c.mode, c.platform, c.has_screen), c.box)
            << static_cast<int>(c.mode) << " " << (c.platform ? c.platform : "-") << " " << c.has_screen;
}

TEST(ReportPreview, ThePdfButtonAddsTheExtensionToANameWithoutIt) {
    EXPECT_EQ(WithPdfExtension(QStringLiteral("/home/u/отчет")), QStringLiteral("/home/u/отчет.pdf"));
    // An ending other than .pdf counts as part of the name, so .v2 is kept and the extension added
    // after it.
    EXPECT_EQ(WithPdfExtension(QStringLiteral("/home/u/report.v2")), QStringLiteral("/home/u/report.v2.pdf"));
    EXPECT_EQ(WithPdfExtension(QStringLiteral("/home/u/a.pdf")), QStringLiteral("/home/u/a.pdf"));
    // Letter case does not matter in the check, and the name is left as typed.
    EXPECT_EQ(WithPdfExtension(QStringLiteral("/home/u/A.PDF")), QStringLiteral("/home/u/A.PDF"));
}

}  // namespace
}  // namespace kalv::report
