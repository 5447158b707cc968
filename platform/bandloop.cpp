/*
 * Sends a range of rows through an installable loop, or straight to fn.
 */
#include "platform/bandloop.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<fptrBandLoop> g_loop{nullptr};

}  // namespace

fptrBandLoop setBandLoop(fptrBandLoop loop) {
    return g_loop.exchange(loop);
}

void runBands(int32_t begin, int32_t end, fptrBandBody fn, void* ctx) {
    if (end <= begin) return;
    // Loaded once, so setBandLoop cannot change the pointer between test and call.
    const fptrBandLoop loop = g_loop.load();
    if (loop == nullptr) {
        fn(ctx, begin, end);
        return;
    }
    loop(begin, end, 1, fn, ctx);
}

}  // namespace platform
