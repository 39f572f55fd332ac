/*
 * Checks how display filters rewrite a loaded section in a recording's sample store, where row c
 * holds file channel fileChannel[c] and a filter belongs to a file channel, so it follows that
 * channel when rows are reordered. MemoryFrames serves as the file, counting reads and frames read
 * and failing on demand. loadSection fills a Recording as a section load does, and shownStretch
 * filters the same stretch separately through FilteredFrames as the expected values. Each load is
 * followed by samplesLoaded before apply, and apply reads the file only when the section or a
 * filter has changed.
 */
#include "filter/DisplayFilters.h"
#include "filter/FilterCheckpoints.h"
#include "filter/FilteredFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <utility>

namespace velundia {
namespace {

constexpr int Channels = 3;
constexpr int Frames = 40000;
constexpr double Rate = 1000;

// A recording's frames in memory; reads fail once failReads is set.
class MemoryFrames final : public FrameSource {
public:
    explicit MemoryFrames(std::vector<int16_t> frames) : frames_(std::move(frames)) {}
    int channelCount() const override { return Channels; }
    int64_t frameCount() const override { return static_cast<int64_t>(frames_.size()) / Channels; }
    // Reads are counted before failReads is checked, so failed reads count too.
    bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) override {
        ++reads;
        framesRead += to - from;
        if (failReads) {
            error = "read error at byte 1234: Input/output error";
            return false;
        }
        frames.assign(frames_.begin() + from * Channels, frames_.begin() + to * Channels);
        return true;
    }
    int16_t at(int64_t frame, int channel) const { return frames_[static_cast<std::size_t>(frame * Channels + channel)]; }
    bool failReads = false;
    int reads = 0;
    int64_t framesRead = 0;

private:
    std::vector<int16_t> frames_;
};

MemoryFrames noisyFile() {
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 3000);
    std::vector<int16_t> frames(static_cast<std::size_t>(Frames) * Channels);
    for (std::size_t k = 0; k < frames.size(); ++k)
        frames[k] = static_cast<int16_t>(std::clamp(noise(random) + 2000.0 * (k % 3), -32768.0, 32767.0));
    return MemoryFrames(std::move(frames));
}

// The store as a section load leaves it: rows in the order of fileChannel.
std::unique_ptr<Recording> loadSection(const MemoryFrames& file, int start, std::array<int32_t, MaxChannels> order) {
    auto recording = std::make_unique<Recording>();
    recording->channelCount = Channels;
    recording->totalSamples = Frames;
    recording->sectionStart = start;
    recording->loadedSamples = std::min(MaxSamples, Frames - start);
    recording->fileChannel = order;
    for (int c = 0; c < Channels; ++c)
        for (int s = 0; s < recording->loadedSamples; ++s) recording->sampleMatrix.row(c)[s] = file.at(start + s, order[c]);
    return recording;
}

// The section [start, start + MaxSamples) of file channel f filtered as the exports filter it.
std::vector<int16_t> shownStretch(MemoryFrames& file, int fileChannel, const LeadFilter& filter, int start) {
    std::vector<FilterDesign> designs(Channels);
    std::string why;
    EXPECT_TRUE(designFilter(filter, Rate, designs[static_cast<std::size_t>(fileChannel)], why)) << why;
    // This also reads `file`, raising reads and framesRead, which is why the tests take their
    // counts around apply only.
    FilteredFrames shown(file, designs);
    std::vector<int16_t> frames, row;
    std::string error;
    EXPECT_TRUE(shown.readStretch(start, start + MaxSamples, frames, error)) << error;
    for (int s = 0; s < MaxSamples; ++s) row.push_back(frames[static_cast<std::size_t>(s * Channels + fileChannel)]);
    return row;
}

std::vector<int16_t> storeRow(const Recording& r, int c) {
    return std::vector<int16_t>(r.sampleMatrix.row(c), r.sampleMatrix.row(c) + MaxSamples);
}

LeadFilter bandPass() {
    LeadFilter f;
    f.highPass = 0.5;
    f.lowPass = 40;
    f.notch = 50;
    return f;
}

TEST(DisplayFilters, WithEveryFilterOffTheStoreIsNeverReadNorWritten) {
    MemoryFrames file = noisyFile();
    auto recording = loadSection(file, 0, Recording::identityChannels());
    const std::vector<int16_t> before = storeRow(*recording, 1);
    DisplayFilters filters;
    filters.samplesLoaded();
    std::string error;
    EXPECT_TRUE(filters.apply(*recording, file, Rate, error));
    EXPECT_EQ(file.reads, 0);
    EXPECT_EQ(storeRow(*recording, 1), before);
}

