#include "recording/ExportFileCheck.h"

#include "recording/Constants.h"
#include "recording/DecimalText.h"

#include <string>

namespace velundia {

const char* const NotAnExportFileMessage = "not a LabSystem EP export file";

namespace {

// A number field as an export file writes it: digits, padded with spaces (or NULs at its end).
bool plainNumber(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(std::string(" \0", 2));
    if (first == std::string::npos || last == std::string::npos || last < first) return false;
    for (auto i = first; i <= last; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

bool readsAsExportHeader(const ExportHeader& h) {
    if (!plainNumber(h.exportedChannels.text()) || !plainNumber(h.samplesPerChannel.text()) ||
        !plainNumber(h.waveformOffset.text()) || !plainNumber(h.channelInfoOffset.text()))
        return false;
    const int64_t channels = decimalValue(h.exportedChannels.text());
    return channels >= 1 && channels <= MaxChannels;
}

}  // namespace velundia
