/*
 * Reads an export file into an ExportFile and installs it into the recording and the lead
 * settings. readExportFile checks that the path names a regular file and opens it, readExportBytes
 * wraps bytes in memory, and both go through readExportSource. That reads the header in two
 * groups, parses four numbers that refusal checks, then reads the channel records and the sample
 * frames, checking the source for failure after each stage. Missing bytes read as zeros and end up
 * as warnings with a LoadedShort outcome, while a failed source refuses the whole read.
 * installExportFile then copies the result into the channel table, the lead settings and the
 * sample matrix.
 */
#include "recording/ExportReader.h"

#include "recording/ByteSource.h"
#include "recording/ChannelDefaults.h"
#include "recording/DecimalText.h"
#include "recording/RecordingBytes.h"
#include "recording/SampleBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace velundia {

namespace {

constexpr int FirstGroupFields = 15;     // fileType .. waveformOffset
constexpr int64_t FirstGroupSize = 180;  // bytes 0..179
constexpr int64_t SecondGroupSize = 48;  // bytes 256..303
constexpr int64_t HeaderEnd = SecondHeaderOffset + SecondGroupSize;
constexpr int FramesPerProgressStep = 100;

// Bytes [offset, offset + size) of the source; bytes past its end read as 0 (empty text,
// sample 0). Returns how many were really there.
std::size_t readBlock(ByteSource& source, int64_t offset, std::vector<unsigned char>& block, std::size_t size) {
    // Zero-filling before the read is what gives the bytes past the end of the source their 0.
    block.assign(size, 0);
    return size == 0 ? 0 : source.readAt(offset, block.data(), size);
}

void readHeader(ByteSource& source, ExportHeader& header, bool& complete) {
    const auto& fields = headerFieldInfo();
    std::vector<unsigned char> block;
    const std::size_t first = readBlock(source, 0, block, FirstGroupSize);
    for (int i = 0; i < FirstGroupFields; ++i) {
        const HeaderFieldInfo& f = fields[static_cast<std::size_t>(i)];
        assignHeaderField(header, i, reinterpret_cast<const char*>(block.data()) + f.offset,
                          static_cast<std::size_t>(f.width));
    }
    const std::size_t second = readBlock(source, SecondHeaderOffset, block, SecondGroupSize);
    for (int i = FirstGroupFields; i < HeaderFieldCount; ++i) {
        const HeaderFieldInfo& f = fields[static_cast<std::size_t>(i)];
        // The second block starts at SecondHeaderOffset, so each table offset is shifted down by
        // it: exportedChannels at 256 is byte 0 of the block.
        assignHeaderField(header, i, reinterpret_cast<const char*>(block.data()) + (f.offset - SecondHeaderOffset),
                          static_cast<std::size_t>(f.width));
    }
    // A short read of either group marks the header incomplete; its unread fields then hold the
    // block's zeros.
    complete = first == FirstGroupSize && second == SecondGroupSize;
}

// The reason a header lies outside what the store can hold, or empty when it fits.
std::string refusal(int64_t channels, int64_t samples, int64_t waveform, int64_t channelInfo) {
    auto is = [](const char* field, int64_t value) { return std::string(field) + " is " + std::to_string(value); };
    // The checks run in this order and the first that fails gives the reason; an empty string
    // means the header passed all of them.
    if (channels > MaxChannels)
        return is("number of exported channels", channels) + "; at most " + std::to_string(MaxChannels) +
               " channels can be read";
    if (channels < 0)
        return is("number of exported channels", channels) + "; only 0 to " + std::to_string(MaxChannels) +
               " channels can be read";
    // The field holds 8 characters, so any count it can state fits 32 bits.
    if (samples < 0) return is("total number of samples per channel", samples) + "; only counts of 0 or more can be read";
    if (waveform < 0) return is("byte offset of the waveform block", waveform) + "; only offsets of 0 or more can be read";
    if (channelInfo < 0)
        return is("byte offset of the channel information block", channelInfo) +
               "; only offsets of 0 or more can be read";
    return {};
}

void readChannelRecords(ByteSource& source, int64_t offset, ExportFile& file, int& recordsPresent) {
    const auto& fields = channelFieldInfo();
    std::vector<unsigned char> block;
    // One record per channel that the header states, read as a single block from the channel
    // information offset.
    const std::size_t size = static_cast<std::size_t>(file.channelCount) * ChannelRecordSize;
    const std::size_t got = readBlock(source, offset, block, size);
    // Only whole records count: with 3 channels and two and a half records' bytes present,
    // recordsPresent is 2, while the half record still fills its leading fields and leaves the
    // rest empty.
    recordsPresent = static_cast<int>(got / ChannelRecordSize);
    // Every channel gets a record, present or not, so channels always has channelCount entries.
    file.channels.assign(static_cast<std::size_t>(file.channelCount), ChannelRecord{});
    for (int c = 0; c < file.channelCount; ++c) {
        const char* record = reinterpret_cast<const char*>(block.data()) + static_cast<std::size_t>(c) * ChannelRecordSize;
        for (int i = 0; i < ChannelFieldCount; ++i) {
            const ChannelFieldInfo& f = fields[static_cast<std::size_t>(i)];
            assignChannelField(file.channels[static_cast<std::size_t>(c)], i, record + f.offset,
                               static_cast<std::size_t>(f.width));
        }
    }
}

// Frame s holds one sample of every channel, channel 0 first, at offset + 2 * channelCount * s.
// Read in steps of 100 frames: one read per step, and the progress report between steps.
void readFrames(ByteSource& source, int64_t offset, ExportFile& file, const ReadProgress& progress) {
    const int channels = file.channelCount;
    const int64_t frameBytes = 2 * static_cast<int64_t>(channels);
    std::vector<unsigned char> block;
    bool ended = false;
    file.framesPresent = 0;
    // progress gets the first frame of each step and the loaded count before that step is read, so
    // it reports 0, 100, 200 and so on of loadedSamples.
    for (int first = 0; first < file.loadedSamples; first += FramesPerProgressStep) {
        if (progress) progress(first, file.loadedSamples);
        const int frames = std::min(FramesPerProgressStep, file.loadedSamples - first);
        // With no channels a frame has no bytes, so every frame counts as present without a read.
        if (channels == 0) {
            file.framesPresent += frames;
            continue;
        }
        // After a short read or a source failure, later steps only report progress and leave their
        // samples untouched; readExportSource checks failed() once this returns.
        if (ended || source.failed()) continue;
        const std::size_t size = static_cast<std::size_t>(frames * frameBytes);
        const std::size_t got = readBlock(source, offset + first * frameBytes, block, size);
        // A sample whose two bytes are not both there stays 0.
        const std::size_t samples = got / 2;
        for (std::size_t k = 0; k < samples; ++k) {
            // Sample k of the block belongs to frame first + k / channels and channel k %
            // channels: with 3 channels, k = 7 is frame first + 2, channel 1.
            const int frame = first + static_cast<int>(k / static_cast<std::size_t>(channels));
            const int channel = static_cast<int>(k % static_cast<std::size_t>(channels));
            file.samples.row(channel)[frame] = littleEndianSample(block.data() + 2 * k);
        }
        // Only whole frames count as present, and a step that gets fewer bytes than it asked for
        // ends the reading.
        file.framesPresent += static_cast<int64_t>(got) / frameBytes;
        ended = got < size;
    }
}

// A source that failed read part of the file as missing; none of it is shown.
ReadResult readFailure(const ByteSource& source) {
    ReadResult result;
    result.outcome = ReadOutcome::Refused;
    result.message = source.failureMessage();
    return result;
}

ReadResult cannotOpen(std::string reason) {
    ReadResult result;
    result.outcome = ReadOutcome::CannotOpen;
    result.message = "doesn't exist";
    result.reason = std::move(reason);
    return result;
}

}  // namespace

