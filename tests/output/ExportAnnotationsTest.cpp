#include "output/EdfAnnotations.h"
#include "output/ExportAnnotations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velundia {
namespace {

// Frames 3050..5949 exported: a note covers frames sample .. sample + duration, both included.
TEST(ExportAnnotations, WhatOverlapsTheFramesIsKeptClippedToThemAndSaysSo) {
    struct Case {
        ExportAnnotation note;
        std::vector<ExportAnnotation> kept;
    } cases[] = {
        {{3000, 110, "AH 110.0 ms"}, {{3050, 60, "AH 110.0 ms (clipped at start)"}}},  // 61 of its frames inside
        {{5900, 200, "HV 200.0 ms"}, {{5900, 49, "HV 200.0 ms (clipped at end)"}}},    // to frame 5949
        {{3000, 3000, "CL"}, {{3050, 2899, "CL (clipped at both ends)"}}},
        {{4000, 100, "AA 100.0 ms"}, {{4000, 100, "AA 100.0 ms"}}},  // inside: as it is
        {{5849, 100, "QT"}, {{5849, 100, "QT"}}},                    // its last frame 5949 is exported
        {{5850, 100, "QT"}, {{5850, 99, "QT (clipped at end)"}}},    // its last frame 5950 is not
        {{2950, 100, "PA"}, {{3050, 0, "PA (clipped at start)"}}},   // one frame inside
        {{2949, 100, "PA"}, {}},                                     // ends on the frame before
        {{5950, 10, "after"}, {}},
        {{3050, 0, "marker"}, {{3050, 0, "marker"}}},
        {{5949, 0, "marker"}, {{5949, 0, "marker"}}},
        {{3049, 0, "marker"}, {}},
        {{5950, 0, "marker"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note.text + " at " + std::to_string(c.note.sample));
        EXPECT_EQ(annotationsWithin({c.note}, 3050, 5950), c.kept);
    }
    // The order of the notes is kept.
    const std::vector<ExportAnnotation> notes = {{5000, 0, "b"}, {4000, 0, "a"}};
    EXPECT_EQ(annotationsWithin(notes, 3050, 5950), notes);
}

TEST(EdfAnnotations, TextsAreUtf8AsTypedWithoutControlCodes) {
    struct Case {
        std::string given, written;
    } cases[] = {
        {"\xC3\xA9 \xC3\xBC \xC3\x9F", "\xC3\xA9 \xC3\xBC \xC3\x9F"},  // e acute, u umlaut, sharp s
        {"\xE5\xBF\x83\xE6\x88\xBF", "\xE5\xBF\x83\xE6\x88\xBF"},      // Japanese
        {"a\tb\x14"
         "c\x15"
         "d",
         "a b c d"},  // tabs and the TAL's own codes
        {"x\xC2\x85y\xC2\x9F"
         "z\x7F",
         "x y z"},                                     // C1 codes (U+0085, U+009F), DEL
        {"Ablation \xF6n", "Ablation \xEF\xBF\xBDn"},  // a Latin-1 byte is no UTF-8
        {"  \x01 ", "marker"},
    };
    for (const Case& c : cases) EXPECT_EQ(edfAnnotationText(c.given), c.written) << c.given;
}

TEST(EdfAnnotations, TalsGiveOnsetAndDurationFromTheFileStartTo100Nanoseconds) {
    // 1000/s, the export from frame 100, the first record 0.1 s after the header's second.
    EXPECT_EQ(edfTal({612, 200, "caliper 200 ms"}, 100, 1000000, 1000000), std::string("+0.612\x15"
                                                                                       "0.2\x14"
                                                                                       "caliper 200 ms\x14",
                                                                                       26) +
                                                                               '\0');
    EXPECT_EQ(edfTal({100, 0, "m"}, 100, 1000000, 0), std::string("+0\x14m\x14", 5) + '\0');
    // 3000/s: a frame is 333.3 us.
    EXPECT_EQ(edfTal({1, 1, "m"}, 0, 3000000, 0), std::string("+0.0003333\x15"
                                                              "0.0003333\x14m\x14") +
                                                      '\0');
}

TEST(EdfAnnotations, TheFewestAnnotationSignalsThatHoldEveryTalOrNone) {
    const std::vector<std::string> hundred(100, std::string(90, 'x'));  // one a signal's worth each
    EXPECT_EQ(edfAnnotationSignalsFor(hundred, 100), 1);
    EXPECT_EQ(edfAnnotationSignalsFor(hundred, 10), 9);  // ten to a record: 900 of 9 x 114 - 8 x 2 - 24 bytes
    EXPECT_EQ(edfAnnotationSignalsFor(hundred, 1), 0);   // 9000 bytes, more than 64 signals hold
    EXPECT_EQ(edfAnnotationSignalsFor({std::string(300, 'x')}, 1), 3);  // a long one in one record
    EXPECT_EQ(edfAnnotationSignalsFor({}, 1), 1);
}

}  // namespace
}  // namespace velundia
