/*
 * Tests the text side of measurements. It parses and writes sampling rates held as MilliRate,
 * picks a recording's rate from the channel table, and turns sample counts and start positions
 * into millisecond, beats-per-minute and seconds text. It also covers the tab-separated readings
 * table and the interval labels drawn on the trace. The last test checks editedMarkColours against
 * the colours a played InteractionScene really drew.
 */
#include "interaction/MeasurementReadings.h"
#include "interaction/SamplingRate.h"
#include "tests/interaction/InteractionScene.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velundia {
namespace {

// A MilliRate counts thousandths per second, so 2000 per second is 2,000,000. The parse cases
// follow this: "500.5" gives 500500.
constexpr MilliRate perSecond(int64_t rate) { return rate * 1000; }

// A number may have a fraction, spaces around it and a Hz or kHz unit in any case, with an
// optional space before the unit. Signs, inner spaces, partial units and a unit alone are refused.
// "0.0005" becomes 1 milli, while "0.0004" comes out at zero and is refused like "0". 1000000000
// per second is accepted, but 1000001 kHz and a 20-digit number are not.
TEST(SamplingRateText, ParsesNumbersWithOptionalHzOrKhzInAnyCase) {
    struct Case {
        const char* text;
        std::optional<MilliRate> rate;
    } cases[] = {
        {"1000", perSecond(1000)},   {"2000", perSecond(2000)},   {"1kHz", perSecond(1000)},
        {"2 kHz", perSecond(2000)},  {"500Hz", perSecond(500)},   {" 500 hz ", perSecond(500)},
        {"1.5KHZ", perSecond(1500)}, {"500.5", 500500},           {"2000.", perSecond(2000)},
        {".5kHz", perSecond(500)},   {"0.0005", 1},               {"0.0004", std::nullopt},
        {"", std::nullopt},          {"   ", std::nullopt},        {"abc", std::nullopt},
        {"0", std::nullopt},         {"-500", std::nullopt},       {"+500", std::nullopt},
        {"500k", std::nullopt},      {"500 H", std::nullopt},      {"500Hzx", std::nullopt},
        {"5 00", std::nullopt},      {".", std::nullopt},          {"kHz", std::nullopt},
        {"1000000000", perSecond(1000000000)}, {"1000001kHz", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseSamplingRate(c.text), c.rate);
    }
}

// Three decimals with trailing zeros dropped: 500500 becomes "500.5", 1 becomes "0.001", and a
// whole rate has no point.
TEST(SamplingRateText, WritesTheRateWithoutTrailingZeros) {
    EXPECT_EQ(samplingRateText(perSecond(2000)), "2000");
    EXPECT_EQ(samplingRateText(500500), "500.5");
    EXPECT_EQ(samplingRateText(1), "0.001");
}

// A recording's channel table with one sampling text per channel and the shown flags.
struct ReadingChannels {
    // The constructor writes the sampling texts into column 5 of rows 1..count and leaves row 0
    // unset.
    ChannelTable table;
    LeadSettings leads;
    int count = 0;
    // shown must have at least as many entries as sampling, since both are indexed by channel.
    ReadingChannels(std::vector<const char*> sampling, std::vector<int> shown)
        : count(static_cast<int>(sampling.size())) {
        table.setRowCount(count + 1);
        for (int c = 0; c < count; ++c) {
            table.setCell(5, c + 1, sampling[static_cast<std::size_t>(c)]);
            leads.shown[static_cast<std::size_t>(c)] = shown[static_cast<std::size_t>(c)];
        }
    }
};

// Only parseable texts of shown channels count, compared by value, so "2 kHz" agrees with "2000".
// If they differ, or none parse, the result is 1000 per second marked Disagree or NoneGiven. If no
// channel is shown, all channels are read. assumed() holds for every source except Channels, and
// the note is empty exactly when the rate was not assumed.
TEST(RecordingSamplingRate, ComesFromTheShownChannelsOrIsAssumedAt1000) {
    struct Case {
        const char* name;
        ReadingChannels channels;
        MilliRate rate;
        RateSource source;
    } cases[] = {
        {"all say 2000", ReadingChannels({"2000", "2000", "2000"}, {1, 1, 1}), perSecond(2000), RateSource::Channels},
        {"same rate in other words", ReadingChannels({"2000", "2 kHz", "2000Hz"}, {1, 1, 1}), perSecond(2000),
         RateSource::Channels},
        {"words are passed over", ReadingChannels({"abc", "500Hz", ""}, {1, 1, 1}), perSecond(500),
         RateSource::Channels},
        {"mixed channels", ReadingChannels({"2000", "1000"}, {1, 1}), perSecond(1000), RateSource::Disagree},
        {"a hidden channel does not count", ReadingChannels({"2000", "1000"}, {1, 0}), perSecond(2000),
         RateSource::Channels},
        {"none is a number", ReadingChannels({"", "abc"}, {1, 1}), perSecond(1000), RateSource::NoneGiven},
        {"nothing shown: all channels", ReadingChannels({"2kHz", "2000"}, {0, 0}), perSecond(2000),
         RateSource::Channels},
        {"no channels", ReadingChannels({}, {}), perSecond(1000), RateSource::NoneGiven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SamplingRate rate = recordingSamplingRate(c.channels.table, c.channels.leads, c.channels.count);
        EXPECT_EQ(rate.milliPerSecond, c.rate);
        EXPECT_EQ(rate.source, c.source);
        EXPECT_EQ(rate.assumed(), c.source != RateSource::Channels);
        EXPECT_EQ(samplingRateNote(rate).empty(), !rate.assumed());
    }
}

// ms is samples * 1000 / rate to one decimal, and bpm is 60000 / ms. For example, 812 samples at
// 1000 give "812.0", and 60000 / 812 = 73.89 gives "73.9". 7 samples give 8571.4 from the exact 7
// ms, and a zero interval gives no bpm.
TEST(MeasurementReadings, IntervalsAsMillisecondsAndBeatsPerMinute) {
    struct Case {
        int32_t samples;
        int64_t rate;
        const char* ms;
        const char* bpm;
    } cases[] = {
        {100, 2000, "50.0", "1200.0"},
        {812, 1000, "812.0", "73.9"},
        {100, 500, "200.0", "300.0"},
        {0, 1000, "0.0", ""},           // no rate for a zero interval
        {1, 4000, "0.3", "240000.0"},   // 0.25 ms: the half goes away from zero
        {1, 3000, "0.3", "180000.0"},
        {7, 1000, "7.0", "8571.4"},     // bpm of the exact interval
        {3, 2000, "1.5", "40000.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.samples) + " at " + std::to_string(c.rate));
        EXPECT_EQ(millisecondsText(c.samples, perSecond(c.rate)), c.ms);
        EXPECT_EQ(beatsPerMinuteText(c.samples, perSecond(c.rate)), c.bpm);
    }
    // 0.15 ms: exact arithmetic rounds the half up, where 0.15 in a double lies below it.
    EXPECT_EQ(millisecondsText(3, perSecond(20000)), "0.2");
    // Fixed-point text pads the digits and keeps the sign: -5 with 3 decimals is "-0.005".
    EXPECT_EQ(fixedPointText(-5, 3), "-0.005");
}

// The start is firstVisibleSample + trunc(x1 * numerator / denominator). At sweep 1/4, x1 10 gives
// 2.5, truncated to 2, so 1002. The seconds text is sample / rate to three decimals: 1001 / 3000 =
// 0.3337 gives "0.334".
TEST(MeasurementReadings, StartIsTheFirstVisibleSamplePlusTheFirstEndAtTheSweepRatio) {
    struct Case {
        int32_t numerator, denominator;
        int64_t rate;
        double x1;
        int64_t sample;
        const char* seconds;
    } cases[] = {
        {1, 1, 1000, 10, 1010, "1.010"},
        {1, 4, 1000, 10, 1002, "1.002"},  // sweep 0.25: 10 pixels are 2 samples, truncated
        {4, 1, 1000, 10, 1040, "1.040"},  // sweep 4
        {4, 1, 2000, 10, 1040, "0.520"},
        {1, 1, 3000, 1, 1001, "0.334"},
        {1, 1, 1000, -30, 970, "0.970"},  // an end dragged out of the box to the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numerator) + "/" + std::to_string(c.denominator));
        Measurement m;
        m.x1 = c.x1;
        m.firstVisibleSample = 1000;
        const int64_t sample = measurementStartSample(m, c.numerator, c.denominator);
        EXPECT_EQ(sample, c.sample);
        EXPECT_EQ(startSecondsText(sample, perSecond(c.rate)), c.seconds);
    }
}

// Entry 2 lies beyond count and yields no row. Row 1's start 0.050 is sample 100 at 2000 per
// second.
TEST(MeasurementReadings, TableHasAHeaderAndOneLinePerCompletedMeasurementInListOrder) {
    MeasurementList list;
    list.entries[0] = Measurement{100, 0, 200, 0.5, 100, 0};
    list.entries[1] = Measurement{0, 0, 0, 0.5, 0, 2000, "AH"};
    list.entries[2] = Measurement{5, 0, 9, 0.5, 4, 0};  // being made: not a row
    list.count = 2;
    const SamplingRate known{perSecond(2000), RateSource::Channels};
    auto readings = measurementReadings(list, 1, 1, known.milliPerSecond);
    ASSERT_EQ(readings.size(), 2u);
    // The amplitudes are read by the session from the frames; the text only places them.
    readings[0].lead = "HBE";
    readings[0].startMillivolts = "1.000";
    readings[0].endMillivolts = "-0.100";
    readings[0].peakToPeakMillivolts = "1.100";
    EXPECT_EQ(measurementTableText(readings, known),
              "#\tsamples\tms\tbpm\tstart_s\tlabel\tlead\tstart_mV\tend_mV\tpp_mV\n"
              "1\t100\t50.0\t1200.0\t0.050\t\tHBE\t1.000\t-0.100\t1.100\n"
              "2\t0\t0.0\t\t1.000\tAH\t\t\t\t\n");

    const SamplingRate assumed{perSecond(1000), RateSource::Disagree};
    // At the assumed 1000 per second, 100 samples read 100.0 ms and 600.0 bpm. rfind at position 0
    // checks only that the text starts with the header and row, since the "assumed" note follows.
    const std::string text = measurementTableText(measurementReadings(list, 1, 1, assumed.milliPerSecond), assumed);
    EXPECT_EQ(text.rfind("#\tsamples\tms\tbpm\tstart_s\tlabel\tlead\tstart_mV\tend_mV\tpp_mV\n"
                         "1\t100\t100.0\t600.0\t0.100\t\t\t\t\t\n",
                         0),
              0u);
    EXPECT_NE(text.find("assumed"), std::string::npos);

    // With no completed measurement, only the header remains.
    list.count = 0;
    EXPECT_EQ(measurementTableText(measurementReadings(list, 1, 1, known.milliPerSecond), known),
              "#\tsamples\tms\tbpm\tstart_s\tlabel\tlead\tstart_mV\tend_mV\tpp_mV\n");
}

// Without milliseconds the label is the sample count. With them, it is whole milliseconds rounded
// half up: 101 at 2000 is 50.5, giving "51 ms". An assumed rate appends "(assumed)".
TEST(IntervalLabel, SamplesByDefaultElseWholeMillisecondsMarkedWhenAssumed) {
    const SamplingRate known{perSecond(2000), RateSource::Channels};
    const SamplingRate assumed{perSecond(1000), RateSource::NoneGiven};
    EXPECT_EQ(intervalLabelText(812, IntervalLabel{}), "812");
    EXPECT_EQ(intervalLabelText(812, IntervalLabel{false, known}), "812");
    EXPECT_EQ(intervalLabelText(100, IntervalLabel{true, known}), "50 ms");
    EXPECT_EQ(intervalLabelText(101, IntervalLabel{true, known}), "51 ms");  // 50.5 rounds up
    EXPECT_EQ(intervalLabelText(0, IntervalLabel{true, known}), "0 ms");
    EXPECT_EQ(intervalLabelText(812, IntervalLabel{true, assumed}), "812 ms (assumed)");
}

}  // namespace
}  // namespace velundia

namespace velundia {
namespace {

using testing::InteractionScene;

// The table's highlight must follow what the trace shows: the colour given for each
// measurement is the colour its first end line was drawn in.
TEST(EditedMarkColours, AgreeWithTheMarksDrawnByHoverAndDrag) {
    // Three measurements are made by dragging, so their first ends lie at 20, 58 and 120.
    InteractionScene s;
    s.measure(20, 40, 60, 40);
    s.measure(58, 20, 100, 20);
    s.measure(120, 60, 140, 60);
    // Reads each measurement's colour where its first end line crosses row 5.
    const auto drawnColours = [&s] {
        std::vector<Colour> drawn;
        for (int i = 0; i < s.list.count; ++i)
            drawn.push_back(s.screen.pixel(truncatePixel(s.list.entries[static_cast<std::size_t>(i)].x1), 5));
        return drawn;
    };
    struct Step {
        const char* name;
        InteractionScene::Event event;
        int x, y;
    } steps[] = {
        {"over nothing", InteractionScene::move(10, 10), 10, 10},
        {"over two ends", InteractionScene::move(59, 10), 59, 10},
        {"over one bar", InteractionScene::move(130, 60), 130, 60},
        {"dragging the bar", InteractionScene::press(130, 60), 130, 60},
        {"dragged over another", InteractionScene::move(40, 40), 40, 40},
    };
    // After each event, the colours predicted for the same pointer must match the ones drawn.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        s.play({step.event});
        EXPECT_EQ(editedMarkColours(s.list, step.x, step.y, InteractionScene::H), drawnColours());
    }
    // With the third measurement's bar held at (40, 40), only that measurement is red, even though
    // the pointer lies on the first one's end.
    EXPECT_EQ(editedMarkColours(s.list, 40, 40, InteractionScene::H),
              (std::vector<Colour>{OverlayBlue, OverlayBlue, OverlayRed}));
}

}  // namespace
}  // namespace velundia
