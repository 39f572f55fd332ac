/*
 * Builds the main window's controls in code and places them by size: the ICECG page's panels, tool
 * strip, lead column and drawing area, and the calibration page's twelve lead rows.
 * createIcecgPage makes the panels first, because the three builders it then calls parent their
 * controls to those panels. Each control goes into a member field and gets its name, tag and hint
 * through the small helpers in the anonymous namespace. dockPages sizes the four pages from the
 * window's client size and copies the rectangles from dockIcecgPage onto the panels and controls,
 * so it needs the create methods to have filled those members first.
 */
#include "app/SDIMain.h"

#include "app/ClickLabel.h"
#include "app/FixedRowDelegate.h"
#include "app/PageDocking.h"
#include "app/PictureBox.h"
#include "app/ProgramIcon.h"
#include "app/WidgetHelpers.h"
#include "view/TwelveLeadSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>

namespace velundia {

namespace {

// A named frame with the given style and line width; with the defaults it has no border and only
// groups its children.
QFrame* panel(QWidget* parent, const char* name, int frameStyle = QFrame::NoFrame, int lineWidth = 1) {
    QFrame* frame = named(new QFrame(parent), name);
    frame->setFrameStyle(frameStyle);
    frame->setLineWidth(lineWidth);
    return frame;
}

// The caption is translated at run time in the "Window" context, so callers pass either a
// QT_TRANSLATE_NOOP-marked text or a number. adjustSize makes the width follow the translated
// text. A null hint leaves the label without one.
QLabel* label(QWidget* parent, const char* name, const char* caption, int x, int y, const char* hint = nullptr) {
    QLabel* control = named(new QLabel(QCoreApplication::translate("Window", caption), parent), name);
    control->setTextFormat(Qt::PlainText);  // some of them show texts from the file
    control->move(x, y);
    control->adjustSize();
    if (hint) setHint(control, QCoreApplication::translate("Hint", hint));
    return control;
}

// The range is set before the value, so the value is clamped into this range and not into the
// bar's default one.
QScrollBar* scrollBar(QWidget* parent, const char* name, Qt::Orientation orientation, int minimum, int maximum,
                      int position, const char* hint = nullptr) {
    QScrollBar* bar = named(new QScrollBar(orientation, parent), name);
    bar->setRange(minimum, maximum);
    bar->setValue(position);
    bar->setPageStep(1);  // a click beside the thumb moves one step unless the bar says otherwise
    if (hint) setHint(bar, QCoreApplication::translate("Hint", hint));
    return bar;
}

// Unlike label, the hint is always set here, so callers must pass one.
QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, QRect geometry, bool checked,
                    const char* hint) {
    QCheckBox* box = named(new QCheckBox(QCoreApplication::translate("Window", caption), parent), name);
    box->setGeometry(geometry);
    box->setChecked(checked);
    setHint(box, QCoreApplication::translate("Hint", hint));
    return box;
}

// Vertical position of ScrollBox1 at start: the sheet's top 329 pixels lie above the view.
constexpr int SheetScrollStart = 329;
// Rows of ComboBox1's drop-down list, as high as the lead list's items.
constexpr int ComboBoxItemHeight = 16;

}  // namespace

// The panel tree: Panel1 holds Panel19; Panel2 holds Panel14 and Panel15; Panel9 holds Panel11
// (with the sunken Panel17), Panel12 (with the raised Panel18) and the sunken Panel16. None of
// them gets a geometry here; dockPages places them.
void TSDIAppForm::createIcecgPage(QWidget* page) {
    Panel1 = panel(page, "Panel1");
    Panel19 = panel(Panel1, "Panel19");
    Panel2 = panel(page, "Panel2");
    Panel14 = panel(Panel2, "Panel14");
    Panel15 = panel(Panel2, "Panel15");
    Panel9 = panel(page, "Panel9");
    Panel11 = panel(Panel9, "Panel11");
    Panel17 = panel(Panel11, "Panel17", QFrame::Panel | QFrame::Sunken, InnerBevelWidth);
    Panel12 = panel(Panel9, "Panel12");
    Panel18 = panel(Panel12, "Panel18", QFrame::Panel | QFrame::Raised, 1);
    Panel16 = panel(Panel9, "Panel16", QFrame::Panel | QFrame::Sunken, InnerBevelWidth);
    // These three must run after the panels exist, since every control they build is parented to
    // one of them.
    createToolStrip();
    createLeadColumn();
    createDrawingArea();
}

