// JPEG reading and writing through libjpeg-turbo.
//
// libjpeg reports fatal errors by calling error_exit, which here jumps back with longjmp.
// Every routine that holds a setjmp works only on plain structures owned by its caller and
// owns no object with a destructor, so the jump skips no destructor; the caller destroys the
// libjpeg structures and frees libjpeg's output buffer on every path.

#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/filesystem.h"
#include "platform/imagedecode.h"

namespace platform {

namespace {

// A progressive file has some ten scans, rarely more than twenty; past this many it is
// refused, as each scan goes over every block of its components.
constexpr int kMaxScans = 100;
// What libjpeg may take before the sides are known: the decoder's own structures and the
// tables of the headers.
constexpr uint64_t kJpegHeaderBytes = uint64_t(1) << 20;
// Once they are known, beyond the pixel block and the coefficient store of a file of several
// scans: the decoder's structures, and rows of samples for each component (the decoding
// and upsampling buffers take a few dozen rows of a component's width; this allows 128).
constexpr uint64_t kJpegWorkBytes = uint64_t(2) << 20;
constexpr uint64_t kJpegRowsPerComponent = 128;
constexpr int32_t kMaxEncodeSide = JPEG_MAX_DIMENSION;

struct JpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
    bool truncated;
    bool corrupt;
    bool tooManyScans;
};

void jpegErrorExit(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    longjmp(e->jump, 1);
}

// Warnings are not printed.  Those that mean the picture is incomplete or damaged make the
// file a refusal, so decoding stops at the first of them.
void jpegEmitMessage(j_common_ptr c, int level) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    if (level >= 0) return;
    e->pub.num_warnings++;
    switch (e->pub.msg_code) {
        case JWRN_JPEG_EOF:
            e->truncated = true;
            break;
        case JWRN_HIT_MARKER:
        case JWRN_MUST_RESYNC:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_NOT_SEQUENTIAL:
            e->corrupt = true;
            break;
        default:
            return;
    }
    if (c->is_decompressor) longjmp(e->jump, 1);
}

void jpegOutputMessage(j_common_ptr) {}

void initError(JpegError& e) {
    jpeg_std_error(&e.pub);
    e.pub.error_exit = jpegErrorExit;
    e.pub.emit_message = jpegEmitMessage;
    e.pub.output_message = jpegOutputMessage;
    e.truncated = e.corrupt = e.tooManyScans = false;
}

struct JpegProgress {
    jpeg_progress_mgr pub;
    JpegError* err;
};

