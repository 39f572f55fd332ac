/*
 * Checks the --filter option across render, print and export on a recording with three named
 * leads, each holding a slow wave plus 50 Hz hum. The fixture writes that recording before each
 * test, and its run helper takes the full argument list, subcommand included. Pictures are
 * compared as QImage, EDF output is read back with edflib, and refusals are matched against their
 * stderr text. Channels in --filter are counted from 1 or given by lead name.
 */
#include "recording/ExportFileBuilder.h"
#include "tools/Commands.h"

#include <edflib.h>

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace velundia::cli {
namespace {

// At 1000 frames per second this is 30 s, long enough for a stretch far from both ends.
constexpr int FilterFrames = 30000;

// A recording of three leads (I, II, HRA) with a slow wave and 50 Hz hum on each.
class FilterOption : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string recording;
    std::ostringstream out, err;

    void SetUp() override {
        ExportFileBuilder b = ExportFileBuilder::standard(3, FilterFrames);
        const char* names[] = {"I", "II", "HRA"};
        for (int c = 0; c < 3; ++c) {
            b.channels[static_cast<std::size_t>(c)].leadName.assign(names[c]);
            // 0.1π radians per frame at 1000 frames per second is 50 Hz; 0.002 radians per frame
            // is about 0.32 Hz. Peaks stay under 3800, inside int16.
            for (std::size_t s = 0; s < FilterFrames; ++s)
                b.samples[static_cast<std::size_t>(c)][s] = static_cast<int16_t>(
                    3000 * std::sin(0.002 * static_cast<double>(s)) + 800 * std::sin(0.1 * M_PI * static_cast<double>(s)));
        }
        const std::vector<unsigned char> bytes = b.bytes();
        recording = path("study.dat");
        std::ofstream(recording, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    // The streams are emptied before each run, so a check on err sees only that run's messages.
    int run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        return runCli(args, out, err);
    }
};

TEST_F(FilterOption, PicturesChangeOnlyWithAFilterOn) {
    ASSERT_EQ(run({"render", recording, "--out", path("plain.png")}), ExitOk) << err.str();
    // all=off must draw the same picture as no --filter, while a notch on one lead must change it.
    ASSERT_EQ(run({"render", recording, "--out", path("off.png"), "--filter", "all=off"}), ExitOk) << err.str();
    ASSERT_EQ(run({"render", recording, "--out", path("hum.png"), "--filter", "HRA=notch50"}), ExitOk) << err.str();
    const QImage plain(QString::fromStdString(path("plain.png")));
    EXPECT_EQ(QImage(QString::fromStdString(path("off.png"))), plain);
    EXPECT_NE(QImage(QString::fromStdString(path("hum.png"))), plain);
    // Channel 2, counted from 1, is lead II; print also takes a preset name.
    ASSERT_EQ(run({"print", recording, "--pdf", path("page.pdf"), "--filter", "2=surface-monitor", "--paper-speed",
                   "25"}),
              ExitOk)
        << err.str();
}

TEST_F(FilterOption, FilteredEdfNamesItsFiltersInThePrefilterFields) {
    ASSERT_EQ(run({"export", recording, "--edf", path("shown.edf"), "--filter", "1=hp30,lp250,notch50", "--filter",
                   "II=intracardiac-bipolar"}),
              ExitOk)
        << err.str();
    const auto h = std::make_unique<edf_hdr_struct>();
    ASSERT_EQ(edfopen_file_readonly(path("shown.edf").c_str(), h.get(), EDFLIB_DO_NOT_READ_ANNOTATIONS), 0);
    auto prefilter = [&](int c) {
        // EDF text fields are padded with spaces; they are trimmed so the comparisons are exact.
        std::string text = h->signalparam[c].prefilter;
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    // The recording's own band (HP 0.05, LP 100) with the display filter: the higher high-pass,
    // the lower low-pass.
    EXPECT_EQ(prefilter(0), "HP:30Hz LP:100Hz N:50Hz");
    EXPECT_EQ(prefilter(1), "HP:30Hz LP:100Hz") << "the preset's 500 Hz low-pass is off at 1000 per second";
    EXPECT_EQ(prefilter(2).rfind("HP:", 0), 0u) << "an unfiltered lead keeps the recording's own texts";
    // Far from the file's ends, where the notch has long settled.
    std::vector<int> hum(1000);
    ASSERT_EQ(edfseek(h->handle, 0, 15000, EDFSEEK_SET), 15000);
    ASSERT_EQ(edfread_digital_samples(h->handle, 0, 1000, hum.data()), 1000);
    edfclose_file(h->handle);
    int largest = 0;
    for (int v : hum) largest = std::max(largest, std::abs(v));
    // Before filtering the samples reach about 3800 in size.
    EXPECT_LT(largest, 100) << "the 30 Hz high-pass and the notch leave nearly nothing of the wave and the hum";
}

// A preset combines with the mode; a preset's low-pass the rate cannot carry is left off and
// said on stderr, as the window says it beside the filter.
TEST_F(FilterOption, APresetTakesTheModeAndADroppedLowPassIsSaid) {
    ASSERT_EQ(run({"render", recording, "--out", path("c.png"), "--filter", "I=surface-diagnostic,causal"}), ExitOk)
        << err.str();
    // The causal mode added to the preset draws no warning.
    EXPECT_EQ(err.str().find("warning"), std::string::npos) << err.str();
    ASSERT_EQ(run({"export", recording, "--csv", path("b.csv"), "--filter", "HRA=intracardiac-bipolar"}), ExitOk)
        << err.str();
    // The preset's 500 Hz low-pass equals half of 1000 frames per second, so it is dropped. The
    // export still succeeds and says so.
    EXPECT_NE(err.str().find("warning: --filter HRA=intracardiac-bipolar: the preset's low-pass 500 Hz lies at or "
                             "above half the sampling rate (500 Hz) and is left off"),
              std::string::npos)
        << err.str();
}

// Every wrong filter must be a usage error in both render and export, with a message naming the
// part at fault, and no CSV may be written.
TEST_F(FilterOption, WrongFiltersAreUsageErrorsNamingTheWrongPart) {
    struct Case {
        const char* filter;
        const char* says;
    } cases[] = {
        {"4=hp30", "no channel '4'"},
        {"V1=hp30", "no channel 'V1'"},
        {"hp30", "takes C=FILTERS"},
        {"1=hp30,lp500", "low-pass 500 Hz lies at or above half the sampling rate (500 Hz)"},
        {"1=hp0", "\"hp0\""},
        {"all=hp40,lp30", "must lie below the low-pass"},
        {"1=band", "\"band\" is not a filter part"},
        {"1=hp1e-6", "high-pass 1e-06 Hz lies outside the range this program filters exactly: high-pass from 0.01 Hz"},
        {"1=lp1e-9", "low-pass from 0.01 Hz"},
        {"1=notch1e-6", "notch from 1 Hz"},
        {"1=hp1,hp2,hp3", "\"hp1\" and \"hp2\" contradict each other"},
        {"1=hp1,off", "\"hp1\" and \"off\" contradict each other"},
        {"I=surface-diagnostic,hp1", "\"surface-diagnostic\" and \"hp1\" contradict each other"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"render", "export"}) {
            std::vector<std::string> args = {command, recording, "--filter", c.filter};
            // Each command gets the output option it requires, so the only fault left is the
            // filter.
            if (std::string(command) == "render") args.insert(args.end(), {"--out", path("x.png")});
            else args.insert(args.end(), {"--csv", path("x.csv")});
            EXPECT_EQ(run(args), ExitUsage) << command << " " << c.filter;
            EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("x.csv"))));
}

}  // namespace
}  // namespace velundia::cli
