// The window and velundia-cli render draw the trace box from the same view session; this guard
// catches any drift between the two callers. Each case sets the window's controls as a user would
// and gives velundia-cli the same options, then compares the trace box pixel for pixel.
#include "tests/gui/GuiFixture.h"

#include "app/PictureBox.h"
#include "tools/Commands.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace velundia::testing {
namespace {

class WindowCliDriftTest : public WindowTest {
public:
    // Each case opens its sample, shows page 2 and waits until the overlay surface exists, since
    // the comparison reads that surface.
    void openOnTraces(const char* sample) {
        open(QString::fromLatin1(sample));
        ASSERT_TRUE(dialogs->messages.empty());
        child<QTabWidget>("PageControl1")->setCurrentIndex(2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->overlaySurface() != nullptr; }));
    }
    void check(const char* name, bool on) { child<QCheckBox>(name)->setChecked(on); }
    void bar(const char* name, int value) { child<QScrollBar>(name)->setValue(value); }
    // setChecked is used rather than click(); the window is expected to react to the toggle either
    // way.
    void sweep(const char* radio) { child<QRadioButton>(radio)->setChecked(true); }
    void markLead(int row, bool shown) {
        child<QListWidget>("CheckListBox1")->item(row)->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    // The lead row is made current first, because ScrollBar1 changes the gain of whichever lead is
    // current.
    void leadGain(int row, int step) {
        child<QListWidget>("CheckListBox1")->setCurrentRow(row);
        bar("ScrollBar1", step);
    }
    // The divider's two clicks at one height; the next paint shows the measurement.
    void measure(int x1, int x2, int y) {
        // The handlers are called directly with a null sender: the divider is armed, then two
        // presses at height y give its two ends.
        window->SpeedButtonS1Click(nullptr);
        window->PaintBox1MouseDown(nullptr, MouseButton::Left, {}, x1, y);
        window->PaintBox1MouseDown(nullptr, MouseButton::Left, {}, x2, y);
    }
    // Painting on demand brings pending measurements into the overlay before it is read.
    void paint() { window->PaintBox1Paint(nullptr); }
    void trigger(const char* action) { child<QAction>(action)->trigger(); }
    // velundia-cli render with the options, read back.
    QImage render(const std::string& sample, const std::vector<std::string>& options) {
        const std::string out = folder.filePath(QStringLiteral("drift.png")).toStdString();
        // The sample path, the output file and --force come first, then the case's own options.
        std::vector<std::string> args{sample, "--out", out, "--force"};
        args.insert(args.end(), options.begin(), options.end());
        std::ostringstream said, errors;
        // A non-zero exit fails the case and shows what the command wrote to its error stream.
        EXPECT_EQ(cli::runRender(args, said, errors), 0) << errors.str();
        // Both images are converted to RGB32, so only colour values are compared and not alpha or
        // pixel format.
        return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(WindowCliDriftTest, TheWindowAndTheCommandLineDrawTheSameTraceBox) {
    struct Case {
        const char* what;
        const char* sample;
        std::function<void(WindowCliDriftTest&)> set;  // the window's controls, after the open
        std::vector<std::string> options;              // velundia-cli's, the same
        bool sheet = false;                            // the twelve-lead sheet instead of the trace box
    };
    const Case cases[] = {
        {"as opened", "samples/demo16.dat", [](WindowCliDriftTest&) {}, {}},
        {"sweep 4, gain 10, later position",
         "samples/demo16.dat",
         [](WindowCliDriftTest& t) {
             t.sweep("RadioButton9");
             t.bar("ScrollBarG", 10);
             t.bar("ScrollBarX", 3000);
         },
         {"--sweep", "4", "--gain", "10", "--pos", "3000"}},
        {"sweep 0.25, round brush 3",
         "samples/demo16.dat",
         [](WindowCliDriftTest& t) {
             t.sweep("RadioButton1");
             t.bar("ScrollBar3", 3);
             t.check("CheckBox5", true);
         },
         {"--sweep", "0.25", "--brush", "3", "--round"}},
        {"clipping at gain 5",
         "samples/demo16.dat",
         [](WindowCliDriftTest& t) {
             t.check("CheckBox4", true);
             t.bar("ScrollBarG", 5);
         },
         {"--clip", "--gain", "5"}},
        {"no ruler, four leads shown",
         "samples/demo16.dat",
         [](WindowCliDriftTest& t) {
             t.check("CheckBox2", false);
             // Of 16 leads only rows 0, 3, 12 and 15 stay checked, matching "--shown 0,3,12,15".
             for (int row = 0; row < 16; ++row) t.markLead(row, row == 0 || row == 3 || row == 12 || row == 15);
         },
         {"--no-ruler", "--shown", "0,3,12,15"}},
        {"lead gains",
         "samples/demo16.dat",
         [](WindowCliDriftTest& t) {
             t.leadGain(0, 7);
             t.leadGain(13, 0);
         },
         {"--lead-gain", "0=7", "--lead-gain", "13=0"}},
        {"measurements, grey numbers",
         "samples/demo16.dat",
         [](WindowCliDriftTest& t) {
             t.check("CheckBox6", true);
             t.measure(100, 300, 50);
             // The second measurement is given with x1 to the right of x2, so a reversed pair is
             // covered too.
             t.measure(400, 350, 200);
             t.paint();
         },
         {"--measure", "100,300,50", "--measure", "400,350,200", "--grey-back"}},
        {"twelve-lead sheet",
         "samples/demo16.dat",
         [](WindowCliDriftTest& t) { t.check("CheckBox3", true); },
         {"--twelve"},
         true},
        {"a later section",
         "samples/long12000.dat",
         [](WindowCliDriftTest& t) {
             // No options are listed for this case; the section start and scroll position are read
             // back from the window in the loop.
             t.trigger("SectionNext");
             t.bar("ScrollBarX", 100);
         },
         {}},
        {"time axis and 1 mV bars under a measurement, sweep 4",
         "samples/demo16.dat",
         [](WindowCliDriftTest& t) {
             t.trigger("AxisItem");
             t.sweep("RadioButton9");
             t.leadGain(0, 7);
             t.measure(100, 300, 50);
             t.paint();
         },
         {"--axis", "--sweep", "4", "--lead-gain", "0=7", "--measure", "100,300,50"}},
        {"time axis in a later section",
         "samples/long12000.dat",
         [](WindowCliDriftTest& t) {
             t.trigger("AxisItem");
             t.trigger("SectionNext");
             t.bar("ScrollBarX", 100);
         },
         {"--axis"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openOnTraces(c.sample);
        c.set(*this);
        std::vector<std::string> options = c.options;
        // When the window has moved to a later section, the command needs both its start and the
        // scroll position the window ended at, which the case's fixed options cannot hold.
        if (window->recording().sectionStart != 0) {
            options.insert(options.end(), {"--section-start", std::to_string(window->recording().sectionStart), "--pos",
                                           std::to_string(child<QScrollBar>("ScrollBarX")->value())});
        }
        // The sheet is drawn on the trace surface; every other case compares the overlay surface.
        const RasterSurface* shown = c.sheet ? window->traceSurface() : window->overlaySurface();
        ASSERT_NE(shown, nullptr);
        const QImage onScreen = shown->toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fromCli = render(c.sample, options);
        ASSERT_EQ(fromCli.size(), onScreen.size());
        // QImage equality compares every pixel, so a single differing pixel fails the case.
        EXPECT_TRUE(fromCli == onScreen) << "the window and velundia-cli drew different pictures";
        // A fresh window for the next case.
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace velundia::testing
