#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

// The sample frames of a whole recording, read a stretch at a time, so that a writer that goes
// through a long file holds only one stretch in memory.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual int channelCount() const = 0;
    virtual int64_t frameCount() const = 0;
    // Frames [from, to) of every channel into frames, frame after frame, channel 0 first
    // ((to - from) x channelCount values). False with a one-line reason when reading failed.
    virtual bool read(int64_t from, int64_t to, std::vector<int16_t>& frames, std::string& error) = 0;
    // How many of the frames the file really holds whole: frameCount() unless the file is known
    // to end earlier (from its size, or from a read that came back short). read() gives the
    // missing frames as 0, as the window shows them; what leaves the program stops here.
    virtual int64_t framesHeld() const { return frameCount(); }
};

}  // namespace velundia
