#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace velundia {

// Reads a small file that must be a regular file (a readings file, the remembered language):
// a FIFO, a device, a socket or a folder is refused before it is opened for reading, so
// nothing blocks waiting for a writer and no device is touched. The file is opened without
// blocking and checked again on its descriptor, so a FIFO put in its place in between is
// refused too. A file larger than maxBytes is refused without being read whole.
enum class RegularRead { Read, CannotOpen, NotRegular, TooLarge, Failed };

struct RegularFileBytes {
    RegularRead outcome = RegularRead::Failed;
    std::string bytes;
    std::string why;  // "is a FIFO", "is larger than N bytes", or the system's reason
    bool ok() const { return outcome == RegularRead::Read; }
};

RegularFileBytes readRegularFile(const std::string& path, int64_t maxBytes);

// What a file of this mode is when it is no regular file, for a refusal: "is a folder", "is a
// FIFO", "is a device", "is a socket", else "is not a regular file".
const char* notRegularFileText(mode_t mode);

}  // namespace velundia
