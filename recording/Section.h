#pragma once

#include <cstdint>
#include <string>

namespace velundia {

// A section is the part of the recording held in the store: the file's sample frames
// start .. start + loaded - 1. Sample indices here count from the file's first frame; inside the
// store (scroll position, trace box, measurements) they count from the section's start.
// Counts are 64-bit so that no header value, however hostile, overflows.
struct SectionSpan {
    int64_t start = 0;   // first file frame in the store
    int32_t loaded = 0;  // frames in the store, at most MaxSamples
};

// Frames a section starting at start holds: min(MaxSamples, available - start); 0 when start lies
// outside 0 .. available - 1.
int32_t sectionLoadedSamples(int64_t available, int64_t start);

// Whether a section may begin at start: 0 always (the first section, even of an empty
// recording), otherwise 0 < start < totalSamples.
bool isSectionStart(int64_t totalSamples, int64_t start);

// The last section's start: the last MaxSamples frames, or 0 for a recording that fits whole.
int64_t lastSectionStart(int64_t available);
int64_t clampSectionStart(int64_t available, int64_t start);

// Neighbouring sections overlap by one visible window, so the window last seen at the end of one
// section is the first of the next and nothing between them is skipped. A window as long as a
// section (or longer) leaves no room for overlap: the stride is then a whole section.
int64_t sectionStride(int visibleWindow);
int64_t nextSectionStart(int64_t available, int64_t start, int visibleWindow);
int64_t previousSectionStart(int64_t available, int64_t start, int visibleWindow);

// Where the view goes when its first visible sample is to be firstVisible (a file frame): the
// current section when the window fits in it at some scroll position, otherwise a section that
// places the window near its middle, so that a drag can go on in either direction.
struct SectionPlace {
    int64_t start = 0;     // the section to have in the store
    int32_t position = 0;  // the scroll position (first visible sample) within it
};
SectionPlace placeView(int64_t available, SectionSpan current, int visibleWindow, int64_t firstVisible);

// The file frame under pixel x of an overview strip stripWidth pixels wide that spans
// totalSamples frames (trunc(x / step), step = stripWidth / totalSamples).
int64_t stripSample(int64_t totalSamples, int stripWidth, int x);

// The first frame of a view visibleWindow frames wide that a click at strip column x shows: the
// window centred on the column's first frame, moved on as far as needed (and as the column's
// first frame allows) to show the column's last frame too; the last column shows the
// recording's last window, the first its first.
int64_t stripViewFirst(int64_t totalSamples, int stripWidth, int x, int visibleWindow);

// Seconds with three decimals ("20.000", truncated) for a frame count at a rate given in
// thousandths of a frame a second (1000000 is 1000 a second); below one a second counts as one.
std::string secondsText(int64_t frames, int64_t milliSamplesPerSecond);

// "section 20.000-30.000 s of 312.512 s": which part of the recording the store holds.
std::string sectionStatusText(SectionSpan section, int64_t totalSamples, int64_t milliSamplesPerSecond);

}  // namespace velundia
