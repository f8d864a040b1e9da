// Our font dialog: face (from the system's fonts), point size, bold, italic, underline,
// strike-out, and a colour list of the 16 HTML colours, with a sample. OK returns the choice,
// Cancel (or Esc) leaves the caller's choice alone. A colour outside the list is kept as it
// came unless the user picks one.
#pragma once

#include <QDialog>

#include "platform/dialogs/Dialogs.h"

class QCheckBox;
class QFontComboBox;
class QLabel;
class QListWidget;
class QSpinBox;

namespace kalv::gui {

class FontDialog : public QDialog {
public:
    explicit FontDialog(QWidget* parent = nullptr);

    void SetChoice(const FontChoice& choice);
    FontChoice Choice() const;

    QFontComboBox* FaceBox() const { return face_; }
    QSpinBox* SizeBox() const { return size_; }
    QListWidget* ColourList() const { return colours_; }
    QCheckBox* BoldBox() const { return bold_; }
    QCheckBox* ItalicBox() const { return italic_; }
    QCheckBox* UnderlineBox() const { return underline_; }
    QCheckBox* StrikeOutBox() const { return strike_out_; }

private:
    void UpdateSample();

    QFontComboBox* face_;
    QSpinBox* size_;
    QListWidget* colours_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* underline_;
    QCheckBox* strike_out_;
    QLabel* sample_;
    std::uint32_t colour_ = 0;
};

}  // namespace kalv::gui