ReadResult readExportSource(ByteSource& source, const ReadProgress& progress) {
    auto file = std::make_unique<ExportFile>();
    bool headerComplete = true;
    readHeader(source, file->header, headerComplete);
    // Each stage is followed by this check, so a source that fails at any point gives a refusal
    // with its message and no file.
    if (source.failed()) return readFailure(source);

    const int64_t channels = decimalValue(file->header.exportedChannels.text());
    const int64_t samples = decimalValue(file->header.samplesPerChannel.text());
    const int64_t waveform = decimalValue(file->header.waveformOffset.text());
    const int64_t channelInfo = decimalValue(file->header.channelInfoOffset.text());
    ReadResult result;
    result.message = refusal(channels, samples, waveform, channelInfo);
    if (!result.message.empty()) {
        result.outcome = ReadOutcome::Refused;
        return result;
    }

    // These casts rely on refusal having passed: channels lie in 0..MaxChannels and samples is not
    // negative.
    file->channelCount = static_cast<int32_t>(channels);
    file->totalSamples = static_cast<int32_t>(samples);
    // Frames beyond MaxSamples are counted in totalSamples but never read, and framesPresent is
    // measured against loadedSamples.
    file->loadedSamples = std::min(file->totalSamples, static_cast<int32_t>(MaxSamples));
    int recordsPresent = 0;
    readChannelRecords(source, channelInfo, *file, recordsPresent);
    if (source.failed()) return readFailure(source);
    readFrames(source, waveform, *file, progress);
    if (source.failed()) return readFailure(source);

    const bool recordsComplete = recordsPresent == file->channelCount;
    const bool framesComplete = file->framesPresent == file->loadedSamples;
    // Complete only when both header groups, every channel record and every loaded frame were
    // fully present.
    file->complete = headerComplete && recordsComplete && framesComplete;
    if (!file->complete) {
        // The frame count comes first: it is what a reader of the traces most needs to know.
        file->warnings.push_back("the file ended early: " + std::to_string(file->framesPresent) + " of " +
                                 std::to_string(file->loadedSamples) + " expected sample frames were present");
        if (!headerComplete)
            file->warnings.push_back("the header was incomplete (the file is shorter than " +
                                     std::to_string(HeaderEnd) + " bytes)");
        if (!recordsComplete)
            file->warnings.push_back("only " + std::to_string(recordsPresent) + " of " +
                                     std::to_string(file->channelCount) + " channel records were complete");
        // The warnings are joined with "; " into the result's message in the order they were
        // pushed.
        for (std::size_t i = 0; i < file->warnings.size(); ++i)
            result.message += (i == 0 ? "" : "; ") + file->warnings[i];
    }
    // Both outcomes hand over the file; LoadedShort tells the caller that the message holds
    // warnings.
    result.outcome = file->complete ? ReadOutcome::Loaded : ReadOutcome::LoadedShort;
    result.file = std::move(file);
    return result;
}

