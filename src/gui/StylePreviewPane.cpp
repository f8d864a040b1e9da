#include "gui/StylePreviewPane.h"

#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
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

// The sample's text as a web browser decodes it: by the encoding its charset line names (the
// numeric references of a koi8-r sample are the rich-text engine's to read, as a browser's).
QString FromDocument(const std::string& bytes, DocumentEncoding encoding) {
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    switch (encoding) {
        case DocumentEncoding::kUtf8: return QString::fromUtf8(data);
        case DocumentEncoding::kKoi8R: {
            QStringDecoder decoder("KOI8-R");
            return decoder(data);
        }
        case DocumentEncoding::kWindows1251: break;
    }
    return FromCp1251(bytes);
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
    const QString html = FromDocument(result.html, result.encoding);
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
