#pragma once

// The loop the codecs here run their bands of rows through.  The thread pool sits in a folder
// above this one, so it hands its loop in (at start-up); until then, and where it is never
// linked, the bands run one after the other on the calling thread.  The bytes a codec makes
// never depend on which loop ran it.

#include <cstdint>

namespace platform {

using fptrBandBody = void (*)(void* ctx, int32_t begin, int32_t end);
// Calls fn(ctx, b, e) over disjoint pieces [b, e) that together cover [begin, end) once, with
// pieces of at least grain items.
using fptrBandLoop = void (*)(int32_t begin, int32_t end, int32_t grain, fptrBandBody fn,
                              void* ctx);

// Sets the loop (nullptr: bands on the calling thread); answers the one set before.
fptrBandLoop setBandLoop(fptrBandLoop loop);

// fn(ctx, b, e) over [begin, end) through the loop set, one item a piece.
void runBands(int32_t begin, int32_t end, fptrBandBody fn, void* ctx);

}  // namespace platform
