#pragma once

namespace velundia {

// A seam for tests: makes a chosen system call of the output writer fail as the system would.
// The nth call of the kind counted from the injection (1 = the next one) fails with the error
// (an errno value). Process-wide.
enum class OutputCall { Create, Write, Sync, Close, Rename };

void injectOutputFault(OutputCall call, int nth, int error);
void clearOutputFaults();

// For the writers that make their own system calls (the DICOM objects): true, with errno set,
// when a test planned this call to fail; the writer then takes it as the system's failure.
bool outputFaultInjected(OutputCall call);

}  // namespace velundia
