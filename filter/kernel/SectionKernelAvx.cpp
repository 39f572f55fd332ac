// The section loop with four lanes to a register (built with -mavx, without fused multiply-add):
// sixteen registers hold every section's state for four lanes, so the eight take two sweeps.
#define KERNEL_NAME runSectionsAvx
#define KERNEL_GROUP_PARTS 1
#include "filter/kernel/SectionKernelBody.h"
