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

class Bindings {
public:
    using Hook = std::function<void()>;

    void Edit(QLineEdit* edit, std::string& field, Hook on_edit = {});
    void Check(QCheckBox* box, bool& field, Hook on_edit = {});
    void TriState(QCheckBox* box, CheckState& field);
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
