// The section loop with all eight lanes in one register (built with -mavx512f, without fused
// multiply-add).
#define KERNEL_NAME runSectionsAvx512
#include "filter/kernel/SectionKernelBody.h"
