#include "interaction/SamplingRate.h"
#include "readings/EventMarks.h"
#include "readings/IntervalLabels.h"
#include "readings/MarkText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velundia {
namespace {

TEST(EventMarks, KeptInFrameOrderWithEqualFramesInTheOrderTheyCame) {
    EventMarks marks;
    EXPECT_EQ(marks.add({500, 0, "b"}), 0);
    EXPECT_EQ(marks.add({100, 0, "a"}), 0);
    EXPECT_EQ(marks.add({500, 0, "c"}), 2);
    EXPECT_EQ(marks.add({300, 40, "AH"}), 1);
    EXPECT_EQ(marks.all(), (std::vector<EventMark>{{100, 0, "a"}, {300, 40, "AH"}, {500, 0, "b"}, {500, 0, "c"}}));
    marks.rename(2, "ablation on");
    marks.remove(0);
    marks.remove(7);  // nothing there
    EXPECT_EQ(marks.all(), (std::vector<EventMark>{{300, 40, "AH"}, {500, 0, "ablation on"}, {500, 0, "c"}}));
    marks.assign({{9, 0, "z"}, {2, 0, "y"}, {9, 0, "x"}});
    EXPECT_EQ(marks.all(), (std::vector<EventMark>{{2, 0, "y"}, {9, 0, "z"}, {9, 0, "x"}}));
}

TEST(EventMarks, WithinFindsWhatAWindowOfFramesShowsAmongTenThousand) {
    // 10,000 markers at random frames of a one-hour recording at 2000/s, and a few intervals.
    std::mt19937 random(5);
    std::uniform_int_distribution<int64_t> frame(0, 7199999);
    std::vector<EventMark> all;
    for (int i = 0; i < 10000; ++i) all.push_back({frame(random), 0, "m" + std::to_string(i)});
    all.push_back({1000000, 500000, "long"});
    all.push_back({1400000, 10, "short"});
    EventMarks marks;
    marks.assign(all);
    struct Window {
        int64_t from, to;
    };
    const Window windows[] = {{0, 2480}, {1399000, 1401000}, {1499990, 1500010}, {7195000, 7200000}, {5, 5}};
    for (const Window& w : windows) {
        const auto [first, last] = marks.within(w.from, w.to);
        std::vector<std::string> found, expected;
        for (std::size_t i = first; i < last; ++i)
            if (marks[i].lastFrame() >= w.from && marks[i].frame < w.to) found.push_back(marks[i].text);
        for (const EventMark& m : marks.all())
            if (m.lastFrame() >= w.from && m.frame < w.to) expected.push_back(m.text);
        EXPECT_EQ(found, expected) << w.from << ".." << w.to;
    }
    // Markers alone: the range is exactly those inside, found without a walk through the others.
    EventMarks markersOnly;
    markersOnly.assign(std::vector<EventMark>(all.begin(), all.end() - 2));
    for (const Window& w : windows) {
        const auto [first, last] = markersOnly.within(w.from, w.to);
        for (std::size_t i = first; i < last; ++i)
            EXPECT_TRUE(markersOnly[i].frame >= w.from && markersOnly[i].frame < w.to) << markersOnly[i].frame;
        if (first > 0) {
            EXPECT_LT(markersOnly[first - 1].frame, w.from);
        }
        if (last < markersOnly.size()) {
            EXPECT_GE(markersOnly[last].frame, w.to);
        }
    }
}

TEST(EventMarks, AFullStoreTakesNoMore) {
    EventMarks marks;
    for (std::size_t i = 0; i < MaxEventMarks; ++i) ASSERT_GE(marks.add({static_cast<int64_t>(i), 0, ""}), 0);
    EXPECT_EQ(marks.add({0, 0, "one too many"}), -1);
    EXPECT_EQ(marks[0].text, "");
}

TEST(EventMarks, LabelsAndTextsAsKept) {
    EXPECT_EQ(intervalLabelNames(), (std::vector<std::string>{"CL", "AA", "VV", "PA", "AH", "HV", "QRS", "QT", "S1S2",
                                                              "A2H2", "H1H2", "V1V2"}));
    const std::string e = "\xC3\xA9";  // e with an acute accent, two bytes
    std::string accented;
    for (int i = 0; i < 50; ++i) accented += e;
    struct Case {
        std::string text, kept;
    };
    const Case cases[] = {
        {"  AH ", "AH"},
        {"pacing\tstart\r\nCS 9-10", "pacing start  CS 9-10"},
        {std::string(100, 'x'), std::string(80, 'x')},
        {accented, accented.substr(0, 80)},
        {"x" + accented, "x" + accented.substr(0, 78)},  // cut before a character, not inside it
        {"\t\n", ""},
        // What the window's text boxes keep: a character that breaks or reorders the line is a
        // space, as a tab is (U+2028, U+2029, U+0085, U+202E, U+200B, U+FEFF, U+00AD).
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\xC2\x85" "d", "a b c d"},
        {"ok\xE2\x80\xAEline2", "ok line2"},
        {"\xEF\xBB\xBF" "AH\xE2\x80\x8B", "AH"},
        {"HV\xC2\xAD" "1", "HV 1"},
        {"\xC3\xA9tude \xE2\x9C\x93 \xE6\x97\xA5", "\xC3\xA9tude \xE2\x9C\x93 \xE6\x97\xA5"},  // other text stays
    };
    for (const Case& c : cases) EXPECT_EQ(cleanMarkText(c.text), c.kept) << c.text;
}

TEST(EventMarks, CopiedAndExportedAsTimeAndText) {
    const MilliRate rate = 2000 * 1000;
    const std::vector<EventMark> marks = {{0, 0, ""}, {3000, 0, "ablation on"}, {4001, 110, "AH"}, {7200, 2000, ""}};
    EXPECT_EQ(markTableText(marks, rate),
              "time_s\ttext\n"
              "0.000\tmarker\n"
              "1.500\tablation on\n"
              "2.001\tAH 55.0 ms\n"  // 2.0005 s rounds away from zero
              "3.600\tinterval 1000.0 ms\n");
    const std::vector<ExportAnnotation> notes = markAnnotations(marks, rate);
    ASSERT_EQ(notes.size(), marks.size());
    EXPECT_EQ(notes[2].sample, 4001);
    EXPECT_EQ(notes[2].durationSamples, 110);
    EXPECT_EQ(notes[2].text, "AH 55.0 ms");
    EXPECT_EQ(notes[1].durationSamples, 0);
    // Without the typed texts (an anonymized export): the standard names only.
    const std::vector<EventMark> typed = {{3000, 0, "Mr. Smith coughed"}, {4001, 110, "AH"}, {7200, 2000, "ah"}};
    std::vector<std::string> texts;
    for (const ExportAnnotation& note : markAnnotations(typed, rate, false)) texts.push_back(note.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"marker", "AH 55.0 ms", "interval 1000.0 ms"}));
}

// An export's annotation read back is the mark it was written from; other texts stay as they are.
TEST(EventMarks, AnnotationsReadBackAsTheMarksTheyDescribe) {
    const MilliRate rate = 2000000;  // 2000/s: 110 frames are 55.0 ms
    struct Case {
        int64_t length;
        std::string text;
        EventMark mark;
    };
    const std::vector<Case> cases = {
        {110, "AH 55.0 ms", {7, 110, "AH"}},
        {110, "interval 55.0 ms", {7, 110, ""}},
        {110, "my label 55.0 ms", {7, 110, "my label"}},
        {110, "AH 60.0 ms", {7, 110, "AH 60.0 ms"}},  // another length: the text is not ours
        {110, "Stim", {7, 110, "Stim"}},
        {0, "marker", {7, 0, ""}},
        {0, "Stim 5.0 ms", {7, 0, "Stim 5.0 ms"}},
        {0, "", {7, 0, ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(markFromAnnotation(7, c.length, c.text, rate), c.mark) << c.text;
        if (c.mark.text != c.text) {
            EXPECT_EQ(markDescription(c.mark, rate), c.text);
        }
    }
}

}  // namespace
}  // namespace velundia
