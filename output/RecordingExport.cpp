#include "output/RecordingExport.h"

namespace velundia {

std::string trimmedLeadName(const ChannelRecord& channel) {
    std::string name = channel.leadName.text();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

int32_t rawUnitsPerMillivolt(const ChannelRecord& channel) {
    return 80 * (channel.gain.text() == "2mv" ? 215 : 86);
}

bool exportStretch(int64_t frameCount, int64_t& from, int64_t& to, std::string& error) {
    if (from < 0 || to > frameCount || from >= to) {
        error = "the frames " + std::to_string(from) + " to " + std::to_string(to) +
                " are not a stretch of the recording's " + std::to_string(frameCount) + " frames";
        return false;
    }
    return true;
}

std::string printableAscii(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126) c = '_';
    }
    return out;
}

}  // namespace velundia
