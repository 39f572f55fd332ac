// A recording longer than the store in the window: the keys and the strip load other sections,
// the status bar says which, and the strip shows the whole file.
#include "app/MeasurementTable.h"
#include "app/PictureBox.h"
#include "interaction/MeasurementReadings.h"
#include "readings/RecordingReadings.h"
#include "recording/Constants.h"
#include "recording/FileFaults.h"
#include "tests/gui/GuiFixture.h"
#include "view/TraceGeometry.h"
#include "view/ViewSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include <functional>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace velundia::testing {
namespace {

int16_t sampleOf(int channel, int64_t frame) { return static_cast<int16_t>((frame * 7 + channel * 409) % 2000 - 1000); }

class SectionsTest : public WindowTest {
protected:
    // 3 channels; the header declares `declared` frames, the file holds `written`.
    void openLong(int declared, int written) {
        auto b = ExportFileBuilder::standard(3, declared);
        for (int c = 0; c < 3; ++c) {
            auto& row = b.samples[static_cast<std::size_t>(c)];
            row.resize(static_cast<std::size_t>(written));
            for (int s = 0; s < written; ++s) row[static_cast<std::size_t>(s)] = sampleOf(c, s);
        }
        open(writeFile(b, "long.dat"));
        ASSERT_EQ(window->recording().sectionStart, 0);
        visible = window->currentControls().traceWidth;  // sweep 1: one sample a pixel
    }
    void press(const char* action) { child<QAction>(action)->trigger(); }
    int64_t firstVisible() const {
        return window->recording().sectionStart + child<QScrollBar>("ScrollBarX")->value();
    }
    // The store holds the file's frames from the section's start on.
    void expectStoreMatchesFile() const {
        const Recording& r = window->recording();
        for (int s = 0; s < r.loadedSamples; s += 997)
            ASSERT_EQ(r.sampleMatrix.at(1, s), sampleOf(1, r.sectionStart + s)) << s;
    }
    int visible = 0;
};

TEST_F(SectionsTest, AltKeysStepThroughOverlappingSections) {
    openLong(25000, 25000);
    EXPECT_EQ(window->sectionStatus(), QStringLiteral("section 0.000-10.000 s of 25.000 s"));
    child<QScrollBar>("ScrollBarX")->setValue(MaxSamples - visible);  // the section's last window
    const int64_t lastSeen = firstVisible();
    child<QCheckBox>("CheckBox1")->setChecked(true);

    press("SectionNext");
    EXPECT_EQ(window->recording().sectionStart, MaxSamples - visible);
    EXPECT_EQ(firstVisible(), lastSeen) << "the window last seen is the first of the next section";
    EXPECT_FALSE(child<QCheckBox>("CheckBox1")->isChecked()) << "move mode ends";
    expectStoreMatchesFile();

    press("SectionLast");
    EXPECT_EQ(window->recording().sectionStart, 15000);
    EXPECT_EQ(window->recording().loadedSamples, 10000);
    EXPECT_EQ(firstVisible(), 25000 - visible);
    EXPECT_EQ(window->sectionStatus(), QStringLiteral("section 15.000-25.000 s of 25.000 s"));
    expectStoreMatchesFile();

    press("SectionPrevious");
    EXPECT_EQ(window->recording().sectionStart, 15000 - (MaxSamples - visible));
    EXPECT_EQ(firstVisible(), 15000) << "the first window of the section left is the last of this one";

    press("SectionFirst");
    EXPECT_EQ(window->recording().sectionStart, 0);
    EXPECT_EQ(firstVisible(), 0);
    expectStoreMatchesFile();
}

// The keys and the wheel have no wall at a section's end: they go on at the very frame they aim
// at, in the section that holds it, and back again; a page is one window less a tenth of it at
// every sweep. The file's own ends still stop them.
TEST_F(SectionsTest, KeysAndWheelScrollOnAcrossSectionEnds) {
    openLong(25000, 25000);
    auto* bar = child<QScrollBar>("ScrollBarX");
    auto* box = child<PictureBox>("PaintBox1");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(200, 150));  // gives the trace box the keyboard
    const auto key = [&](Qt::Key k) { QTest::keyClick(box, k); };
    const auto wheel = [&](int angle, Qt::KeyboardModifiers modifiers) {
        const QPointF at(box->width() / 2.0, box->height() / 2.0);
        QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &event);
    };
    struct Case {
        const char* what;
        int from;  // scroll position in the first section
        std::function<void()> move;
        int64_t expected;  // first visible file frame
    };
    const int end = MaxSamples - visible;  // the first section's last position
    const int page = visible - visible / 10;
    const Case cases[] = {
        {"Right at the end", end, [&] { key(Qt::Key_Right); }, end + 10},
        {"PageDown near the end", end - 5, [&] { key(Qt::Key_PageDown); }, end - 5 + page},
        {"the wheel at the end", end, [&] { wheel(-360, Qt::NoModifier); }, end + 30},
        {"Shift+wheel at the end", end, [&] { wheel(-120, Qt::ShiftModifier); }, end + page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        press("SectionFirst");
        bar->setValue(c.from);
        c.move();
        EXPECT_EQ(firstVisible(), c.expected);
        EXPECT_GT(window->recording().sectionStart, 0) << "the next section is loaded";
        expectStoreMatchesFile();
    }

    // Back across the start of a later section.
    press("SectionLast");
    bar->setValue(0);
    key(Qt::Key_Left);
    EXPECT_EQ(firstVisible(), 15000 - 10);
    expectStoreMatchesFile();

    // The file's ends stop them.
    press("SectionLast");
    bar->setValue(bar->maximum());
    key(Qt::Key_PageDown);
    EXPECT_EQ(firstVisible(), 25000 - visible);
    press("SectionFirst");
    key(Qt::Key_Left);
    EXPECT_EQ(firstVisible(), 0);

    // Home and End reach the recording's start and end from any section; Alt+Home and Alt+End
    // keep their sections.
    press("SectionFirst");
    key(Qt::Key_End);
    EXPECT_EQ(firstVisible(), 25000 - visible);
    EXPECT_EQ(window->recording().sectionStart, 15000);
    expectStoreMatchesFile();
    key(Qt::Key_Home);
    EXPECT_EQ(firstVisible(), 0);
    EXPECT_EQ(window->recording().sectionStart, 0);
    press("SectionNext");
    bar->setValue(100);
    key(Qt::Key_End);
    EXPECT_EQ(firstVisible(), 25000 - visible);

    // A page at every sweep is the window less a tenth.
    for (auto* sweep : {"RadioButton1", "RadioButton2", "RadioButton6", "RadioButton8", "RadioButton9"}) {
        SCOPED_TRACE(sweep);
        child<QRadioButton>(sweep)->setChecked(true);
        const int shown = visibleWindow(box->width(), window->viewSettings());
        press("SectionFirst");
        bar->setValue(0);
        key(Qt::Key_PageDown);
        EXPECT_EQ(firstVisible(), shown - shown / 10);
    }
}