void jpegProgress(j_common_ptr c) {
    if (!c->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    auto* p = reinterpret_cast<JpegProgress*>(c->progress);
    if (d->input_scan_number > kMaxScans) {
        p->err->tooManyScans = true;
        longjmp(p->err->jump, 1);
    }
}

// Everything the decoder works on, in one plain structure of the caller's frame.
struct JpegDecoder {
    jpeg_decompress_struct ci;
    JpegError err;
    JpegProgress progress;
    bool created;
    // libjpeg's own allocation routines, which the counting ones below call on.
    jpeg_memory_mgr mem;
    detail::DecodeBudget* budget;
    uint64_t poolBytes[JPOOL_NUMPOOLS];
};

// ---- libjpeg's allocations, counted against the decode's budget ----
//
// Every allocation of libjpeg's modules goes through the function pointers of its memory
// manager, which are wrapped as soon as the decompressor exists (the few hundred bytes it
// takes while being created are not counted); the arrays the manager hands out at once
// (virtual arrays included, counted when requested: they are all realised at the start of
// decoding) are counted at their size.  Pools are freed whole, and so is each pool's count.

JpegDecoder* decoderOf(j_common_ptr c) {
    return static_cast<JpegDecoder*>(c->client_data);
}

void countBytes(j_common_ptr c, int pool, uint64_t n) {
    JpegDecoder* d = decoderOf(c);
    if (pool < 0 || pool >= JPOOL_NUMPOOLS) return;  // refused by libjpeg itself
    if (!d->budget->take(n)) ERREXIT(c, JERR_OUT_OF_MEMORY);
    d->poolBytes[pool] += n;
}

uint64_t sampleArrayBytes(JDIMENSION samplesPerRow, JDIMENSION rows) {
    return uint64_t(rows) * (uint64_t(samplesPerRow) * sizeof(JSAMPLE) + sizeof(JSAMPROW));
}

uint64_t blockArrayBytes(JDIMENSION blocksPerRow, JDIMENSION rows) {
    return uint64_t(rows) * (uint64_t(blocksPerRow) * sizeof(JBLOCK) + sizeof(JBLOCKROW));
}

void* countedAllocSmall(j_common_ptr c, int pool, size_t n) {
    countBytes(c, pool, n);
    return decoderOf(c)->mem.alloc_small(c, pool, n);
}

void* countedAllocLarge(j_common_ptr c, int pool, size_t n) {
    countBytes(c, pool, n);
    return decoderOf(c)->mem.alloc_large(c, pool, n);
}

JSAMPARRAY countedAllocSarray(j_common_ptr c, int pool, JDIMENSION perRow, JDIMENSION rows) {
    countBytes(c, pool, sampleArrayBytes(perRow, rows));
    return decoderOf(c)->mem.alloc_sarray(c, pool, perRow, rows);
}

JBLOCKARRAY countedAllocBarray(j_common_ptr c, int pool, JDIMENSION perRow, JDIMENSION rows) {
    countBytes(c, pool, blockArrayBytes(perRow, rows));
    return decoderOf(c)->mem.alloc_barray(c, pool, perRow, rows);
}

jvirt_sarray_ptr countedVirtSarray(j_common_ptr c, int pool, boolean preZero, JDIMENSION perRow,
                                   JDIMENSION rows, JDIMENSION maxAccess) {
    countBytes(c, pool, sampleArrayBytes(perRow, rows));
    return decoderOf(c)->mem.request_virt_sarray(c, pool, preZero, perRow, rows, maxAccess);
}

jvirt_barray_ptr countedVirtBarray(j_common_ptr c, int pool, boolean preZero, JDIMENSION perRow,
                                   JDIMENSION rows, JDIMENSION maxAccess) {
    countBytes(c, pool, blockArrayBytes(perRow, rows));
    return decoderOf(c)->mem.request_virt_barray(c, pool, preZero, perRow, rows, maxAccess);
}

void givePool(JpegDecoder* d, int pool) {
    d->budget->give(d->poolBytes[pool]);
    d->poolBytes[pool] = 0;
}

void countedFreePool(j_common_ptr c, int pool) {
    JpegDecoder* d = decoderOf(c);
    if (pool >= 0 && pool < JPOOL_NUMPOOLS) givePool(d, pool);
    d->mem.free_pool(c, pool);
}

void countedSelfDestruct(j_common_ptr c) {
    JpegDecoder* d = decoderOf(c);
    for (int pool = 0; pool < JPOOL_NUMPOOLS; ++pool) givePool(d, pool);
    d->mem.self_destruct(c);
}

void countAllocations(JpegDecoder* d) {
    jpeg_memory_mgr* m = d->ci.mem;
    d->mem = *m;
    m->alloc_small = countedAllocSmall;
    m->alloc_large = countedAllocLarge;
    m->alloc_sarray = countedAllocSarray;
    m->alloc_barray = countedAllocBarray;
    m->request_virt_sarray = countedVirtSarray;
    m->request_virt_barray = countedVirtBarray;
    m->free_pool = countedFreePool;
    m->self_destruct = countedSelfDestruct;
}

// The budget of an image whose header has been read: the pixel block (and the CMYK row),
// the coefficient store when the file has several scans, and the work allowance.
uint64_t decodeBudget(const jpeg_decompress_struct& ci, bool multiScan, bool cmyk) {
    const uint64_t w = ci.image_width, h = ci.image_height;
    uint64_t bytes = kJpegWorkBytes + w * h * 4 + (cmyk ? w * 4 : 0);
    for (int i = 0; i < ci.num_components; ++i) {
        const jpeg_component_info& c = ci.comp_info[i];
        const uint64_t hs = uint64_t(c.h_samp_factor), vs = uint64_t(c.v_samp_factor);
        const uint64_t blocksWide = (c.width_in_blocks + hs - 1) / hs * hs;
        const uint64_t blocksHigh = (c.height_in_blocks + vs - 1) / vs * vs;
        bytes += kJpegRowsPerComponent * blocksWide * DCTSIZE;
        if (multiScan) bytes += blockArrayBytes(JDIMENSION(blocksWide), JDIMENSION(blocksHigh));
    }
    return bytes;
}

// Huffman codes are at least one bit long.  A block of a sequential scan takes at least two
// codes (its DC difference and the end of its AC coefficients, or its last coefficient), and
// a block of a progressive file's first scan, which must give the DC coefficients, one.  So
// the entropy-coded data after the first scan's header holds at least that many bits for
// each block of the components in that scan; the bytes left after the header, later scans
// and markers included, can only be more.
bool tooShortForBlocks(const jpeg_decompress_struct& ci) {
    if (ci.arith_code) return false;
    uint64_t blocks = 0;
    for (int i = 0; i < ci.comps_in_scan; ++i) {
        const jpeg_component_info* c = ci.cur_comp_info[i];
        blocks += uint64_t(c->width_in_blocks) * uint64_t(c->height_in_blocks);
    }
    const uint64_t minBits = blocks * (ci.progressive_mode ? 1 : 2);
    return uint64_t(ci.src->bytes_in_buffer) * 8 < minBits;
}

// Whether the bytes from the first scan's data on reach the end-of-image marker: the
// entropy-coded data of a scan runs to the next marker (0xFF followed by neither a stuffed
// zero, a restart marker nor another 0xFF), a marker segment is passed over by its length,
// and stray bytes between them are passed over as libjpeg passes over them.  A file cut
// anywhere in its scans or before its end marker does not.
bool reachesEndOfImage(const uint8_t* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        if (p[i++] != 0xFF) continue;
        while (i < n && p[i] == 0xFF) ++i;
        if (i >= n) return false;
        const uint8_t m = p[i++];
        if (m == JPEG_EOI) return true;
        // A stuffed zero, a restart marker and the markers without a length.
        if (m == 0x00 || m == 0x01 || (m >= JPEG_RST0 && m <= JPEG_RST0 + 7) || m == 0xD8) {
            continue;
        }
        if (n - i < 2) return false;
        const size_t length = (size_t(p[i]) << 8) | p[i + 1];
        if (length < 2 || n - i < length) return false;
        i += length;
    }
    return false;
}

