/*
 * Tests the render command from recording file to picture. Each test writes an export recording
 * with constant channels into the test temporary folder, runs runCli with "render", and reads the
 * PNG or PPM back to check its size, pixel rows and colours. The fixture methods work as a chain:
 * writeRecording fills recording_, render builds the argument list and keeps standard error in
 * err_, and picture checks for exit 0 and loads png_. Exit 0 is success, 2 is a usage error and 1
 * is a file problem. The RenderAxis test at the end uses its own files and removes them itself.
 */
#include "readings/ReadingsFile.h"
#include "recording/ExportFileBuilder.h"
#include "tools/Commands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace velundia {
namespace {

// These are compared with QImage::pixel values, which come as 0xAARRGGBB with full alpha, so each
// constant carries 0xFF in its top byte.
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Green = 0xFF00FF00u;
constexpr QRgb Pink = 0xFFFF88FFu;

// Export files of a few constant channels named "CH n" (all shown, white, gain text "1mv"),
// written to the test's temporary folder, and pictures rendered from them.
class RenderCommand : public ::testing::Test {
protected:
    // Every channel gets `value` for samples before `until` and 0 from `until` on, and a negative
    // `until` fills the whole row. For example, until 1000 on 2000 samples gives 1000 for samples
    // 0..999 and 0 after. Each call rewrites recording_, so a test can change the file partway
    // through.
    void writeRecording(int channels, int samples, int value, int until = -1) {
        ExportFileBuilder b = ExportFileBuilder::standard(channels, samples);
        for (auto& row : b.samples)
            for (int i = 0; i < samples; ++i) row[std::size_t(i)] = int16_t(until < 0 || i < until ? value : 0);
        const std::vector<unsigned char> bytes = b.bytes();
        // The temporary ofstream is closed at the end of the statement, so the whole file is on
        // disk before any render reads it.
        std::ofstream(recording_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The options go after the fixed "render FILE --out PICTURE" arguments. err_ is emptied first
    // so that it holds only this run's messages. Standard output is thrown away.
    int render(std::vector<std::string> options, const std::string& picture) {
        std::vector<std::string> args = {"render", recording_, "--out", picture};
        args.insert(args.end(), options.begin(), options.end());
        std::ostringstream out;
        err_.str("");
        return cli::runCli(args, out, err_);
    }
    // The exit check is a non-fatal EXPECT. If the render fails, the QImage that comes back is
    // null, and the size assertion that follows reports it.
    QImage picture(std::vector<std::string> options) {
        const int code = render(std::move(options), png_);
        EXPECT_EQ(code, 0) << err_.str();
        return QImage(QString::fromStdString(png_));
    }
    // Lists, from top to bottom, every row whose pixel in column x equals colour exactly. The list
    // is empty when no pixel matches.
    std::vector<int> rowsOf(const QImage& image, int x, QRgb colour) const {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == colour) rows.push_back(y);
        return rows;
    }
    // Removes only the fixture's own files. std::remove simply fails for a file that a test never
    // wrote.
    void TearDown() override {
        for (const std::string* p : {&recording_, &png_, &ppm_}) std::remove(p->c_str());
    }

    // GoogleTest's TempDir ends with a path separator, so a file name can be appended directly.
    std::string recording_ = ::testing::TempDir() + "velundia_render.dat";
    std::string png_ = ::testing::TempDir() + "velundia_render.png";
    std::string ppm_ = ::testing::TempDir() + "velundia_render.ppm";
    std::ostringstream err_;
};

TEST_F(RenderCommand, TraceBoxWithTheProgramsDefaultsAndOptions) {
    writeRecording(1, 10000, 1000);
    // Each expected row is the centre 113 minus the deflection. By default 1000 / 25 / 8 = 5 gives
    // 108, --gain 5 gives 1000 / 5 / 8 = 25 and so 88, lead gain 7 gives 1000 / 25 / 1 = 40 and so
    // 73, and a clip width of 10 holds that trace at 113 - 10 = 103. A brush of 3 covers three
    // rows, which start at the trace row when square and are centred on it when round. An empty
    // --shown list draws no trace at all.
    struct Case {
        std::vector<std::string> options;
        QRgb colour;
        std::vector<int> rows;  // at x = 310 of the 620 x 341 box; the one row centre is 113
    } cases[] = {
        {{}, White, {108}},                              // 1000 / 25 / 8
        {{"--gain", "5"}, White, {88}},                   // 1000 / 5 / 8
        {{"--lead-gain", "0=7"}, White, {73}},            // divisor 1
        {{"--lead-gain", "0=7", "--clip", "--clip-width", "0=10"}, White, {103}},
        {{"--colour", "0=0x00FF00"}, Green, {108}},
        {{"--brush", "3"}, White, {108, 109, 110}},
        {{"--brush", "3", "--round"}, White, {107, 108, 109}},
        {{"--shown", ""}, White, {}},
    };
    for (const Case& c : cases) {
        const QImage image = picture(c.options);
        SCOPED_TRACE(::testing::Message() << "options " << ::testing::PrintToString(c.options));
        ASSERT_EQ(image.size(), QSize(620, 341));
        EXPECT_EQ(rowsOf(image, 310, c.colour), c.rows);
        // The ruler tick near the bottom stays white whichever trace options are given.
        EXPECT_EQ(image.pixel(20, 339), White);  // ruler tick
    }
    // In a 300 x 100 box the centre row is 33, so a deflection of 5 puts the trace at row 28.
    const QImage small = picture({"--size", "300x100", "--sweep", "0.25"});
    EXPECT_EQ(small.size(), QSize(300, 100));
    EXPECT_EQ(rowsOf(small, 200, White), std::vector<int>{28});  // centre 33, deflection 5
    // Without the ruler the same pixel stays at the black background.
    EXPECT_EQ(picture({"--no-ruler"}).pixel(20, 339), Black);
}

// Every channel option takes a lead name as --filter does; numbers still count from 0. The
// picture by name is the picture by number, and a name that is not in the file is a usage error
// naming it.
TEST_F(RenderCommand, ChannelOptionsTakeLeadNamesAndNumbersFromZero) {
    // With three leads named "CH 1".."CH 3", lead n is channel n - 1 when counting from 0.
    writeRecording(3, 10000, 1000);  // leads "CH 1", "CH 2", "CH 3"
    struct Case {
        std::vector<std::string> byNumber, byName;
    } cases[] = {
        {{"--shown", "0,2"}, {"--shown", "CH 1,ch 3"}},
        {{"--lead-gain", "1=7"}, {"--lead-gain", "CH 2=7"}},
        {{"--lead-gain", "1=7", "--clip", "--clip-width", "1=10"}, {"--lead-gain", "CH 2=7", "--clip", "--clip-width", "CH 2=10"}},
        {{"--colour", "2=0x00FF00"}, {"--colour", " ch 3 =0x00FF00"}},
        {{"--overview", "--overview-lead", "1"}, {"--overview", "--overview-lead", "CH 2"}},
    };
    const QImage plain = picture({});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.byName));
        const QImage byNumber = picture(c.byNumber);
        // The overview strip is a different picture from the trace box, so that case is only
        // compared against a null image. Every other option must visibly change the plain picture,
        // which shows that it took effect.
        EXPECT_NE(byNumber, c.byNumber.front() == "--overview" ? QImage() : plain);
        // Names match without regard to case and around surrounding spaces: "ch 3" and " ch 3 "
        // both pick channel 2.
        EXPECT_EQ(picture(c.byName), byNumber);
    }
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--shown", "CH 4"}, {"--lead-gain", "V1=3"}, {"--overview-lead", "HIS"}}) {
        EXPECT_EQ(render(wrong, png_), 2) << ::testing::PrintToString(wrong);
        // The expected name is the value up to '='. For "V1=3" that is "V1". For "CH 4" and "HIS",
        // find returns npos, so substr keeps the whole value.
        EXPECT_NE(err_.str().find("no lead named '" + wrong[1].substr(0, wrong[1].find('=')) + "' in the file"),
                  std::string::npos)
            << err_.str();
    }
    // A number one past the last channel is a usage error (exit 2), not a lookup by name.
    EXPECT_EQ(render({"--shown", "3"}, png_), 2);
    EXPECT_NE(err_.str().find("--shown: channel 3 is not in the file (3 channels, counted from 0)"), std::string::npos)
        << err_.str();
}