TEST_F(SectionsTest, AMeasurementMadeInALaterSectionStartsAtItsFileFrame) {
    openLong(25000, 25000);
    press("SectionLast");
    child<QScrollBar>("ScrollBarX")->setValue(123);
    window->SpeedButtonS1Click(nullptr);
    window->PaintBox1MouseDown(nullptr, MouseButton::Left, {}, 10, 40);
    window->PaintBox1MouseDown(nullptr, MouseButton::Left, {}, 60, 40);
    ASSERT_EQ(window->measurements().count, 1);
    EXPECT_EQ(window->measurements().entries[0].firstVisibleSample, 15000 + 123);
}

TEST_F(SectionsTest, AMeasurementDraggedAfterTheViewMovedStartsWhereItsMarksStand) {
    openLong(25000, 25000);
    child<QScrollBar>("ScrollBarX")->setValue(200);
    window->SpeedButtonS1Click(nullptr);
    window->PaintBox1MouseDown(nullptr, MouseButton::Left, {}, 10, 40);
    window->PaintBox1MouseDown(nullptr, MouseButton::Left, {}, 60, 40);
    ASSERT_EQ(window->measurements().count, 1);
    ASSERT_EQ(window->measurements().entries[0].firstVisibleSample, 200);
    window->PaintBox1MouseMove(nullptr, {}, 300, 300);  // the first move after a measurement disarms

    // A section on, then scrolled: the marks keep their pixels, and the left one is dragged.
    press("SectionNext");
    child<QScrollBar>("ScrollBarX")->setValue(300);
    const int64_t view = window->recording().sectionStart + 300;
    for (const auto& [x, down] : {std::pair{10, true}, std::pair{20, false}}) {
        window->PaintBox1MouseMove(nullptr, {}, x, 40);
        if (down) window->PaintBox1MouseDown(nullptr, MouseButton::Left, {}, x, 40);
    }
    window->PaintBox1MouseUp(nullptr, MouseButton::Left, {}, 20, 40);
    const Measurement& m = window->measurements().entries[0];
    EXPECT_EQ(m.x1, 20);
    EXPECT_EQ(m.firstVisibleSample, view);
    // Sweep 1: one sample a pixel, so the start is the view's first frame plus 20.
    EXPECT_EQ(measurementStartSample(m, 1, 1), view + 20);
}