// Arithmetic coding can hold a flat picture of any size in a few hundred bytes, so no count
// of bytes shows that the data can fill the sides; but a file whose data is all there, up
// to its end marker, is a picture of those sides, while a cut one would only fail once its
// pixel block (and the coefficients of all its scans) had been allocated.  So an
// arithmetic-coded file must reach its end marker before anything is allocated for it.
bool arithmeticDataCut(const jpeg_decompress_struct& ci) {
    return ci.arith_code && !reachesEndOfImage(ci.src->next_input_byte, ci.src->bytes_in_buffer);
}

enum HeaderResult { kHeaderOk = 0, kHeaderFailed = 1, kHeaderNoImage = 2 };

int readHeader(JpegDecoder* d, const uint8_t* data, size_t size) {
    if (setjmp(d->err.jump)) return kHeaderFailed;
    jpeg_create_decompress(&d->ci);
    d->created = true;
    countAllocations(d);
    d->ci.progress = &d->progress.pub;
    jpeg_mem_src(&d->ci, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d->ci, TRUE) != JPEG_HEADER_OK) return kHeaderNoImage;
    return kHeaderOk;
}

int startDecoding(JpegDecoder* d, J_COLOR_SPACE outSpace) {
    if (setjmp(d->err.jump)) return 1;
    d->ci.out_color_space = outSpace;
    jpeg_start_decompress(&d->ci);
    return 0;
}

