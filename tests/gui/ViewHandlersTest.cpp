// The window side of the view: what the handlers reset, in which order, and what reaches the
// trace box, the strip and the sheet.
#include "app/ClickLabel.h"
#include "app/PictureBox.h"
#include "tests/gui/GuiFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace velundia::testing {
namespace {

class ViewHandlersTest : public WindowTest {
protected:
    // Every test starts from an opened file with four leads of 10000 samples, where the last two
    // share a colour; an open that raised any message would make the later expectations
    // meaningless.
    void SetUp() override {
        WindowTest::SetUp();
        open(writeFile(leadsFile({"A", "B", "C", "D"}, 10000, {"GREEN", "YELLOW", "WHITE", "WHITE"}), "four.dat"));
        ASSERT_TRUE(dialogs->messages.empty());
    }
    // Scrolled away from the start and in move mode, so that a reset of either shows.
    void scrollAndEnterMoveMode() {
        // The scroll position and the move mode are set directly and then confirmed, so a later
        // value of 0 or an unchecked Move can only come from the handler under test.
        child<QScrollBar>("ScrollBarX")->setValue(500);
        child<QCheckBox>("CheckBox1")->setChecked(true);
        ASSERT_EQ(child<QScrollBar>("ScrollBarX")->value(), 500);
        ASSERT_TRUE(child<QAction>("Move")->isChecked());
    }
    void expectViewReset() {
        EXPECT_EQ(child<QScrollBar>("ScrollBarX")->value(), 0);
        EXPECT_FALSE(child<QCheckBox>("CheckBox1")->isChecked());
        EXPECT_FALSE(child<QAction>("Move")->isChecked());
        // ScrollBar2 is expected to be hidden after any reset, whatever its state was before.
        EXPECT_TRUE(child<QScrollBar>("ScrollBar2")->isHidden());
    }
    Colour traceBoxPixel(int x, int y) const {
        const RasterSurface* picture = child<PictureBox>("PaintBox1")->picture();
        // Without a picture a fixed non-zero fallback is returned, so a missing surface fails the
        // checks that expect 0 instead of dereferencing null.
        return picture ? picture->pixel(x, y) : 0xDEAD;
    }
};

TEST_F(ViewHandlersTest, TheTraceBoxShowsTheLeadsAfterAnOpen) {
    // Four shown leads in 341 rows: centres 37, 113, 189, 265; flat traces of zeros.
    EXPECT_EQ(traceBoxPixel(100, 37), Colour::Green);
    // The centres come from 341 / 4.5 = 75.8 rows per step: the first lead at int(75.8 × 0.5) = 37
    // and each next one 76 lower, so 113, 189 and 265.
    EXPECT_EQ(traceBoxPixel(100, 113), Colour::Yellow);
    // Row 60 lies between the first two centres and must stay background, which shows that only
    // the flat traces were drawn.
    EXPECT_EQ(traceBoxPixel(100, 60), 0u);
    const auto* first = child<ClickLabel>("LabelE1");
    const auto* fourth = child<ClickLabel>("LabelE4");
    EXPECT_FALSE(first->isHidden());
    EXPECT_EQ(first->text(), QStringLiteral("A"));
    // The label's top is 4 above its lead's centre: 37 − 4 = 33, and for the fourth lead 265 − 4 =
    // 261.
    EXPECT_EQ(first->geometry(), QRect(30, 33, 105, 16));
    EXPECT_EQ(fourth->y(), 261);
    // Only as many labels are shown as there are leads, so the fifth label stays hidden with four
    // leads.
    EXPECT_TRUE(child<ClickLabel>("LabelE5")->isHidden());
}

TEST_F(ViewHandlersTest, TheScrollBarsPaintEveryPixelOfTheirStrip) {
    // They are marked opaque, so what is behind one is not repainted when it moves: at either
    // end and between, nothing of the strip may be left to what was there before.
    for (const char* name : {"ScrollBarX", "ScrollBarG"}) {
        auto* bar = child<QScrollBar>(name);
        ASSERT_TRUE(bar->testAttribute(Qt::WA_OpaquePaintEvent)) << name;
        // Three positions are checked, the minimum, a third of the way and the maximum, so both
        // ends of the strip and one point between are covered.
        for (int value : {bar->minimum(), (bar->minimum() + bar->maximum()) / 3, bar->maximum()}) {
            bar->setValue(value);
            QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
            // The image starts fully transparent, so any pixel the bar leaves unpainted keeps an
            // alpha below 255 and is counted.
            image.fill(Qt::transparent);
            bar->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
            int seeThrough = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) seeThrough += qAlpha(image.pixel(x, y)) != 255;
            EXPECT_EQ(seeThrough, 0) << name << " at " << value;
        }
    }
}

