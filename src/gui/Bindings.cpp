/*
 * Connects each widget in two directions. A signal handler writes the widget's value into the
 * bound field, then runs Changed; a refresher stored in refreshers_ writes the field back into the
 * widget, with signals blocked so that it does not come round as an edit. Handlers hold this and
 * the field by reference, so the Bindings object and the fields must outlive the widgets' signals.
 * Refreshers hold plain widget pointers, so Refresh must not run after a bound widget is
 * destroyed.
 */
#include "gui/Bindings.h"

#include <QAbstractButton>
#include <QSignalBlocker>

#include "qt/QtText.h"

namespace kalv::gui {

void Bindings::Edit(QLineEdit* edit, std::string& field, Hook on_edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, &field, on_edit](const QString& text) {
        // The field is written before the hook runs, so the hook and then Changed see the new
        // text.
        field = ToCp1251(text);
        if (on_edit) on_edit();
        Changed();
    });
    refreshers_.push_back([edit, &field] {
        const QString text = FromCp1251(field);
        // An unchanged text is left alone, which keeps the user's cursor position and undo
        // history.
        if (edit->text() == text) return;
        const QSignalBlocker block(edit);
        edit->setText(text);
        edit->setCursorPosition(0);
    });
}

void Bindings::Check(QCheckBox* box, bool& field, Hook on_edit) {
    QObject::connect(box, &QCheckBox::clicked, box, [this, &field, on_edit](bool checked) {
        field = checked;
        if (on_edit) on_edit();
        Changed();
    });
    refreshers_.push_back([box, &field] {
        const QSignalBlocker block(box);
        box->setChecked(field);
    });
}

void Bindings::TriState(QCheckBox* box, CheckState& field) {
    box->setTristate(true);
    // Unlike clicked, stateChanged also fires when code sets the state, so the blocker in the
    // refresher is what keeps Refresh from calling Changed.
    QObject::connect(box, &QCheckBox::stateChanged, box, [this, &field](int state) {
        field = state == Qt::Checked ? CheckState::Checked
                : state == Qt::PartiallyChecked ? CheckState::Grayed
                                                : CheckState::Unchecked;
        Changed();
    });
    refreshers_.push_back([box, &field] {
        const QSignalBlocker block(box);
        box->setCheckState(field == CheckState::Checked  ? Qt::Checked
                           : field == CheckState::Grayed ? Qt::PartiallyChecked
                                                         : Qt::Unchecked);
    });
}

// Qt calls this when editing ends on a text the validator does not accept. Empty text counts as no
// number too; with a minimum of 1, "abc" becomes "1". A number outside the range is passed on
// unchanged.
void SettingsSpinBox::fixup(QString& input) const {
    bool number = false;
    input.trimmed().toInt(&number);
    if (!number) input = QString::number(minimum());
}

void Bindings::Spin(QSpinBox* spin, std::string& field) {
    // The spin box itself tells only of valid texts (typed or stepped); its line edit tells of
    // every text typed.
    auto* line = spin->findChild<QLineEdit*>();
    auto follow = [this, &field](const QString& text) {
        field = ToCp1251(text);
        Changed();
    };
    // A valid typed text can arrive through both connections; the second write stores the same
    // text, but Changed runs again.
    if (line) QObject::connect(line, &QLineEdit::textEdited, spin, follow);
    QObject::connect(spin, &QSpinBox::textChanged, spin, follow);
    refreshers_.push_back([spin, line, &field] {
        // Comparing texts rather than values keeps a half-typed or empty entry in place when the
        // field already holds it.
        if (ToCp1251(spin->text()) == field) return;
        const QSignalBlocker block(spin);
        const QSignalBlocker block_line(line);
        spin->setValue(SpinEditValue(field));
    });
}

void Bindings::Number(QSpinBox* spin, int& field) {
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [this, &field](int value) {
        field = value;
        Changed();
    });
    refreshers_.push_back([spin, &field] {
        const QSignalBlocker block(spin);
        spin->setValue(field);
    });
}

void Bindings::List(QListWidget* list, int& field) {
    QObject::connect(list, &QListWidget::currentRowChanged, list, [this, &field](int row) {
        field = row;
        Changed();
    });
    refreshers_.push_back([list, &field] {
        const QSignalBlocker block(list);
        list->setCurrentRow(ColourSelection(field));
        // Having no current row does not by itself guarantee that no row is highlighted, so the
        // selection is cleared as well.
        if (ColourSelection(field) < 0) list->clearSelection();
    });
}

void Bindings::Combo(QComboBox* combo, int& field) {
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this, &field](int index) {
        field = index;
        Changed();
    });
    refreshers_.push_back([combo, &field] {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(ColourSelection(field));
    });
}

void Bindings::Radio(QButtonGroup* group, int& field) {
    QObject::connect(group, &QButtonGroup::idClicked, group, [this, &field](int id) {
        field = id;
        Changed();
    });
    refreshers_.push_back([group, &field] {
        const int selected = RadioGroupSelection(field);
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted meanwhile. A selection that matches no id then leaves every button unchecked.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons()) {
            const QSignalBlocker block(button);
            button->setChecked(group->id(button) == selected);
        }
        group->setExclusive(true);
    });
}

// Runs the refreshers in the order in which the controls were bound.
void Bindings::Refresh() const {
    for (const auto& refresh : refreshers_) refresh();
}

}  // namespace kalv::gui
