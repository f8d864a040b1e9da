/*
 * Copies one text field between a table's current record and a plain text widget. Reload and Show
 * bring the record into the widget, and TextEdited writes each change back. Both paths set
 * loading_, so that neither sets off the other.
 */
#include "gui/DataMemo.h"

#include "qt/QtText.h"
#include "platform/dbase/Table.h"

namespace kalv::gui {

using dbase::TableState;

DataMemo::DataMemo(dbase::DataSource& source, std::string field, GuardedRunner run, QWidget* parent)
    : QPlainTextEdit(parent), source_(source), field_(std::move(field)), run_(std::move(run)), errors_(this, run_) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    source_.AddObserver(this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { TextEdited(); });
    Reload();
}

DataMemo::~DataMemo() { source_.RemoveObserver(this); }

void DataMemo::Reload() {
    const dbase::Table& table = source_.GetTable();
    // An empty table still has a record to show while one is being inserted, hence the state test.
    const bool has_record = table.IsOpen() && (table.State() != TableState::kBrowse || !table.IsEmpty());
    setReadOnly(!has_record || table.ReadOnly());
    if (loading_) return;
    std::string stored;
    if (has_record && !errors_.Guard([&] { stored = table.GetText(field_); })) {
        // Nothing typed here may overwrite a memo that could not be read.
        setReadOnly(true);
        Show(QString());
        return;
    }
    // The widget holds LF line ends; the field keeps the CR LF of the program's texts.
    QString text = FromCp1251(stored);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Show(text);
}

void DataMemo::Show(const QString& text) {
    // Setting the same text again would lose the cursor position and the undo history.
    if (toPlainText() == text) return;
    loading_ = true;
    setPlainText(text);
    loading_ = false;
}

void DataMemo::TextEdited() {
    if (loading_ || isReadOnly()) return;
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const std::string value = ToCp1251(text);
    loading_ = true;
    const bool ok = run_([&] {
        dbase::Table& table = source_.GetTable();
        // Equal text returns before Edit, so the record is not put in edit state for nothing.
        if (table.GetText(field_) == value) return;
        if (table.State() == TableState::kBrowse) table.Edit();
        table.SetText(field_, value);
    });
    loading_ = false;
    if (!ok) Reload();
}

}  // namespace kalv::gui
