// ProgressDialog: the Progress port in the window. Work that goes on for longer than
// ShowAfter (half a second) gets a small modal dialog over the window: the work's title as its
// caption, the detail, and a bar (a busy bar while the total is not known). It shows no cancel
// button and cannot be closed: a document run, a pack or an import stopped half-way would leave
// a document set, a table or a subgroup inconsistent.
//
// While it is up, each step updates it and lets the window repaint: events are processed
// without user input (it stays queued until the work is done), so no other command can start
// in the middle of the work, and the modal dialog keeps the window from being closed. It is
// not shown for a step that completes the total, so that short work does not flash it at the
// end. Interrupt (a box is coming) hides it at once; it comes back when the work has gone on for
// ShowAfter again. End hides it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <optional>
#include <string>

#include "platform/progress/Progress.h"

class QDialog;
class QLabel;
class QProgressBar;

namespace kalv::gui {

class ProgressDialog final : public Progress {
public:
    using SteadyClock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kShowAfter{500};

    explicit ProgressDialog(QWidget* parent = nullptr) : parent_(parent) {}
    ~ProgressDialog() override;
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // The window the dialog stands over; set before the first work.
    void SetParent(QWidget* parent) { parent_ = parent; }
    // For tests: how long work must last before the dialog shows, how often the core reports.
    void SetShowAfter(std::chrono::milliseconds after) { show_after_ = after; }
    void SetReportInterval(std::chrono::milliseconds interval) { interval_ = interval; }

    void Begin(std::string_view title, std::optional<std::uint64_t> total) override;
    void Step(std::uint64_t done, std::string_view detail) override;
    void End() override;
    void Interrupt() override;
    std::chrono::milliseconds ReportInterval() const override { return interval_; }

    // The dialog (objectName "ProgressDialog", with "ProgressDetail" and "ProgressBar"), once
    // made at its first showing; null before.
    QDialog* Dialog() const;
    bool Visible() const;

private:
    void Make();
    void Show();
    void Hide();

    QPointer<QWidget> parent_;
    QPointer<QDialog> dialog_;
    QLabel* detail_ = nullptr;
    QProgressBar* bar_ = nullptr;
    std::chrono::milliseconds show_after_ = kShowAfter;
    std::chrono::milliseconds interval_{50};

    bool begun_ = false;
    bool interrupted_ = false;
    SteadyClock::time_point since_{};  // the start, or the first step after an interruption
    std::string title_;  // windows-1251
    std::optional<std::uint64_t> total_;
};

}  // namespace kalv::gui
