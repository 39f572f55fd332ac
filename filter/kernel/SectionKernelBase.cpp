// The section loop for every x86-64 processor (two lanes to a register).
#define KERNEL_NAME runSectionsBase
#include "filter/kernel/SectionKernelBody.h"
