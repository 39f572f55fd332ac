#pragma once

#include "recording/ChannelTable.h"
#include "recording/Constants.h"
#include "recording/ExportHeader.h"
#include "recording/SampleMatrix.h"

#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

namespace velundia {

// The in-memory image of the one open export file. Each open overwrites it in place.
struct Recording {
    ExportHeader header;
    ChannelTable channelTable;
    SampleMatrix sampleMatrix;
    std::vector<int16_t> scratchRow = std::vector<int16_t>(MaxSamples, 0);  // spare row for moving a channel
    int32_t channelCount = 0;   // 0..MaxChannels
    int32_t shownCount = 0;     // channels whose shown flag is set
    int32_t totalSamples = 0;   // samples per channel as the header states them
    int32_t loadedSamples = 0;  // min(totalSamples, MaxSamples)
    // First file frame in the SampleMatrix: 0 after every open; another section of a long
    // recording moves it (sample s of the store is frame sectionStart + s of the file).
    int32_t sectionStart = 0;
    // The file's channel behind each channel of the store; lead arrangement moves it with its
    // channel, so that another section is read into the same order.
    std::array<int32_t, MaxChannels> fileChannel = identityChannels();

    static std::array<int32_t, MaxChannels> identityChannels() {
        std::array<int32_t, MaxChannels> order{};
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
};

}  // namespace velundia
