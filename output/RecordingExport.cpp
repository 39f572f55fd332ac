/*
 * Helpers for an export's content: a lead's name without trailing spaces, a channel's calibration,
 * checks of a frame stretch against the header's count and against the frames the file really
 * holds, the user's message when the file ends early, and file text made printable ASCII.
 */
#include "output/RecordingExport.h"

#include <algorithm>

namespace velundia {

std::string trimmedLeadName(const ChannelRecord& channel) {
    std::string name = channel.leadName.text();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

int32_t rawUnitsPerMillivolt(const ChannelRecord& channel) {
    // The gain text must equal "2mv" exactly, which gives 80 x 215 = 17200. Any other text, empty
    // included, gives 80 x 86 = 6880.
    return 80 * (channel.gain.text() == "2mv" ? 215 : 86);
}

bool exportStretch(int64_t frameCount, int64_t& from, int64_t& to, std::string& error) {
    // The stretch must not be empty. With 100 frames, 90 to 100 passes, while 100 to 100 and 0 to
    // 101 fail.
    if (from < 0 || to > frameCount || from >= to) {
        error = "the frames " + std::to_string(from) + " to " + std::to_string(to) +
                " are not a stretch of the recording's " + std::to_string(frameCount) + " frames";
        return false;
    }
    return true;
}

bool heldStretch(const FrameSource& source, int64_t from, int64_t& to, std::string& error) {
    const int64_t held = source.framesHeld();
    if (from >= held) {
        error = "the recording's file ends after " + std::to_string(held) + " of the " +
                std::to_string(source.frameCount()) + " frames its header states: it holds no frame from " +
                std::to_string(from) + " on";
        return false;
    }
    // With 50 frames held, a stretch of 10 to 80 becomes 10 to 50.
    to = std::min(to, held);
    return true;
}

std::string endedEarlyText(const FrameSource& source, int64_t from) {
    const int64_t held = source.framesHeld();
    return "the recording's file ends after frame " + std::to_string(held - 1) + " (its header states " +
           std::to_string(source.frameCount()) + " frames): the export holds frames " + std::to_string(from) + " to " +
           std::to_string(held - 1) + " only";
}

std::string printableAscii(const std::string& text) {
    // Latin-1 0xC0..0xFF: the plain letter of each accented one, '_' for the rest.
    static constexpr char Plain[] =
        "AAAAAA_CEEEEIIII_NOOOOO_OUUUUY__"
        "aaaaaa_ceeeeiiii_nooooo_ouuuuy_y";
    std::string out = text;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0xC0 up are looked up in the 64-entry table at u - 0xC0. Control bytes, 127
        // and 0x80 to 0xBF become '_'.
        if (u >= 0xC0)
            c = Plain[u - 0xC0];
        else if (u < 32 || u > 126)
            c = '_';
    }
    return out;
}

}  // namespace velundia
