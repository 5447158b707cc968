/*
 * Checks how a TPaintParam converts to and from the other forms of a brush: a stroke, the stroke,
 * render, pen and grade map records, a tip object, a whole brush and the level-2 pen slot. The
 * usual path is to set values, call Write or Read, and compare the exact fields on the other side,
 * which pins down scale, rounding and clamping. The mode decides which switches and maps cross
 * over, so many tests preset a target field to show whether it was touched. Failing calls are
 * checked for what they leave behind as well as for their false result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/grademapobj.h"
#include "paint/paintmodetables.h"
#include "paint/paintparam.h"
#include "paint/penmethodobj.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"
#include "paint/strokepixelfuncs.h"

namespace {

TEST(PaintParamStroke, ReadTakesTheModeAndPenValues) {
    TStroke s(2);
    // In the mode table Blur2 is the one mode at level pl1, so this single value proves that both
    // the mode and the level follow the stroke.
    s.SetDrawMode(DM_BLUR2);
    s.setOpaque(0.5f);
    s.SetPenEffect(12);
    s.SetPenEnv(34);
    s.SetPenSpeed(56);
    s.SetPenGamma(2.0f);
    s.SetPenIfEdge(true);
    s.SetPenIfSize(true);
    s.SetPenIfTrans(true);
    s.SetPenWidth(8.0f);
    s.SetPenMin(25.0f);  // percent
    s.setPenSpacing(0.5f);
    // Gives Read a gradation setting to pass over; without it the UseGradient check below would
    // prove little.
    s.switchGradation(true, false);
    bool ok = false;
    TPaintParam p(s, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(p.Mode(), pmBlur2);
    EXPECT_EQ(p.PaintLevel(), pl1);
    EXPECT_EQ(p.Density(), 0.5f);
    EXPECT_EQ(p.Effect1(), 12.0f);
    EXPECT_EQ(p.Effect2(), 34.0f);
    EXPECT_EQ(p.Effect3(), 56.0f);
    EXPECT_EQ(p.PrsGamma(), 2.0f);
    EXPECT_TRUE(p.SmoothEdge() && p.PrsRadius() && p.PrsDensity());
    EXPECT_EQ(p.Radius(), 8.0f);
    // The stroke holds the minimum in percent and the set holds a fraction: 25 / 100 = 0.25.
    EXPECT_EQ(p.MinRadius(), 0.25f);
    EXPECT_EQ(p.Space(), 0.5f);
    EXPECT_FALSE(p.UseGradient());  // not read
    // The cast picks the overload, as a bare nullptr would be ambiguous between the pointer
    // versions of Read.
    EXPECT_FALSE(p.Read(static_cast<const TStroke*>(nullptr)));

    // An unknown draw mode keeps the current mode.
    s.m_drawMode = TDrawMode(9);
    // The starting mode differs from the Blur2 the stroke had before, so a kept mode can be told
    // from a converted one. Read still succeeds and takes the other values, such as the width.
    TPaintParam q(pmAirBrush1);
    ASSERT_TRUE(q.Read(&s));
    EXPECT_EQ(q.Mode(), pmAirBrush1);
    EXPECT_EQ(q.Radius(), 8.0f);
}

// Radius goes to the pen width unscaled, while the minimum radius becomes a percentage: 0.75 x 100
// = 75. AirBrush1 supports an air map, gradation and tone, so all three reach the stroke.
TEST(PaintParamStroke, WriteSetsThePenStateAndTheSwitchesTheModeSupports) {
    TPaintParam p(pmAirBrush1);
    p.SetDensity(0.4f);
    p.SetEffect1(1);
    p.SetEffect2(2);
    p.SetEffect3(3);
    p.SetPrsGamma(1.5f);
    p.SetPrsRadius(true);
    p.SetMinRadius(0.75f);
    p.SetSpace(0.25f);
    p.SetRadius(20);
    p.SetAirMap(pamRoundTop);
    p.SetUseGradient(true);
    p.SetUseTone(true);
    TStroke s(2);
    ASSERT_TRUE(p.Write(&s));
    EXPECT_EQ(s.m_drawMode, DM_AIRBRUSH);
    EXPECT_EQ(s.m_opaque, 0.4f);
    EXPECT_EQ(s.m_penEffect, 1.0f);
    EXPECT_EQ(s.m_penEnv, 2.0f);
    EXPECT_EQ(s.m_penSpeed, 3.0f);
    EXPECT_EQ(s.m_penGamma, 1.5f);
    EXPECT_TRUE(s.m_penIfSize);
    // SetPrsDensity was not called, so the default false is what arrives; size and density
    // pressure are separate switches.
    EXPECT_FALSE(s.m_penIfTrans);
    EXPECT_EQ(s.m_penMin, 75.0f);
    EXPECT_EQ(s.m_penSpacing, 0.25f);
    EXPECT_EQ(s.m_penWidth, 20.0f);
    EXPECT_EQ(s.m_abMap, ABMAP_ROUNDTOP);
    EXPECT_TRUE(s.m_bUseGradation);
    EXPECT_TRUE(s.m_bUseTone);

    // The eraser takes the edge switch and neither gradation nor tone.
    TPaintParam e(pmEraser1);
    e.SetSmoothEdge(true);
    e.SetUseTone(true);
    TStroke t(2);
    // Preset to a map so that an unwanted write would show: Eraser1 has no air map type and must
    // leave this field alone.
    t.m_abMap = ABMAP_PINTOP;
    ASSERT_TRUE(e.Write(&t));
    EXPECT_EQ(t.m_drawMode, DM_ERASE);
    EXPECT_TRUE(t.m_penIfEdge);
    EXPECT_EQ(t.m_abMap, ABMAP_PINTOP);
    EXPECT_FALSE(t.m_bUseTone);
    EXPECT_FALSE(e.Write(static_cast<TStroke*>(nullptr)));
}

// Opacity is stored in thousandths and gamma in hundredths, both truncated. Spacing is first
// rounded to a whole percent and then multiplied by 10, so it moves in steps of 10.
TEST(PaintParamRecords, StrokeParametersTruncateOrRoundAsEachFieldSays) {
    // The floats are the values set; the integers are the record fields expected from them.
    struct Case {
        float density, space, gamma;
        int32_t opaque, spacing, prsGamma;
    };
    // The last row works out without loss: int(2.0 x 100 + 0.5) = 200, x 10 = 2000 for spacing,
    // and 0.5 x 100 = 50 for gamma.
    const Case cases[] = {
        // 0.9999 x 1000 truncates to 999; int(0.104 x 100 + 0.5) = 10, x 10.
        {0.9999f, 0.104f, 1.0f, 999, 100, 100},
        // 0.7 x 1000 is 700 in float; int(0.155 x 100 + 0.5) = 16; 1.234 x 100 truncates.
        {0.7f, 0.155f, 1.234f, 700, 160, 123},
        {0.0f, 2.0f, 0.5f, 0, 2000, 50},
    };
    for (const Case& c : cases) {
        // The level-5 defaults supply the smoothing of 2 and the B-spline checked below; neither
        // is set here.
        TPaintParam p(pmPencil5);
        p.SetDensity(c.density);
        p.SetSpace(c.space);
        p.SetPrsGamma(c.gamma);
        p.SetPrsDensity(true);
        SStrokeParam sp;
        sp.strokeVersion = 9;
        ASSERT_TRUE(p.Write(sp));
        EXPECT_EQ(sp.opaque, c.opaque) << c.density;
        EXPECT_EQ(sp.spacing, c.spacing) << c.space;
        EXPECT_EQ(sp.prsGamma, c.prsGamma) << c.gamma;
        EXPECT_TRUE(sp.enbPrsOpaque);
        EXPECT_FALSE(sp.enbPrsRadius);
        EXPECT_EQ(sp.smooth, 2);
        EXPECT_EQ(sp.interpolateType, iptBSpline);
        EXPECT_EQ(sp.strokeVersion, 0);  // the record starts from its defaults
    }
}

TEST(PaintParamRecords, CarriedRadiiRoundTripThroughABrush) {
    // The carried radii have no setter: they come from a brush and go back into one.
    SPenRenderAttr ra;
    // Read takes the mode from the render attributes and fails when they name none, so they must
    // be filled before the brush is built.
    paintModeToRenderAttr(pmPencil4, ra);
    SStrokeParam sp;
    // Two different values, so that swapped fields would show. They cross over unscaled: 3 becomes
    // 3.0 and then 3 again.
    sp.everyFreqR = 3;
    sp.highDensityR = 7;
    CPenMethodObj b(&ra, nullptr, &sp);
    // Ownership of the tip passes to the brush with the unique_ptr.
    b.attachShape(std::make_unique<CPenShapeObj>());
    TPaintParam p(pmPencil4);
    ASSERT_TRUE(p.Read(&b));
    EXPECT_EQ(p.WholeDrawRadius(), 3.0f);
    EXPECT_EQ(p.HiDensityRadius(), 7.0f);
    SStrokeParam out;
    ASSERT_TRUE(p.Write(out));
    EXPECT_EQ(out.everyFreqR, 3);
    EXPECT_EQ(out.highDensityR, 7);
}

// Each effect is stored as int(value + 0.5). The first two share param1 as its words w0 and w1,
// and the third goes to w0 of param2.
TEST(PaintParamRecords, RenderAttributesCarryTheRoundedEffects) {
    TPaintParam p(pmWaterColor5);
    p.SetEffect1(10.5f);  // int(11.0)
    p.SetEffect2(2.4f);   // int(2.9)
    p.SetEffect3(99.0f);
    SPenRenderAttr a;
    ASSERT_TRUE(p.Write(a));
    EXPECT_EQ(a.renderMode, PRMODE_WC);
    // 0x10 is the bit that level-5 modes carry; the pencil modes add 0x01 to it.
    EXPECT_EQ(a.renderType, 0x10);
    EXPECT_EQ(a.param1.w0(), 11);
    EXPECT_EQ(a.param1.w1(), 2);
    EXPECT_EQ(a.param2.w0(), 99);
    EXPECT_EQ(a.param2.w1(), 0);
    EXPECT_EQ(a.param3.all, 0);
    TPaintParam legacy(pmWaterColor1);
    // A stale value to be wiped: level-2 modes have no render attributes, so Write returns false,
    // yet it still clears the record first.
    a.param3 = LDATA(5);
    EXPECT_FALSE(legacy.Write(a));
    EXPECT_EQ(a.param3.all, 0);
}

TEST(PaintParamRecords, PenParamFromRadiusOrImageScale) {
    // Radius is kept in hundredths, minimum radius and aspect in thousandths, and rotation in
    // tenths of a degree wrapped by 3600.
    struct Case {
        float radius, minRadius, aspect, rotation;
        int32_t r, rmin, flat, degree;
    };
    // The first row is plain scaling: 2.5 x 100 = 250, 0.25 x 1000 = 250, 0.5 x 1000 = 500 and 45
    // x 10 = 450. In the last, 370 degrees is 3700 tenths, less 3600 leaves 100.
    const Case cases[] = {
        {2.5f, 0.25f, 0.5f, 45.0f, 250, 250, 500, 450},
        // Aspect is held to 1000; int(-900 + 0.5) = -899 wraps to 2701; 370 degrees to 100.
        {0.1f, 0.0f, 1.2f, -90.0f, 10, 0, 1000, 2701},
        {500.0f, 1.0f, 0.0f, 370.0f, 50000, 1000, 0, 100},
    };
    for (const Case& c : cases) {
        TPaintParam p(pmAirBrush4);
        p.SetRadius(c.radius);
        p.SetMinRadius(c.minRadius);
        p.SetAspect(c.aspect);
        p.SetRotation(c.rotation);
        SPenParam pp;
        ASSERT_TRUE(p.Write(pp));
        EXPECT_EQ(pp.radius, c.r) << c.radius;
        EXPECT_EQ(pp.radiusMin, c.rmin) << c.minRadius;
        EXPECT_EQ(pp.flatRate, c.flat) << c.aspect;
        EXPECT_EQ(pp.degree, c.degree) << c.rotation;
    }
    // With an image the radius field holds the scale in percent as pixels.
    TPaintParam p(pmAirBrush4);
    const std::vector<uint8_t> img(16 * 8, 255);
    p.SetShapeImage(img.data(), sSize{16, 8});
    p.SetShapeImageScale(1.5f);
    SPenParam pp;
    ASSERT_TRUE(p.Write(pp));
    // A scale of 1.5 is 150 percent; taken as 150 pixels and stored in hundredths, that is 15000.
    // The image's own 16 x 8 size plays no part.
    EXPECT_EQ(pp.radius, 15000);
    SPenAttr pa;
    // A leftover value that Write must replace, with 0 while Digitize is off and with 1 once it is
    // on.
    pa.antiOff = 7;
    ASSERT_TRUE(p.Write(pa));
    EXPECT_EQ(pa.antiOff, 0);
    p.SetDigitize(true);
    ASSERT_TRUE(p.Write(pa));
    EXPECT_EQ(pa.antiOff, 1);
}

// Covers which profile lands in the record when the mode or the chosen map has no direct grade
// map. Flat and add are rounded to thousandths and held between 0 and 1000.
TEST(PaintParamRecords, GradeMapAndTheFallbacksOfFlatAndNoProfile) {
    // The field ok is the result expected from Write. The remaining fields after it are the
    // expected record, which is filled in even where ok is false.
    struct Case {
        const char* what;
        TPaintMode mode;
        TPaintAirMap map;
        bool smoothEdge;
        float flat, add;
        bool ok;
        uint8_t mapType;
        int32_t flatRate, addRate;
    };
    // An add of 1.5 is held to 1000, 0.0625 x 1000 = 62.5 rounds to 63, and a flat of -1 is held
    // to 0. AirBrush1 with a flat map falls back to a linear one with a fixed flat rate of 900,
    // whatever Flat says, but with no map it keeps its own 500 and the type 255. Pencil1 without a
    // map also gets linear and 900, the smooth eraser gets a circle, and Pencil5 with a flat map
    // keeps its own rate of 300.
    const Case cases[] = {
        {"square", pmPencil4, pamSquare, false, 0.25f, 1.5f, true, GMAP_SQUARE, 250, 1000},
        {"gamma", pmFingerTip1, pamGamma, false, 0, 0.0625f, true, GMAP_GAMMA, 0, 63},
        {"flat as circle", pmPencil4, pamCircle, false, -1.0f, 0, true, GMAP_CIRCLE, 0, 0},
        {"level-2 flat", pmAirBrush1, pamFlat, false, 0.5f, 0, false, GMAP_LINEAR, 900, 0},
        {"level-2 none", pmAirBrush1, pamNo, false, 0.5f, 0, false, 255, 500, 0},
        {"pen without map", pmPencil1, pamNo, false, 0, 0.1f, false, GMAP_LINEAR, 900, 100},
        {"smooth eraser", pmEraser1, pamNo, true, 0.2f, 0, false, GMAP_CIRCLE, 200, 0},
        {"tip flat", pmPencil5, pamFlat, false, 0.3f, 0, false, GMAP_LINEAR, 300, 0},
    };
    for (const Case& c : cases) {
        TPaintParam p(c.mode);
        p.SetAirMap(c.map);
        p.SetSmoothEdge(c.smoothEdge);
        p.SetFlat(c.flat);
        p.SetAdd(c.add);
        SGradeMapParam g;
        // A false result does not mean an untouched record, so the three fields are compared in
        // either case.
        EXPECT_EQ(p.Write(g), c.ok) << c.what;
        EXPECT_EQ(g.mapType, c.mapType) << c.what;
        EXPECT_EQ(g.flatRate, c.flatRate) << c.what;
        EXPECT_EQ(g.addRate, c.addRate) << c.what;
    }
}

// Follows one tip through an image write, a read back, and a standard write that removes the image
// again.
TEST(PaintParamTip, ImageTipTakesTheInvertedImageZoomAndId) {
    TPaintParam p(pmPencil5);
    // The set holds ink, where 255 is full, and the tip holds the inverse. So 255 becomes 0, the
    // untouched 0 becomes 255, and 55 becomes 200.
    std::vector<uint8_t> img(20 * 10, 0);
    img[0] = 255;  // full ink at the top-left
    img[20 * 10 - 1] = 55;
    p.SetShapeImage(img.data(), sSize{20, 10});
    p.SetShapeImageScale(1.5f);
    p.SetMinRadius(0.5f);
    CPenShapeObj t;
    ASSERT_TRUE(p.Write(&t));
    ASSERT_TRUE(t.hasImage());
    EXPECT_EQ(t.ZoomRate(), 150);
    // The zoom of 150 percent is also stored as a radius of 150 pixels in hundredths, as in a
    // plain pen record.
    EXPECT_EQ(t.PenParam().radius, 15000);
    EXPECT_EQ(t.PenParam().radiusMin, 500);
    // The tip ends up with -1, the same id a fresh set reports.
    EXPECT_EQ(t.ID(), -1);
    EXPECT_EQ(t.Image()->getColor(0, 0), 0);
    EXPECT_EQ(t.Image()->getColor(1, 0), 255);
    EXPECT_EQ(t.Image()->getColor(19, 9), 200);

    // Read back: the same bytes, the scale and the tip's id.
    t.setID(41);
    TPaintParam q(pmPencil5);
    ASSERT_TRUE(q.Read(&t));
    ASSERT_TRUE(q.UseShapeImage());
    // 200 is 20 x 10 bytes. Inverting on the way out and again on the way in restores the original
    // ink.
    EXPECT_EQ(std::vector<uint8_t>(q.ShapeImage(), q.ShapeImage() + 200), img);
    EXPECT_EQ(q.ShapeImageScale(), 1.5f);
    EXPECT_EQ(q.MinRadius(), 0.5f);
    EXPECT_EQ(q.ShapeId(), 41);

    // A standard tip clears the image again.
    TPaintParam std4(pmPencil4);
    std4.SetRadius(3.0f);
    ASSERT_TRUE(std4.Write(&t));
    EXPECT_FALSE(t.hasImage());
    EXPECT_EQ(t.PenParam().radius, 300);
    // q still holds the image from the earlier read, so this read has to drop it and put the scale
    // back to 1 as well as take the radius.
    ASSERT_TRUE(q.Read(&t));
    EXPECT_FALSE(q.UseShapeImage());
    EXPECT_EQ(q.Radius(), 3.0f);
    EXPECT_EQ(q.ShapeImageScale(), 1.0f);
    EXPECT_FALSE(q.Read(static_cast<const CPenShapeObj*>(nullptr)));
    EXPECT_FALSE(q.Write(static_cast<CPenShapeObj*>(nullptr)));
}

// A level-2 mode with a flat map gets false from the grade map write, and writing the whole tip
// stops on that same failure.
TEST(PaintParamTip, AFlatLevel2ProfileStopsBeforeTheTipDataIsSet) {
    TPaintParam p(pmAirBrush1);
    p.SetAirMap(pamFlat);
    p.SetMinRadius(0.25f);
    CPenShapeObj t;
    SPenParam before;
    before.radius = 1234;
    before.radiusMin = 321;
    // Gives the tip recognisable pen values, so a partial write would show up as a changed radius
    // or minimum.
    t.setData(nullptr, &before, nullptr);
    const int32_t id = t.ID();
    EXPECT_FALSE(p.Write(&t));
    // The write failed before anything was replaced: the tip keeps its own values and id.
    EXPECT_EQ(t.PenParam().radius, 1234);
    EXPECT_EQ(t.PenParam().radiusMin, 321);
    EXPECT_EQ(t.ID(), id);
    // A completed write leaves -1 as the id, so any other value confirms that the write did not
    // get that far.
    EXPECT_NE(t.ID(), -1);
}

// Undoes the scales used for writing: 1250 / 100 = 12.5, 400 / 1000 = 0.4 and 905 / 10 = 90.5.
// Flat and add are thousandths, so 100 gives 0.1 and 20 gives 0.02.
TEST(PaintParamTip, StandardTipReadsItsScaledValues) {
    SPenShapeData d;
    d.param.radius = 1250;
    d.param.radiusMin = 400;
    d.param.flatRate = 750;
    d.param.degree = 905;
    d.map.mapType = GMAP_PINTOP;
    d.map.flatRate = 100;
    d.map.addRate = 20;
    // Write stores 1 for a digitized tip, but reading takes this 3 as set too.
    d.attr.antiOff = 3;
    CPenShapeObj t(&d);
    TPaintParam p(pmPencil4);
    // Set beforehand because reading a tip turns it off, whereas the density set next must
    // survive: a tip carries no stroke values.
    p.SetSmoothEdge(true);
    p.SetDensity(0.5f);
    ASSERT_TRUE(p.Read(&t));
    EXPECT_EQ(p.Radius(), 12.5f);
    EXPECT_EQ(p.MinRadius(), 0.4f);
    EXPECT_EQ(p.Aspect(), 0.75f);
    EXPECT_EQ(p.Rotation(), 90.5f);
    EXPECT_EQ(p.AirMap(), pamPinTop);
    EXPECT_EQ(p.Flat(), 0.1f);
    EXPECT_EQ(p.Add(), 0.02f);
    EXPECT_TRUE(p.Digitize());
    EXPECT_FALSE(p.SmoothEdge());
    EXPECT_EQ(p.Density(), 0.5f);  // no reset
    EXPECT_EQ(p.ShapeId(), t.ID());
}

// Goes through the whole brush: set to brush, brush back to a new set, then the separate parts of
// the brush into a third set.
TEST(PaintParamBrush, WriteAndReadABrush) {
    TPaintParam p(pmPencil5);
    p.SetItemName("硬筆");
    p.SetDensity(0.5f);
    p.SetSpace(0.2f);
    p.SetPrsGamma(0.8f);
    p.SetPrsRadius(true);
    p.SetUseTone(true);
    // Smoothing 5 and linear interpolation differ from the Pencil5 defaults of 2 and B-spline, so
    // the later checks can tell carried values from defaults.
    p.SetSmoothLevel(5);
    p.SetInterpolateType(itLinear);
    p.SetRadius(6.0f);
    p.SetAirMap(pamCircle);
    p.SetEffect1(4);
    TMTC icon(16, 16);
    icon.fillAll(0xFFFFFFFF);
    p.SetIconImage(&icon);

    CPenMethodObj b;
    EXPECT_FALSE(p.Write(&b));  // no tip to write into
    b.attachShape(std::make_unique<CPenShapeObj>());
    ASSERT_TRUE(p.Write(&b));
    EXPECT_TRUE(b.Enable());
    EXPECT_EQ(b.Name(), "硬筆");
    EXPECT_TRUE(b.hasIcon());
    EXPECT_TRUE(b.RenderOpt().enbTone);
    EXPECT_FALSE(b.RenderOpt().enbGrad);
    // 0x11 joins the pencil bit 0x01 with the level-5 bit 0x10.
    EXPECT_EQ(b.RenderAttr().renderType, 0x11);
    EXPECT_EQ(b.StrokeParam().opaque, 500);
    // int(0.2 x 100 + 0.5) = 20, x 10 = 200.
    EXPECT_EQ(b.StrokeParam().spacing, 200);
    EXPECT_EQ(b.StrokeParam().prsGamma, 80);
    EXPECT_EQ(b.StrokeParam().smooth, 5);
    EXPECT_EQ(b.ShapeObj()->PenParam().radius, 600);
    EXPECT_EQ(b.ShapeObj()->GradeMap().mapType, GMAP_CIRCLE);

    bool ok = false;
    TPaintParam q(b, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(q.Mode(), pmPencil5);
    EXPECT_EQ(q.ItemName(), "硬筆");
    EXPECT_EQ(q.Density(), 0.5f);
    EXPECT_EQ(q.Space(), 0.2f);
    EXPECT_EQ(q.PrsGamma(), 0.8f);
    EXPECT_TRUE(q.PrsRadius() && q.UseTone());
    EXPECT_EQ(q.SmoothLevel(), 5);  // a brush keeps its smoothing
    EXPECT_EQ(q.InterpolateType(), itLinear);
    EXPECT_EQ(q.Radius(), 6.0f);
    EXPECT_EQ(q.AirMap(), pamCircle);
    EXPECT_EQ(q.Effect1(), 4.0f);
    EXPECT_TRUE(q.UserIcon());

    // The four records of a played brush keep the mode's smoothing and take the grade map.
    CGradeMapObj gm(64);
    SGradeMapParam g;
    g.mapType = GMAP_SQUARE;
    g.flatRate = 250;
    gm.setParam(&g);
    // Starts in another mode, so Pencil5 below can only have come from the render attributes.
    TPaintParam r(pmAirBrush4);
    // Name, icon and tone are not among the arguments, so they fall back to the mode's defaults.
    // The air map comes from gm, a square, and not from the circle stored in the tip.
    ASSERT_TRUE(r.Read(&gm, b.ShapeObj(), b.StrokeParam(), b.RenderAttr()));
    EXPECT_EQ(r.Mode(), pmPencil5);
    EXPECT_EQ(r.SmoothLevel(), 2);
    EXPECT_EQ(r.InterpolateType(), itBSpline);
    EXPECT_EQ(r.ItemName(), "鉛筆");
    EXPECT_FALSE(r.UserIcon() || r.UseTone());
    EXPECT_EQ(r.Density(), 0.5f);
    EXPECT_EQ(r.Radius(), 6.0f);
    EXPECT_EQ(r.AirMap(), pamSquare);
    EXPECT_EQ(r.Flat(), 0.25f);
    EXPECT_FALSE(r.Read(nullptr, b.ShapeObj(), b.StrokeParam(), b.RenderAttr()));
    SPenRenderAttr none;
    // This value names no render mode, so no paint mode can be found and the read is refused.
    none.renderMode = PRMODE_MAX_NUM;
    EXPECT_FALSE(r.Read(&gm, b.ShapeObj(), b.StrokeParam(), none));

    // A brush whose attributes name no mode.
    CPenMethodObj odd(&none, nullptr, nullptr);
    // ok is still true from the constructor call above, so the false below has to be set by this
    // one. The failed set is left as Pencil1.
    TPaintParam s(odd, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(s.Mode(), pmPencil1);
}

// The slot record does not say which pen it belongs to, so the mode is passed in, and the same
// record reads differently for an air brush and an eraser.
TEST(PaintParamLevel2, PenSlotsBothWays) {
    SPenParamPV2 rec;
    rec.opaque = 0.6f;
    rec.spacing = 0.3f;
    rec.effect = 1;
    rec.env = 2;
    rec.speed = 3;
    rec.gamma = 1.25f;
    rec.ifTrans = true;
    rec.ifEdge = true;
    rec.useGrad = true;
    rec.width = 15;
    rec.min = 40;  // percent
    rec.airMap = ABMAP_PINTOP;
    bool ok = false;
    TPaintParam air(rec, pmAirBrush1, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(air.Density(), 0.6f);
    EXPECT_EQ(air.Space(), 0.3f);
    EXPECT_EQ(air.Effect3(), 3.0f);
    EXPECT_EQ(air.PrsGamma(), 1.25f);
    EXPECT_TRUE(air.PrsDensity() && air.UseGradient());
    EXPECT_FALSE(air.PrsRadius());
    EXPECT_EQ(air.Radius(), 15.0f);
    EXPECT_EQ(air.MinRadius(), 0.4f);
    EXPECT_EQ(air.AirMap(), pamPinTop);
    EXPECT_FALSE(air.SmoothEdge());  // the air brush has an air map instead

    TPaintParam eraser(rec, pmEraser1, ok);
    EXPECT_TRUE(eraser.SmoothEdge());
    EXPECT_EQ(eraser.AirMap(), pamNo);
    // A number that names no air map. The read still succeeds and replaces the pin top map with
    // pamNo.
    rec.airMap = 77;
    ASSERT_TRUE(air.Read(rec));
    EXPECT_EQ(air.AirMap(), pamNo);

    SPenParamPV2 out;
    // Preset because AirBrush1 does not support the edge switch: a write from it must not turn
    // this off, although its own value is false.
    out.ifEdge = true;
    air.SetAirMap(pamCircle);
    air.SetSmoothEdge(false);
    ASSERT_TRUE(air.Write(out));
    EXPECT_EQ(out.opaque, 0.6f);
    EXPECT_EQ(out.width, 15.0f);
    EXPECT_EQ(out.min, 40.0f);
    EXPECT_EQ(out.airMap, ABMAP_CIRCLE);
    EXPECT_TRUE(out.ifEdge);  // left as it was
    // A leftover for the eraser to pass over. It writes the edge switch, which turns false, and
    // leaves the map at 3.
    out.airMap = 3;
    eraser.SetSmoothEdge(false);
    ASSERT_TRUE(eraser.Write(out));
    EXPECT_FALSE(out.ifEdge);
    EXPECT_EQ(out.airMap, 3);
}

}  // namespace
