// The style preview pane of the page "Настройка HTML(детали)": a line saying what the sample is
// and a read-only browser showing the sample document (StylePreview) for the settings as they
// stand in the form's settings pages, over the form's catalogue. The pane decides nothing: the
// sample, its caption and any message come from the core.
//
// Refresh renders at once while the pane is visible, otherwise the next time it is shown; a
// sample that did not change is not set again, and a new one keeps the browser's scroll
// position. Without a sample (an error, a pending edit) the browser shows the message instead;
// nothing is shown in a box. The browser gets the sample with the two changes that make Qt's
// rich-text engine show it as a web browser would (see StylePreviewPane.cpp); SampleHtml is the
// sample unchanged.
#pragma once

#include <QWidget>

#include "generator/StylePreview.h"

class QLabel;
class QTextBrowser;

namespace kalv {
class TForm1;
}

namespace kalv::gui {

class StylePreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit StylePreviewPane(TForm1& form, QWidget* parent = nullptr);

    void Refresh();

    // The sample as given to the browser (empty while a message shows), the caption line and
    // the browser itself.
    const QString& SampleHtml() const { return html_; }
    QString Caption() const;
    QTextBrowser* Browser() const { return browser_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Render();

    TForm1& form_;
    StylePreview preview_;
    QLabel* caption_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QString html_;
    QString message_;
    bool stale_ = true;
};

}  // namespace kalv::gui
