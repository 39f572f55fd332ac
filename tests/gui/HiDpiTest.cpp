// The window at device pixel ratio 2: its pictures are drawn at device resolution and handed to
// Qt at their own ratio, so what reaches the window is the picture itself, not a scaled copy.
// Runs in the ctest entry gui_tests_ratio2 (QT_SCALE_FACTOR=2); at other ratios it is skipped.
#include "app/PictureBox.h"
#include "tests/gui/GuiFixture.h"

#include <QApplication>
#include <QImage>
#include <QTabWidget>

namespace velundia::testing {
namespace {

class HiDpiTest : public WindowTest {
protected:
    void SetUp() override {
        if (qApp->devicePixelRatio() != 2.0) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
        WindowTest::SetUp();
    }
};

TEST_F(HiDpiTest, PicturesAreDrawnAtDeviceResolutionAndShownUnscaled) {
    open(writeFile(leadsFile({"A", "B", "C", "D"}, 10000, {"GREEN", "YELLOW", "WHITE", "WHITE"}), "four.dat"));
    child<QTabWidget>("PageControl1")->setCurrentIndex(2);  // ICECG
    QCoreApplication::processEvents();
    auto* box = child<PictureBox>("PaintBox1");
    auto* strip = child<PictureBox>("PaintBox3");
    for (PictureBox* shown : {box, strip}) {
        box->repaint();
        strip->repaint();
        ASSERT_NE(shown->picture(), nullptr) << shown->objectName().toStdString();
        const RasterSurface& picture = *shown->picture();
        EXPECT_EQ(picture.scale(), 2);
        EXPECT_EQ(picture.width(), shown->width());
        EXPECT_EQ(picture.image().devicePixelRatio(), 2.0);
        // What the window shows is the picture pixel for pixel.
        const QImage onScreen = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(onScreen.size(), picture.image().size());
        for (int y = 0; y < onScreen.height(); ++y)
            for (int x = 0; x < onScreen.width(); ++x)
                ASSERT_EQ(onScreen.pixel(x, y), picture.image().pixel(x, y)) << x << "," << y;
    }
    ASSERT_NE(window->traceSurface(), nullptr);
    EXPECT_EQ(window->traceSurface()->scale(), 2);
    // A flat lead is a line one logical pixel (two device pixels) high, in the middle column too.
    const RasterSurface& trace = *window->traceSurface();
    int lit = 0;
    for (int y = 0; y < trace.height() * 2; ++y) lit += trace.devicePixel(trace.width(), y) == 0x00FF00;
    EXPECT_EQ(lit, 2);
}

}  // namespace
}  // namespace velundia::testing
