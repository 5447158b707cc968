/*
 * Checks packing and unpacking of byte blocks. packData can write through a callback in portions,
 * or into memory that a second callback may enlarge; packToVector collects the same bytes in a
 * vector, and unpackData must give the source back. The callbacks here are a writer that records
 * into a Sink and two growth functions, one using realloc and one refusing. The failure tests
 * check the code returned, that the caller's block stays in place and that nothing is written
 * behind the output.
 */
#include "platform/datapack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Noise hardly compresses and so forces much output; the other kind is runs of 97 equal bytes
// counting 0 to 6, with byte 97 the first 1 and byte 679 back at 0. The fixed seed gives the same
// noise on each run.
std::vector<uint8_t> sample(size_t n, bool noisy) {
    std::vector<uint8_t> v(n);
    std::mt19937 rng(1234);
    for (size_t i = 0; i < n; ++i) v[i] = noisy ? uint8_t(rng()) : uint8_t((i / 97) % 7);
    return v;
}

struct Sink {
    std::vector<uint8_t> bytes;
    size_t calls = 0;
    size_t largest = 0;
    size_t failAfter = SIZE_MAX;  // bytes accepted before writes come up short
};

// Has the shape of fwrite: it returns whole items taken, not bytes, and fewer than count means
// failure. With failAfter 100 and writes of 64 bytes, the first is taken whole and the second
// yields 36.
size_t sinkWrite(const void* ptr, size_t size, size_t count, void* userData) {
    auto* s = static_cast<Sink*>(userData);
    const size_t n = size * count;
    ++s->calls;
    s->largest = std::max(s->largest, n);
    // The min keeps this unsigned subtraction from wrapping below zero.
    const size_t room = s->failAfter - std::min(s->failAfter, s->bytes.size());
    const size_t take = std::min(n, room);
    const auto* p = static_cast<const uint8_t*>(ptr);
    s->bytes.insert(s->bytes.end(), p, p + take);
    return take / size;
}

uint8_t* growBlock(uint8_t* ptr, size_t newSize) {
    return static_cast<uint8_t*>(std::realloc(ptr, newSize));
}

uint8_t* refuseGrowth(uint8_t*, size_t) {
    return nullptr;
}

std::vector<uint8_t> unpackAll(const std::vector<uint8_t>& packed, size_t len, GDllErr& e) {
    std::vector<uint8_t> out(len);
    e = platform::unpackData(packed.data(), packed.size(), out.data(), len);
    return out;
}

}  // namespace

