/*
 * Implements the program's dialog port with Qt widgets, converting windows-1251 text on the way in
 * and out. Message boxes and questions are short modal runs whose results are mapped to Answer,
 * with closing or Esc counted as Cancel. File dialogs first translate a "label|masks" filter
 * string into Qt name filters, then use the chosen entry to decide on the default extension. State
 * passed in by the caller is changed only when the user accepts and the result can be used.
 */
#include "gui/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QDir>
#include <QLabel>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

#include "gui/FontDialog.h"
#include "qt/QtText.h"
#include "platform/dialogs/ApplicationTitle.h"
#include "util/NativePath.h"

namespace kalv::gui {
namespace {

// The whole mask must match, in any case: "*.EXE" counts, "*.exe1" does not.
bool IsProgramsMask(const QString& mask) {
    for (const char* ext : {"*.exe", "*.com", "*.bat"})
        if (mask.compare(QLatin1String(ext), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A dialog at least as wide as its caption (a window manager cuts a caption that does not fit).
// Message boxes carry the short application title and need none of it.
void FitCaption(QDialog& dialog) {
    // A caption 300 pixels wide gives 300 * 6 / 5 + 140 = 500, so the label gets at least 460 and
    // the dialog at least 500. Widths that are already larger are kept.
    const QFontMetrics metrics(dialog.font());
    // The caption's text plus the title bar's buttons and margins.
    const int wanted = metrics.horizontalAdvance(dialog.windowTitle()) * 6 / 5 + 140;
    // The dialog's layout decides its least size: its label (the widest row) takes the width.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setMinimumWidth(std::max(label->minimumWidth(), wanted - 40));
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), wanted));
}


// An empty caption stands for the application's title.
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

// Shared by the questions. Plain text format keeps markup in a message, such as "<b>", visible as
// typed; the escape button is the answer given by Esc or by closing the box.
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

// Splits the filter at "|" into pairs of label and masks. "Pages|*.HTM|All|*.*" gives "Pages
// (*.HTM *.htm)" with the extension "HTM", then "All (*)" with no extension.
std::vector<QtFileFilter> QtFileFilters(std::string_view filter) {
    const QStringList parts = FromCp1251(filter).split(QLatin1Char('|'));
    std::vector<QtFileFilter> filters;
    // The bound requires a full pair, so a last label without masks, or the empty part after a
    // closing "|", is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QtFileFilter entry{{}, false, {}};
        QStringList masks;
        const QStringList given = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& mask : given) {
            // Qt reads "*.*" literally and would hide names without a dot, so it becomes "*".
            const bool everything = mask == QLatin1String("*.*") || mask == QLatin1String("*");
            const bool programs = IsProgramsMask(mask);
            entry.programs = entry.programs || programs;
            // Program masks are widened to "*" as well, because an executable need not have an
            // extension here. Several such masks still add a single "*".
            if (everything || programs) {
                if (!masks.contains(QStringLiteral("*"))) masks << QStringLiteral("*");
                continue;
            }
            // The mask is listed as given and in lower case; one already in lower case is added
            // once.
            for (const QString& m : {mask, mask.toLower()})
                if (!masks.contains(m)) masks << m;
        }
        // Only a lone mask such as "*.htm" sets the extension. "*.htm;*.html" leaves it empty, and
        // so does anything widened to "*", which later means that no suffix is added.
        if (given.size() == 1 && given[0].startsWith(QLatin1String("*.")) && !masks.contains(QStringLiteral("*")))
            entry.extension = given[0].mid(2);
        entry.text = parts[i] + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
        filters.push_back(entry);
    }
    return filters;
}

QStringList QtNameFilters(std::string_view filter) {
    QStringList texts;
    for (const QtFileFilter& f : QtFileFilters(filter)) texts << f.text;
    return texts;
}

// The kind is ignored: there is one sound for all.
void QtDialogs::Beep(BeepKind) { QApplication::beep(); }

