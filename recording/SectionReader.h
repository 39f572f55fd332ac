#pragma once

#include "recording/ByteSource.h"
#include "recording/Constants.h"
#include "recording/Recording.h"
#include "recording/SampleMatrix.h"
#include "recording/Section.h"

#include <array>
#include <cstdint>
#include <string>

namespace velundia {

// Where the sample frames of an open recording lie, and how many the file really holds.
struct SectionLayout {
    int64_t waveformOffset = 0;  // byte offset of frame 0
    int32_t channelCount = 0;
    int32_t totalSamples = 0;    // frames per channel as the header states them
    int64_t framesInFile = 0;    // complete frames the file holds, whatever the header says

    int64_t frameBytes() const { return 2 * static_cast<int64_t>(channelCount); }
    // Frames that can be shown as data: those the header declares and the file holds.
    int64_t available() const { return framesInFile < totalSamples ? framesInFile : totalSamples; }
};

// The layout of the recording in the store, for a file of fileSize bytes.
SectionLayout sectionLayout(const Recording& recording, int64_t fileSize);

enum class SectionOutcome {
    Loaded,       // every frame of the section was there
    LoadedShort,  // the file ends inside the section: the missing frames read as 0 (message says so)
    PastEnd,      // the section lies wholly past the file's end: nothing to show, the store untouched
    NotASection,  // start lies outside 0 .. totalSamples - 1
    CannotOpen,   // the file could not be opened again
    ReadError,    // the system could not read the section's bytes: the store untouched
};

struct SectionRead {
    SectionOutcome outcome = SectionOutcome::CannotOpen;
    int32_t loaded = 0;         // frames the section spans: min(MaxSamples, totalSamples - start)
    int64_t framesPresent = 0;  // of those, the frames the file held
    std::string message;        // the short-file warning, or why nothing was loaded
    bool accepted() const { return outcome == SectionOutcome::Loaded || outcome == SectionOutcome::LoadedShort; }
};

// Reads frames start .. start + loaded - 1 with one read of the channel-interleaved bytes and
// sorts them into samples, row c from the file's channel fileChannel[c]. samples is cleared
// first; when the section is not accepted it is left as it was.
SectionRead readSection(ByteSource& source, const SectionLayout& layout, int64_t start,
                        const std::array<int32_t, MaxChannels>& fileChannel, SampleMatrix& samples);

// Opens path read-only and reads the section of the recording in the store from it; a file that
// is no longer the one opened (see FileByteSource) is a ReadError with FileChangedMessage.
SectionRead readSectionFile(const std::string& path, const FileIdentity& opened, const Recording& recording,
                            int64_t start, SampleMatrix& samples);

// Puts an accepted section into the store: its samples, sectionStart and loadedSamples.
void installSection(SampleMatrix&& samples, const SectionRead& read, int64_t start, Recording& recording);

}  // namespace velundia
