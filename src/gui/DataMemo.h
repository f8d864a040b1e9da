// A data-aware memo (DBMemo1): the memo field of the current record of a data source's table,
// with both scroll bars. Typing puts the record in edit state and writes the field at once, so
// the text is stored with the record whenever it is posted. Read-only while the table is
// read-only or has no current record. A memo that cannot be read shows empty and read-only, and
// its error is shown once in the standard error box when the window is idle.
#pragma once

#include <QPlainTextEdit>
#include <string>

#include "gui/DeferredErrors.h"
#include "gui/FormGuard.h"
#include "platform/dbase/DataSource.h"

namespace kalv::gui {

class DataMemo : public QPlainTextEdit, private dbase::DataSourceObserver {
public:
    DataMemo(dbase::DataSource& source, std::string field, GuardedRunner run, QWidget* parent = nullptr);
    ~DataMemo() override;

    // The field's text into the widget (unless it already shows it).
    void Reload();
    // While suspended (a menu command runs) the memo follows nothing; Resume reloads it.
    void Suspend() { suspended_ = true; }
    void Resume() {
        suspended_ = false;
        Reload();
    }

private:
    void DataChanged() override {
        if (!suspended_) Reload();
    }
    void VisibleSetChanged() override {
        errors_.Forget();
        if (!suspended_) Reload();
    }
    void Show(const QString& text);
    void TextEdited();

    dbase::DataSource& source_;
    std::string field_;
    GuardedRunner run_;
    DeferredErrors errors_;
    bool loading_ = false;
    bool suspended_ = false;
};

}  // namespace kalv::gui
