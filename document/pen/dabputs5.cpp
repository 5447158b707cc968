/*
 * Keeps in one atomic whether the wide loops may run, settled from the processor when dabWide5
 * finds it negative.
 */
#include "document/pen/dabputs5.h"

#include <atomic>

#if defined(__GNUC__) && defined(__x86_64__)
#define PV_DABPUTS5_AVX2 1
#endif

std::atomic<int8_t> dabWideState5{-1};

int8_t settleDabWide5() {
#if PV_DABPUTS5_AVX2
    static const int8_t avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? 1 : 0;
    }();
#else
    constexpr int8_t avx2 = 0;
#endif
    dabWideState5.store(avx2, std::memory_order_relaxed);
    return avx2;
}

void useWideDab5(bool on) {
    // On stores -1 rather than 1, so a machine without AVX2 still settles to 0.
    dabWideState5.store(on ? -1 : 0, std::memory_order_relaxed);
}
