// The preview of a spreadsheet import in the window: the file, a choice of its sheets, the
// column each field was found in, the first rows as they will be stored (an incorrect row
// with what is wrong), and the counts; "Импортировать" accepts, "Отмена" cancels, choosing
// another sheet asks the core for that sheet's preview. Modal over its parent.
#pragma once

#include <QPointer>
#include <QWidget>

#include "spreadsheet/ImportPreview.h"

namespace kalv::gui {

class SheetPreviewDialog : public sheet::ImportPreviewPort {
public:
    explicit SheetPreviewDialog(QWidget* parent) : parent_(parent) {}
    sheet::PreviewAnswer Show(const sheet::ImportPreview& preview) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace kalv::gui
