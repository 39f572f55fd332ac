#include "filter/kernel/SectionKernel.h"

namespace velundia::kernel {

void runSectionsBase(const Section*, int, double*, double*, int64_t, bool, const double*, double*);
#if defined(__x86_64__)
void runSectionsAvx2(const Section*, int, double*, double*, int64_t, bool, const double*, double*);
void runSectionsAvx512(const Section*, int, double*, double*, int64_t, bool, const double*, double*);
#endif

RunSections bestRunSections() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return runSectionsAvx512;
    if (__builtin_cpu_supports("avx2")) return runSectionsAvx2;
#endif
    return runSectionsBase;
}

int runnableBuilds(RunSections* builds, int capacity) {
    int count = 0;
    const auto add = [&](RunSections build) {
        if (count < capacity) builds[count++] = build;
    };
    add(runSectionsBase);
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) add(runSectionsAvx2);
    if (__builtin_cpu_supports("avx512f")) add(runSectionsAvx512);
#endif
    return count;
}

}  // namespace velundia::kernel