// A measurement made in the last section, seen from the first: the table says where it was made
// (its start stays the frame it measured) and its march steps on from where it is drawn; back in
// its own section the note goes.
TEST_F(SectionsTest, AMeasurementFromAnotherSectionSaysWhereItWasMade) {
    openLong(25000, 25000);
    press("SectionLast");
    window->SpeedButtonS1Click(nullptr);
    window->PaintBox1MouseDown(nullptr, MouseButton::Left, {}, 10, 40);
    window->PaintBox1MouseDown(nullptr, MouseButton::Left, {}, 60, 40);
    ASSERT_EQ(window->measurements().count, 1);
    press("MeasurementTableItem");
    auto* table = window->measurementTable()->findChild<QTableWidget*>(QStringLiteral("Readings"));
    ASSERT_NE(table, nullptr);
    table->item(0, 10)->setCheckState(Qt::Checked);  // march
    ASSERT_TRUE(window->measurements().entries[0].marching);
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("24.390"));  // the last view of the file
    press("SectionFirst");
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("24.390 (section 15.000-25.000 s)"));
    const ReadingsScene scene = window->session().marks().scene(
        window->measurements(), window->recording(), window->viewSettings(), window->currentControls(), 1000 * 1000);
    ASSERT_EQ(scene.marching.size(), 1u);
    EXPECT_EQ(scene.marching[0].anchor, 10);  // column 10 of section 0's view
    press("SectionLast");
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("24.390"));  // the last view of the file
}

