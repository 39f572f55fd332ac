#pragma once

#include "recording/LeadSettings.h"
#include "recording/Recording.h"

#include <memory>
#include <vector>

namespace velundia::bench {

// A synthetic recording (sinus rhythm on the surface leads, sharp activations on the
// intracardiac channels) as the program holds it after an open, with every channel shown.
struct LoadedRecording {
    std::vector<unsigned char> bytes;  // the export file
    std::unique_ptr<Recording> recording = std::make_unique<Recording>();
    LeadSettings leads;
};

// channels x samples, seed 1; built once per shape and kept for the whole run.
const LoadedRecording& loadedRecording(int channels, int samples);

// channels x samples of square waves at full scale that change sign at every sample, every
// channel shown: at gain 1 each lead's strokes cross the whole trace box several times per
// pixel column. Built once per shape.
const LoadedRecording& fullScaleRecording(int channels, int samples);

}  // namespace velundia::bench
