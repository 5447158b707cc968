#include "platform/deflatejoin.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> deflateRaw(const std::vector<uint8_t>& data, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    std::vector<uint8_t> out(libdeflate_deflate_compress_bound(c, data.size()));
    const size_t n =
        libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size());
    libdeflate_free_compressor(c);
    EXPECT_GT(n, 0u);
    out.resize(n);
    return out;
}

// zlib's inflate of a raw stream; it must end exactly at the stream's end.
std::vector<uint8_t> inflateRaw(const std::vector<uint8_t>& stream, size_t expect) {
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, -15), Z_OK);
    std::vector<uint8_t> out(expect + 16);
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = uInt(stream.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(zs.avail_in, 0u);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

std::vector<uint8_t> noise(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return v;
}
std::vector<uint8_t> text(size_t n) {
    const std::string s = "the quick brown fox jumps over the lazy dog; ";
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(s[(i * 7 / 5) % s.size()]);
    return v;
}

TEST(DeflateJoin, JoinedStreamsInflateToTheJoinedData) {
    // Level 0 writes stored blocks, 1 fixed or dynamic ones, 12 dynamic ones; pieces of one
    // byte, of noise (stored blocks at any level) and large ones of several blocks.
    const std::vector<std::vector<uint8_t>> pieces = {
        {7}, text(1000), noise(3000, 1), text(300000), noise(200000, 2), {0, 0, 0}};
    for (const int level : {0, 1, 6, 12}) {
        SCOPED_TRACE(level);
        std::vector<uint8_t> joined, data;
        for (size_t i = 0; i < pieces.size(); ++i) {
            std::vector<uint8_t> s = deflateRaw(pieces[i], level);
            if (i + 1 < pieces.size()) {
                ASSERT_TRUE(platform::makeDeflateJoinable(s)) << i;
                // An empty stored block ends it on a byte boundary.
                ASSERT_GE(s.size(), 4u);
                EXPECT_EQ(std::vector<uint8_t>(s.end() - 4, s.end()),
                          (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
            }
            joined.insert(joined.end(), s.begin(), s.end());
            data.insert(data.end(), pieces[i].begin(), pieces[i].end());
        }
        EXPECT_EQ(inflateRaw(joined, data.size()), data);
    }
}

TEST(DeflateJoin, RefusesDamagedStreamsAndLeavesThem) {
    const std::vector<uint8_t> good = deflateRaw(text(5000), 6);
    std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {0x07},                                // final block of the reserved type 3
        {0x01, 0x05, 0x00, 0xFA, 0xFF},        // stored block whose lengths disagree (5, ~0xFFFA)
        {0x01, 0x05, 0x00, 0xFA},              // its lengths cut short
        {0x01, 0x03, 0x00, 0xFC, 0xFF, 1, 2},  // stored block of 3 bytes with 2
        {0x00, 0x00, 0x00, 0xFF, 0xFF},        // a stored block not final, and nothing after
        // A dynamic final block whose code-length code gives 4 codes a length of 1.
        {0x05, 0xE0, 0x24, 0x49, 0x00},
        cut,
        trailing};
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<uint8_t> s = cases[i];
        EXPECT_FALSE(platform::makeDeflateJoinable(s)) << i;
        EXPECT_EQ(s, cases[i]) << i;
    }
}

}  // namespace