TEST_F(ViewHandlersTest, ARightClickOnALeadLabelOpensTheGainMenu) {
    auto* label = child<ClickLabel>("LabelE2");
    auto* popup = child<QMenu>("PopupMenu1");
    // The page is switched and the queued events are run first, so the label is shown and
    // mapToGlobal gives a real screen position.
    child<QTabWidget>("PageControl1")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    // The event is sent straight to the label at local point (100, 8), so the label's own
    // context-menu handling is what opens the popup.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, 8), label->mapToGlobal(QPoint(100, 8)));
    QCoreApplication::sendEvent(label, &event);
    EXPECT_TRUE(popup->isVisible());
    popup->close();
}

TEST_F(ViewHandlersTest, AResizeResetsTheFirstVisibleSampleAndEndsMoveMode) {
    scrollAndEnterMoveMode();
    // Growing the window by 100 × 100 must reset the scroll position and move mode; the sizes
    // checked next follow from the larger trace box.
    resizeWindow(window->minimumSize() + QSize(100, 100));
    expectViewReset();
    // At sweep 1 the bar's maximum is 10000 − 620; the extra 100 pixels of width give 10000 − 720.
    EXPECT_EQ(child<QScrollBar>("ScrollBarX")->maximum(), 10000 - 720);
    EXPECT_EQ(child<QScrollBar>("ScrollBar2")->maximum(), 441 - 40);
    // With 441 rows the first centre is int(441 / 4.5 × 0.5) = 49, so the label sits at 45.
    EXPECT_EQ(child<ClickLabel>("LabelE1")->y(), static_cast<int>(441 / 4.5 * 0.5) - 4);
}

TEST_F(ViewHandlersTest, APageChangeByTheUserRebuildsResetsAndEndsMoveMode) {
    scrollAndEnterMoveMode();
    const int rebuildsBefore = window->surfaceRebuilds();
    auto* pages = child<QTabWidget>("PageControl1");
    // The tab is clicked with the mouse instead of calling setCurrentIndex, since this test is
    // about a page change made by the user.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(2).center());
    ASSERT_EQ(pages->currentIndex(), 2);
    // Exactly one surface rebuild is expected for the one page change.
    EXPECT_EQ(window->surfaceRebuilds(), rebuildsBefore + 1);
    expectViewReset();
    // Shown with the rebuilt surfaces, the trace box draws itself again.
    QCoreApplication::processEvents();
    EXPECT_EQ(traceBoxPixel(100, 37), Colour::Green);
}

TEST_F(ViewHandlersTest, ASweepChangeClearsTheMeasurementsAndResetsTheScrollPosition) {
    child<QScrollBar>("ScrollBarX")->setValue(900);
    struct Case {
        const char* button;
        int numerator, denominator, maximum;
    };
    // The maxima scale the 620-sample width by the sweep: 620 × 1/4 = 155, 620 × 4 = 2480 and 620
    // × 1 = 620, each taken from 10000.
    const Case cases[] = {{"RadioButton1", 1, 4, 10000 - 155},
                          {"RadioButton9", 4, 1, 10000 - 2480},
                          {"RadioButton6", 1, 1, 10000 - 620}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // click() is used so each radio button's handler runs, and the cases start from a scroll
        // position of 900.
        child<QRadioButton>(c.button)->click();
        EXPECT_EQ(window->viewSettings().sweepNumerator, c.numerator);
        EXPECT_EQ(window->viewSettings().sweepDenominator, c.denominator);
        EXPECT_EQ(child<QScrollBar>("ScrollBarX")->maximum(), c.maximum);
        EXPECT_EQ(child<QScrollBar>("ScrollBarX")->value(), 0);
        EXPECT_EQ(window->measurements().count, 0);
        EXPECT_FALSE(window->measurements().dividerArmed);
        // The divider button's text must be back to black, which shows that its armed state is
        // cleared along with the count.
        EXPECT_EQ(child<QToolButton>("SpeedButtonS1")->palette().color(QPalette::ButtonText), QColor(Qt::black));
        // Scrolling away again before the next case makes each case's reset to 0 show on its own.
        child<QScrollBar>("ScrollBarX")->setValue(300);
    }
}

