/*
 * Runs zlib's streaming calls over blocks of any size, feeding input and output in portions that
 * fit its 32-bit counters. Packing loops over refilling the input, making room for output and
 * calling deflate; room comes either from flushing the work block to the write routine or from
 * growing the caller's block. Unpacking loops the same way, but its output space is fixed. Small
 * guard structs end the zlib stream on every return path.
 */
#include "platform/datapack.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace platform {

namespace {

// zlib counts in 32-bit units; larger blocks are handed to it in portions of this size.
constexpr size_t kPortion = size_t(1) << 30;
constexpr size_t kWorkBytes = 16384;
// Gives growth from an empty or small block a useful step, where doubling alone would stay at 0.
constexpr size_t kMinGrowth = 65536;

struct DeflateStream {
    z_stream zs{};
    // Set only after a successful init, so the destructor does not end a stream that was never set
    // up.
    bool open = false;
    ~DeflateStream() {
        if (open) deflateEnd(&zs);
    }
};

struct InflateStream {
    z_stream zs{};
    bool open = false;
    ~InflateStream() {
        if (open) inflateEnd(&zs);
    }
};

}  // namespace

GDllErr packData(const void* src, size_t srcLen, uint8_t*& buf, int32_t& capacity,
                 PackContext& ctx) {
    ctx.result = 0;
    if ((src == nullptr && srcLen > 0) || capacity < 0 || (buf == nullptr && capacity > 0)) {
        return GDLLERR_PARAM;
    }
    const bool toStream = ctx.write != nullptr;
    std::vector<uint8_t> ownWork;
    uint8_t* work = buf;
    size_t workSize = size_t(capacity);
    // Without a write routine an empty block stays empty here and is grown inside the loop
    // instead.
    if (toStream && (buf == nullptr || capacity == 0)) {
        try {
            ownWork.resize(kWorkBytes);
        } catch (const std::bad_alloc&) {
            return GDLLERR_NO_MEMORY;
        }
        work = ownWork.data();
        workSize = kWorkBytes;
    }

    DeflateStream ds;
    if (deflateInit(&ds.zs, Z_DEFAULT_COMPRESSION) != Z_OK) return GDLLERR_SETUP;
    ds.open = true;
    z_stream& zs = ds.zs;

    const uint8_t* in = static_cast<const uint8_t*>(src);
    size_t inLeft = srcLen;
    uint64_t total = 0;  // bytes handed to the stream or placed in the block
    size_t used = 0;     // bytes of the memory block filled so far
    zs.next_out = work;
    zs.avail_out = uInt(std::min(workSize, kPortion));

    // Hands over what has been filled since the last flush and rewinds to the start of the work
    // block. With nothing filled, write is not called.
    auto flushWork = [&]() -> bool {
        const size_t have = size_t(std::min(workSize, kPortion)) - zs.avail_out;
        if (have > 0 && ctx.write(work, 1, have, ctx.userData) != have) return false;
        total += have;
        zs.next_out = work;
        zs.avail_out = uInt(std::min(workSize, kPortion));
        return true;
    };

    for (;;) {
        if (zs.avail_in == 0 && inLeft > 0) {
            const size_t n = std::min(inLeft, kPortion);
            zs.next_in = const_cast<Bytef*>(in);
            zs.avail_in = uInt(n);
            in += n;
            inLeft -= n;
        }
        if (zs.avail_out == 0) {
            if (toStream) {
                if (!flushWork()) return GDLLERR_FILE_WRITE;
            } else {
                used = size_t(zs.next_out - buf);
                const size_t cap = size_t(capacity);
                // A block larger than 1 GiB is offered in pieces, so a full portion need not mean
                // a full block.
                if (used < cap) {
                    // Only the portion zlib was given is used up, not the block.
                    zs.avail_out = uInt(std::min(cap - used, kPortion));
                    continue;
                }
                if (ctx.realloc == nullptr) return GDLLERR_RANGE;
                const size_t maxCap = size_t(std::numeric_limits<int32_t>::max());
                if (cap >= maxCap) return GDLLERR_NO_MEMORY;
                // Doubles, but adds at least 65536 and stops at the int32_t limit: 0 becomes
                // 65536, 100000 becomes 200000, and 1500000000 becomes 2147483647.
                const size_t newCap = std::min(maxCap, std::max(cap * 2, cap + kMinGrowth));
                uint8_t* grown = ctx.realloc(buf, newCap);
                if (grown == nullptr) return GDLLERR_NO_MEMORY;
                // Both are passed back at once, because the old address may be gone and the caller
                // must hold the new one even if a later step fails.
                buf = grown;
                capacity = int32_t(newCap);
                // The block may have moved, so the write position is rebuilt from the byte count.
                zs.next_out = buf + used;
                zs.avail_out = uInt(std::min(newCap - used, kPortion));
            }
        }
        // Once the last portion has been handed over, each further call must also say Z_FINISH,
        // until zlib reports the end of the stream.
        const int rc = deflate(&zs, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        // Z_BUF_ERROR only means that no progress was possible; the next round supplies input or
        // room.
        if (rc != Z_OK && rc != Z_BUF_ERROR) return GDLLERR_FAILED;
    }

    if (toStream) {
        // The last bytes are still in the work block when the stream ends.
        if (!flushWork()) return GDLLERR_FILE_WRITE;
    } else {
        total = uint64_t(zs.next_out - buf);
    }
    if (total > std::numeric_limits<uint32_t>::max()) return GDLLERR_RANGE;
    ctx.result = uint32_t(total);
    return GDLLERR_NOTHING;
}

GDllErr packToVector(const void* src, size_t srcLen, std::vector<uint8_t>& out) {
    out.clear();
    if (src == nullptr && srcLen > 0) return GDLLERR_PARAM;
    const uLong bound = compressBound(uLong(std::min(srcLen, kPortion)));
    // Sources above 1 GiB use a 64-bit estimate, as uLong may have only 32 bits. 2000000000 bytes
    // give 2002000064, which is accepted; 2146000000 give 2148146064, which is over the int32_t
    // limit and refused before allocating, however well the data would pack.
    const uint64_t guess = srcLen > kPortion ? uint64_t(srcLen) + srcLen / 1000 + 64 : bound;
    if (guess > uint64_t(std::numeric_limits<int32_t>::max())) return GDLLERR_RANGE;
    try {
        out.resize(size_t(guess));
    } catch (const std::bad_alloc&) {
        return GDLLERR_NO_MEMORY;
    }
    uint8_t* buf = out.data();
    int32_t capacity = int32_t(out.size());
    PackContext ctx;  // the bound always fits, so no growth is needed
    const GDllErr e = packData(src, srcLen, buf, capacity, ctx);
    if (e != GDLLERR_NOTHING) {
        out.clear();
        return e;
    }
    out.resize(ctx.result);
    return GDLLERR_NOTHING;
}

GDllErr unpackData(const void* packed, size_t packedLen, void* dst, size_t dstLen) {
    if ((packed == nullptr && packedLen > 0) || (dst == nullptr && dstLen > 0)) {
        return GDLLERR_PARAM;
    }
    InflateStream is;
    if (inflateInit(&is.zs) != Z_OK) return GDLLERR_SETUP;
    is.open = true;
    z_stream& zs = is.zs;

    const uint8_t* in = static_cast<const uint8_t*>(packed);
    size_t inLeft = packedLen;
    uint8_t* out = static_cast<uint8_t*>(dst);
    size_t outLeft = dstLen;
    // zlib wants an output address even when there is no room.
    uint8_t dummy = 0;
    zs.next_out = out != nullptr ? out : &dummy;
    zs.avail_out = 0;

    for (;;) {
        if (zs.avail_in == 0 && inLeft > 0) {
            const size_t n = std::min(inLeft, kPortion);
            zs.next_in = const_cast<Bytef*>(in);
            zs.avail_in = uInt(n);
            in += n;
            inLeft -= n;
        }
        // Only the count is renewed: zlib has moved next_out forward itself, and the portions lie
        // next to each other.
        if (zs.avail_out == 0 && outLeft > 0) {
            const size_t n = std::min(outLeft, kPortion);
            zs.avail_out = uInt(n);
            outLeft -= n;
        }
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // Leaving here is what ignores padding, as the remaining input is not looked at.
        if (rc == Z_STREAM_END) break;
        if (rc == Z_MEM_ERROR) return GDLLERR_NO_MEMORY;
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR) {
            return GDLLERR_EXTRACT;
        }
        if (rc == Z_BUF_ERROR) {
            // No progress: either the input is used up or the output is full.
            if (zs.avail_in == 0 && inLeft == 0) return GDLLERR_NO_DATA;
            if (zs.avail_out == 0 && outLeft == 0) return GDLLERR_RANGE;
        }
    }
    // The stream ended early: with dstLen 10 and 7 bytes unpacked, avail_out is still 3.
    if (zs.avail_out != 0 || outLeft != 0) return GDLLERR_RANGE;
    return GDLLERR_NOTHING;
}

}  // namespace platform