TEST_F(SectionsTest, TheKeysReachTheWindowFromItsControls) {
    openLong(25000, 25000);
    child<QScrollBar>("ScrollBarX")->setFocus();  // a scroll bar has keys of its own for PageDown
    QTest::keyClick(child<QScrollBar>("ScrollBarX"), Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(window->recording().sectionStart, MaxSamples - visible);
    QTest::keyClick(child<QScrollBar>("ScrollBarX"), Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(window->recording().sectionStart, 15000);
}

TEST_F(SectionsTest, AClickOnTheStripShowsThatPlace) {
    openLong(25000, 25000);
    const int width = window->currentControls().stripWidth;
    const int x = width * 4 / 5;
    window->PaintBox3MouseDown(nullptr, MouseButton::Left, {}, x, 10);
    const int64_t under = static_cast<int64_t>(x / (static_cast<double>(width) / 25000));
    EXPECT_EQ(firstVisible(), under - visible / 2);
    EXPECT_GT(window->recording().sectionStart, 0);
    expectStoreMatchesFile();
    // A drag within the loaded section only scrolls.
    const int64_t start = window->recording().sectionStart;
    window->PaintBox3MouseMove(nullptr, {}, x - 2, 10);
    EXPECT_EQ(window->recording().sectionStart, start);
    EXPECT_LT(firstVisible(), under - visible / 2);
    window->PaintBox3MouseUp(nullptr, MouseButton::Left, {}, x - 2, 10);
    window->PaintBox3MouseMove(nullptr, {}, 3, 10);  // no button held: nothing moves
    EXPECT_EQ(window->recording().sectionStart, start);
}

// The strip's last column shows the recording's last window, its first column the first, also
// where a column spans more frames than half the view (400,000 frames: about 620 a column).
TEST_F(SectionsTest, AClickAtTheStripsEndsShowsTheRecordingsEnds) {
    openLong(400000, 400000);
    const int width = window->currentControls().stripWidth;
    ASSERT_GT(400000 / width, visible / 2);
    window->PaintBox3MouseDown(nullptr, MouseButton::Left, {}, width - 1, 10);
    window->PaintBox3MouseUp(nullptr, MouseButton::Left, {}, width - 1, 10);
    EXPECT_EQ(firstVisible(), 400000 - visible);
    expectStoreMatchesFile();
    window->PaintBox3MouseDown(nullptr, MouseButton::Left, {}, 0, 10);
    window->PaintBox3MouseUp(nullptr, MouseButton::Left, {}, 0, 10);
    EXPECT_EQ(firstVisible(), 0);
}

TEST_F(SectionsTest, SectionsStopWhereTheFileEnds) {
    openLong(40000, 22000);  // the header declares 18000 frames the file does not hold
    ASSERT_TRUE(dialogs->messages.empty());
    press("SectionLast");
    EXPECT_EQ(window->recording().sectionStart, 12000) << "the last section with data";
    EXPECT_EQ(window->sectionStatus(), QStringLiteral("section 12.000-22.000 s of 40.000 s; the file ends at 22.000 s"));
    expectStoreMatchesFile();
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(SectionsTest, TheStripShowsTheWholeFileOnceItsPassHasRun) {
    openLong(30000, 30000);
    child<QTabWidget>("PageControl1")->setCurrentIndex(2);
    window->waitForOverviewColumns();
    const RasterSurface* strip = window->overviewSurface();
    ASSERT_NE(strip, nullptr);
    const int width = strip->width();
    // Past the first section's third of the strip, every column holds frames of the lead.
    int drawn = 0;
    for (int x = width / 2; x < width - 1; ++x)
        for (int y = 0; y < strip->height(); ++y)
            if (strip->pixel(x, y) != 0) {
                ++drawn;
                break;
            }
    EXPECT_EQ(drawn, width - 1 - width / 2);
}

// The strip's pass keeps its lead: when the strip widens (a larger window, its page shown) after
// the pass, or while it runs, its columns come from memory (after the pass, a read would now
// fail), and it shows what a new pass over the file at that width shows.
TEST_F(SectionsTest, AStripThatWidensIsDrawnWithoutReadingTheFileAgain) {
    for (const bool duringThePass : {false, true}) {
        SCOPED_TRACE(duringThePass ? "widened during the pass" : "widened after the pass");
        openLong(30000, 30000);
        if (!duringThePass) {
            window->waitForOverviewColumns();
            injectFileFault(FileCall::Read, 1, EIO);
        }
        const int narrow = window->overviewSurface()->width();
        window->resize(window->size() + QSize(300, 100));
        QCoreApplication::processEvents();
        child<QTabWidget>("PageControl1")->setCurrentIndex(2);
        QCoreApplication::processEvents();
        window->waitForOverviewColumns();
        clearFileFaults();
        EXPECT_FALSE(window->sectionStatus().contains(QStringLiteral("cannot be drawn")))
            << window->sectionStatus().toStdString();
        const RasterSurface* strip = window->overviewSurface();
        ASSERT_EQ(strip->width(), narrow + 300);
        const QImage kept = strip->toImage();

        // The same lead again after another one: a new pass over the file at this width.
        auto* lead = child<QComboBox>("ComboBox1");
        const int shown = lead->currentIndex();
        lead->setCurrentIndex(shown == 0 ? 1 : 0);
        window->waitForOverviewColumns();
        lead->setCurrentIndex(shown);
        window->waitForOverviewColumns();
        EXPECT_EQ(window->overviewSurface()->toImage(), kept);
    }
}

TEST_F(SectionsTest, ARecordingTheStoreHoldsWholeHasNoSections) {
    openLong(9000, 9000);
    EXPECT_TRUE(window->sectionStatus().isEmpty());
    press("SectionNext");
    press("SectionLast");
    EXPECT_EQ(window->recording().sectionStart, 0);
}

// Another recording renamed over the open one: the next section is not read from it with the
// opened file's layout, and the status bar says why.
TEST_F(SectionsTest, ARecordingReplacedUnderTheWindowIsNotRead) {
    openLong(25000, 25000);
    auto other = ExportFileBuilder::standard(2, 30000);
    const QString otherPath = writeFile(other, "other.dat");
    ASSERT_EQ(
        ::rename(QFile::encodeName(otherPath).constData(), QFile::encodeName(folder.filePath("long.dat")).constData()),
        0);
    const QString before = window->sectionStatus();
    press("SectionNext");
    EXPECT_EQ(window->recording().sectionStart, 0);
    EXPECT_EQ(window->recording().channelCount, 3);
    EXPECT_TRUE(
        window->sectionStatus().endsWith(QStringLiteral("the file has changed since it was opened; open it again")))
        << window->sectionStatus().toStdString();
    expectStoreMatchesFile();
}

// The strip's pass over the whole file meets a read error: the status bar says so and the strip
// shows no more than the loaded section, with nothing drawn for the rest.
TEST_F(SectionsTest, AnOverviewPassThatCannotReadSaysSo) {
    openLong(25000, 25000);
    window->waitForOverviewColumns();
    injectFileFault(FileCall::Read, 1, EIO);
    child<QComboBox>("ComboBox1")->setCurrentIndex(0);  // another lead: another pass
    window->waitForOverviewColumns();
    clearFileFaults();
    EXPECT_TRUE(window->sectionStatus().contains(QStringLiteral("the overview cannot be drawn: read error at byte")))
        << window->sectionStatus().toStdString();
    EXPECT_TRUE(window->sectionStatus().contains(QString::fromLatin1(std::strerror(EIO))));
}

}  // namespace
}  // namespace velundia::testing
