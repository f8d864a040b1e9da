// The pages and the preview window of the report runtime, in this process under the offscreen
// platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QToolBar>

#include "platform/report/ReportPages.h"
#include "platform/report/ReportPreview.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::report {
namespace {

// A small price list with one group heading, one subgroup heading and the given number of items,
// so Content(300) holds 302 lines. The cells of an item stand in the order of the columns, and its
// name is too long for the name column, so that rows have to wrap.
ReportContent Content(int items) {
    ReportContent c;
    c.title = std::string("Прайс-лист «Ж» № ё"_w);
    c.date = "20.12.2024";
    c.columns = {{ColumnField::Code, std::string("Код"_w), 8, ColumnAlign::Right},
                 {ColumnField::Name, std::string("Наименование"_w), 44, ColumnAlign::Left},
                 {ColumnField::Price, std::string("Цена"_w), 14, ColumnAlign::Right}};
    c.lines.push_back({LineKind::GroupHeading, std::string("Группа 1. Ёлки"_w), {}});
    c.lines.push_back({LineKind::SubgroupHeading, std::string("Подгруппа 1. Ели"_w), {}});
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
        // QFontInfo tells which font was really found, while QFont only repeats the one asked for.
        // A substitute on a machine without the font would therefore show here.
        EXPECT_TRUE(QFontInfo(font).family().startsWith(QLatin1String("DejaVu Sans")))
            << QFontInfo(font).family().toStdString();
        const QFontMetrics metrics(font);
        for (const char32_t c : {U'Ж', U'ё', U'№', U'«', U'»', U'Ё'})
            EXPECT_TRUE(metrics.inFontUcs4(c)) << static_cast<unsigned>(c);
    }
}

TEST(ReportPages, ManyRowsTakeMorePagesAndFewRowsOne) {
    test::TempDir dir;
    QPdfWriter writer(QString::fromStdString(dir.dir() + "x.pdf"));
    // The layout has to be set before ReportPages is built on the writer, because the page size
    // decides how many rows fit.
    writer.setPageLayout(ReportPageLayout());
    EXPECT_EQ(ReportPages(Content(3), writer).PageCount(), 1);
    const int many = ReportPages(Content(300), writer).PageCount();
    EXPECT_GT(many, 5);
    // Wrapped names make taller rows: twice the rows never fit on fewer pages.
    EXPECT_GE(ReportPages(Content(600), writer).PageCount(), 2 * many - 1);
}

TEST(ReportPages, ThePageLayoutIsA4Portrait) {
    const QPageLayout layout = ReportPageLayout();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
}

TEST(ReportPreview, OpensWithThePagesAndSavesThemAsPdf) {
    const ReportContent content = Content(200);
    // The preview takes over the printer, so the pointer must not be used here after the move.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ReportPreview preview(content, std::move(printer));
    preview.show();
    // No event loop runs in a test, so the events that show the window have to be delivered by
    // hand. The same holds after updatePreview() below.
    QApplication::processEvents();
    EXPECT_TRUE(preview.isVisible());
    // The title went in as a _w text and is compared with one made from UTF-8, so the conversion
    // on the way to the window is covered too.
    EXPECT_EQ(preview.windowTitle(), QString::fromUtf8("Прайс-лист «Ж» № ё"));
    auto* widget = preview.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    widget->updatePreview();
    QApplication::processEvents();
    EXPECT_GT(widget->pageCount(), 1);
    // The action is looked up by its object name, so renaming it breaks this check even if the
    // button still works.
    EXPECT_NE(preview.findChild<QAction*>(QStringLiteral("savePdfAction")), nullptr);

    test::TempDir dir;
    const QString file = QString::fromStdString(dir.dir() + "preview.pdf");
    ASSERT_TRUE(preview.SavePdf(file));
    // Every PDF file begins with these five characters, so this tells a real document from an
    // empty or foreign file.
    EXPECT_EQ(test::ReadFile(dir / "preview.pdf").substr(0, 5), "%PDF-");
    // A target in a missing directory gives false; the directory is not expected to be made.
    EXPECT_FALSE(preview.SavePdf(QString::fromStdString(dir.dir() + "no/dir/x.pdf")));
    preview.close();
}

}  // namespace
}  // namespace kalv::report
