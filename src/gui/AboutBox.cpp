#include "gui/AboutBox.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/Marquee.h"
#include "gui/Program.h"

namespace kalv::gui {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setFixedSize(302, 291);

    // Widgets and layouts made here get a Qt parent, directly or when added to a layout, and are
    // deleted with the dialog.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    auto* product = new QLabel(QStringLiteral("Kalvinor"), panel);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    product->setFont(big);
    auto* version = new QLabel(QStringLiteral("Версия 0.1"), panel);
    version->setObjectName(QStringLiteral("Version"));
    auto* copyright = new QLabel(QStringLiteral("© Разработчики Kalvinor"), panel);
    copyright->setObjectName(QStringLiteral("Copyright"));
    // The contact address is passed with its length, so the conversion does not look for a
    // terminating zero.
    auto* comments = new QLabel(
        QStringLiteral("База данных услуг и товаров с созданием прайс-листов в формате "
                       "HTML-документов.\n\nЗамечания и предложения: ") +
            QString::fromLatin1(kContactAddress.data(), static_cast<qsizetype>(kContactAddress.size())),
        panel);
    comments->setObjectName(QStringLiteral("Comments"));
    comments->setWordWrap(true);
    comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* panel_layout = new QVBoxLayout(panel);
    auto* head = new QHBoxLayout;
    head->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->addWidget(product);
    names->addWidget(version);
    head->addLayout(names, 1);
    panel_layout->addLayout(head);
    panel_layout->addWidget(copyright);
    panel_layout->addWidget(comments, 1);

    ok_button_ = new QPushButton(QStringLiteral("OK"), this);
    ok_button_->setObjectName(QStringLiteral("OKButton"));
    // The default button also answers Enter.
    ok_button_->setDefault(true);
    connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addWidget(ok_button_, 0, Qt::AlignHCenter);
}

// Centres the box by its outer frame, title bar included, in the part of the primary screen left
// free by task bars and the like. A 302 x 320 frame on a 1920 x 1040 area at the origin lands at
// (809, 360). Without a primary screen the position stays as Qt chose it.
void AboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        // move takes the frame's corner, not the client area's, which is why frameGeometry was
        // used above.
        move(frame.topLeft());
    }
    ok_button_->setFocus(Qt::OtherFocusReason);
}

int AboutBox::ShowModal() { return exec(); }

}  // namespace kalv::gui