// Reads every row: straight into the block (bottom row first) for B, G, R, A output, or
// through cmykRow and a conversion for CMYK output.
int readRows(JpegDecoder* d, uint8_t* block, uint8_t* cmykRow, bool inverted) {
    if (setjmp(d->err.jump)) return 1;
    jpeg_decompress_struct& ci = d->ci;
    const size_t w = ci.output_width, h = ci.output_height;
    while (ci.output_scanline < ci.output_height) {
        uint8_t* dst = block + (h - 1 - ci.output_scanline) * w * 4;
        JSAMPROW row = cmykRow != nullptr ? cmykRow : dst;
        if (jpeg_read_scanlines(&ci, &row, 1) != 1) return 1;
        if (cmykRow == nullptr) continue;
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* s = cmykRow + 4 * x;
            // Adobe writes the inks inverted (255 = no ink).
            const unsigned c = inverted ? s[0] : 255 - s[0];
            const unsigned m = inverted ? s[1] : 255 - s[1];
            const unsigned y = inverted ? s[2] : 255 - s[2];
            const unsigned k = inverted ? s[3] : 255 - s[3];
            dst[4 * x + 0] = uint8_t((y * k + 127) / 255);
            dst[4 * x + 1] = uint8_t((m * k + 127) / 255);
            dst[4 * x + 2] = uint8_t((c * k + 127) / 255);
            dst[4 * x + 3] = 255;
        }
    }
    jpeg_finish_decompress(&ci);
    return 0;
}

int32_t ppmFromDensity(int unit, unsigned density) {
    if (unit == 1) return pelsPerMeterFromDpi(int32_t(density));
    if (unit == 2) return int32_t(density) * 100;
    return 0;
}

