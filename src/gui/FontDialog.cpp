/*
 * Lets the user pick a font face, size, effects and colour, with a sample that follows each
 * change. SetChoice loads the controls and Choice reads them back, so a caller sets the choice,
 * shows the dialog and reads the result. The colour is held in colour_ and not in the list,
 * because the list has only the named colours.
 */
#include "gui/FontDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>

#include "qt/QtText.h"
#include "settings/HtmlColours.h"

namespace kalv::gui {
namespace {

// The lowest byte is red and the third is blue: 0xFF8040 gives red 64, green 128 and blue 255.
QColor ToQColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QIcon Swatch(std::uint32_t bgr) {
    QPixmap pixmap(16, 12);
    pixmap.fill(ToQColor(bgr));
    return QIcon(pixmap);
}

}  // namespace

FontDialog::FontDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FD1"));
    setWindowTitle(QStringLiteral("Шрифт"));
    face_ = new QFontComboBox(this);
    face_->setObjectName(QStringLiteral("FontFace"));
    // Being editable, the box can hold a face name that is not among the installed fonts.
    face_->setEditable(true);
    size_ = new QSpinBox(this);
    size_->setObjectName(QStringLiteral("FontSize"));
    // setValue clamps to this range, so a choice of 0 points is shown, and read back, as 1.
    size_->setRange(1, 9999);
    bold_ = new QCheckBox(QStringLiteral("Жирный"), this);
    italic_ = new QCheckBox(QStringLiteral("Курсив"), this);
    underline_ = new QCheckBox(QStringLiteral("Подчёркнутый"), this);
    strike_out_ = new QCheckBox(QStringLiteral("Зачёркнутый"), this);
    colours_ = new QListWidget(this);
    colours_->setObjectName(QStringLiteral("FontColours"));
    // A row's number is also the index into both colour arrays; the row handler and SetChoice rely
    // on that.
    for (std::size_t i = 0; i < HtmlColourNames.size(); ++i)
        colours_->addItem(new QListWidgetItem(Swatch(HtmlColourValues[i]), FromCp1251(HtmlColourNames[i])));
    colours_->setMaximumHeight(140);
    sample_ = new QLabel(QStringLiteral("АаБбЯя AaBbYy"), this);
    // The sample shows the face and effects at a readable size; it never widens the dialog.
    sample_->setFixedHeight(70);
    sample_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setFrameShape(QFrame::StyledPanel);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Шрифт:"), this), 0, 0);
    grid->addWidget(face_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Размер (пунктов):"), this), 1, 0);
    grid->addWidget(size_, 1, 1);
    auto* effects = new QGroupBox(QStringLiteral("Начертание и видоизменение"), this);
    auto* effects_layout = new QGridLayout(effects);
    effects_layout->addWidget(bold_, 0, 0);
    effects_layout->addWidget(italic_, 0, 1);
    effects_layout->addWidget(underline_, 1, 0);
    effects_layout->addWidget(strike_out_, 1, 1);
    grid->addWidget(effects, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Цвет:"), this), 3, 0, Qt::AlignTop);
    grid->addWidget(colours_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Образец:"), this), 4, 0, Qt::AlignTop);
    grid->addWidget(sample_, 4, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(420, 420);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(face_, &QFontComboBox::currentFontChanged, this, [this] { UpdateSample(); });
    // Typed text need not select a font in the box, so the edit text is followed besides the
    // current font.
    connect(face_, &QComboBox::editTextChanged, this, [this] { UpdateSample(); });
    connect(size_, &QSpinBox::valueChanged, this, [this] { UpdateSample(); });
    for (QCheckBox* box : {bold_, italic_, underline_, strike_out_})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateSample(); });
    connect(colours_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1, meaning that no colour is selected, leaves colour_ as it was.
        if (row >= 0 && row < static_cast<int>(HtmlColourValues.size()))
            colour_ = HtmlColourValues[static_cast<std::size_t>(row)];
        UpdateSample();
    });
}

void FontDialog::SetChoice(const FontChoice& choice) {
    face_->setEditText(FromCp1251(choice.face));
    size_->setValue(choice.points);
    bold_->setChecked(choice.bold);
    italic_->setChecked(choice.italic);
    underline_->setChecked(choice.underline);
    strike_out_->setChecked(choice.strike_out);
    int row = -1;
    // The loop runs to the end, so of several names with one value, such as aqua and cyan, the
    // last is selected. A colour without a name leaves row at -1, which clears the selection.
    for (std::size_t i = 0; i < HtmlColourValues.size(); ++i)
        if (HtmlColourValues[i] == choice.colour) row = static_cast<int>(i);
    colours_->setCurrentRow(row);
    // Set after the row, whose change signal may write colour_ too, so a colour missing from the
    // list survives and Choice returns it unchanged.
    colour_ = choice.colour;
    // The controls signal only real changes, so the sample is refreshed here even if every value
    // was already in place.
    UpdateSample();
}

FontChoice FontDialog::Choice() const {
    FontChoice choice;
    // currentText is the text in the edit line, so a typed name is returned even if no such font
    // is installed.
    choice.face = ToCp1251(face_->currentText());
    choice.points = size_->value();
    choice.colour = colour_;
    choice.bold = bold_->isChecked();
    choice.italic = italic_->isChecked();
    choice.underline = underline_->isChecked();
    choice.strike_out = strike_out_->isChecked();
    return choice;
}

void FontDialog::UpdateSample() {
    QFont font(face_->currentText());
    // Only the sample is capped: 72 points are drawn at 28, while Choice still returns 72.
    font.setPointSize(std::min(size_->value(), 28));
    font.setBold(bold_->isChecked());
    font.setItalic(italic_->isChecked());
    font.setUnderline(underline_->isChecked());
    font.setStrikeOut(strike_out_->isChecked());
    sample_->setFont(font);
    QPalette palette = sample_->palette();
    // The label draws its text in the WindowText colour, so changing that entry recolours the
    // sample and leaves its background alone.
    palette.setColor(QPalette::WindowText, ToQColor(colour_));
    sample_->setPalette(palette);
}

}  // namespace kalv::gui
