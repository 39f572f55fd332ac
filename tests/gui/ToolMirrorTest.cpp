// Each Tool-menu item and its check box show the same state, whichever of them is used.
#include "tests/gui/GuiFixture.h"

#include <QAction>
#include <QCheckBox>

namespace velundia::testing {
namespace {

using ToolMirrorTest = WindowTest;

// Each of the six item/box pairs is toggled four times, alternating between the menu item and the
// box, so a change made from either side must show on both.
TEST_F(ToolMirrorTest, ItemAndBoxAgreeAfterEitherIsUsedTwice) {
    struct Case {
        const char* item;
        const char* box;
        bool startChecked;
    };
    // startChecked is the state each pair has right after the fixture opens the window; only the
    // "Roo" pair, with CheckBox2, starts checked.
    const Case cases[] = {{"Clip", "CheckBox4", false}, {"Move", "CheckBox1", false}, {"Br", "CheckBox5", false},
                          {"Roo", "CheckBox2", true},   {"GBack", "CheckBox6", false}, {"Twelve", "CheckBox3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item = child<QAction>(c.item);
        QCheckBox* box = child<QCheckBox>(c.box);
        ASSERT_TRUE(item && box);
        // Both sides are checked before any toggling, so a pair that starts out of step fails here
        // rather than in the loop.
        EXPECT_EQ(item->isChecked(), c.startChecked);
        EXPECT_EQ(box->isChecked(), c.startChecked);
        bool expected = c.startChecked;
        // Each round flips the state twice, once from each side, so after two rounds every pair is
        // back at startChecked.
        for (int round = 0; round < 2; ++round) {
            item->trigger();
            expected = !expected;
            EXPECT_EQ(box->isChecked(), expected) << "after the item, round " << round;
            EXPECT_EQ(item->isChecked(), expected) << "after the item, round " << round;
            // click() goes through the box's own toggled path, unlike setChecked on the item, so
            // the box-to-item direction is exercised.
            box->click();
            expected = !expected;
            EXPECT_EQ(box->isChecked(), expected) << "after the box, round " << round;
            EXPECT_EQ(item->isChecked(), expected) << "after the box, round " << round;
        }
    }
}

// Turning on Br, Clip and GBack through their menu items sets the view settings; clicking the
// matching boxes afterwards must undo all three.
TEST_F(ToolMirrorTest, SettingsFollowTheirBoxes) {
    child<QAction>("Br")->trigger();
    EXPECT_EQ(window->viewSettings().brushShape, BrushShape::Round);
    child<QAction>("Clip")->trigger();
    EXPECT_EQ(window->viewSettings().clippingOn, 1);
    child<QAction>("GBack")->trigger();
    EXPECT_EQ(window->viewSettings().numberBackClear, 0);
    child<QCheckBox>("CheckBox5")->click();
    child<QCheckBox>("CheckBox4")->click();
    child<QCheckBox>("CheckBox6")->click();
    EXPECT_EQ(window->viewSettings().brushShape, BrushShape::Square);
    EXPECT_EQ(window->viewSettings().clippingOn, 0);
    EXPECT_EQ(window->viewSettings().numberBackClear, 1);
}

// The first trigger is expected to clear the mark, so this item starts checked; a second trigger
// sets it again.
TEST_F(ToolMirrorTest, PrintLeadNameFlipsItsOwnMark) {
    QAction* item = child<QAction>("PrintLeadName");
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(item->isChecked());
}

}  // namespace
}  // namespace velundia::testing