void TSDIAppForm::createToolStrip() {
    // The member pointer lets one table both build each button and store it in its own field.
    struct SweepRow {
        QRadioButton* TSDIAppForm::*member;
        const char* name;
        int x;
        int width;
        const char* caption;
        int tag;  // the sweep code
    };
    // Each caption is paired with its tag: 0.25 with -4, 0.5 with -2, and the whole speeds with
    // their own value.
    static const SweepRow sweeps[] = {
        {&TSDIAppForm::RadioButton1, "RadioButton1", 0, 49, "0.25", -4},
        {&TSDIAppForm::RadioButton2, "RadioButton2", 48, 41, "0.5", -2},
        {&TSDIAppForm::RadioButton6, "RadioButton6", 88, 25, "1", 1},
        {&TSDIAppForm::RadioButton8, "RadioButton8", 120, 25, "2", 2},
        {&TSDIAppForm::RadioButton9, "RadioButton9", 152, 25, "4", 4},
    };
    for (const SweepRow& row : sweeps) {
        QRadioButton* button = named(new QRadioButton(QString::fromLatin1(row.caption), Panel1), row.name);
        button->setGeometry(row.x, 4, row.width, 17);
        setTag(button, row.tag);
        // Only the button tagged 1 starts checked. The buttons share Panel1 as parent, so Qt's
        // auto-exclusive radio buttons uncheck it when another is chosen.
        button->setChecked(row.tag == 1);
        setHint(button, QCoreApplication::translate("Hint", "画面のスウィープスピードを変更します"));
        this->*row.member = button;
    }
    // Range 1 to 5, starting at 1; Label109 beside it starts with the same text, 1.
    ScrollBar3 =
        scrollBar(Panel1, "ScrollBar3", Qt::Horizontal, 1, 5, 1, QT_TRANSLATE_NOOP("Hint", "ブラシの太さを変更します"));
    ScrollBar3->setGeometry(184, 4, 65, 16);
    Label109 = label(Panel1, "Label109", "1", 252, 4);
    // Starts unchecked, the state that FileOpen sets again before a new recording is installed.
    CheckBox1 = checkBox(Panel1, "CheckBox1", QT_TRANSLATE_NOOP("Window", "clip"), QRect(264, 4, 49, 17), false,
                         QT_TRANSLATE_NOOP("Hint", "電位の位置を変更できるようにする"));
    SpeedButtonS1 = named(new QToolButton(Panel1), "SpeedButtonS1");
    SpeedButtonS1->setText(QStringLiteral("|<-->|"));
    SpeedButtonS1->setGeometry(312, 4, 41, 17);
    setHint(SpeedButtonS1, QCoreApplication::translate("Hint", "ディバイダーを使います"));
    SpeedButtonS3 = named(new QToolButton(Panel1), "SpeedButtonS3");
    SpeedButtonS3->setText(QStringLiteral("AC"));
    SpeedButtonS3->setGeometry(360, 4, 25, 17);

    // Panel19: the colour buttons, each tagged with its colour (0x00BBGGRR).
    struct ColourRow {
        const char* name;
        int colour;
    };
    static const ColourRow colours[] = {
        {"SpeedButton1", 16777215}, {"SpeedButton2", 65535},    {"SpeedButton3", 65280}, {"SpeedButton4", 16711935},
        {"SpeedButton5", 12632256}, {"SpeedButton6", 16711680}, {"SpeedButton7", 16776960}, {"SpeedButton8", 32768},
        {"SpeedButton9", 255},      {"SpeedButton10", 32896},
    };
    const QString colourHint = QCoreApplication::translate("Hint", "現在選択されている誘導の描画色を変更します");
    // The buttons are placed 24 pixels apart from x = 8, so the tenth (k = 9) sits at 8 + 216 =
    // 224 and ends at 247, right before SpeedButton12 at 248.
    for (std::size_t k = 0; k < ColourButtons.size(); ++k) {
        QToolButton* button = named(new QToolButton(Panel19), colours[k].name);
        button->setAutoRaise(true);
        button->setGeometry(8 + 24 * static_cast<int>(k), 0, 23, 22);
        button->setIconSize(QSize(16, 16));
        button->setIcon(colourSwatch(static_cast<uint32_t>(colours[k].colour)));
        // The tag holds the same colour value the swatch icon is drawn from.
        setTag(button, colours[k].colour);
        setHint(button, colourHint);
        ColourButtons[k] = button;
    }
    SpeedButton12 = named(new QToolButton(Panel19), "SpeedButton12");
    SpeedButton12->setAutoRaise(true);
    SpeedButton12->setGeometry(248, 0, 23, 22);
    SpeedButton12->setIconSize(QSize(16, 16));
    SpeedButton12->setIcon(manyColourPicture());
    // Tag 0, not a colour value, and the same hint as the colour buttons.
    setTag(SpeedButton12, 0);
    setHint(SpeedButton12, colourHint);

    // These four boxes and CheckBox3 have no caption, stand 16 pixels apart and are known only by
    // their hints. CheckBox2 is the only one checked at start.
    CheckBox5 = checkBox(Panel19, "CheckBox5", "", QRect(280, 4, 17, 17), false,
                         QT_TRANSLATE_NOOP("Hint", "丸いブラシを使う（速度低下します）"));
    CheckBox4 = checkBox(Panel19, "CheckBox4", "", QRect(296, 4, 17, 17), false,
                         QT_TRANSLATE_NOOP("Hint", "大きい電位は上下を切る"));
    CheckBox2 =
        checkBox(Panel19, "CheckBox2", "", QRect(312, 4, 17, 17), true, QT_TRANSLATE_NOOP("Hint", "ルーラを表示する"));
    CheckBox6 = checkBox(Panel19, "CheckBox6", "", QRect(328, 4, 17, 17), false,
                         QT_TRANSLATE_NOOP("Hint", "ディバイダーの数字にグレーのバックをつける"));
    CheckBox3 = checkBox(Panel19, "CheckBox3", "", QRect(344, 4, 17, 17), false,
                         QT_TRANSLATE_NOOP("Hint", "１２誘導を表示する"));
    Label66 = label(Panel19, "Label66", "25", 372, 4);
}

