/*
 * Reads one section of channel-interleaved 16-bit frames from a recording file into a
 * SampleMatrix. sectionLayout works out where frame 0 lies and how many complete frames the file
 * holds. readSection checks the start, fetches the section's bytes with one readAt and
 * de-interleaves them through the channel map. readSectionFile opens the file through
 * openRecordingBytes and joins the two. installSection then moves an accepted result into the
 * Recording.
 */
#include "recording/SectionReader.h"

#include "recording/DecimalText.h"
#include "recording/RecordingBytes.h"
#include "recording/SampleBytes.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace velundia {

namespace {

std::string shortFileWarning(int64_t present, int64_t expected) {
    return "the file ended early: " + std::to_string(present) + " of " + std::to_string(expected) +
           " expected sample frames were present";
}

}  // namespace

SectionLayout sectionLayout(const Recording& recording, int64_t fileSize) {
    SectionLayout layout;
    // A header offset that parses as negative counts as 0.
    layout.waveformOffset = std::max<int64_t>(0, decimalValue(recording.header.waveformOffset.text()));
    layout.channelCount = std::clamp<int32_t>(recording.channelCount, 0, MaxChannels);
    layout.totalSamples = std::max<int32_t>(0, recording.totalSamples);
    if (layout.channelCount == 0) {
        layout.framesInFile = layout.totalSamples;  // frames of no channel take no bytes
    } else {
        const int64_t bytes = std::max<int64_t>(0, fileSize - layout.waveformOffset);
        // Only whole frames count: 2 channels (4 bytes a frame) with 10 bytes after the offset
        // give 2 frames.
        layout.framesInFile = bytes / layout.frameBytes();
    }
    return layout;
}

SectionRead readSection(ByteSource& source, const SectionLayout& layout, int64_t start,
                        const std::array<int32_t, MaxChannels>& fileChannel, SampleMatrix& samples) {
    SectionRead read;
    if (!isSectionStart(layout.totalSamples, start)) {
        read.outcome = SectionOutcome::NotASection;
        read.message = "a section cannot start at frame " + std::to_string(start) + ": the recording has " +
                       std::to_string(layout.totalSamples) + " frames";
        return read;
    }
    // loaded is measured against the header's totalSamples, not framesInFile, so a short file
    // shows as fewer frames present rather than a shorter section.
    read.loaded = sectionLoadedSamples(layout.totalSamples, start);
    const int channels = layout.channelCount;
    const int64_t frameBytes = layout.frameBytes();

    std::vector<unsigned char> block;
    if (channels > 0 && read.loaded > 0) {
        const std::size_t size = static_cast<std::size_t>(read.loaded * frameBytes);
        block.assign(size, 0);
        const std::size_t got = source.readAt(layout.waveformOffset + start * frameBytes, block.data(), size);
        if (source.failed()) {
            read.outcome = SectionOutcome::ReadError;
            read.message = source.failureMessage();
            return read;
        }
        // A trailing partial frame is dropped: 10 bytes read at 4 bytes a frame give 2 frames.
        read.framesPresent = static_cast<int64_t>(got) / frameBytes;
    } else {
        // With no channels there are no bytes to read, so every frame counts as present.
        read.framesPresent = read.loaded;
    }
    // This refusal comes before samples.clear(), so the caller's matrix stays as it was.
    if (read.loaded > 0 && read.framesPresent == 0) {
        read.outcome = SectionOutcome::PastEnd;
        read.message = "the section from frame " + std::to_string(start) + " lies past the end of the file, which holds " +
                       std::to_string(layout.framesInFile) + " of the " + std::to_string(layout.totalSamples) +
                       " frames its header declares";
        return read;
    }

    // Cleared only after every refusal has been decided; rows of channels that get no data stay 0.
    samples.clear();
    // A frame that is not complete in the file stays 0, as the first section's reading leaves it.
    const int frames = static_cast<int>(read.framesPresent);
    for (int c = 0; c < channels; ++c) {
        const int32_t from = fileChannel[static_cast<std::size_t>(c)];
        // A map entry outside the file's channels leaves its row all zero.
        if (from < 0 || from >= channels) continue;
        int16_t* row = samples.row(c);
        // Channel from's sample lies 2 * from bytes into each frame; p then steps one whole frame
        // at a time.
        const unsigned char* p = block.data() + 2 * static_cast<std::size_t>(from);
        for (int f = 0; f < frames; ++f, p += frameBytes) row[f] = littleEndianSample(p);
    }
    read.outcome = read.framesPresent == read.loaded ? SectionOutcome::Loaded : SectionOutcome::LoadedShort;
    if (read.outcome == SectionOutcome::LoadedShort) read.message = shortFileWarning(read.framesPresent, read.loaded);
    return read;
}

SectionRead readSectionFile(const std::string& path, const FileIdentity& opened, const Recording& recording,
                            int64_t start, SampleMatrix& samples) {
    const std::unique_ptr<RecordingBytes> source = openRecordingBytes(path, opened);
    if (!source->isOpen()) {
        SectionRead read;
        // A file that changed since it was opened is a ReadError carrying the source's own
        // message; any other failure to open is CannotOpen.
        read.outcome = source->changed() ? SectionOutcome::ReadError : SectionOutcome::CannotOpen;
        read.message =
            source->changed() ? source->failureMessage() : "the recording cannot be read again: " + source->openError();
        return read;
    }
    // The size comes from the source just opened, so framesInFile reflects the file as it is now.
    return readSection(*source, sectionLayout(recording, source->identity().size), start, recording.fileChannel,
                       samples);
}

void installSection(SampleMatrix&& samples, const SectionRead& read, int64_t start, Recording& recording) {
    recording.sampleMatrix = std::move(samples);
    // An accepted start lies below totalSamples, itself an int32_t, so the narrowing keeps its
    // value.
    recording.sectionStart = static_cast<int32_t>(start);
    recording.loadedSamples = read.loaded;
}

}  // namespace velundia