TEST_F(ViewHandlersTest, GainBrushAndCalibrationBarsLabelTheirValues) {
    child<QScrollBar>("ScrollBarG")->setValue(1);
    // Both gain labels follow the bar; at positions 1 and 50 the text is 50 minus the position.
    EXPECT_EQ(child<QLabel>("Label64")->text(), QStringLiteral("49"));
    EXPECT_EQ(child<QLabel>("Label66")->text(), QStringLiteral("49"));
    child<QScrollBar>("ScrollBarG")->setValue(50);
    EXPECT_EQ(child<QLabel>("Label64")->text(), QStringLiteral("0"));

    child<QScrollBar>("ScrollBar3")->setValue(3);
    EXPECT_EQ(child<QLabel>("Label109")->text(), QStringLiteral("3"));
    EXPECT_EQ(window->viewSettings().brushWidth, 3);
    // Square brush of width 3: rows y .. y + 2 of the first lead.
    EXPECT_EQ(traceBoxPixel(100, 39), Colour::Green);

    struct Case {
        int position;
        const char* caption;
    };
    // The cases go down to position 0 and back up, so the caption must follow the bar in both
    // directions.
    const Case cases[] = {{1, "x1/2"}, {0, "x1/4"}, {2, "x1"}};
    for (const Case& c : cases) {
        child<QScrollBar>("ScrollBarE4")->setValue(c.position);
        EXPECT_EQ(child<QLabel>("LabelA4")->text(), QString::fromLatin1(c.caption));
        // LabelA5 must stay at x1 whatever ScrollBarE4 shows.
        EXPECT_EQ(child<QLabel>("LabelA5")->text(), QStringLiteral("x1"));
    }
}

TEST_F(ViewHandlersTest, TheTwelveLeadSwitchSwapsTheTraceBoxForTheSheet) {
    child<QScrollBar>("ScrollBarX")->setValue(400);
    child<QAction>("Twelve")->trigger();
    ASSERT_TRUE(child<QCheckBox>("CheckBox3")->isChecked());
    // Switching to the sheet also resets the scroll position that was set to 400 before.
    EXPECT_EQ(child<QScrollBar>("ScrollBarX")->value(), 0);
    EXPECT_TRUE(child<PictureBox>("PaintBox1")->isHidden());
    EXPECT_FALSE(child<QScrollArea>("ScrollBox1")->isHidden());
    // While the sheet is shown, the trace surface is 1920 × 1280 and the overlay keeps the 620
    // width.
    EXPECT_EQ(window->traceSurface()->width(), 1920);
    EXPECT_EQ(window->traceSurface()->height(), 1280);
    EXPECT_EQ(window->overlaySurface()->width(), 620);
    const RasterSurface* sheet = child<PictureBox>("Image1")->picture();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->pixel(4, 4), 0xFFFFFFu);  // paper between the grid lines
    child<QTabWidget>("PageControl1")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    // Once the traces page is shown, the sheet's scroll area is expected to be at a fixed vertical
    // offset, not at the top.
    EXPECT_EQ(child<QScrollArea>("ScrollBox1")->verticalScrollBar()->value(), 329);

    child<QCheckBox>("CheckBox3")->click();
    EXPECT_FALSE(child<QAction>("Twelve")->isChecked());
    EXPECT_FALSE(child<PictureBox>("PaintBox1")->isHidden());
    EXPECT_TRUE(child<QScrollArea>("ScrollBox1")->isHidden());
    // Unchecking the box restores the trace box and a 620-wide trace surface.
    EXPECT_EQ(window->traceSurface()->width(), 620);
}

TEST_F(ViewHandlersTest, TheListMakesAClickedItemCurrentBeforeItsCheckHandler) {
    auto* list = child<QListWidget>("CheckListBox1");
    child<QTabWidget>("PageControl1")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    // Nothing is current when the page first shows, so the row that becomes current can only come
    // from the check change.
    ASSERT_EQ(list->currentRow(), -1);
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentRow(), -1);  // focus alone selects nothing
    // Changing the check state directly stands in for a click on the item's check box, and item 1
    // must become current before any handler for it runs.
    list->item(1)->setCheckState(Qt::Unchecked);  // as a click on its check box does
    EXPECT_EQ(list->currentRow(), 1);
}

}  // namespace
}  // namespace velundia::testing
