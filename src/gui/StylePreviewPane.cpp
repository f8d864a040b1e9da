#include "gui/StylePreviewPane.h"

#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/TForm1.h"
#include "qt/QtText.h"

namespace kalv::gui {

namespace {

// The sample as Qt's rich-text engine should get it to look as a web browser shows the document:
// "&nbsp" without its semicolon (which browsers take as a blank) gets one, and the named anchors
// (invisible in a browser) go, so that the heading's style tags, which open inside the group's
// anchor and close after the subgroup's, style both names as a browser does. Display only: the
// sample itself stays as the writers made it.
QString ForTextEngine(const QString& sample) {
    static const QRegularExpression bare_nbsp(QStringLiteral("&nbsp(?!;)"));
    static const QRegularExpression anchor(QStringLiteral("<a name=\"[^\"]*\">|</a>"));
    QString html = sample;
    html.replace(bare_nbsp, QStringLiteral("&nbsp;"));
    html.remove(anchor);
    return html;
}

}  // namespace

StylePreviewPane::StylePreviewPane(TForm1& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("StylePreviewPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("StylePreviewCaption"));
    caption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(caption_);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("StylePreview"));
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setToolTip(QStringLiteral("Образец документа с текущими настройками (файл не создаётся)"));
    layout->addWidget(browser_, 1);
}

QString StylePreviewPane::Caption() const { return caption_->text(); }

void StylePreviewPane::Refresh() {
    stale_ = true;
    if (isVisible()) Render();
}

void StylePreviewPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) Render();
}

void StylePreviewPane::Render() {
    stale_ = false;
    const StylePreviewResult result = preview_.Render(WriterContext{
        form_.Settings, form_.Table1, form_.Table2, form_.Table3, form_.regional().decimal_separator});
    caption_->setText(FromCp1251(result.caption));
    if (result.html.empty()) {
        const QString message = FromCp1251(result.message);
        html_.clear();
        if (message == message_) return;
        message_ = message;
        browser_->setPlainText(message);
        return;
    }
    const QString html = FromCp1251(result.html);
    if (html == html_) return;
    message_.clear();
    html_ = html;
    const int x = browser_->horizontalScrollBar()->value();
    const int y = browser_->verticalScrollBar()->value();
    browser_->setHtml(ForTextEngine(html_));
    browser_->horizontalScrollBar()->setValue(x);
    browser_->verticalScrollBar()->setValue(y);
}

}  // namespace kalv::gui
