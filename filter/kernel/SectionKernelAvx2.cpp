// The section loop with four lanes to a register (built with -mavx2, without fused multiply-add).
#define KERNEL_NAME runSectionsAvx2
#include "filter/kernel/SectionKernelBody.h"
