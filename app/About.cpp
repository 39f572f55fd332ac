/*
 * Builds the modal version box: a fixed-size dialog holding a sunken panel with the program's
 * picture and four text labels, plus one OK button that accepts the dialog. Every widget is placed
 * at fixed pixel coordinates rather than by a layout. The placedLabel helper sets each label's
 * font before sizing it, so its width follows its text.
 */
#include "app/About.h"

#include "app/ProgramIcon.h"
#include "app/WidgetHelpers.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace velundia {

namespace {
// Creates a named label on parent and applies the font before adjustSize, so the size is measured
// in that font. The label sits at (x, y) and is as wide as its text.
QLabel* placedLabel(QWidget* parent, const char* name, const QString& text, int x, int y, const QFont& font) {
    QLabel* label = named(new QLabel(text, parent), name);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    return label;
}
}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QCoreApplication::translate("AboutBox", "Version Info."));
    setModal(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    setPalette(black);
    // The size is fixed before centring because rect() below reads it; centring first would use a
    // box of the wrong size.
    setFixedSize(298, 218);
    // With no primary screen, the dialog stays where Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 281, 161);

    ProgramIcon = named(new QLabel(Panel1), "ProgramIcon");
    ProgramIcon->setGeometry(24, 16, 41, 41);
    // The picture is requested at 41 pixels, the same as the label's geometry, so it fills the
    // label.
    ProgramIcon->setPixmap(programPicture(41));

    const QFont captionFont = systemBoldFont();
    ProductName = placedLabel(Panel1, "ProductName", QStringLiteral("VELUNDIA"), 88, 16, captionFont);
    Version =
        placedLabel(Panel1, "Version", QCoreApplication::translate("AboutBox", "Version 1.03"), 88, 40, captionFont);
    Author = placedLabel(Panel1, "Author", QCoreApplication::translate("AboutBox", "Author: the VELUNDIA team"), 64, 80,
                         captionFont);
    Contact = placedLabel(Panel1, "Contact", QCoreApplication::translate("AboutBox", "Contact: the VELUNDIA project"),
                          64, 104, captionFont);

    OKButton = named(new QPushButton(QCoreApplication::translate("AboutBox", "OK"), this), "OKButton");
    OKButton->setFont(captionFont);
    OKButton->setGeometry(120, 178, 65, 33);
    // OK is the default button and takes the focus, so Enter closes the box through accept.
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace velundia