void TSDIAppForm::createLeadColumn() {
    ComboBox1 = named(new QComboBox(Panel14), "ComboBox1");
    ComboBox1->setEditable(false);
    ComboBox1->setGeometry(0, 0, 137, 24);
    ComboBox1->setItemDelegate(new FixedRowDelegate(ComboBoxItemHeight, ComboBox1));
    setHint(ComboBox1, QCoreApplication::translate("Hint", "右の画面に表示する誘導を選択します"));
    Label49 = label(Panel14, "Label49", QT_TRANSLATE_NOOP("Window", "lead"), 0, 24,
                    QT_TRANSLATE_NOOP("Hint", "現在選択されている誘導です"));
    Label65 = label(Panel14, "Label65", QT_TRANSLATE_NOOP("Window", "Gain ="), 64, 24);
    Label64 = label(Panel14, "Label64", "25", 116, 24, QT_TRANSLATE_NOOP("Hint", "全体の電位の高さを示します"));
    // Range 0 to 7, starting at 4.
    ScrollBar1 = scrollBar(Panel14, "ScrollBar1", Qt::Horizontal, 0, 7, 4,
                           QT_TRANSLATE_NOOP("Hint", "電位の大きさを個別に変更します"));
    ScrollBar1->setGeometry(0, 40, 113, 16);
    Label50 = label(Panel14, "Label50", "16", 116, 40, QT_TRANSLATE_NOOP("Hint", "全体の電位の高さを示します"));
    ScrollBar4 = scrollBar(Panel14, "ScrollBar4", Qt::Horizontal, 10, 200, 50,
                           QT_TRANSLATE_NOOP("Hint", "大きい電位の上下を切る幅を調節します"));
    // Overrides the helper's page step of 1: a click beside the thumb moves 10 in the range 10 to
    // 200.
    ScrollBar4->setPageStep(10);
    ScrollBar4->setGeometry(0, 60, 113, 16);
    Label63 = label(Panel14, "Label63", "40", 116, 60,
                    QT_TRANSLATE_NOOP("Hint", "現在選択されている誘導の上下を切る幅を示します"));

    // The lead labels lie under the list and its bar, as labels lie under windowed controls:
    // their right-aligned names show to the right of them, and the list keeps its clicks.
    const QString labelHint = QCoreApplication::translate("Hint", "誘導を選択します");
    // Three labels per row: column i % 3 at 16-pixel steps from x = 90, row i / 3 at 16-pixel
    // steps. For i = 4 that gives x = 106, y = 16.
    for (std::size_t i = 0; i < LabelE.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        ClickLabel* lead = new ClickLabel(Panel15);
        lead->setObjectName(QStringLiteral("LabelE%1").arg(n));
        lead->setText(QString::number(n));
        lead->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The tag counts from 0 while the text counts from 1: LabelE1 carries tag 0.
        setTag(lead, n - 1);
        setHint(lead, labelHint);
        lead->setGeometry(90 + 16 * (static_cast<int>(i) % 3), 16 * (static_cast<int>(i) / 3), 24, 16);
        // All of them start hidden.
        lead->hide();
        LabelE[i] = lead;
    }
    // Created after the LabelE labels, so as a later sibling it is stacked above them, which is
    // the layering the comment above relies on.
    CheckListBox1 = named(new QListWidget(Panel15), "CheckListBox1");
    CheckListBox1->setUniformItemSizes(true);
    CheckListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    CheckListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHint(CheckListBox1,
            QCoreApplication::translate("Hint", "誘導を選択、またチェックボックスをクリックすると誘導の表示・非表示"));
    // Starts hidden. Its rectangle comes from dockPages.
    ScrollBar2 = scrollBar(Panel15, "ScrollBar2", Qt::Vertical, 0, 100, 0,
                           QT_TRANSLATE_NOOP("Hint", "選択された誘導の表示する位置を移動できます"));
    ScrollBar2->hide();
}