GDllErr decodeJpeg(const uint8_t* p, size_t n, DecodedImage& out, detail::DecodeBudget& budget) {
    if (p == nullptr) return n == 0 ? GDLLERR_NO_DATA : GDLLERR_PARAM;
    if (n < 2) return GDLLERR_NO_DATA;
    if (p[0] != 0xFF || p[1] != 0xD8) return GDLLERR_NO_SUPPORT;

    JpegDecoder d;
    std::memset(&d, 0, sizeof d);
    d.ci.err = &d.err.pub;
    d.ci.client_data = &d;
    d.budget = &budget;
    initError(d.err);
    d.progress.pub.progress_monitor = jpegProgress;
    d.progress.err = &d.err;
    struct Cleanup {
        JpegDecoder* d;
        ~Cleanup() {
            if (d->created) jpeg_destroy_decompress(&d->ci);
        }
    } cleanup{&d};
    auto failure = [&](GDllErr otherwise) {
        out.clear();
        if (budget.exceeded()) return GDLLERR_NO_MEMORY;
        if (d.err.truncated) return GDLLERR_NO_DATA;
        if (d.err.corrupt) return GDLLERR_EXTRACT;
        if (d.err.tooManyScans) return GDLLERR_RANGE;
        return otherwise;
    };

    const int hr = readHeader(&d, p, n);
    if (hr == kHeaderNoImage) return GDLLERR_NO_DATA;
    if (hr != kHeaderOk) return failure(GDLLERR_FAILED);
    const jpeg_decompress_struct& ci = d.ci;
    if (ci.image_width < 1 || ci.image_height < 1 || ci.image_width > unsigned(kMaxDecodeSide) ||
        ci.image_height > unsigned(kMaxDecodeSide)) {
        return GDLLERR_RANGE;
    }
    J_COLOR_SPACE outSpace = JCS_EXT_BGRA;
    bool cmyk = false;
    switch (ci.jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            outSpace = JCS_CMYK;
            cmyk = true;
            break;
        default:
            return GDLLERR_COLORMODE;
    }
    if (tooShortForBlocks(ci) || arithmeticDataCut(ci)) return GDLLERR_NO_DATA;
    const uint64_t limit = decodeBudget(ci, jpeg_has_multiple_scans(&d.ci) != 0, cmyk);
    budget.setLimit(limit);
    d.ci.mem->max_memory_to_use = long(limit);
    if (startDecoding(&d, outSpace) != 0) return failure(GDLLERR_FAILED);
    if (ci.output_width != ci.image_width || ci.output_height != ci.image_height ||
        ci.output_components != 4) {
        return failure(GDLLERR_FAILED);
    }
    if (const GDllErr e = detail::allocDecoded(ci.output_width, ci.output_height, out, budget);
        e != GDLLERR_NOTHING) {
        return e;
    }
    std::vector<uint8_t> cmykRow;
    try {
        if (cmyk) {
            if (!budget.take(uint64_t(ci.output_width) * 4)) return failure(GDLLERR_NO_MEMORY);
            cmykRow.resize(size_t(ci.output_width) * 4);
        }
    } catch (const std::bad_alloc&) {
        return failure(GDLLERR_NO_MEMORY);
    }
    if (readRows(&d, out.bits.data(), cmyk ? cmykRow.data() : nullptr, ci.saw_Adobe_marker != 0) !=
        0) {
        return failure(GDLLERR_EXTRACT);
    }
    out.info.biXPelsPerMeter = ppmFromDensity(ci.density_unit, ci.X_density);
    out.info.biYPelsPerMeter = ppmFromDensity(ci.density_unit, ci.Y_density);
    return GDLLERR_NOTHING;
}

GDllErr decodeJpegCounted(const uint8_t* p, size_t n, DecodedImage& out, DecodeCost* cost) {
    detail::DecodeBudget budget(kJpegHeaderBytes);
    const GDllErr e = decodeJpeg(p, n, out, budget);
    if (cost != nullptr) *cost = budget.cost();
    return e;
}

// ---- encoding ----

struct JpegEncoder {
    jpeg_compress_struct ci;
    JpegError err;
    bool created;
    unsigned char* outBuf;
    unsigned long outSize;
};

struct EncodeInput {
    const uint8_t* bits;
    int32_t width;
    int32_t height;
    bool bottomUp;
    int quality;
    bool progressive;
    int smoothing;
    int densityUnit;
    unsigned xDensity;
    unsigned yDensity;
};

int encode(JpegEncoder* e, const EncodeInput* in) {
    if (setjmp(e->err.jump)) return 1;
    jpeg_create_compress(&e->ci);
    e->created = true;
    jpeg_mem_dest(&e->ci, &e->outBuf, &e->outSize);
    jpeg_compress_struct& ci = e->ci;
    ci.image_width = JDIMENSION(in->width);
    ci.image_height = JDIMENSION(in->height);
    ci.input_components = 4;
    ci.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&ci);
    jpeg_set_quality(&ci, in->quality, TRUE);
    if (in->progressive) jpeg_simple_progression(&ci);
    ci.smoothing_factor = in->smoothing;
    ci.write_JFIF_header = TRUE;
    ci.density_unit = UINT8(in->densityUnit);
    ci.X_density = UINT16(in->xDensity);
    ci.Y_density = UINT16(in->yDensity);
    jpeg_start_compress(&ci, TRUE);
    const size_t rowBytes = size_t(in->width) * 4;
    while (ci.next_scanline < ci.image_height) {
        const size_t y = ci.next_scanline;
        const size_t srcRow = in->bottomUp ? size_t(in->height) - 1 - y : y;
        JSAMPROW row = const_cast<JSAMPROW>(in->bits + srcRow * rowBytes);
        jpeg_write_scanlines(&ci, &row, 1);
    }
    jpeg_finish_compress(&ci);
    return 0;
}