TEST(DisplayFilters, FilterFollowsItsFileChannelThroughReorderSectionsAndOff) {
    MemoryFrames file = noisyFile();
    auto recording = loadSection(file, 15000, Recording::identityChannels());
    const std::vector<int16_t> recorded1 = storeRow(*recording, 1);
    DisplayFilters filters;
    filters.samplesLoaded();
    std::string why, error;
    // The index is a file channel, here the one in row 1 under identity order.
    ASSERT_TRUE(filters.setFilter(1, bandPass(), Rate, why)) << why;
    ASSERT_TRUE(filters.apply(*recording, file, Rate, error)) << error;
    const std::vector<int16_t> shown1 = shownStretch(file, 1, bandPass(), 15000);
    EXPECT_EQ(storeRow(*recording, 1), shown1);
    EXPECT_NE(storeRow(*recording, 1), recorded1);
    EXPECT_EQ(storeRow(*recording, 0)[7], file.at(15007, 0)) << "the other leads stay as recorded";

    // The leads are reordered (rows and file channels move together): no new filtering.
    std::swap(recording->fileChannel[0], recording->fileChannel[1]);
    const std::vector<int16_t> row0 = storeRow(*recording, 0);
    std::copy_n(recording->sampleMatrix.row(1), MaxSamples, recording->sampleMatrix.row(0));
    std::copy_n(row0.begin(), MaxSamples, recording->sampleMatrix.row(1));
    const int reads = file.reads;
    // No samplesLoaded here, so the section counts as unchanged; the already filtered values moved
    // with the rows, and row 0 now shows channel 1 filtered.
    ASSERT_TRUE(filters.apply(*recording, file, Rate, error));
    EXPECT_EQ(file.reads, reads) << "filtering happens only when the section or a filter changes";
    EXPECT_EQ(storeRow(*recording, 0), shown1);

    // Another section, read in the new order.
    recording = loadSection(file, 25000, recording->fileChannel);
    filters.samplesLoaded();
    ASSERT_TRUE(filters.apply(*recording, file, Rate, error));
    EXPECT_EQ(storeRow(*recording, 0), shownStretch(file, 1, bandPass(), 25000));

    // Off again: the recorded values come back exactly.
    const std::vector<int16_t> recorded25 = [&] {
        std::vector<int16_t> row(MaxSamples);
        for (int s = 0; s < MaxSamples; ++s) row[static_cast<std::size_t>(s)] = file.at(25000 + s, 1);
        return row;
    }();
    ASSERT_TRUE(filters.setFilter(1, LeadFilter{}, Rate, why));
    ASSERT_TRUE(filters.apply(*recording, file, Rate, error));
    // The store still held filtered values, so switching off means reading the raw frames back;
    // they are compared with values taken straight from the file.
    EXPECT_EQ(storeRow(*recording, 0), recorded25);
}

// Paging on and back through overlapping sections filtered from the checkpoints: the overlap keeps
// its filtered values and only the rest is read and filtered, and every section shows the whole
// channel's values.
TEST(DisplayFilters, APageOnOrBackFiltersOnlyWhatTheKeptSectionDoesNotHold) {
    MemoryFrames file = noisyFile();
    DisplayFilters filters;
    std::string why, error;
    ASSERT_TRUE(filters.setFilter(0, bandPass(), Rate, why)) << why;
    ASSERT_TRUE(filters.setFilter(2, bandPass(), Rate, why)) << why;
    // Channel 1 has no design and gets null, so the checkpoints cover channels 0 and 2, made over
    // the whole file with no progress callback.
    const std::vector<FilterDesign> designs = filters.designs(Channels, Rate);
    const std::vector<const FilterDesign*> used = {&designs[0], nullptr, &designs[2]};
    const std::shared_ptr<const FilterCheckpoints> checkpoints = FilterCheckpoints::make(used, file, {}, error);
    ASSERT_TRUE(checkpoints) << error;

    std::unique_ptr<Recording> recording;
    const auto showSection = [&](int start) {
        recording = loadSection(file, start, Recording::identityChannels());
        filters.samplesLoaded();
        const int64_t before = file.framesRead;
        EXPECT_TRUE(filters.apply(*recording, file, Rate, error, checkpoints.get())) << error;
        return file.framesRead - before;
    };
    // The first section has no kept section before it; its read is the amount later pages must
    // beat.
    const int64_t fullRead = showSection(12000);
    const struct {
        int start;
        bool overlaps;
    } pages[] = {{16000, true}, {13000, true}, {13000 + MaxSamples, false}, {13000 + MaxSamples - 1, true}};
    for (const auto& page : pages) {
        const int64_t read = showSection(page.start);
        if (page.overlaps) {
            EXPECT_LT(read, fullRead) << page.start;
        }
        for (const int c : {0, 2})
            EXPECT_EQ(storeRow(*recording, c), shownStretch(file, c, bandPass(), page.start)) << page.start;
        // Channel 1 has no filter, so it stays as recorded on every page.
        EXPECT_EQ(storeRow(*recording, 1)[9], file.at(page.start + 9, 1));
    }
}

TEST(DisplayFilters, ARefusedFilterKeepsThePreviousOne) {
    DisplayFilters filters;
    std::string why;
    ASSERT_TRUE(filters.setFilter(2, bandPass(), Rate, why));
    LeadFilter tooHigh;
    tooHigh.lowPass = 600;
    // 600 Hz is above half of 1000/s, so setFilter refuses it and explains why.
    EXPECT_FALSE(filters.setFilter(2, tooHigh, Rate, why));
    EXPECT_NE(why.find("half the sampling rate"), std::string::npos) << why;
    EXPECT_EQ(filters.filter(2), bandPass());
    filters.reset();
    EXPECT_FALSE(filters.anyOn()) << "an open resets every filter";
}

TEST(DisplayFilters, AnUnreadableMarginShowsTheRecordedValuesAndSwitchesTheFilterOff) {
    MemoryFrames file = noisyFile();
    auto recording = loadSection(file, 15000, Recording::identityChannels());
    const std::vector<int16_t> recorded = storeRow(*recording, 2);
    DisplayFilters filters;
    filters.samplesLoaded();
    std::string why, error;
    ASSERT_TRUE(filters.setFilter(2, bandPass(), Rate, why));
    file.failReads = true;
    // Every read fails now, so apply cannot read the margin the filter needs.
    EXPECT_FALSE(filters.apply(*recording, file, Rate, error));
    EXPECT_NE(error.find("read error at byte 1234"), std::string::npos) << error;
    EXPECT_EQ(storeRow(*recording, 2), recorded);
    // The failure switches the filter off instead of leaving it set for the next apply.
    EXPECT_FALSE(filters.filter(2).active());
}

}  // namespace
}  // namespace velundia
