/*
 * Turns image files into TMTC images and packs memory blocks into a stream or a growable buffer.
 * Loading picks a decoder by file extension, not by content, decodes into an intermediate image
 * and converts that into the buffer of a new TMTC; the first stage to fail sets the error code and
 * ends with nullptr. Packing goes through a context whose callbacks decide where the output goes:
 * a write callback for a stream, a reallocation callback for memory.
 */
#include "foundation/imageload.h"

#include <limits>
#include <new>

#include "platform/datapack.h"
#include "platform/psdmerged.h"

namespace {

void setErr(GDllErr* err, GDllErr code) {
    if (err != nullptr) *err = code;
}

// ASCII case folding: the extensions compared are plain ASCII, so a text with other
// characters never matches whatever the locale.
bool sameTextIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    // Both texts must end together; otherwise a mere prefix such as .jp would match .jpg.
    return i == a.size() && b[i] == '\0';
}

bool extIsOneOf(const std::string& ext, std::initializer_list<const char*> list) {
    for (const char* e : list) {
        if (sameTextIgnoringCase(ext, e)) return true;
    }
    return false;
}

}  // namespace

// ---- images ---------------------------------------------------------------------------------

std::unique_ptr<TMTC> makeTMTCFromDecoded(const sBitmapInfoHeader& info, const uint8_t* bits,
                                          size_t bitsSize, GDllErr* err) {
    const int32_t w = info.biWidth;
    const int32_t h = info.biHeight;
    if (w < 1 || h < 1 || w > platform::kMaxDecodeSide || h > platform::kMaxDecodeSide) {
        setErr(err, GDLLERR_RANGE);
        return nullptr;
    }
    std::unique_ptr<TMTC> img(new (std::nothrow) TMTC(w, h));
    // The conversion below writes straight into m_pBuffer, so an object that exists but is not
    // enabled is refused as well.
    if (!img || !img->isEnable()) {
        setErr(err, GDLLERR_NO_MEMORY);
        return nullptr;
    }
    const GDllErr code = platform::bmpConv32(info, bits, bitsSize, sSize{w, h}, img->m_pBuffer);
    // A success is stored too, so an older code in the caller's variable is overwritten by
    // GDLLERR_NOTHING.
    setErr(err, code);
    if (code != GDLLERR_NOTHING) return nullptr;
    return img;
}

std::unique_ptr<TMTC> makeTMTCFromDecoded(const platform::DecodedImage& img, GDllErr* err) {
    return makeTMTCFromDecoded(img.info, img.bits.data(), img.bits.size(), err);
}

std::string extractFileExt(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return {};
    const size_t sep = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: for dir.d/file the dot is at 3 and the
    // slash at 5, so there is no extension.
    if (sep != std::string::npos && sep > dot) return {};
    return path.substr(dot);
}

std::unique_ptr<TMTC> loadImageFile(const std::string& path, int32_t* dpi, GDllErr* err) {
    const std::string ext = extractFileExt(path);
    platform::DecodedImage decoded;
    GDllErr code;
    if (extIsOneOf(ext, {".bmp"})) {
        code = platform::bmpGetImage(path, decoded);
    } else if (extIsOneOf(ext, {".jpg", ".jpeg", ".jpe", ".jif", ".jfif", ".jfi"})) {
        code = platform::jpegGetImage(path, decoded);
    } else if (extIsOneOf(ext, {".png"})) {
        code = platform::pngGetImage(path, decoded);
    } else if (extIsOneOf(ext, {".psd"})) {
        code = platform::psdGetMergedImage(path, decoded);
    } else {
        setErr(err, GDLLERR_NO_SUPPORT);
        return nullptr;
    }
    if (code != GDLLERR_NOTHING) {
        setErr(err, code);
        return nullptr;
    }
    std::unique_ptr<TMTC> img = makeTMTCFromDecoded(decoded, err);
    // dpi is written only when an image is returned; on failure the caller's value stays as it
    // was.
    if (img && dpi != nullptr) *dpi = dpiFromInfoHeader(decoded.info);
    return img;
}

std::unique_ptr<TMTC> loadPsdImage(const std::string& path, sSize& size, GDllErr* err) {
    if (!extIsOneOf(extractFileExt(path), {".psd"})) {
        setErr(err, GDLLERR_NO_SUPPORT);
        return nullptr;
    }
    platform::DecodedImage decoded;
    const GDllErr code = platform::psdGetMergedImage(path, decoded, size);
    if (code != GDLLERR_NOTHING) {
        setErr(err, code);
        return nullptr;
    }
    return makeTMTCFromDecoded(decoded, err);
}

// ---- packing of data blocks -------------------------------------------------------------------

PackBlock newPackBlock(int32_t capacity) {
    if (capacity < 1) return PackBlock();
    // The memory must come from malloc because packRealloc may later pass it to std::realloc.
    return PackBlock(static_cast<uint8_t*>(std::malloc(size_t(capacity))));
}

size_t packWriteStream(const void* ptr, size_t size, size_t count, void* userData) {
    if (size == 0 || userData == nullptr) return 0;
    // Dividing first shows whether size * count would overflow without computing the product.
    if (count > std::numeric_limits<size_t>::max() / size) return 0;
    const uint64_t bytes = uint64_t(size) * count;
    if (bytes > uint64_t(std::numeric_limits<int64_t>::max())) return 0;
    auto* stream = static_cast<TStream*>(userData);
    const int64_t written = stream->Write(ptr, int64_t(bytes));
    // The result counts whole items, as fwrite does: 10 bytes written with size 4 give 2.
    return written <= 0 ? 0 : size_t(written) / size;
}

uint8_t* packRealloc(uint8_t* ptr, size_t newSize) {
    // A size of 0 is answered here because std::realloc differs between libraries in that case;
    // ptr is not freed. If a real reallocation fails, the old block also stays valid, so the
    // caller must keep its pointer until it has seen the result.
    if (newSize == 0) return nullptr;
    return static_cast<uint8_t*>(std::realloc(ptr, newSize));
}

int32_t encodeToStream(const void* src, size_t len, uint8_t*& buf, int32_t& capacity,
                       TStream& stream) {
    platform::PackContext ctx;
    ctx.userData = &stream;
    ctx.write = packWriteStream;
    ctx.realloc = nullptr;
    ctx.result = 0;
    if (platform::packData(src, len, buf, capacity, ctx) != GDLLERR_NOTHING) return 0;
    // A size above 2147483647 does not fit the signed result, so it is reported as 0, just like a
    // failure.
    if (ctx.result > uint32_t(std::numeric_limits<int32_t>::max())) return 0;
    return int32_t(ctx.result);
}

int32_t encodeToMemory(const void* src, size_t len, PackBlock& buf, int32_t& capacity) {
    platform::PackContext ctx;
    ctx.userData = nullptr;
    ctx.write = nullptr;
    ctx.realloc = packRealloc;
    ctx.result = 0;
    // The packer may move the block; it stays the caller's whatever happens.
    uint8_t* raw = buf.release();
    // Without a block, a capacity left from earlier use would describe memory that is not there.
    if (raw == nullptr) capacity = 0;
    const GDllErr code = platform::packData(src, len, raw, capacity, ctx);
    // Ownership is taken back before the code is tested, since the early returns below would
    // otherwise leak the block.
    buf.reset(raw);
    if (code != GDLLERR_NOTHING) return 0;
    if (ctx.result > uint32_t(std::numeric_limits<int32_t>::max())) return 0;
    return int32_t(ctx.result);
}