void TSDIAppForm::createDrawingArea() {
    ScrollBarX = scrollBar(Panel11, "ScrollBarX", Qt::Horizontal, 0, 100, 0,
                           QT_TRANSLATE_NOOP("Hint", "電位を表示する範囲を移動できます"));
    // Both steps override the helper's page step of 1: an arrow moves 10, a click beside the thumb
    // moves 100.
    ScrollBarX->setSingleStep(10);
    ScrollBarX->setPageStep(100);
    PaintBox3 = named(new PictureBox(Panel17), "PaintBox3");
    ScrollBarG = scrollBar(Panel12, "ScrollBarG", Qt::Vertical, 1, 50, 25,
                           QT_TRANSLATE_NOOP("Hint", "電位の大きさを調節します"));
    PaintBox1 = named(new PictureBox(Panel16), "PaintBox1");

    // Shares Panel16 with PaintBox1, and dockPages gives both the same rectangle. The scroll box
    // starts hidden, so at first only the trace box shows there.
    ScrollBox1 = named(new QScrollArea(Panel16), "ScrollBox1");
    ScrollBox1->setFrameStyle(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(false);
    // Created without a parent; setWidget below hands it to the scroll area. With widgetResizable
    // off, the sheet keeps its fixed size, and the scroll area's bars move over it.
    Image1 = named(new PictureBox, "Image1");
    Image1->setFixedSize(SheetWidth, SheetHeight);
    Image1->setMouseTracking(false);
    ScrollBox1->setWidget(Image1);
    // The box is hidden, so its bars have no range yet; the range it gets when shown keeps 329.
    ScrollBox1->verticalScrollBar()->setRange(0, SheetHeight);
    ScrollBox1->verticalScrollBar()->setValue(SheetScrollStart);
    ScrollBox1->hide();
}

// For n = 7 (V2), column 2 and row 1 give the caption at (320, 88), the bar at (312, 112) and the
// factor label at (384, 136). The object names run Label51 to Label62, ScrollBarE0 to ScrollBarE11
// and LabelA0 to LabelA11.
void TSDIAppForm::createCalibrationPage(QWidget* page) {
    static const char* const leadNames[SheetLeads] = {"I",  "II", "III", "aVR", "aVL", "aVF",
                                                      "V1", "V2", "V3",  "V4",  "V5",  "V6"};
    // Lead n stands in column n / 3 and row n % 3, as on the sheet.
    static const int captionTop[3] = {24, 88, 160};
    static const int barTop[3] = {48, 112, 184};
    static const int factorTop[3] = {72, 136, 208};
    for (int n = 0; n < SheetLeads; ++n) {
        const int column = n / 3;
        const int row = n % 3;
        const auto i = static_cast<std::size_t>(n);
        QLabel* caption = new QLabel(QString::fromLatin1(leadNames[n]), page);
        caption->setObjectName(QStringLiteral("Label%1").arg(51 + n));
        caption->move(48 + 136 * column, captionTop[row]);
        caption->adjustSize();
        CalibrationCaptions[i] = caption;

        QScrollBar* bar = new QScrollBar(Qt::Horizontal, page);
        bar->setObjectName(QStringLiteral("ScrollBarE%1").arg(n));
        // Each bar runs from 0 to 2 and starts at 2, and its factor label starts with
        // calibrationCaption(2) to match.
        bar->setRange(0, 2);
        bar->setValue(2);
        bar->setPageStep(1);
        bar->setGeometry(40 + 136 * column, barTop[row], 121, 16);
        setTag(bar, n);
        ScrollBarE[i] = bar;

        QLabel* factor = new QLabel(QString::fromLatin1(calibrationCaption(2)), page);
        factor->setObjectName(QStringLiteral("LabelA%1").arg(n));
        factor->move(112 + 136 * column, factorTop[row]);
        factor->adjustSize();
        LabelA[i] = factor;
    }
}

// The pages are placed from the window's size, not from their own, so a page that is not
// showing (and so not laid out by the page control) still has its controls at their sizes:
// the surfaces are built from the trace box and the strip while the HEADER page is up.
void TSDIAppForm::dockPages(QSize windowClient) {
    // The page size is the window's client size less pageOverhead_.
    const QSize client = windowClient - pageOverhead_;
    for (QWidget* page : {TabSheet1, TabSheet2, TabSheet3, TabSheet4}) page->resize(client);

    DockArea header(QRect(QPoint(0, 0), client));
    ProgressBar1->setGeometry(header.bottom(16));
    // SGChannel fills the whole page client rectangle, while the progress bar takes the 16-pixel
    // strip that header.bottom gives.
    SGChannel->setGeometry(QRect(QPoint(0, 0), client));

    const IcecgDocking d = dockIcecgPage(client);
    Panel1->setGeometry(d.Panel1);
    Panel19->setGeometry(d.Panel19);
    Panel2->setGeometry(d.Panel2);
    Panel14->setGeometry(d.Panel14);
    Panel15->setGeometry(d.Panel15);
    CheckListBox1->setGeometry(d.CheckListBox1);
    ScrollBar2->setGeometry(d.ScrollBar2);
    Panel9->setGeometry(d.Panel9);
    Panel11->setGeometry(d.Panel11);
    ScrollBarX->setGeometry(d.ScrollBarX);
    Panel17->setGeometry(d.Panel17);
    PaintBox3->setGeometry(d.PaintBox3);
    Panel12->setGeometry(d.Panel12);
    Panel18->setGeometry(d.Panel18);
    ScrollBarG->setGeometry(d.ScrollBarG);
    Panel16->setGeometry(d.Panel16);
    PaintBox1->setGeometry(d.PaintBox1);
    // The sheet's scroll box takes the trace box's rectangle, so whichever of the two is shown
    // fills the same place.
    ScrollBox1->setGeometry(d.PaintBox1);
}

}  // namespace velundia
