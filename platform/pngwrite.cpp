#include "platform/pngwrite.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/bandloop.h"
#include "platform/blockpack.h"
#include "platform/deflatejoin.h"

namespace platform {

namespace {

constexpr uint32_t kBandBytes = 1u << 18;
constexpr uint32_t kPixelBytes = 3;
constexpr uint32_t kMaxWidth = 1u << 24;
constexpr uint32_t kMaxHeight = 0x7FFFFFFF;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// CMF: deflate with a 32 KiB window; FLG: the default level, and the check bits that make
// CMF x 256 + FLG a multiple of 31.
constexpr uint8_t kZlibHeader[2] = {0x78, 0x9C};

enum : uint8_t { kFilterNone, kFilterSub, kFilterUp, kFilterAverage, kFilterPaeth };

// How far a filtered byte is from 0, taken as a signed byte.
inline uint32_t magnitude(uint8_t v) {
    return v < 128 ? v : 256u - v;
}

inline uint8_t paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = int(b) - int(c);
    const int q = int(a) - int(c);
    const int pa = std::abs(p);
    const int pb = std::abs(q);
    const int pc = std::abs(p + q);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The filtered bytes of row cur (above it prev) with filter F into out; answers their sum of
// magnitudes.
template <uint8_t F>
uint64_t filterInto(const uint8_t* cur, const uint8_t* prev, uint32_t n, uint8_t* out) {
    uint64_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t left = i >= kPixelBytes ? cur[i - kPixelBytes] : 0;
        const uint8_t up = prev[i];
        const uint8_t upLeft = i >= kPixelBytes ? prev[i - kPixelBytes] : 0;
        uint8_t pred = 0;
        if constexpr (F == kFilterSub) {
            pred = left;
        } else if constexpr (F == kFilterUp) {
            pred = up;
        } else if constexpr (F == kFilterAverage) {
            pred = uint8_t((uint32_t(left) + up) / 2);
        } else {
            pred = paeth(left, up, upLeft);
        }
        const uint8_t v = uint8_t(cur[i] - pred);
        out[i] = v;
        sum += magnitude(v);
    }
    return sum;
}

// The filters libpng tries: those that look at the row above not for an image of one row,
// those that look to the left not for an image one pixel wide (bit f for filter type f).
uint32_t filtersTried(uint32_t w, uint32_t h) {
    uint32_t tried = 0x1F;
    if (h == 1) tried &= ~(1u << kFilterUp | 1u << kFilterAverage | 1u << kFilterPaeth);
    if (w == 1) tried &= ~(1u << kFilterSub | 1u << kFilterAverage | 1u << kFilterPaeth);
    return tried;
}

// Writes the filter type and the filtered row to out (1 + n bytes) as libpng picks it: of the
// filters tried the first, in the order of their types, of the least sum; trial is n bytes of
// scratch.
void filterRow(const uint8_t* cur, const uint8_t* prev, uint32_t n, uint32_t tried, uint8_t* out,
               uint8_t* trial) {
    uint64_t best = 0;
    for (uint32_t i = 0; i < n; ++i) best += magnitude(cur[i]);
    uint8_t bestType = kFilterNone;
    uint8_t* bestRow = out + 1;
    std::memcpy(bestRow, cur, n);
    uint8_t* spare = trial;
    auto consider = [&](uint8_t f, uint64_t sum) {
        if (sum >= best) return;
        best = sum;
        bestType = f;
        std::swap(bestRow, spare);
    };
    if (tried & (1u << kFilterSub))
        consider(kFilterSub, filterInto<kFilterSub>(cur, prev, n, spare));
    if (tried & (1u << kFilterUp)) consider(kFilterUp, filterInto<kFilterUp>(cur, prev, n, spare));
    if (tried & (1u << kFilterAverage))
        consider(kFilterAverage, filterInto<kFilterAverage>(cur, prev, n, spare));
    if (tried & (1u << kFilterPaeth))
        consider(kFilterPaeth, filterInto<kFilterPaeth>(cur, prev, n, spare));
    if (bestRow != out + 1) std::memcpy(out + 1, bestRow, n);
    out[0] = bestType;
}

void putBE32(std::vector<uint8_t>& v, uint32_t x) {
    const uint8_t b[4] = {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)};
    v.insert(v.end(), b, b + 4);
}

void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, uint32_t n) {
    putBE32(out, n);
    const size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (n > 0) out.insert(out.end(), data, data + n);
    putBE32(out, libdeflate_crc32(0, out.data() + at, 4 + size_t(n)));
}

// One band's part of the image data.
struct Band {
    std::vector<uint8_t> chunk;  // the IDAT chunk's data, the zlib header in the first
    uint32_t adler = 1;          // of the band's filtered rows
    uint64_t rawBytes = 0;       // the band's filtered rows
    bool failed = true;          // until the band is packed
};

struct Job {
    const uint8_t* rows = nullptr;
    uint32_t w = 0;
    uint32_t h = 0;
    uint32_t bandRows = 0;
    uint32_t tried = 0;              // the filters tried, as filtersTried answers
    const uint8_t* zeros = nullptr;  // the row above the top row
    std::vector<Band>* bands = nullptr;
};

