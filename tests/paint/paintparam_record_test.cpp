/*
 * Checks the byte record in which a parameter set is stored, written through ByteWriter and read
 * back through ByteReader. One fully filled set serves most tests; its layout is spelled out as
 * offsets, which the later tests use to patch single fields. Read must be all or nothing: a record
 * that is cut short or holds a value out of range returns false and leaves the target set as it
 * was. Comparing the records of two sets stands in for comparing the sets field by field.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "foundation/tmtc.h"
#include "paint/paintparam.h"

namespace {

// A set with every value away from its default, an icon and a shape image.
void fillSet(TPaintParam& p) {
    // The length of this name shifts every offset after it, so kNameUnits has to change with it.
    p.SetItemName("ブラシ A");
    p.SetDensity(0.75f);
    p.SetSpace(0.3f);
    p.SetEffect1(11);
    p.SetEffect2(22);
    p.SetEffect3(33);
    p.SetPrsGamma(2.5f);
    p.SetPrsDensity(true);
    p.SetPrsRadius(true);
    p.SetUseGradient(true);
    p.SetUseTone(true);
    p.SetInterpolateType(itLinear);
    p.SetSmoothLevel(7);
    // The shape image set further down hides this radius, but the record must still carry it.
    p.SetRadius(12.5f);
    p.SetMinRadius(0.25f);
    p.SetAspect(0.5f);
    p.SetRotation(-30);
    p.SetAirMap(pamPinTop);
    p.SetFlat(0.125f);
    p.SetAdd(0.0625f);
    p.SetSmoothEdge(true);
    p.SetDigitize(true);
    TMTC icon(3, 2);
    // The last pixel, set apart from the fill below, would expose a wrong row order or a wrong
    // stride.
    icon.fillAll(0x80102030);
    *reinterpret_cast<uint32_t*>(icon.seek(2, 1)) = 0xFF0000FF;
    p.SetIconImage(&icon);
    const uint8_t shape[6] = {0, 50, 100, 150, 200, 250};
    p.SetShapeImage(shape, sSize{2, 3});
    p.SetShapeImageScale(1.25f);
}

// Gives the set's stored bytes. Equal bytes are used below as proof that no stored value changed.
std::vector<uint8_t> recordOf(const TPaintParam& p) {
    ByteWriter w;
    p.Write(w);
    return w.data();
}

// The offsets of the fields of a record of fillSet's set: a name of 5 UTF-16 units, a 3 x 2
// icon, a 2 x 3 shape image.
constexpr size_t kNameUnits = 5;
constexpr size_t kNameLen = 3;  // after the version (2 bytes) and the mode (1)
// A 4-byte count and then 2 bytes for each unit: 3 + 4 + 10 = 17.
constexpr size_t kIconFlag = kNameLen + 4 + kNameUnits * 2;
constexpr size_t kIconW = kIconFlag + 1;
// Width and height take 4 bytes each and the pixels 4 bytes apiece: 18 + 8 + 24 = 50.
constexpr size_t kDensity = kIconW + 8 + 3 * 2 * 4;
// Six floats lie between, from the density to the pressure gamma: 50 + 24 = 74.
constexpr size_t kPrsDensity = kDensity + 6 * 4;
// Four switches of one byte each: 74 + 4 = 78.
constexpr size_t kInterpolate = kPrsDensity + 4;
// Passes the interpolation byte, the 4-byte smooth level and six floats, the last of them the
// rotation: 78 + 1 + 4 + 24 = 107.
constexpr size_t kAirMap = kInterpolate + 1 + 4 + 6 * 4;
// The map byte is followed by flat and add as floats: 107 + 1 + 8 = 116.
constexpr size_t kShapeFlag = kAirMap + 1 + 2 * 4;
constexpr size_t kShapeW = kShapeFlag + 1;
constexpr size_t kRecordSize = kShapeW + 8 + 6 + 4 + 2 + 4;
// Stops the build when an edit to the offsets changes the total; the round trip test then holds
// the same total against a real record.
static_assert(kRecordSize == 141);

TEST(PaintParamRecord, RoundTripKeepsEveryValue) {
    TPaintParam src(pmWaterColor5);
    fillSet(src);
    const std::vector<uint8_t> rec = recordOf(src);
    ASSERT_EQ(rec.size(), kRecordSize);
    // The first fields as laid out: version 1, the mode, then the name's length.
    EXPECT_EQ(loadLE16(rec.data()), 1);
    EXPECT_EQ(rec[2], pmWaterColor5);
    EXPECT_EQ(loadLE32(rec.data() + kNameLen), kNameUnits);
    // As an IEEE single, 0.75 is 1.5 x 2^-1, which gives these bits. The check also confirms that
    // kDensity points at the right field.
    EXPECT_EQ(loadLE32(rec.data() + kDensity), 0x3F400000u);  // 0.75

    TPaintParam dst(pmPencil1);
    ByteReader r(rec.data(), rec.size());
    ASSERT_TRUE(dst.Read(r));
    // Nothing may be left over: reading has to consume exactly what writing produced.
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(dst.Mode(), pmWaterColor5);
    EXPECT_EQ(dst.PaintLevel(), pl5);
    EXPECT_EQ(dst.ItemName(), "ブラシ A");
    EXPECT_EQ(dst.Density(), 0.75f);
    EXPECT_EQ(dst.Space(), 0.3f);
    EXPECT_EQ(dst.Effect1(), 11.0f);
    EXPECT_EQ(dst.Effect2(), 22.0f);
    EXPECT_EQ(dst.Effect3(), 33.0f);
    EXPECT_EQ(dst.PrsGamma(), 2.5f);
    EXPECT_TRUE(dst.PrsDensity() && dst.PrsRadius() && dst.UseGradient() && dst.UseTone());
    EXPECT_EQ(dst.InterpolateType(), itLinear);
    EXPECT_EQ(dst.SmoothLevel(), 7);
    EXPECT_EQ(dst.MinRadius(), 0.25f);
    EXPECT_EQ(dst.Aspect(), 0.5f);
    EXPECT_EQ(dst.Rotation(), -30.0f);
    EXPECT_EQ(dst.AirMap(), pamPinTop);
    EXPECT_EQ(dst.Flat(), 0.125f);
    EXPECT_EQ(dst.Add(), 0.0625f);
    EXPECT_TRUE(dst.SmoothEdge());
    EXPECT_TRUE(dst.Digitize());
    ASSERT_TRUE(dst.UserIcon());
    EXPECT_EQ(dst.IconImage()->m_dwWidth, 3);
    EXPECT_EQ(dst.IconImage()->m_dwHeight, 2);
    EXPECT_EQ(dst.IconImage()->getColor(0, 0), 0x80102030u);
    EXPECT_EQ(dst.IconImage()->getColor(2, 1), 0xFF0000FFu);
    ASSERT_TRUE(dst.UseShapeImage());
    EXPECT_EQ(dst.ShapeImageSize().x, 2);
    EXPECT_EQ(dst.ShapeImageSize().y, 3);
    EXPECT_EQ(std::vector<uint8_t>(dst.ShapeImage(), dst.ShapeImage() + 6),
              (std::vector<uint8_t>{0, 50, 100, 150, 200, 250}));
    EXPECT_EQ(dst.ShapeImageScale(), 1.25f);
    // The radius is kept under the image and shows once the image goes.
    dst.SetShapeImage(nullptr);
    EXPECT_EQ(dst.Radius(), 12.5f);
    // Written again, the record is the same bytes.
    dst.SetShapeImage(src.ShapeImage(), src.ShapeImageSize());
    // This also covers stored fields that have no check of their own above. The image had to be
    // put back first, since its flag, size and bytes are part of the record.
    EXPECT_EQ(recordOf(dst), rec);
}

TEST(PaintParamRecord, DefaultSetWithoutIconOrImageRoundTrips) {
    // Without an icon or an image, each of them costs just its flag byte, and the name is 3 units
    // long.
    TPaintParam src(pmBlur2);
    const std::vector<uint8_t> rec = recordOf(src);
    // 2 + 1 + (4 + 3 x 2) + 1 + 24 + 4 + 1 + 4 + 24 + 1 + 8 + 1 + 4 + 2 + 4
    EXPECT_EQ(rec.size(), 91u);
    TPaintParam dst(pmPencil5);
    ByteReader r(rec.data(), rec.size());
    ASSERT_TRUE(dst.Read(r));
    EXPECT_EQ(dst.Mode(), pmBlur2);
    EXPECT_EQ(dst.ItemName(), "ぼかし");
    EXPECT_FALSE(dst.UserIcon());
    EXPECT_FALSE(dst.UseShapeImage());
    EXPECT_EQ(dst.ShapeId(), -1);
    EXPECT_EQ(recordOf(dst), rec);
}

// Tries each proper prefix, from no bytes at all up to one byte short, so the cut falls inside
// every field once.
TEST(PaintParamRecord, EveryCutShortRecordFailsAndChangesNothing) {
    TPaintParam src(pmWaterColor5);
    fillSet(src);
    const std::vector<uint8_t> rec = recordOf(src);
    TPaintParam dst(pmEraser4);
    const std::vector<uint8_t> before = recordOf(dst);
    for (size_t n = 0; n < rec.size(); ++n) {
        // The buffer behind the reader is complete; only the length given is short, so Read has to
        // keep to that length.
        ByteReader r(rec.data(), n);
        EXPECT_FALSE(dst.Read(r)) << n;
        // An assertion and not an expectation: once dst had changed, the later rounds would
        // compare against the wrong state.
        ASSERT_EQ(recordOf(dst), before) << n;
    }
}

// The smooth level is taken from 0 up to 4096, the highest level a brush may carry.
TEST(PaintParamRecord, SmoothLevelsUpToTheLimitAreTaken) {
    TPaintParam src(pmWaterColor5);
    fillSet(src);
    // Both ends of the range belong to it; the next test refuses 4097 and a negative level.
    for (uint32_t level : {0u, 4096u}) {
        std::vector<uint8_t> rec = recordOf(src);
        // The level follows the single interpolation byte, hence the + 1.
        storeLE32(rec.data() + kInterpolate + 1, level);
        TPaintParam dst(pmPencil1);
        ByteReader r(rec.data(), rec.size());
        ASSERT_TRUE(dst.Read(r)) << level;
        EXPECT_EQ(dst.SmoothLevel(), int32_t(level));
    }
}

TEST(PaintParamRecord, HostileFieldsAreRefused) {
    TPaintParam src(pmWaterColor5);
    fillSet(src);
    const std::vector<uint8_t> good = recordOf(src);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One field to overwrite in an otherwise good record: where it starts, how many bytes it has
    // and what goes in.
    struct Case {
        const char* what;
        size_t offset;
        int bytes;  // 1, 2 or 4
        uint32_t value;
    };
    // Several rows sit just outside a limit: mode 22 after the last mode 21, 1025 name units,
    // image sides of 10001, air map 8. Others are valid alone but need more bytes than remain: an
    // icon of 3 x 100 pixels would take 1200 bytes, and a shape of 10000 x 3 would take 30000. The
    // gamma is the sixth float after kDensity, hence + 20, and the rotation is the sixth after the
    // smooth level.
    const Case cases[] = {
        {"version", 0, 2, 2},
        {"mode", 2, 1, 22},
        {"name longer than the record", kNameLen, 4, 0x7FFFFFFF},
        {"name above the limit", kNameLen, 4, 1025},
        {"icon flag not a Boolean", kIconFlag, 1, 2},
        {"icon width 0", kIconW, 4, 0},
        {"icon width 10001", kIconW, 4, 10001},
        {"icon height negative", kIconW + 4, 4, 0xFFFFFFFF},
        {"icon pixels beyond the record", kIconW + 4, 4, 100},
        {"NaN density", kDensity, 4, std::bit_cast<uint32_t>(nan)},
        {"infinite gamma", kDensity + 20, 4, std::bit_cast<uint32_t>(inf)},
        {"switch not a Boolean", kPrsDensity + 2, 1, 7},
        {"interpolation 2", kInterpolate, 1, 2},
        {"smooth level negative", kInterpolate + 1, 4, 0xFFFFFFFF},
        {"smooth level 4097", kInterpolate + 1, 4, 4097},
        {"smooth level 2^31 - 1", kInterpolate + 1, 4, 0x7FFFFFFF},
        {"NaN rotation", kInterpolate + 5 + 20, 4, std::bit_cast<uint32_t>(nan)},
        {"air map 8", kAirMap, 1, 8},
        {"shape width 10001", kShapeW, 4, 10001},
        {"shape height 0", kShapeW + 4, 4, 0},
        {"shape bytes beyond the record", kShapeW, 4, 10000},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so exactly one field is bad at a time.
        std::vector<uint8_t> rec = good;
        // Writing just the field's own width keeps its neighbours intact; otherwise the refusal
        // could come from one of them.
        if (c.bytes == 1) rec[c.offset] = uint8_t(c.value);
        if (c.bytes == 2) storeLE16(rec.data() + c.offset, uint16_t(c.value));
        if (c.bytes == 4) storeLE32(rec.data() + c.offset, c.value);
        TPaintParam dst(pmPencil1);
        ByteReader r(rec.data(), rec.size());
        EXPECT_FALSE(dst.Read(r)) << c.what;
        // The mode, name and icon come early in the record, so a failure near the end, such as the
        // shape height, must not leave them half taken over.
        EXPECT_EQ(dst.Mode(), pmPencil1) << c.what;
        EXPECT_EQ(dst.ItemName(), "鉛筆") << c.what;
        EXPECT_FALSE(dst.UserIcon() || dst.UseShapeImage()) << c.what;
    }
}

}  // namespace
