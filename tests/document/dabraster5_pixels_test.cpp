// The level-5 dabs painted through the renderer, pinned pixel for pixel: for every tip form and a
// range of radii, three dabs (one inside the target, two cut by its edges) go into a patterned
// flow image through the plain colour put, into a channel through the value put, and through a
// positional put that records every value.  The expected digests were taken from the
// rasterisers whose values the rule tests check; any change to the arithmetic shows here.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/pen/dabfalloff5.h"
#include "document/pen/paperpixelput.h"
#include "document/pen/penrender5.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/grademap.h"
#include "paint/stroke.h"
#include "tests/document/putslots_saved.h"

namespace {

// The side is part of every pinned digest. The largest dab, radius 127.7 round (160.37, 150.61),
// reaches from about 32.7 to 288.1 across and from 22.9 to 278.3 down, so the first dab stays
// whole at every radius, while the positions 3.2 and 300.9 lie near the left and right edges.
constexpr int32_t kSide = 320;

// FNV-1a over 32-bit words.
struct SDigest {
    // The starting state goes into every digest, so another start would change all the pinned
    // values at once.
    uint64_t h = 1469598103934665603ull;
    void add(uint32_t v) {
        // The bytes are taken by shifts, lowest first, so the order does not depend on how the
        // machine stores a word: 0x00336699 goes in as 99, 66, 33, 00. Zero bytes still multiply
        // the state and so count. The product wraps modulo 2^64, which unsigned arithmetic allows.
        for (int32_t n = 0; n < 4; ++n) {
            h ^= (v >> (8 * n)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
};

// Every value the recording put receives, folded per pixel in the order of the dabs.
std::vector<uint32_t> recorded;
// Stands in the strokePut32 slot and leaves the target and the colour alone, so only the position
// and the value count. It has no bounds check: recorded must already hold kSide x kSide entries,
// and an x past the row's end would fold into the next row.
void record32(psBGRA, int32_t x, int32_t y, uint32_t, uint32_t a) {
    uint32_t& v = recorded[size_t(y) * kSide + size_t(x)];
    // Adding 1 tells a put of 0 from no put at all, and the factor makes the order count: 10 then
    // 20 gives 11, then 11 x 257 + 21 = 2848, while 20 then 10 gives 5408. Three puts of 255 reach
    // 16974592, well inside 32 bits.
    v = v * 257u + a + 1u;
}

struct STip {
    // Used only in failure messages; it does not affect the pixels.
    const char* name;
    int32_t flatRate;  // the ellipse's flatness, tenths of a percent
    int32_t degree;    // its angle, tenths of a degree
    int32_t fallOff;   // the alpha table's flat part, tenths of a percent
    bool antiOff;
};

// Three dabs of radius r: one inside, one cut by the left edge, one by the top and right edges.
const SStrokeData kDabs[] = {
    {160.37f, 150.61f, 1.0f}, {3.2f, 200.8f, 0.63f}, {300.9f, 10.45f, 0.25f}};

// Keeps one renderer for a whole test, so a tip set by useTip stays until the next call; call
// useTip before paint, with the same radius. The put slots are globals shared with other tests,
// which is why they are set before each test and kept by savedSlots.
class DabPixels5Test : public ::testing::Test {
  protected:
    // Fills the four slots before each test body. paint relies on put32Plain being in strokePut32
    // when it starts, since its first image dab goes through that slot.
    void SetUp() override {
        strokePut8 = put8Plain;
        strokeValuePut8 = putMaxScaled;
        strokePut32 = put32Plain;
        strokeColorPut = putAlphaOver;
    }
    // Sets pen shape, attributes and alpha table on every call, the shape and the table from their
    // init functions, so that a field a tip does not name does not carry over from the tip before.
    void useTip(const STip& tip, float r) {
        SPenParam prm;
        penParamInit(prm, r);
        prm.flatRate = tip.flatRate;
        prm.degree = tip.degree;
        render.changePenParam(&prm);
        SPenAttr atr;
        atr.antiOff = tip.antiOff ? 1 : 0;
        render.changePenAttr(&atr);
        SGradeMapParam map;
        gradeMapParamInit(map);
        map.mapType = GMAP_LINEAR;
        map.flatRate = tip.fallOff;
        render.changeGradeParam(&map);
    }
    // The digests of the image, the channel and the recorded values after the three dabs.
    void paint(float r, uint64_t out[3]) {
        // Fresh targets on each call make the digests independent of which tips and radii were
        // painted before.
        TMTC image(kSide, kSide);
        TChannel ch(kSide, kSide);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                // The diagonals take turns: transparent, opaque, then a varying alpha, so that
                // each dab meets all three kinds side by side. Pixel (0, 0) gets 0, (1, 0) gets
                // 255 and (1, 1) gets 13 + 7 = 20.
                const uint32_t a = (x + y) % 3 == 0   ? 0u
                                   : (x + y) % 3 == 1 ? 255u
                                                      : uint32_t(x * 13 + y * 7) & 255u;
                *reinterpret_cast<uint32_t*>(image.seek(x, y)) =
                    (a << 24) | (uint32_t(x * 3 + y) & 255u) << 16 | (uint32_t(y * 5) & 255u) << 8 |
                    (uint32_t(x * 7) & 255u);
                *ch.seek(x, y) = uint8_t((x ^ y) & 127);
            }
        // Must come before the first record32 call: it gives the vector its size and clears the
        // folds, which would otherwise carry on from the previous paint.
        recorded.assign(size_t(kSide) * kSide, 0);
        // Has the size of the real image so that the clipping is the same; record32 writes nothing
        // into it.
        TMTC scratch(kSide, kSide);
        // The dabs build on one another where they overlap, so their order is part of the digests.
        for (const SStrokeData& d : kDabs) {
            render.render4chPen(image, d, r, 0x00336699);
            // The channel's pattern reaches 127 at most, below the 0xC8 = 200 put here.
            render.render1chPen(ch, d, r, 0xC8);
            // The slot is swapped for this one dab only. Without putting put32Plain back, the next
            // dab would be recorded a second time and would leave the image unpainted.
            strokePut32 = record32;
            render.render4chPen(scratch, d, r, 0x00336699);
            strokePut32 = put32Plain;
        }
        SDigest di, dc, dr;
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                di.add(*reinterpret_cast<const uint32_t*>(image.seek(x, y)));
                // The channel's byte is widened to a 32-bit word, so each pixel adds four bytes to
                // the digest, the last three of them 0.
                dc.add(*ch.seek(x, y));
                dr.add(recorded[size_t(y) * kSide + size_t(x)]);
            }
        // The order image, channel, recorded values must match the three columns of kPinned and
        // the target number in the failure message.
        out[0] = di.h;
        out[1] = dc.h;
        out[2] = dr.h;
    }

    // Every tip at every radius against its pinned digests.
    void expectPinned();

    // Declared first, so it is built before SetUp changes the slots and destroyed after render and
    // stroke.
    const CStrokeSlotsKeeper savedSlots;
    // Must stay before render, which takes its address when it is built.
    TStroke stroke{5};
    CPenRender5 render{&stroke};
};

// The order is that of the rows in each kPinned entry; a new radius needs a row at the same place
// for every tip.
const float kRadii[] = {0.6f, 1.4f, 2.0f, 3.3f, 8.0f, 16.5f, 32.0f, 127.7f};
constexpr size_t kRadiusCount = sizeof(kRadii) / sizeof(kRadii[0]);

// One tip with a row of three digests per radius. A row left out still compiles and is filled with
// zeros, so it shows up only as failed checks.
struct SPinned {
    STip tip;
    uint64_t digests[kRadiusCount][3];
};

// A failing check prints the digest it got in hex with 0x in front, the same form as these
// entries.
const SPinned kPinned[] = {
    {{"round soft", 1000, 0, 500, false},
     {{0xa4156ad011a249faull, 0xb4d067bde6394c8full, 0x39d2a78af532ae62ull},
      {0x933eb1acf9332436ull, 0x751252f855d03194ull, 0x49c36463ccbead2eull},
      {0x1d39b9133ded0081ull, 0xfe49f10fb90250ebull, 0x234a5c161909d42eull},
      {0x895925c8948d5aaull, 0x5b1f42e0db4f3f7aull, 0xf4e4025d990e5e0full},
      {0xcb72008b089b063dull, 0xad4a0a5e9c0e95e8ull, 0xe56c4015ac6f83b5ull},
      {0x328794b88cbf1fafull, 0x83785e69c3813309ull, 0xd9b15adf4c574c0full},
      {0x449b78db03562f5full, 0x6107df605a6f2e20ull, 0xb15f542630bdfdbbull},
      {0xdff9563bd214c136ull, 0x13205479f43d70b2ull, 0xaa2d326176b5af2eull}}},
    {{"round hard edge", 1000, 0, 1000, false},
     {{0x9bfc08caf418d565ull, 0x37f67540c5578f05ull, 0x441ada7a3b3cf7ddull},
      {0x4fb1130b1a63a5adull, 0x6c1356e5c9f84defull, 0xff17ebdb4f51cbd3ull},
      {0x72f818876aa92149ull, 0xbebb005b81af6028ull, 0x53338d528c5dee59ull},
      {0xd8abf69f0f706e7eull, 0x203d33099520abdull, 0xf54782dfef754943ull},
      {0x3d040e79c1e88240ull, 0x930954d2654f0c62ull, 0x1a32dba3017237ull},
      {0x2544dce13e6c7952ull, 0xc0fd03be2113a5edull, 0x9f6548fd62992096ull},
      {0x61072bfa75710784ull, 0x63e38c86af84828aull, 0x82fadaba03f6b1b0ull},
      {0x2e8460d52638a6cull, 0xd712efa3998fdd04ull, 0xe7820946647a0419ull}}},
    {{"round no core", 1000, 0, 0, false},
     {{0x28ab8b44d9b912a0ull, 0x6e2d2c9b8d964383ull, 0xc9bcbd468f425b98ull},
      {0x4886079d7f2ec945ull, 0x6f49b3ac1d20e0e5ull, 0x39571b5205be0716ull},
      {0x94357d4a65cc2759ull, 0x8f2f928dafbb1dfdull, 0x4d27389d4e24d676ull},
      {0x6169a23c7ca2b0f6ull, 0x81c7024636662ae9ull, 0x8f1206973bd08d5full},
      {0xe311d7b3b957e42bull, 0x3a739e32af56058ull, 0xfe3fda16e4952445ull},
      {0xa17ac8f37f91a9a5ull, 0xc8419742926462aaull, 0xcd3ac558125f6287ull},
      {0xbd52287981d61c3full, 0x9c8bfe82e601f873ull, 0xb77b6bbbb6d1150aull},
      {0xf0e2ce6d2b25a0c7ull, 0x82e92d3621d2a20cull, 0x55eb8640787b08b0ull}}},
    {{"round aliased", 1000, 0, 500, true},
     {{0x23ec9664572c3f79ull, 0x226d297b27af64f3ull, 0x1b6deb2511c9ec43ull},
      {0xec921a401d83e09cull, 0x59b2597b0373fa90ull, 0x82f8940e7e286998ull},
      {0xd8a3c8294a4f02e2ull, 0x2392c61e432d09e3ull, 0x2b2b573f9aa55453ull},
      {0xb8360c36777a40dbull, 0xa815397dfdc5abcaull, 0x127c25c707a1b61aull},
      {0x28c33fc451cf33cdull, 0xc7daad3953c867b7ull, 0xdb20cd491c845c80ull},
      {0x2d84995dc7befb67ull, 0xb8a4b81a10a54271ull, 0x76e4ebacf1c043a3ull},
      {0x1276fc3d7488c359ull, 0x15ea35c12d815234ull, 0x331ffb1b466b5f65ull},
      {0x6485e9175adf1141ull, 0x546b36c31d05c663ull, 0x70a2465d65cf7e2cull}}},
    {{"wide", 400, 0, 300, false},
     {{0x8efb73b05e9bfbc4ull, 0x6e2d2c9b8d964383ull, 0xb2b9550b397e2be7ull},
      {0x2676c4532a8ca352ull, 0x2a9849beeebb2bf9ull, 0x8d7c1939dd7450abull},
      {0x9c6f381bc8c91e4aull, 0xe56a02dd1a8c202cull, 0xf406bb832a9b71b6ull},
      {0xb92cfc8ba9852c5dull, 0xc26020a57cedcae5ull, 0x790d177f796f302dull},
      {0xc232aca4d33dc1a9ull, 0x70a8547a47ae5267ull, 0x225cc081e94a6ef7ull},
      {0x7efbd7324b3bf3b9ull, 0x11dee81e702d7777ull, 0x238fb3d221641c87ull},
      {0x23007ac457b7dd08ull, 0x7f21f9580e66cc5cull, 0xabe8d3a2caebe47dull},
      {0xec16c5fa3e3aec6bull, 0x3306abb83c97d52ull, 0x93ef0cf8bd41136ull}}},
    {{"tall", 600, 900, 700, false},
     {{0x4f72c99f5d81993bull, 0xc4aec6a0e7cebf89ull, 0x711e8047c2ad393dull},
      {0xce19afef9a5f40bcull, 0x532d51d49b7e6728ull, 0x6d57c4acddebfe91ull},
      {0x72ecb21d9f6708c0ull, 0xd2d0508084baff88ull, 0x9da3be238c962182ull},
      {0x35f17f17ce438602ull, 0x8986e8614889bfb7ull, 0x693ea18c22f3f2ddull},
      {0xc4c7947908073a17ull, 0xa41d1cc7d5b3661dull, 0xf05faf21af800290ull},
      {0xa98140153838f565ull, 0xa55b3ddb5c5d857aull, 0xbe709ac3df576e93ull},
      {0x5527dfa29cd76611ull, 0xdcca54a1b1b2f9dfull, 0xe81d4f5c146535cull},
      {0xd436efb5023d6f3bull, 0x2e9b75cb55c5f0d9ull, 0x29dfc9318415c9ceull}}},
    {{"column shear", 500, 300, 500, false},
     {{0x125c8e17f91dd7bfull, 0xc4aec6a0e7cebf89ull, 0x5a200cad5e6346f6ull},
      {0xb9e1488cbef39540ull, 0xf47529ba0dd9ba88ull, 0xf559eeef479666f0ull},
      {0x50335e1f7537757ull, 0x220fe76f041870dcull, 0x2da648a23fcc8fd1ull},
      {0x94b8b7ec4d558104ull, 0xc5687323c1429eacull, 0xb0dbffb64bf69a3ull},
      {0x2b0966f1bf1d6561ull, 0x37452b1bd020ccabull, 0x3f87d7ed0cfb9daaull},
      {0x6ac18afcf3ae89bfull, 0xcfbc0e1292331f59ull, 0x57251aae408caae6ull},
      {0xdaba839b3006d5c2ull, 0xee6a9c5fba6cc77cull, 0x6ff7c2fea4aa5bb6ull},
      {0x9171984eb592abf4ull, 0xea234b797452e434ull, 0x4cf384b1cdac0540ull}}},
    {{"row shear", 350, 700, 500, false},
     {{0x1de2f3aab2f93280ull, 0x6e2d2c9b8d964383ull, 0xc7ccb066c4b74ecfull},
      {0xdf81d991f270fa25ull, 0xf8f981d3cf6b1296ull, 0x6a517bea27193ac3ull},
      {0x2de81e5ff0352b1eull, 0x2939741b6b445a6bull, 0xd90b81446653c0efull},
      {0x6af9af93e03781b2ull, 0x1898eed3c34761d6ull, 0xa9f25a7f3f900f5cull},
      {0xe617e10886e890b8ull, 0xee000c75eecfb4d6ull, 0x26f93e3b944cce60ull},
      {0x76c914b98aa17325ull, 0x5441c8d052744852ull, 0x27e35f10ac007de2ull},
      {0xe1418e5b865c6458ull, 0x5c081fab1965d472ull, 0x5b93c65d07d9b1b3ull},
      {0x23feb55dfe3a5017ull, 0x6991caaabe6c2b6bull, 0x29faffeb5ba6cebeull}}},
    {{"thin line", 0, 100, 500, false},
     {{0x591e31e6bd0be185ull, 0x6e2d2c9b8d964383ull, 0xf66d4524e2280383ull},
      {0xedb7a599baf21ad6ull, 0x6e2d2c9b8d964383ull, 0xd468350cfe41d472ull},
      {0xfe397e3492a01a2bull, 0x52f82bb674d81c2full, 0xd9715ccbadf70572ull},
      {0xdcc61208a1263df7ull, 0xfb8a75d457e5f2e3ull, 0xaa7436eda3b77a4ull},
      {0xb443bc997d35a742ull, 0x750b93eb283eba0dull, 0xc6524b1056ff5dd0ull},
      {0xe342c813a828d720ull, 0xcf32197d6827b10cull, 0xf30e84620eb6473dull},
      {0xe96019c1cd01c0a2ull, 0xf8e2811f2b473bcdull, 0xcbc8543b522a16e0ull},
      {0xb9e42157bdd9532full, 0xa8a4f4ef4b4673f5ull, 0x836e135fab89ea85ull}}},
};

// Makes 9 x 8 x 3 = 216 checks, and as they are EXPECT, one run lists every mismatch instead of
// stopping at the first.
void DabPixels5Test::expectPinned() {
    for (const SPinned& c : kPinned) {
        for (size_t n = 0; n < kRadiusCount; ++n) {
            useTip(c.tip, kRadii[n]);
            uint64_t got[3];
            paint(kRadii[n], got);
            for (int32_t k = 0; k < 3; ++k)
                EXPECT_EQ(got[k], c.digests[n][k])
                    << c.tip.name << " radius " << kRadii[n] << " target " << k << std::hex << " 0x"
                    << got[k];
        }
    }
}

TEST_F(DabPixels5Test, DabsKeepTheirPixels) {
    expectPinned();
}

// The rows without their wide forms (built for AVX2, eight slots and pixels at a time, where the
// machine has it) make the same pixels.
TEST_F(DabPixels5Test, NarrowFormsKeepThePixels) {
    // The switch outlives the test, so it is turned on again at the end. Mismatches in
    // expectPinned do not leave the function early, so that last line is still reached after them.
    useWideDab5(false);
    expectPinned();
    useWideDab5(true);
}

}  // namespace