ReadResult readExportFile(const std::string& path, const ReadProgress& progress, const FileIdentity& expected) {
    // Each check before the open gives CannotOpen with a reason, so a missing or special path
    // never reaches the reader.
    if (path.empty()) return cannotOpen("no file name");
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return cannotOpen(error.message());
    // A directory gets the system's text for EISDIR as its reason.
    if (std::filesystem::is_directory(status)) return cannotOpen(std::generic_category().message(EISDIR));
    // Pipes and devices could block or never end; an export file is always a regular file.
    if (!std::filesystem::is_regular_file(status)) return cannotOpen("not a regular file");

    const std::unique_ptr<RecordingBytes> source = openRecordingBytes(path, expected);
    // changed() is tested before any open result and is reported with the source's failure
    // message, as readFailure does.
    if (source->changed()) return readFailure(*source);
    // An unopened source that has a refusal text is Refused with that text; one without gets
    // CannotOpen with its open error.
    if (!source->isOpen() && !source->refusal().empty()) {
        ReadResult refused;
        refused.outcome = ReadOutcome::Refused;
        refused.message = source->refusal();
        return refused;
    }
    if (!source->isOpen()) return cannotOpen(source->openError());
    ReadResult result = readExportSource(*source, progress);
    // The source's identity is set on every result readExportSource returns, refused ones
    // included.
    result.identity = source->identity();
    return result;
}

ReadResult readExportBytes(const unsigned char* data, std::size_t size, const ReadProgress& progress) {
    // Null data reads as an empty source: the header fields hold zeros, giving 0 channels and 0
    // samples, and the incomplete header makes the outcome LoadedShort.
    MemoryByteSource source(data, data ? size : 0);
    return readExportSource(source, progress);
}

void installExportFile(ExportFile&& file, Recording& recording, LeadSettings& leads) {
    recording.header = file.header;
    recording.channelCount = file.channelCount;
    recording.totalSamples = file.totalSamples;
    recording.loadedSamples = file.loadedSamples;
    recording.sectionStart = 0;
    recording.fileChannel = Recording::identityChannels();

    ChannelTable& table = recording.channelTable;
    // One row per channel plus the title row; every cell of the resized table is written below, so
    // no text from before survives.
    table.setRowCount(file.channelCount + 1);
    const auto& titles = channelTableTitles();
    for (int column = 0; column < ChannelTableColumns; ++column)
        table.setCell(column, 0, titles[static_cast<std::size_t>(column)]);

    recording.shownCount = file.channelCount;
    for (int i = 0; i < file.channelCount; ++i) {
        const ChannelRecord& record = file.channels[static_cast<std::size_t>(i)];
        const int row = i + 1;
        table.setCell(0, row, std::to_string(row));
        for (int column = 1; column < ChannelTableColumns; ++column)
            table.setCell(column, row, channelFieldText(record, column - 1));
        const auto index = static_cast<std::size_t>(i);
        // Each lead's colour comes from its record's colour name and its visibility from its lead
        // name; shownCount starts at the channel count and loses one per hidden lead.
        leads.colour[index] = colourForName(record.colourName.text());
        const bool hidden = hiddenByDefault(record.leadName.text());
        leads.shown[index] = hidden ? 0 : 1;
        if (hidden) --recording.shownCount;
    }
    // The gain step, gain divisor and clip width are reset across every entry of their arrays,
    // loaded channels or not: step 4 with its divisor GainTable[4], and a width of 50.
    leads.gainStep.fill(4);
    leads.gainDivisor.fill(GainTable[4]);
    leads.clipWidth.fill(50);

    // The file's matrix is zero outside channels 0..channelCount-1 and samples 0..loadedSamples-1,
    // which is the cleared-then-filled store.
    recording.sampleMatrix = std::move(file.samples);
}

}  // namespace velundia
