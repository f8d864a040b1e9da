#include "gui/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include "gui/FontDialog.h"
#include "qt/QtText.h"
#include "platform/dialogs/ApplicationTitle.h"

namespace kalv::gui {
namespace {

QString Caption(std::string_view caption) {
    if (caption.empty()) return FromCp1251(kApplicationTitle);
    return FromCp1251(caption);
}

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Plain: return QMessageBox::NoIcon;
        case MessageKind::Information: return QMessageBox::Information;
        case MessageKind::Warning: return QMessageBox::Warning;
        case MessageKind::Error:
        case MessageKind::StandardError: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

int RunBox(QWidget* parent, QMessageBox::Icon icon, std::string_view text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button,
           QMessageBox::StandardButton escape_button) {
    QMessageBox box(icon, Caption({}), FromCp1251(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(default_button);
    box.setEscapeButton(escape_button);
    return box.exec();
}

}  // namespace

QStringList QtNameFilters(std::string_view filter) {
    const QStringList parts = FromCp1251(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks;
        for (const QString& mask : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            for (const QString& m : {mask, mask.toLower()})
                if (!masks.contains(m)) masks << m;
        }
        filters << parts[i] + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

void QtDialogs::Beep(BeepKind) { QApplication::beep(); }

void QtDialogs::Message(MessageKind kind, std::string_view text, std::string_view caption) {
    QMessageBox box(IconOf(kind), Caption(caption), FromCp1251(text), QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

Answer QtDialogs::ConfirmOkCancel(std::string_view text) {
    const int r = RunBox(parent_, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel,
                         QMessageBox::Ok, QMessageBox::Cancel);
    return r == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

Answer QtDialogs::AskYesNoCancel(std::string_view text) {
    const int r = RunBox(parent_, QMessageBox::Question, text,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                         QMessageBox::Cancel);
    if (r == QMessageBox::Yes) return Answer::Yes;
    if (r == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

std::optional<std::string> QtDialogs::InputBox(std::string_view caption, std::string_view prompt,
                                               std::string_view proposal) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(FromCp1251(caption));
    dialog.setLabelText(FromCp1251(prompt));
    dialog.setTextValue(FromCp1251(proposal));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ToCp1251(dialog.textValue());
}

bool QtDialogs::RunFileDialog(FileDialogState& state, bool save) {
    QFileDialog dialog(parent_, FromCp1251(state.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile
                            : (state.file_must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (save && !state.overwrite_prompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtNameFilters(state.filter);
    dialog.setNameFilters(filters);
    if (state.filter_index >= 1 && state.filter_index <= filters.size())
        dialog.selectNameFilter(filters[state.filter_index - 1]);
    dialog.setDefaultSuffix(FromCp1251(state.default_ext));
    const QString initial = FromCp1251(state.file_name);
    if (!initial.isEmpty()) {
        const QFileInfo info(initial);
        if (info.isAbsolute() && info.dir().exists()) dialog.setDirectory(info.dir());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    state.file_name = ToCp1251(dialog.selectedFiles().constFirst());
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    if (index >= 0) state.filter_index = static_cast<int>(index) + 1;
    return true;
}

bool QtDialogs::OpenFile(FileDialogState& state) { return RunFileDialog(state, false); }
bool QtDialogs::SaveFile(FileDialogState& state) { return RunFileDialog(state, true); }

bool QtDialogs::ChooseFont(FontChoice& choice) {
    FontDialog dialog(parent_);
    dialog.SetChoice(choice);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.Choice();
    return true;
}

}  // namespace kalv::gui
