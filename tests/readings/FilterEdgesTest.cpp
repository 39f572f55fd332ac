// The bands of a zero-phase filter's edge on the trace box: only in the filtered lead's row, only
// over the frames of the edge, only on the background (the trace's pixels stay as drawn), with
// the frames in the tooltip.
#include "readings/FilterEdges.h"
#include "view/RasterSurface.h"

#include <gtest/gtest.h>

namespace velundia {
namespace {

TEST(FilterEdges, ShadeTheLeadsRowOverTheEdgeFramesUnderItsTrace) {
    FilterEdgeScene scene;
    scene.totalFrames = 5000;
    scene.firstVisible = 0;
    scene.sweepNumerator = 4;  // 4 frames a column: the box shows frames 0..799
    scene.traceWidth = 200;
    scene.rowHeight = 40;
    scene.rate = 1000 * 1000;
    scene.edges.push_back({1, 60, 100, "HP 30 Hz"});  // the second row, 40..80; frames 0..99
    RasterSurface box(200, 120);
    box.setBrushColour(Colour::Black);
    box.fillRect(0, 0, 200, 120);
    box.setPenColour(Colour::Green);
    box.moveTo(0, 60);
    box.lineTo(200, 60);  // the lead's trace
    drawFilterEdges(box, scene);
    EXPECT_EQ(box.pixel(0, 45), FilterEdgeShade);
    EXPECT_EQ(box.pixel(24, 75), FilterEdgeShade);
    EXPECT_EQ(box.pixel(25, 45), Colour::Black);  // frame 100 on: past the edge
    EXPECT_EQ(box.pixel(10, 60), Colour::Green);  // the trace stays as drawn
    EXPECT_EQ(box.pixel(10, 30), Colour::Black);  // the row above: another lead
    EXPECT_EQ(box.pixel(10, 85), Colour::Black);

    EXPECT_EQ(filterEdgeTip(scene, 10, 50),
              "Filter edge: frames 0-99 (0.000-0.100 s), HP 30 Hz\nthe zero-phase filter's start-up is still above 1 % "
              "of its size at the recording's end");
    EXPECT_EQ(filterEdgeTip(scene, 30, 50), "");
    EXPECT_EQ(filterEdgeTip(scene, 10, 20), "");
    // The end's band: frames 4900..4999, columns 25..49 of a view from frame 4800.
    scene.firstVisible = 4800;
    EXPECT_NE(filterEdgeTip(scene, 30, 50).find("frames 4900-4999 (4.900-5.000 s)"), std::string::npos);
    EXPECT_EQ(filterEdgeTip(scene, 20, 50), "");
}

}  // namespace
}  // namespace velundia
