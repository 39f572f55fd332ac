#pragma once

#include "recording/ByteSource.h"

#include <memory>
#include <string>

namespace velundia {

// Opens a recording of another format at path in the export file's layout, or returns null
// when the file is not one it presents (the file is then read as an export file). With a known
// expected identity, a file that is no longer that one comes back not open, changed().
using RecordingOpener = std::unique_ptr<RecordingBytes> (*)(const std::string& path, const FileIdentity& expected);

// Installed once by the programs before the first open; none: every file is an export file.
void setRecordingOpener(RecordingOpener opener);

// The one way every reader of a recording opens its bytes: the opener's source when it
// presents the file, else the file itself (FileByteSource).
std::unique_ptr<RecordingBytes> openRecordingBytes(const std::string& path, const FileIdentity& expected = {});

}  // namespace velundia