template <typename T>
T clampTo(T v, T lo, T hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

GDllErr jpegGetImageFromMemory(const void* data, size_t size, DecodedImage& out) {
    out.reset();
    return decodeJpegCounted(static_cast<const uint8_t*>(data), size, out, nullptr);
}

GDllErr jpegGetImageFromMemory(const void* data, size_t size, DecodedImage& out, DecodeCost& cost) {
    out.reset();
    return decodeJpegCounted(static_cast<const uint8_t*>(data), size, out, &cost);
}

GDllErr jpegGetImage(const std::string& path, DecodedImage& out) {
    out.reset();
    std::vector<uint8_t> bytes;
    if (const GDllErr e = detail::readImageFile(path, bytes); e != GDLLERR_NOTHING) return e;
    return decodeJpegCounted(bytes.data(), bytes.size(), out, nullptr);
}

GDllErr jpegEncodeToMemory(const sBitmapInfoHeader& info, const uint8_t* bits, size_t bitsSize,
                           const JpegSaveParam& param, std::vector<uint8_t>& out) {
    out.clear();
    if (bits == nullptr || info.biBitCount != 32 || info.biCompression != 0) return GDLLERR_PARAM;
    const int64_t w = info.biWidth;
    const int64_t h = info.biHeight < 0 ? -int64_t(info.biHeight) : int64_t(info.biHeight);
    if (w < 1 || h < 1 || w > kMaxEncodeSide || h > kMaxEncodeSide) return GDLLERR_PARAM;
    if (uint64_t(w) * uint64_t(h) * 4 > bitsSize) return GDLLERR_PARAM;

    EncodeInput in{};
    in.bits = bits;
    in.width = int32_t(w);
    in.height = int32_t(h);
    in.bottomUp = info.biHeight > 0;
    in.quality = clampTo(param.quality, 0, 100);
    in.progressive = param.progressive;
    in.smoothing = clampTo(param.smoothing, 0, 100);
    const int32_t xdpi = clampTo(dpiFromPelsPerMeter(info.biXPelsPerMeter), 0, 65535);
    const int32_t ydpi = clampTo(dpiFromPelsPerMeter(info.biYPelsPerMeter), 0, 65535);
    if (xdpi > 0 && ydpi > 0) {
        in.densityUnit = 1;
        in.xDensity = unsigned(xdpi);
        in.yDensity = unsigned(ydpi);
    } else {
        in.densityUnit = 0;
        in.xDensity = in.yDensity = 1;
    }

    JpegEncoder e;
    std::memset(&e, 0, sizeof e);
    e.ci.err = &e.err.pub;
    initError(e.err);
    struct Cleanup {
        JpegEncoder* e;
        ~Cleanup() {
            if (e->created) jpeg_destroy_compress(&e->ci);
            std::free(e->outBuf);
        }
    } cleanup{&e};
    if (encode(&e, &in) != 0) return GDLLERR_FAILED;
    try {
        out.assign(e.outBuf, e.outBuf + e.outSize);
    } catch (const std::bad_alloc&) {
        out.clear();
        return GDLLERR_NO_MEMORY;
    }
    return GDLLERR_NOTHING;
}

GDllErr jpegSaveImage(const std::string& path, const sBitmapInfoHeader& info, const uint8_t* bits,
                      size_t bitsSize, const JpegSaveParam& param) {
    std::vector<uint8_t> bytes;
    if (const GDllErr e = jpegEncodeToMemory(info, bits, bitsSize, param, bytes);
        e != GDLLERR_NOTHING) {
        return e;
    }
    return writeFileAtomic(path, bytes) ? GDLLERR_NOTHING : GDLLERR_FILE_WRITE;
}

}  // namespace platform
