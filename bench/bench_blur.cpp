// Neighbourhood kernels over a 4096 x 4096 layer under a full selection, on one thread and on
// all of them, in Mpixels/s: the Gaussian blur at sigma 3 and 20 (two separable passes of
// alpha-weighted taps) and the 3 x 3 median (running histograms of the four channels).
//
// Beside them, on the same 4096 x 4096 BGRA pixels and the same thread count:
//  - libvips' vips_gaussblur at the same sigma, its mask cut where ours is (min_ampl set so
//    that its last tap is the one whose normalised weight falls below 0.01), integer
//    precision as it takes for 8-bit images;
//  - libvips' vips_median of size 3.
// Each libvips run wraps the source (vips_image_new_from_memory), builds the operation and
// writes it into a memory image over a buffer allocated once, with its operation cache off
// (vips_concurrency_set gives the threads).  The table at the end prints peer time over our
// time.  Our kernels also weight colour by alpha, scan the selection and blend by its
// strength, which the peers do not.
//
// Sigma 20 lies beyond the Gaussian dialog's range (0.1 to 10), which the kernel keeps to; its
// row runs the blur itself (gaussianBlurRect), as the kernel does inside that range.
//
// libvips is used only when the build gives its compile flags (pkg-config vips); without them
// our rows stand alone.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "bench/benchcompare.h"
#include "bench/benchfilterlayer.h"
#include "bench/benchvips.h"
#include "filters/blurkernels.h"
#include "filters/fltobj.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

namespace {

using benchflt::kPixels;
using benchflt::kSide;
using benchflt::theLayer;

bool gauss3(psFlt4Params p) {
    sFltObj2 rec;
    rec.data0 = LDATA::fromFloat(3.0f);
    return filterGaussianBlur(p, &rec, 8);
}
bool gauss20(psFlt4Params p) {
    return gaussianBlurRect(p, 20.0);
}
bool median3(psFlt4Params p) {
    sFltObj2 rec;
    rec.data0 = LDATA::fromBytes(1, 0, 0, 0);
    return filterMedian(p, &rec, 8);
}

#if PV_BENCH_WITH_VIPS

// The amplitude, relative to the peak, of the first tap our table leaves out: a normalised
// weight of 0.01 against the peak 1 / (sigma sqrt(2 pi)).
double minAmplitude(double sigma) {
    return std::min(1.0, 0.01 * sigma * std::sqrt(2.0 * std::numbers::pi));
}

// The Gaussian blur at sigma, or the 3 x 3 median when sigma is 0, on the given threads.
void runVips(benchmark::State& state, double sigma, int threads) {
    benchflt::runVipsOnLayer(state, "bench_blur", threads, [sigma](VipsImage* in, VipsImage** out) {
        if (sigma > 0)
            return vips_gaussblur(in, out, sigma, "min_ampl", minAmplitude(sigma), nullptr) == 0;
        return vips_median(in, out, 3, nullptr) == 0;
    });
}

#endif

void addRows() {
    using namespace benchcmp;
    const struct {
        const char* name;  // of our rows
        bool (*kernel)(psFlt4Params);
        const char* peer;
        double sigma;  // of the peer; 0 for the median
    } kinds[] = {{"GaussianBlur3", gauss3, "Peer/vips_gaussblur3", 3.0},
                 {"GaussianBlur20", gauss20, "Peer/vips_gaussblur20", 20.0},
                 {"Median3x3", median3, "Peer/vips_median3", 0.0}};
    for (const auto& k : kinds) benchflt::addKernelRows(k.name, k.kernel);
#if PV_BENCH_WITH_VIPS
    for (const int32_t t : threadCounts()) {
        for (const auto& k : kinds) {
            const double sigma = k.sigma;
            addThreadRow(k.peer, t, [sigma, t](benchmark::State& s) { runVips(s, sigma, t); });
        }
    }
    for (const int32_t t : threadCounts()) {
        const std::string where = ", " + threadsLabel(t);
        for (const auto& k : kinds)
            compare(std::string(k.name) + where + " vs libvips",
                    withThreads(std::string("Filter/") + k.name, t), withThreads(k.peer, t), 0,
                    "libvips on the same thread count: vips_gaussblur cut where ours is, "
                    "vips_median 3");
    }
#endif
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
