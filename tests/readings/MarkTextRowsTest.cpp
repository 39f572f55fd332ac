// Marks close together: their texts stand on up to three rows, and where all three are taken
// the text before is shortened to end before the next; its whole text is the tooltip's.
#include "readings/ReadingsOverlay.h"
#include "view/RasterSurface.h"

#include <gtest/gtest.h>

#include <string>

namespace velundia {
namespace {

TEST(MarkTextRows, EachTextOnTheFirstFreeRowElseTheOneBeforeShortened) {
    struct Case {
        const char* what;
        std::vector<TextSlot> texts;
        std::vector<TextRowPlace> expected;
    };
    const Case cases[] = {
        {"apart: all on the first row", {{0, 30, 30}, {40, 30, 70}}, {{0, -1}, {0, -1}}},
        {"the gap counts", {{0, 30, 30}, {33, 30, 63}}, {{0, -1}, {1, -1}}},
        {"close: staggered", {{0, 30, 30}, {10, 30, 40}, {20, 30, 50}}, {{0, -1}, {1, -1}, {2, -1}}},
        {"a row frees again", {{0, 30, 30}, {10, 30, 40}, {34, 30, 64}}, {{0, -1}, {1, -1}, {0, -1}}},
        {"a fourth: the first shortened to end before it",
         {{0, 30, 30}, {10, 30, 40}, {20, 30, 50}, {25, 30, 55}},
         {{0, 21}, {1, -1}, {2, -1}, {0, -1}}},
        {"a kept interval's bar takes its row", {{0, 10, 100}, {50, 10, 60}}, {{0, -1}, {1, -1}}},
        {"nothing left of the room: zero",
         {{0, 30, 30}, {1, 30, 31}, {2, 30, 32}, {3, 30, 33}},
         {{0, 0}, {1, -1}, {2, -1}, {0, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TextRowPlace> got = stackTexts(c.texts, 3, 4);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].row, c.expected[i].row) << i;
            EXPECT_EQ(got[i].room, c.expected[i].room) << i;
        }
    }
}

// The yellow pixels of a text row between columns [left, right).
int yellowIn(const RasterSurface& box, int left, int right, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += box.pixel(x, y) == MarkerColour ? 1 : 0;
    return n;
}

TEST(MarkTextRows, MarkersCloseTogetherDrawTheirTextsApartAndTheShortenedOneHasItsTip) {
    RasterSurface box(400, 120);
    box.setBrushColour(Colour::Black);
    box.fillRect(0, 0, 400, 120);
    EventMarks marks;
    ReadingsScene scene;
    scene.marks = &marks;
    scene.traceWidth = 400;
    scene.traceHeight = 120;
    marks.add({100, 0, "p0 pacing from the distal pair"});
    marks.add({110, 0, "back0"});
    drawReadings(box, scene);
    // The first text on the first row, the second on the second: nothing of it on the first row
    // right of its marker line, where it would have run into the first text.
    EXPECT_GT(yellowIn(box, 112, 140, 15, 28), 10) << "back0 on the second row";
    useReadingsTools(box);  // measured in the font they are drawn in
    const std::vector<MarkTextPlace> places = markTextPlaces(box, scene);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].row, 0);
    EXPECT_EQ(places[1].row, 1);
    EXPECT_FALSE(places[0].shortened);
    EXPECT_EQ(places[0].shown, "p0 pacing from the distal pair");

    marks.clear();
    marks.add({100, 0, "p0 pacing from the distal pair"});
    marks.add({104, 0, "s1 the first extrastimulus"});
    marks.add({108, 0, "s2 the second extrastimulus"});
    marks.add({160, 0, "s2"});  // three rows taken: the text on the row that ends first is shortened
    const std::vector<MarkTextPlace> crowded = markTextPlaces(box, scene);
    ASSERT_EQ(crowded.size(), 4u);
    int cut = -1;
    for (int i = 0; i < 4; ++i)
        if (crowded[static_cast<std::size_t>(i)].shortened) cut = i;
    ASSERT_GE(cut, 0);
    const MarkTextPlace& s = crowded[static_cast<std::size_t>(cut)];
    const MarkTextPlace& last = crowded[3];
    EXPECT_EQ(last.shown, "s2");
    EXPECT_EQ(last.row, s.row);
    EXPECT_LE(s.x + s.width, last.x - 4);
    EXPECT_EQ(s.shown.substr(s.shown.size() - 3), "\u2026");
    const std::string whole = marks[s.mark].text;
    EXPECT_EQ(s.shown.substr(0, s.shown.size() - 3), whole.substr(0, s.shown.size() - 3));
    EXPECT_EQ(shortenedMarkTextAt(scene, s.x + 1, s.y + 4), whole);
    EXPECT_EQ(shortenedMarkTextAt(scene, last.x + 1, last.y + 4), "") << "shown whole: no tip";
    EXPECT_EQ(shortenedMarkTextAt(scene, 300, 60), "");

    // Near the right edge a text is shortened to end there, not cut by it.
    marks.clear();
    marks.add({380, 0, "end of the ablation run"});
    const std::vector<MarkTextPlace> edge = markTextPlaces(box, scene);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_TRUE(edge[0].shortened);
    EXPECT_LE(edge[0].x + edge[0].width, 400);
    EXPECT_EQ(shortenedMarkTextAt(scene, edge[0].x + 1, edge[0].y + 4), "end of the ablation run");
}

}  // namespace
}  // namespace velundia