// A readings file that is a FIFO (or a device) is refused at once, never waited on.
TEST_F(RenderCommand, AReadingsFileThatIsNoRegularFileIsRefusedWithoutWaiting) {
    writeRecording(1, 2000, 1000);
    const std::string fifo = ::testing::TempDir() + "velundia_render.readings";
    ::unlink(fifo.c_str());
    // A FIFO with no writer would block an open for reading, so this test hangs rather than fails
    // if the refusal does not happen before the open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero is a character device, which checks the second wording of the refusal.
    for (const std::string& readings : {fifo, std::string("/dev/zero")}) {
        // A refused readings file is a file problem (exit 1), and no picture is written.
        EXPECT_EQ(render({"--readings", readings}, png_), 1);
        EXPECT_NE(err_.str().find(readings + " is refused: it is " +
                                  (readings == fifo ? "a FIFO" : "a device") + ", not a regular file"),
                  std::string::npos)
            << err_.str();
        EXPECT_FALSE(std::filesystem::exists(png_));
    }
    ::unlink(fifo.c_str());
}

TEST_F(RenderCommand, FirstSampleIsClampedToTheScrollRange) {
    // With 620 columns at sweep 1, --pos 500 puts frame 810 at column 310, which still holds 1000
    // (row 108). Column 550 shows frame 1050, which holds 0 (row 113).
    writeRecording(1, 2000, 1000, 1000);  // 1000 then 0 from sample 1000 on
    EXPECT_EQ(rowsOf(picture({"--pos", "500"}), 310, White), std::vector<int>{108});
    EXPECT_EQ(rowsOf(picture({"--pos", "500"}), 550, White), std::vector<int>{113});
    // A start of 5000 is pulled back to 1380, which is 2000 - 620. Column 10 then shows frame
    // 1390, which holds 0. A negative start is raised to 0.
    EXPECT_EQ(rowsOf(picture({"--pos", "5000"}), 10, White), std::vector<int>{113});  // clamped to 1380
    EXPECT_EQ(rowsOf(picture({"--pos", "-40"}), 310, White), std::vector<int>{108});
}

