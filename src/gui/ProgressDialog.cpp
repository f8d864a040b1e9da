#include "gui/ProgressDialog.h"

#include <QCloseEvent>
#include <algorithm>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "qt/QtText.h"

namespace kalv::gui {
namespace {

constexpr int kBarSteps = 1000;

// A dialog that neither Escape nor the window's close button can take away.
class UnclosableDialog final : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

ProgressDialog::~ProgressDialog() { delete dialog_.data(); }

void ProgressDialog::Make() {
    auto* dialog = new UnclosableDialog(parent_, Qt::Dialog | Qt::CustomizeWindowHint |
                                                     Qt::WindowTitleHint);
    dialog->setObjectName(QStringLiteral("ProgressDialog"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumWidth(420);
    auto* layout = new QVBoxLayout(dialog);
    detail_ = new QLabel(dialog);
    detail_->setObjectName(QStringLiteral("ProgressDetail"));
    detail_->setTextFormat(Qt::PlainText);
    // A long detail (a koi8-r run adds the conversion's share) wraps onto a second line that is
    // kept from the start, so the dialog does not jump in height while the work goes on.
    detail_->setWordWrap(true);
    detail_->setMinimumHeight(2 * detail_->fontMetrics().lineSpacing());
    bar_ = new QProgressBar(dialog);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setTextVisible(true);
    layout->addWidget(detail_);
    layout->addWidget(bar_);
    dialog_ = dialog;
}

QDialog* ProgressDialog::Dialog() const { return dialog_.data(); }

bool ProgressDialog::Visible() const { return dialog_ && dialog_->isVisible(); }

void ProgressDialog::Begin(std::string_view title, std::optional<std::uint64_t> total) {
    if (!begun_) {
        since_ = SteadyClock::now();
        interrupted_ = false;
    }
    begun_ = true;
    title_ = std::string(title);
    total_ = total;
    if (Visible()) {
        dialog_->setWindowTitle(FromCp1251(title_));
        if (total_)
            bar_->setRange(0, kBarSteps);
        else
            bar_->setRange(0, 0);
    }
}

void ProgressDialog::Show() {
    if (!dialog_) Make();
    dialog_->setWindowTitle(FromCp1251(title_));
    dialog_->show();
}

void ProgressDialog::Hide() {
    if (Visible()) dialog_->hide();
}

void ProgressDialog::Step(std::uint64_t done, std::string_view detail) {
    if (!begun_) return;
    const SteadyClock::time_point now = SteadyClock::now();
    if (interrupted_) {  // the first step after a box: the half second counts from here
        interrupted_ = false;
        since_ = now;
    }
    if (!Visible()) {
        if (now - since_ < show_after_) return;
        if (total_ && done >= *total_) return;  // done already: no flash at the end
        Show();
    }
    detail_->setText(FromCp1251(detail));
    if (total_) {
        const std::uint64_t whole = std::max<std::uint64_t>(*total_, 1);
        const std::uint64_t part = *total_ == 0 ? whole : std::min(done, whole);
        bar_->setRange(0, kBarSteps);
        bar_->setValue(static_cast<int>(part * kBarSteps / whole));
    } else {
        bar_->setRange(0, 0);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDialog::Interrupt() {
    if (!begun_) return;
    Hide();
    interrupted_ = true;
}

void ProgressDialog::End() {
    Hide();
    begun_ = false;
    interrupted_ = false;
    total_.reset();
}

}  // namespace kalv::gui
