/*
 * Plain arithmetic for moving a section of at most MaxSamples frames over a recording, and the
 * texts that report it. The start helpers clamp into 0 .. lastSectionStart, next and previous step
 * by the stride and clamp again, placeView either keeps the current section or centres a new one
 * on the wanted window, and the strip functions turn overview pixels into file frames.
 */
#include "recording/Section.h"

#include "recording/Constants.h"
#include "recording/DecimalText.h"

#include <algorithm>

namespace velundia {

int32_t sectionLoadedSamples(int64_t available, int64_t start) {
    if (start < 0 || start >= available) return 0;
    // Example: start 7 of 10 available frames loads 3 when MaxSamples is larger than 3.
    return static_cast<int32_t>(std::min<int64_t>(MaxSamples, available - start));
}

bool isSectionStart(int64_t totalSamples, int64_t start) { return start == 0 || (start > 0 && start < totalSamples); }

int64_t lastSectionStart(int64_t available) { return std::max<int64_t>(0, available - MaxSamples); }

int64_t clampSectionStart(int64_t available, int64_t start) {
    return std::clamp<int64_t>(start, 0, lastSectionStart(available));
}

int64_t sectionStride(int visibleWindow) {
    // A window of 200 gives a stride of MaxSamples - 200; a window of 0 or less gives a whole
    // section.
    return visibleWindow > 0 && visibleWindow < MaxSamples ? MaxSamples - visibleWindow : MaxSamples;
}

int64_t nextSectionStart(int64_t available, int64_t start, int visibleWindow) {
    // The start is clamped before the step, so an invalid start first becomes a valid one; the
    // second clamp stops at the last section instead of passing it.
    return clampSectionStart(available, clampSectionStart(available, start) + sectionStride(visibleWindow));
}

int64_t previousSectionStart(int64_t available, int64_t start, int visibleWindow) {
    return clampSectionStart(available, clampSectionStart(available, start) - sectionStride(visibleWindow));
}

SectionPlace placeView(int64_t available, SectionSpan current, int visibleWindow, int64_t firstVisible) {
    const int64_t visible = std::max(0, visibleWindow);
    const int64_t first = std::clamp<int64_t>(firstVisible, 0, std::max<int64_t>(0, available - visible));
    const auto scrollMax = [visible](int64_t loaded) { return std::max<int64_t>(0, loaded - visible); };
    // The current section is kept when first lies in it at a scroll position 0 .. loaded -
    // visible; a negative current.start never qualifies.
    if (current.start >= 0 && first >= current.start && first - current.start <= scrollMax(current.loaded))
        return {current.start, static_cast<int32_t>(first - current.start)};
    // Otherwise the section starts margin frames before first, so the window sits mid-section;
    // clamping near either end moves it off centre, and position is clamped to what that section
    // loads.
    const int64_t margin = std::max<int64_t>(0, (MaxSamples - visible) / 2);
    const int64_t start = clampSectionStart(available, first - margin);
    const int64_t position = std::clamp<int64_t>(first - start, 0, scrollMax(sectionLoadedSamples(available, start)));
    return {start, static_cast<int32_t>(position)};
}

int64_t stripSample(int64_t totalSamples, int stripWidth, int x) {
    if (totalSamples <= 0 || stripWidth <= 0) return 0;
    const double step = static_cast<double>(stripWidth) / static_cast<double>(totalSamples);
    // Example: 100 frames over 50 pixels give step 0.5, so x 3 is frame 6; a negative x counts as
    // 0.
    return static_cast<int64_t>(std::max(0, x) / step);
}

int64_t stripViewFirst(int64_t totalSamples, int stripWidth, int x, int visibleWindow) {
    if (totalSamples <= 0 || stripWidth <= 0) return 0;
    const int column = std::clamp(x, 0, stripWidth - 1);
    const int64_t visible = std::max(0, visibleWindow);
    const int64_t columnFirst = stripSample(totalSamples, stripWidth, column);
    const int64_t columnEnd =
        column + 1 >= stripWidth ? totalSamples : stripSample(totalSamples, stripWidth, column + 1);
    const int64_t first = columnFirst - visible / 2;
    // Centring already reaches the column's end; otherwise the window is moved on to end at
    // columnEnd, but outside the last column not past columnFirst.
    if (first + visible >= columnEnd) return first;
    return column + 1 >= stripWidth ? columnEnd - visible : std::min(columnEnd - visible, columnFirst);
}

std::string secondsText(int64_t frames, int64_t milliSamplesPerSecond) {
    // Rates below 1000 thousandths are raised to 1000, so the division never sees zero. Example:
    // 20000 frames at 1000000 give 20000 thousandths of a second, shown as "20.000".
    const int64_t milliRate = std::max<int64_t>(1000, milliSamplesPerSecond);
    // frames fit 31 bits, so this cannot overflow
    return fixedPointText(frames * 1000000 / milliRate, 3);
}

std::string sectionStatusText(SectionSpan section, int64_t totalSamples, int64_t milliSamplesPerSecond) {
    return "section " + secondsText(section.start, milliSamplesPerSecond) + "-" +
           secondsText(section.start + section.loaded, milliSamplesPerSecond) + " s of " +
           secondsText(totalSamples, milliSamplesPerSecond) + " s";
}

}  // namespace velundia
