#pragma once

#include "analysis/StudyResult.h"
#include "recording/FrameSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velundia::analysis {

struct StudyInput {
    double rate = 1000;                   // samples a second
    std::vector<std::string> leadNames;   // one a file channel
    std::vector<double> rawPerMv;         // each channel's raw units a millivolt
    int hisLead = -1;                     // -1: found by its name
    int stimLead = -1;                    // -1: every lead that paces; else only stimuli shown most there
    int64_t from = 0, to = -1;            // frames [from, to) analysed; to -1: to the end
    double mainsHz = 50;                  // the hum taken out before a QRS onset is read
    int64_t blockFrames = 0;              // frames read at a time; 0: ten seconds
};

// Analyses a study from any source of its frames (the recording, or the frames as shown through
// the display filters), reading it a block at a time: memory holds one block of every channel
// and what was found, whatever the recording's length. Two passes: the stimuli on every lead,
// then the activations of the His, atrial and surface leads with the stimuli blanked.
// False with a reason when the frames cannot be read or the range is empty.
bool analyseStudy(FrameSource& frames, const StudyInput& input, StudyResult& result, std::string& error);

}  // namespace velundia::analysis
