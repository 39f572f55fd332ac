#pragma once

namespace velundia {

// A seam for tests: makes a chosen system call of the output writer fail as the system would.
// The nth call of the kind counted from the injection (1 = the next one) fails with the error
// (an errno value). Process-wide.
enum class OutputCall { Create, Write, Sync, Close, Rename };

void injectOutputFault(OutputCall call, int nth, int error);
void clearOutputFaults();

}  // namespace velundia
