// Two-way bindings between the settings pages' widgets and the fields of the form that hold
// their state. A user's edit writes the field at once (and runs the control's handler, if
// any, through on_edit); Refresh puts every field back into its widget without signals.
// After every such write (and its on_edit) the changed hook runs, if one is set: what follows
// the settings as they stand (the style preview) hears of each change at once.
// Texts are windows-1251 (paths too).
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <functional>
#include <string>
#include <vector>

#include "settings/SettingsPages.h"

namespace kalv::gui {

// A spin edit of the settings pages: text that is not a number is taken as its minimum when the
// edit is finished (the value the settings save gives it), not put back to the last valid value.
class SettingsSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    void fixup(QString& input) const override;
};

class Bindings {
public:
    using Hook = std::function<void()>;

    void Edit(QLineEdit* edit, std::string& field, Hook on_edit = {});
    void Check(QCheckBox* box, bool& field, Hook on_edit = {});
    void TriState(QCheckBox* box, CheckState& field);
    // The field follows the spin edit's text as typed, also while it is not a number.
    void Spin(QSpinBox* spin, std::string& field);
    void Number(QSpinBox* spin, int& field);  // a spin edit that holds its value as a number
    void List(QListWidget* list, int& field);
    void Combo(QComboBox* combo, int& field);
    void Radio(QButtonGroup* group, int& field);

    // Every widget from its field.
    void Refresh() const;

    // Runs after a widget's edit has written its field.
    void SetChanged(Hook changed) { changed_ = std::move(changed); }

private:
    void Changed() const {
        if (changed_) changed_();
    }

    std::vector<std::function<void()>> refreshers_;
    Hook changed_;
};

}  // namespace kalv::gui
