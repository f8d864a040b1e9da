// The About box (AboutBox): a fixed-size modal dialog with a 302 x 291 client area, caption
// "About", centred on the screen, OKButton focused when it opens; OK closes it.
#pragma once

#include <QDialog>

class QPushButton;

namespace kalv::gui {

class AboutBox : public QDialog {
public:
    explicit AboutBox(QWidget* parent = nullptr);
    QPushButton* OkButton() const { return ok_button_; }
    // Centres the box on the primary screen and shows it modally.
    int ShowModal();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* ok_button_;
};

}  // namespace kalv::gui