TEST_F(RenderCommand, PpmHoldsTheSamePixels) {
    writeRecording(1, 10000, 1000);
    ASSERT_EQ(render({"--colour", "0=0x123456"}, ppm_), 0) << err_.str();
    std::ifstream in(ppm_, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    in.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(width, 620);
    EXPECT_EQ(height, 341);
    EXPECT_EQ(depth, 255);
    std::vector<unsigned char> pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Three bytes per pixel, with nothing between rows.
    ASSERT_EQ(pixels.size(), 620u * 341u * 3u);
    // Byte offset of pixel (300, 108) in row-major RGB order.
    const std::size_t at = (108u * 620u + 300u) * 3u;
    EXPECT_EQ(pixels[at], 0x56);  // red, green, blue of 0x00BBGGRR 0x123456
    EXPECT_EQ(pixels[at + 1], 0x34);
    EXPECT_EQ(pixels[at + 2], 0x12);
    // Row 107, just above the one-pixel trace, is still black.
    EXPECT_EQ(pixels[(107u * 620u + 300u) * 3u], 0);
}

TEST_F(RenderCommand, MeasurementsGiveTheOverlaySurface) {
    writeRecording(1, 10000, 1000);
    const QImage image = picture({"--measure", "300,100,150"});
    ASSERT_EQ(image.size(), QSize(620, 341));
    EXPECT_EQ(image.pixel(100, 5), 0xFF0000FFu);  // blue end lines at both ends, given right to left
    EXPECT_EQ(image.pixel(300, 5), 0xFF0000FFu);
    // Between the two end lines the picture stays black at row 5.
    EXPECT_EQ(image.pixel(200, 5), Black);
}

TEST_F(RenderCommand, TwelveLeadSheet) {
    writeRecording(12, 10000, 1000);  // gain text "1mv": amplitude divisor 86, 1000 / 86 = 11
    const QImage sheet = picture({"--twelve"});
    ASSERT_EQ(sheet.size(), QSize(1920, 1280));
    // Pixel (3, 3) is white while (0, 3) at the left edge is pink.
    EXPECT_EQ(sheet.pixel(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(sheet.pixel(0, 3), Pink);
    EXPECT_EQ(rowsOf(sheet, 100, Black), (std::vector<int>{230, 630, 1030}));  // square brush: one row down
    // --cal can be given more than once. Here it moves the first and third rows found in column
    // 100 while the middle one stays at 630.
    EXPECT_EQ(rowsOf(picture({"--twelve", "--cal", "0=1", "--cal", "2=0"}), 100, Black), (std::vector<int>{236, 630, 1039}));
    // A round brush of 2 covers the row above each square-brush row as well as that row.
    EXPECT_EQ(rowsOf(picture({"--twelve", "--round", "--brush", "2"}), 100, Black), (std::vector<int>{228, 229, 628, 629, 1028, 1029}));
}

TEST_F(RenderCommand, OverviewStrip) {
    writeRecording(3, 10000, 1000);  // strip lead 2: (1000 / 25) / 10 = 4 above row 28
    const QImage strip = picture({"--overview", "--pos", "5000"});
    // The strip's default size is 643 x 56.
    ASSERT_EQ(strip.size(), QSize(643, 56));
    EXPECT_EQ(rowsOf(strip, 200, White), std::vector<int>{24});
    // A start of 5000 in 10000 frames places the frame at 5000 x 643 / 10000 = 321.5, and column
    // 321 holds it.
    EXPECT_EQ(rowsOf(strip, 321, White).size(), 51u);  // left edge of the frame, rows 2 .. 52
    EXPECT_EQ(rowsOf(picture({"--overview", "--twelve"}), 141, White).size(), 51u);
    EXPECT_EQ(picture({"--overview", "--strip", "300x40"}).size(), QSize(300, 40));

    // With only two channels there is no lead 2 for the strip, so no trace is drawn. The frame for
    // the default start of 0 sits at column 0.
    writeRecording(2, 10000, 1000);  // no strip lead: black, with the frame
    const QImage none = picture({"--overview"});
    EXPECT_TRUE(rowsOf(none, 200, White).empty());
    EXPECT_EQ(rowsOf(none, 0, White).size(), 51u);
}

TEST_F(RenderCommand, BadOptionsAndFilesExitWithOneLine) {
    writeRecording(3, 1000, 0);
    struct Case {
        std::vector<std::string> options;
        int code;
    } cases[] = {
        {{"--gain", "0"}, 2},          {{"--gain", "51"}, 2},           {{"--gain"}, 2},
        {{"--sweep", "3"}, 2},         {{"--brush", "6"}, 2},           {{"--size", "0x10"}, 2},
        {{"--size", "wide"}, 2},       {{"--lead-gain", "0=8"}, 2},     {{"--clip-width", "0=5"}, 2},
        {{"--colour", "0=0x1000000"}, 2}, {{"--shown", "0,3"}, 2},      {{"--lead-gain", "3=1"}, 2},
        {{"--overview-lead", "3"}, 2}, {{"--cal", "12=1"}, 2},          {{"--cal", "0=3"}, 2},
        {{"--measure", "1,2"}, 2},     {{"--frobnicate"}, 2},           {{"--twelve", "--measure", "1,2,3"}, 2},
    };
    // Every refused option must give its exit code, exactly one line on standard error and no
    // picture file.
    for (const Case& c : cases) {
        EXPECT_EQ(render(c.options, png_), c.code) << ::testing::PrintToString(c.options);
        const std::string message = err_.str();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_FALSE(std::filesystem::exists(png_)) << ::testing::PrintToString(c.options);
    }
    // A .jpg output is refused as a usage error.
    EXPECT_EQ(render({}, ::testing::TempDir() + "velundia_render.jpg"), 2);
    // Naming the recording itself as the output is refused. The size check below shows the file is
    // unchanged: 304 + 3 x 64 + 3 x 2 x 1000 bytes.
    EXPECT_EQ(render({}, recording_), 2);  // the recording is never written
    EXPECT_EQ(std::filesystem::file_size(recording_), 304u + 3u * 64u + 3u * 2u * 1000u);

    std::ostringstream out, err;
    // A missing recording and a folder given as the recording are file problems (exit 1).
    EXPECT_EQ(cli::runCli({"render", ::testing::TempDir() + "velundia_missing.dat", "--out", png_}, out, err), 1);
    EXPECT_EQ(cli::runCli({"render", ::testing::TempDir(), "--out", png_}, out, err), 1);
    ExportFileBuilder refused = ExportFileBuilder::standard(1, 10);
    refused.header.exportedChannels.assign("  81");  // more channels than the store holds
    const std::vector<unsigned char> bytes = refused.bytes();
    std::ofstream(recording_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A header the reader refuses also ends with exit 1 and a single line.
    EXPECT_EQ(render({}, png_), 1) << err_.str();
    const std::string refusal = err_.str();
    EXPECT_EQ(std::count(refusal.begin(), refusal.end(), '\n'), 1) << refusal;
    // Without a recording argument the command is a usage error.
    EXPECT_EQ(cli::runCli({"render", "--out", png_}, out, err), 2);
}

}  // namespace
}  // namespace velundia

namespace velundia {
namespace {

TEST_F(RenderCommand, ReadingsDrawTheirMarkersWhereTheViewShowsThemAndTicksOnTheStrip) {
    writeRecording(2, 4000, 0);
    // The markers lie at frames 300 and 3000. Per the inline comment, the identity marks the
    // readings as belonging to another recording, which gives a warning, yet rendering still
    // succeeds.
    Readings readings{RecordingIdentity{1, 1, 0}, {{300, 0, "pacing"}, {3000, 0, "ablation"}}, {}};  // another recording: a warning
    const std::string file = ::testing::TempDir() + "velundia_render.json";
    const QByteArray bytes = readingsFileBytes(readings);
    std::ofstream(file, std::ios::binary).write(bytes.constData(), bytes.size());
    constexpr QRgb Yellow = 0xFFFFFF00u;
    const QImage plain = picture({"--size", "620x341"});
    const QImage marked = picture({"--size", "620x341", "--readings", file});
    // With the default start of 0 at sweep 1, the marker at frame 300 lands in column 300.
    EXPECT_EQ(marked.pixel(300, 200), Yellow);
    EXPECT_EQ(plain.pixel(300, 200), Black);
    // The marker past the view (frame 3000 at sweep 1) leaves every other column as it was.
    for (int x : {0, 299, 301, 619}) EXPECT_EQ(marked.pixel(x, 200), plain.pixel(x, 200)) << x;
    // Both markers are ticks on the overview strip of the whole file: columns 300 x 643 / 4000 and 3000 x 643 / 4000.
    const QImage strip = picture({"--overview", "--readings", file});
    // 300 x 643 / 4000 = 48.2 and 3000 x 643 / 4000 = 482.25, so the ticks fall in columns 48 and
    // 482.
    EXPECT_EQ(strip.pixel(48, 3), Yellow);
    EXPECT_EQ(strip.pixel(482, 3), Yellow);
    std::remove(file.c_str());
}

}  // namespace
}  // namespace velundia

namespace velundia {
namespace {

// --axis adds the time axis and a 1 mV bar per lead in their own colour and changes no other
// pixel; without it the picture is the one the program always drew.
TEST(RenderAxis, AxisAndBarsOnlyWhenAskedAndNothingElseChanges) {
    const std::string recording = ::testing::TempDir() + "velundia_axis.dat";
    const std::string png = ::testing::TempDir() + "velundia_axis.png";
    ExportFileBuilder b = ExportFileBuilder::standard(2, 10000);
    b.header.exportStart.assign("23:59:58");
    // The second channel gets the "2mv" gain text, which the bar checks below depend on.
    b.channels[1].gain.assign("2mv");
    const std::vector<unsigned char> bytes = b.bytes();
    std::ofstream(recording, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto picture = [&](std::vector<std::string> options) {
        // --force lets every call overwrite the same PNG.
        std::vector<std::string> args = {"render", recording, "--out", png, "--force"};
        args.insert(args.end(), options.begin(), options.end());
        std::ostringstream out, err;
        EXPECT_EQ(cli::runCli(args, out, err), 0) << err.str();
        return QImage(QString::fromStdString(png));
    };
    constexpr QRgb Silver = 0xFFC0C0C0u;
    // The same checks run for the default view and for sweep 4 from frame 1000.
    for (const std::vector<std::string>& view : {std::vector<std::string>{}, {"--sweep", "4", "--pos", "1000"}}) {
        const QImage plain = picture(view);
        std::vector<std::string> withAxis = view;
        withAxis.push_back("--axis");
        const QImage axis = picture(withAxis);
        ASSERT_EQ(plain.size(), axis.size());
        int changed = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != axis.pixel(x, y)) {
                    ++changed;
                    // Every pixel that --axis changes must be silver.
                    ASSERT_EQ(axis.pixel(x, y), Silver) << x << "," << y;
                }
        // More than 100 changed pixels shows that the axis and bars were actually drawn.
        EXPECT_GT(changed, 100);
        // The plain picture holds no silver at all, so silver marks exactly what --axis adds.
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) ASSERT_NE(plain.pixel(x, y), Silver);
        // A tick at the file's first frame (column 0) at sweep 1; 1 mV bars at column 610 rising
        // from the row centres (68 and 204 of two 136.4-pixel rows): 6880 / 25 / 8 = 34 pixels;
        // 1 mV of the "2mv" channel (17200 / 25 / 8 = 86) would leave its row's upper half (68),
        // so its bar is 0.5 mV, 43 pixels.
        if (view.empty()) {
            // Row 321 is 20 rows above the bottom of the 341-row box.
            EXPECT_EQ(axis.pixel(0, 341 - 20), Silver);
            EXPECT_EQ(axis.pixel(610, 68 - 34), Silver);
            EXPECT_NE(axis.pixel(610, 68 - 36), Silver);
            EXPECT_EQ(axis.pixel(610, 204 - 43), Silver);
            EXPECT_NE(axis.pixel(610, 204 - 45), Silver);
        }
    }
    std::remove(recording.c_str());
    std::remove(png.c_str());
}

}  // namespace
}  // namespace velundia