TEST(DataPack, RoundTripsThroughEveryOutput) {
    struct Case {
        size_t size;
        bool noisy;
    } cases[] = {{0, false}, {1, false}, {1000, true}, {1 << 20, false}, {300000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const auto src = sample(c.size, c.noisy);

        std::vector<uint8_t> vec;
        ASSERT_EQ(platform::packToVector(src.data(), src.size(), vec), GDLLERR_NOTHING);
        GDllErr e;
        EXPECT_EQ(unpackAll(vec, src.size(), e), src);
        EXPECT_EQ(e, GDLLERR_NOTHING);

        // A stream through a 7-byte work block: many small portions, the same bytes.
        Sink sink;
        uint8_t work[7];
        uint8_t* buf = work;
        int32_t cap = 7;
        // result starts at 99 so that a field the call failed to set would show.
        platform::PackContext ctx{&sink, sinkWrite, nullptr, 99};
        ASSERT_EQ(platform::packData(src.data(), src.size(), buf, cap, ctx), GDLLERR_NOTHING);
        EXPECT_EQ(ctx.result, sink.bytes.size());
        EXPECT_EQ(sink.bytes, vec);
        EXPECT_LE(sink.largest, 7u);
        // A stream reuses its block rather than growing it, so the pointer must not move.
        EXPECT_EQ(buf, work);

        // Memory that starts at 16 bytes and grows.
        buf = static_cast<uint8_t*>(std::malloc(16));
        cap = 16;
        // Output above 16 bytes goes through growBlock, which may move the block. packData updates
        // buf and cap through its references, so the new pointer is the one read and freed below.
        platform::PackContext mem{nullptr, nullptr, growBlock, 0};
        ASSERT_EQ(platform::packData(src.data(), src.size(), buf, cap, mem), GDLLERR_NOTHING);
        ASSERT_LE(mem.result, uint32_t(cap));
        EXPECT_EQ(std::vector<uint8_t>(buf, buf + mem.result), vec);
        std::free(buf);
    }
}

TEST(DataPack, StreamWithoutWorkBlockUsesItsOwn) {
    const auto src = sample(100000, true);
    Sink sink;
    uint8_t* buf = nullptr;
    int32_t cap = 0;
    platform::PackContext ctx{&sink, sinkWrite, nullptr, 0};
    ASSERT_EQ(platform::packData(src.data(), src.size(), buf, cap, ctx), GDLLERR_NOTHING);
    // More than one write shows that the output was not gathered whole before being sent.
    EXPECT_GT(sink.calls, 1u);
    GDllErr e;
    EXPECT_EQ(unpackAll(sink.bytes, src.size(), e), src);
    EXPECT_EQ(e, GDLLERR_NOTHING);
}

TEST(DataPack, PackFailuresLeaveResultZero) {
    const auto src = sample(50000, true);
    // 50000 bytes of noise cannot fit in 64, so each row runs into its own limit: the sink after
    // 100 bytes, the block with no way to grow, and the growth that returns null.
    struct Case {
        const char* name;
        bool stream;
        size_t failAfter;
        platform::PackReallocFn grow;
        int32_t capacity;
        GDllErr want;
    } cases[] = {
        {"short write", true, 100, nullptr, 64, GDLLERR_FILE_WRITE},
        {"block too small, no growth", false, 0, nullptr, 64, GDLLERR_RANGE},
        {"growth refused", false, 0, refuseGrowth, 64, GDLLERR_NO_MEMORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sink sink;
        sink.failAfter = c.failAfter;
        std::vector<uint8_t> block(size_t(c.capacity));
        uint8_t* buf = block.data();
        int32_t cap = c.capacity;
        // result starts at 77, so the zero checked below is written by the call.
        platform::PackContext ctx{&sink, c.stream ? sinkWrite : nullptr, c.grow, 77};
        EXPECT_EQ(platform::packData(src.data(), src.size(), buf, cap, ctx), c.want);
        EXPECT_EQ(ctx.result, 0u);
        EXPECT_EQ(buf, block.data());  // the caller's block is still the caller's
        EXPECT_EQ(cap, c.capacity);
    }
    uint8_t* buf = nullptr;
    int32_t cap = 0;
    platform::PackContext ctx;
    EXPECT_EQ(platform::packData(nullptr, 5, buf, cap, ctx), GDLLERR_PARAM);
    cap = -1;
    // The source is good in this call and the next, so the block and capacity alone bring the
    // refusal.
    EXPECT_EQ(platform::packData(src.data(), 5, buf, cap, ctx), GDLLERR_PARAM);
    cap = 10;  // a capacity without a block
    EXPECT_EQ(platform::packData(src.data(), 5, buf, cap, ctx), GDLLERR_PARAM);
}

TEST(DataPack, UnpackRefusesBadInputWithoutOverrun) {
    const auto src = sample(20000, false);
    std::vector<uint8_t> packed;
    ASSERT_EQ(platform::packToVector(src.data(), src.size(), packed), GDLLERR_NOTHING);
    ASSERT_GT(packed.size(), 10u);

    // Every shorter input runs out before the stream ends.
    for (size_t n = 0; n < packed.size(); ++n) {
        std::vector<uint8_t> out(src.size());
        EXPECT_EQ(platform::unpackData(packed.data(), n, out.data(), out.size()), GDLLERR_NO_DATA)
            << n;
    }

    struct Case {
        const char* name;
        std::vector<uint8_t> input;
        size_t outLen;
        GDllErr want;
    };
    std::vector<Case> cases;
    {
        auto bad = packed;
        bad[0] ^= 0x01;  // the stream header's check fails
        cases.push_back({"bad header", bad, src.size(), GDLLERR_EXTRACT});
        // Starts again from the good stream, so that only the checksum is wrong.
        bad = packed;
        bad.back() ^= 0x01;  // the checksum at the end
        cases.push_back({"bad checksum", bad, src.size(), GDLLERR_EXTRACT});
    }
    // The output length must match exactly; one byte either way is an error, not a partial result.
    cases.push_back({"output too small", packed, src.size() - 1, GDLLERR_RANGE});
    cases.push_back({"output too large", packed, src.size() + 1, GDLLERR_RANGE});
    {
        auto padded = packed;
        padded.insert(padded.end(), {0, 0, 0});  // readers may hand over padding
        cases.push_back({"padding", padded, src.size(), GDLLERR_NOTHING});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guard bytes behind the output catch a write past its end.
        std::vector<uint8_t> out(c.outLen + 16, 0xA5);
        EXPECT_EQ(platform::unpackData(c.input.data(), c.input.size(), out.data(), c.outLen),
                  c.want);
        for (size_t i = c.outLen; i < out.size(); ++i) ASSERT_EQ(out[i], 0xA5) << i;
        if (c.want == GDLLERR_NOTHING) {
            EXPECT_TRUE(std::equal(src.begin(), src.end(), out.begin()));
        }
    }
    uint8_t one = 0;
    EXPECT_EQ(platform::unpackData(nullptr, 4, &one, 1), GDLLERR_PARAM);
    EXPECT_EQ(platform::unpackData(packed.data(), packed.size(), nullptr, 1), GDLLERR_PARAM);
}
