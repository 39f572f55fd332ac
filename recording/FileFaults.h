#pragma once

namespace velundia {

// A seam for tests: makes a chosen system call of FileByteSource fail as the system would.
// The nth call of the kind counted from the injection (1 = the next one) fails with the error
// (an errno value); every other call runs as usual. Process-wide, safe across threads.
enum class FileCall { Open, Seek, Read };

void injectFileFault(FileCall call, int nth, int error);
void clearFileFaults();

}  // namespace velundia