void packBand(const Job& job, libdeflate_compressor* packer, std::vector<uint8_t>& filtered,
              std::vector<uint8_t>& packed, std::vector<uint8_t>& trial, int32_t index) {
    Band& band = (*job.bands)[size_t(index)];
    const size_t rowBytes = size_t(job.w) * kPixelBytes;
    const uint32_t y0 = uint32_t(index) * job.bandRows;
    const uint32_t y1 = std::min(job.h, y0 + job.bandRows);
    filtered.resize(size_t(y1 - y0) * (rowBytes + 1));
    trial.resize(rowBytes);
    for (uint32_t y = y0; y < y1; ++y) {
        const uint8_t* cur = job.rows + size_t(y) * rowBytes;
        const uint8_t* prev = y > 0 ? cur - rowBytes : job.zeros;
        filterRow(cur, prev, uint32_t(rowBytes), job.tried,
                  filtered.data() + size_t(y - y0) * (rowBytes + 1), trial.data());
    }
    band.rawBytes = filtered.size();
    band.adler = libdeflate_adler32(1, filtered.data(), filtered.size());
    packed.resize(libdeflate_deflate_compress_bound(packer, filtered.size()));
    const size_t n = libdeflate_deflate_compress(packer, filtered.data(), filtered.size(),
                                                 packed.data(), packed.size());
    if (n == 0) return;
    packed.resize(n);
    // Every band but the last leads on to the next one.
    if (y1 < job.h && !makeDeflateJoinable(packed)) return;
    std::vector<uint8_t>& c = band.chunk;
    c.reserve((index == 0 ? 2 : 0) + packed.size() + 4);
    if (index == 0) c.insert(c.end(), kZlibHeader, kZlibHeader + 2);
    c.insert(c.end(), packed.begin(), packed.end());
    band.failed = false;
}

void packBands(void* ctx, int32_t begin, int32_t end) {
    const Job& job = *static_cast<const Job*>(ctx);
    std::vector<Band>& bands = *job.bands;
    try {
        libdeflate_compressor* packer = threadDeflater();
        if (packer == nullptr) throw std::bad_alloc();
        std::vector<uint8_t> filtered, packed, trial;
        for (int32_t i = begin; i < end; ++i) packBand(job, packer, filtered, packed, trial, i);
    } catch (const std::bad_alloc&) {
        for (int32_t i = begin; i < end; ++i) bands[size_t(i)].failed = true;
    }
}

}  // namespace

uint32_t pngBandRows(uint32_t width) {
    const uint64_t rowBytes = uint64_t(width) * kPixelBytes + 1;
    return uint32_t(std::max<uint64_t>(1, kBandBytes / rowBytes));
}

GDllErr encodePngRgb(const uint8_t* rows, uint32_t w, uint32_t h, uint32_t ppm,
                     std::vector<uint8_t>& out) {
    out.clear();
    if (rows == nullptr || w == 0 || h == 0 || w > kMaxWidth || h > kMaxHeight)
        return GDLLERR_PARAM;
    const uint32_t bandRows = pngBandRows(w);
    const uint64_t bandCount = (uint64_t(h) + bandRows - 1) / bandRows;
    if (bandCount > uint64_t(INT32_MAX)) return GDLLERR_PARAM;
    try {
        std::vector<Band> bands(bandCount);
        const std::vector<uint8_t> zeros(size_t(w) * kPixelBytes, 0);
        Job job;
        job.rows = rows;
        job.w = w;
        job.h = h;
        job.bandRows = bandRows;
        job.tried = filtersTried(w, h);
        job.zeros = zeros.data();
        job.bands = &bands;
        runBands(0, int32_t(bandCount), packBands, &job);

        size_t total = sizeof kSignature + 25 + 21 + 12;
        uint32_t adler = 1;
        for (const Band& b : bands) {
            if (b.failed) return GDLLERR_FAILED;
            total += b.chunk.size() + 8;
            adler = uint32_t(adler32_combine(adler, b.adler, z_off_t(b.rawBytes)));
        }
        const uint8_t sum[4] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8),
                                uint8_t(adler)};
        bands.back().chunk.insert(bands.back().chunk.end(), sum, sum + 4);
        out.reserve(total + 4);

        out.insert(out.end(), kSignature, kSignature + sizeof kSignature);
        std::vector<uint8_t> ihdr;
        putBE32(ihdr, w);
        putBE32(ihdr, h);
        // 8 bits a sample, RGB, deflate, adaptive filters, not interlaced.
        ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
        putChunk(out, "IHDR", ihdr.data(), uint32_t(ihdr.size()));
        if (ppm > 0) {
            std::vector<uint8_t> phys;
            putBE32(phys, ppm);
            putBE32(phys, ppm);
            phys.push_back(1);  // per metre
            putChunk(out, "pHYs", phys.data(), uint32_t(phys.size()));
        }
        for (Band& b : bands) {
            putChunk(out, "IDAT", b.chunk.data(), uint32_t(b.chunk.size()));
            b.chunk = std::vector<uint8_t>();
        }
        putChunk(out, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        out.clear();
        return GDLLERR_NO_MEMORY;
    }
    return GDLLERR_NOTHING;
}

}  // namespace platform
