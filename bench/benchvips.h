#pragma once

// libvips for the benchmarks that set our routines beside it: its header when the build gives
// its compile flags (pkg-config vips; PV_BENCH_WITH_VIPS is then 1), and its start.

// vips.h is found on the plain include path, but it needs glib's headers, which come only
// with the flags of pkg-config vips.
#if __has_include(<vips/vips.h>) && __has_include(<glib.h>)
#define PV_BENCH_WITH_VIPS 1
#include <vips/vips.h>
#else
#define PV_BENCH_WITH_VIPS 0
#endif

namespace benchvips {

#if PV_BENCH_WITH_VIPS

// libvips started once for the program named name, with its operation cache off so that every
// run computes (the cache would hand back the previous result); false when it did not start.
inline bool ready(const char* name) {
    static const bool ok = [name] {
        if (VIPS_INIT(name) != 0) return false;
        vips_cache_set_max(0);
        return true;
    }();
    return ok;
}

#endif

}  // namespace benchvips
