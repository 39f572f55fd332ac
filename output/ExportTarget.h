#pragma once

#include <functional>
#include <string>

namespace velundia {

// Writes what `produce` puts at the temporary path it is given, then, only when it succeeded,
// puts that file in place of target in one rename. The temporary file lies in target's folder
// and is removed whatever else happens, so a failed or cancelled export leaves nothing behind.
//
// Refused before anything is written: the recording itself under any name (same device and
// inode, so a symbolic or hard link to it too), a target that exists and is not a regular file
// (a folder, a pipe, a device), and an existing file when replace is false.
// Every export of the window and of velundia-cli export reaches the disk through this one function.
using ExportProducer = std::function<bool(const std::string& temporaryPath, std::string& error)>;
bool writeExportFile(const std::string& target, const std::string& recording, bool replace,
                     const ExportProducer& produce, std::string& error);

// The reason target may not be written (as writeExportFile would refuse it), or empty.
std::string exportRefusal(const std::string& target, const std::string& recording, bool replace);

}  // namespace velundia