void QtDialogs::Message(MessageKind kind, std::string_view text, std::string_view caption) {
    QMessageBox box(IconOf(kind), Caption(caption), FromCp1251(text), QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

Answer QtDialogs::ConfirmOkCancel(std::string_view text) {
    return ConfirmOkCancelDefault(text, Answer::Ok);
}

// The default button only decides what Enter does; Esc gives Cancel even when Ok is the default.
Answer QtDialogs::ConfirmOkCancelDefault(std::string_view text, Answer default_button) {
    const int r = RunBox(parent_, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel,
                         default_button == Answer::Ok ? QMessageBox::Ok : QMessageBox::Cancel,
                         QMessageBox::Cancel);
    return r == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

Answer QtDialogs::AskYesNoCancel(std::string_view text) {
    return AskYesNoCancelDefault(text, Answer::Yes);
}

Answer QtDialogs::AskYesNoCancelDefault(std::string_view text, Answer default_button) {
    // A default other than Yes or No, including Ok, falls to Cancel.
    const QMessageBox::StandardButton default_box = default_button == Answer::Yes ? QMessageBox::Yes
                                                    : default_button == Answer::No ? QMessageBox::No
                                                                                   : QMessageBox::Cancel;
    const int r = RunBox(parent_, QMessageBox::Question, text,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, default_box,
                         QMessageBox::Cancel);
    if (r == QMessageBox::Yes) return Answer::Yes;
    if (r == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

// An accepted empty text returns an empty string, while cancelling returns no value, so callers
// can tell the two apart.
std::optional<std::string> QtDialogs::InputBox(std::string_view caption, std::string_view prompt,
                                               std::string_view proposal) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(FromCp1251(caption));
    dialog.setLabelText(FromCp1251(prompt));
    dialog.setTextValue(FromCp1251(proposal));
    // Called after the caption and label are set, since it measures the one and widens the other.
    FitCaption(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ToCp1251(dialog.textValue());
}

// Gives the folder of the current document if its path is absolute and the folder exists. A
// relative name, a missing folder or no document source at all leads to the home directory.
QString QtDialogs::DefaultFolder() const {
    if (document_) {
        const QFileInfo document(FromCp1251(document_()));
        if (document.isAbsolute() && document.dir().exists()) return document.dir().absolutePath();
    }
    return QDir::homePath();
}

// Runs both opening and saving. False means cancelled or refused, and state is then left as it
// was.
bool QtDialogs::RunFileDialog(FileDialogState& state, bool save) {
    QFileDialog dialog(parent_, FromCp1251(state.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet; opening insists on an existing file only
    // when the state asks for it.
    dialog.setFileMode(save ? QFileDialog::AnyFile
                            : (state.file_must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (save && !state.overwrite_prompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const std::vector<QtFileFilter> filters = QtFileFilters(state.filter);
    // Kept parallel to filters, so that a position found in one is valid in the other.
    QStringList texts;
    for (const QtFileFilter& f : filters) texts << f.text;
    dialog.setNameFilters(texts);
    // The entry chosen decides whether a name gets the default extension: only an entry of one
    // extension adds it; "all files" and the programs entry take a name as it is.
    const QString default_ext = FromCp1251(state.default_ext);
    // The entry's extension only decides whether a suffix is added; the suffix itself is the
    // state's default_ext. A text that is not in the list also keeps default_ext.
    auto follow = [&](const QString& text) {
        const qsizetype i = texts.indexOf(text);
        const bool any_name = i >= 0 && filters[static_cast<std::size_t>(i)].extension.isEmpty();
        dialog.setDefaultSuffix(any_name ? QString() : default_ext);
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    // filter_index counts from 1: with two entries, 1 and 2 select one, while 0 or 3 leaves Qt's
    // initial entry and the plain default suffix.
    if (state.filter_index >= 1 && state.filter_index <= texts.size()) {
        dialog.selectNameFilter(texts[state.filter_index - 1]);
        // filterSelected reports the user's choices, so the starting entry has to be applied by
        // hand.
        follow(texts[state.filter_index - 1]);
    } else {
        dialog.setDefaultSuffix(default_ext);
    }
    const QString initial = FromCp1251(state.file_name);
    const QFileInfo info(initial);
    // A full path in an existing folder opens there with its name filled in. Otherwise only the
    // last part is kept: "old/a.htm" proposes "a.htm" in the default folder.
    if (!initial.isEmpty() && info.isAbsolute() && info.dir().exists()) {
        dialog.setDirectory(info.dir());
        dialog.selectFile(info.fileName());
    } else {
        dialog.setDirectory(DefaultFolder());
        if (!initial.isEmpty()) dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const std::string native = dialog.selectedFiles().constFirst().toStdString();
    if (!HasProgramText(native)) {
        // The name would come back as another file ("??.htm"): refused, nothing is written.
        Message(MessageKind::Error, UnrepresentablePath(native).what());
        return false;
    }
    // Back to the program's own text form, the one the rest of the program keeps paths in.
    state.file_name = PathFromNative(native);
    // The chosen entry is stored counted from 1 again, so the next dialog can start with it; an
    // unknown filter text leaves the old index.
    const qsizetype index = texts.indexOf(dialog.selectedNameFilter());
    if (index >= 0) state.filter_index = static_cast<int>(index) + 1;
    return true;
}

bool QtDialogs::OpenFile(FileDialogState& state) { return RunFileDialog(state, false); }
bool QtDialogs::SaveFile(FileDialogState& state) { return RunFileDialog(state, true); }

// The dialog works from the given choice, and the caller's value is overwritten only on
// acceptance.
bool QtDialogs::ChooseFont(FontChoice& choice) {
    FontDialog dialog(parent_);
    dialog.SetChoice(choice);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.Choice();
    return true;
}

}  // namespace kalv::gui
