#pragma once

#include "recording/ExportHeader.h"

#include <cstdint>

namespace velundia {

// What the program says of a file whose header does not state its layout as an export file does.
extern const char* const NotAnExportFileMessage;

// Whether a header reads as one of an export file: the channel count, the samples per channel and
// both offsets are plain decimal numbers (digits, padded with spaces), with 1 to MaxChannels
// channels. The reader itself takes the leading digits of anything, so a picture's or a text's
// bytes may still open as a few channels or none.
bool readsAsExportHeader(const ExportHeader& header);

}  // namespace velundia
