/*
 * Pins down the rules for a single pen tip and for the list that owns such tips, with images built
 * in memory. In the tip tests an image's size fixes the allowed zoom range, the zoom fixes the
 * radius and a new id marks the new image, while a refused image leaves the tip as it was. The
 * list tests follow tips handed over by unique_ptr, the current index as tips come and go, and the
 * change callback. Ids come from a counter shared between tips, so they are compared with one
 * another, not with fixed numbers, except for one set by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/penshapemngr.h"
#include "paint/penshapeobj.h"

namespace {

// The caller owns the result: attachImage takes the pointer over, while the setImage call below
// passes a temporary that is gone once its statement ends.
std::unique_ptr<TChannel> channel(int32_t w, int32_t h) {
    auto ch = std::make_unique<TChannel>(w, h);
    ch->PixelFill(0x40);
    return ch;
}

TEST(PenShapeObj, EmptyTipDefaultsAndIds) {
    CPenShapeObj a;
    CPenShapeObj b;
    // Holds only because a and b are constructed back to back; a tip created between them would
    // take the id in the middle.
    EXPECT_EQ(b.ID(), a.ID() + 1);
    EXPECT_FALSE(a.Enable());
    EXPECT_EQ(a.ShapeType(), pstStd);
    EXPECT_TRUE(gradeMapParamEqual(a.GradeMap(), SGradeMapParam{GMAP_LINEAR, 0, 0}));
    EXPECT_TRUE(penParamEqual(a.PenParam(), SPenParam{1000, 1000, 0, 1000}));
    EXPECT_FALSE(a.isAntiOff());
    EXPECT_EQ(a.Image(), nullptr);
    EXPECT_EQ(a.ZoomRange().min, 100);
    EXPECT_EQ(a.ZoomRange().max, 100);
    EXPECT_EQ(a.ZoomRate(), 100);
    EXPECT_EQ(a.ImageR(), 0);
    SPenShapeData d;
    // 77 differs from the default radius of 1000, so a getData that wrote its output before
    // refusing would show.
    d.param.radius = 77;
    EXPECT_FALSE(a.getData(d));  // not enabled: untouched
    EXPECT_EQ(d.param.radius, 77);
    const int32_t old = a.ID();
    // Both id setters answer the id they replace, which lets a caller restore it later. The new
    // one comes from the shared counter and so lies above b's.
    EXPECT_EQ(a.setNewID(), old);
    EXPECT_GT(a.ID(), b.ID());
    const int32_t cur = a.ID();
    EXPECT_EQ(a.setID(5), cur);
    EXPECT_EQ(a.ID(), 5);
}

TEST(PenShapeObj, SettersReportChanges) {
    CPenShapeObj t;
    EXPECT_TRUE(t.setGradeMapType(GMAP_CIRCLE));
    EXPECT_FALSE(t.setGradeMapType(GMAP_CIRCLE));
    // Radii are kept in hundredths: 10.0 becomes 1000, which is the default already, so nothing
    // changes and the setter answers false.
    EXPECT_FALSE(t.setRadiusSingle(10.0f));
    EXPECT_FALSE(t.setRadiusSingle(10.004f));  // trunc(1000.4 + 0.5) = 1000: no change
    EXPECT_EQ(t.getRadiusIntX100(), 1000);
    EXPECT_TRUE(t.setRadiusSingle(2.5f));
    EXPECT_EQ(t.getRadiusIntX100(), 250);
    EXPECT_TRUE(t.setAntiOff(true));
    EXPECT_FALSE(t.setAntiOff(true));
    EXPECT_TRUE(t.isAntiOff());
    EXPECT_FLOAT_EQ(t.RealRadius(), 2.5f);
    EXPECT_FALSE(t.changeZoom(50));  // a standard tip has no zoom
}

TEST(PenShapeObj, ZoomRangeOfAttachedImages) {
    struct Case {
        const char* what;
        int32_t w, h;
        int32_t min, max, zoom;
    };
    // min = max(1, 400 div shorter), max = min(500, 51200 div longer), zoom 100 held into it.
    const Case cases[] = {
        {"large", 1000, 1000, 1, 51, 51}, {"small", 4, 4, 100, 500, 100},
        {"narrow", 10, 40, 40, 500, 100}, {"tiny", 1, 1, 400, 500, 400},
        {"long", 300, 150, 2, 170, 100},
    };
    for (const Case& c : cases) {
        CPenShapeObj t;
        const int32_t id = t.ID();
        ASSERT_TRUE(t.attachImage(channel(c.w, c.h), true)) << c.what;
        // A successful attach always gives these tips a fresh id, so anything keyed by the old id
        // can tell that the image is a different one.
        EXPECT_NE(t.ID(), id) << c.what;
        EXPECT_EQ(t.ShapeType(), pstImage);
        EXPECT_TRUE(t.hasImage());
        EXPECT_EQ(t.ZoomRange().min, c.min) << c.what;
        EXPECT_EQ(t.ZoomRange().max, c.max) << c.what;
        EXPECT_EQ(t.ZoomRate(), c.zoom) << c.what;
        // For an image tip the stored radius is the zoom times 100, so 51 percent is kept as 5100.
        // The radius in pixels also needs the image's longer side, see RealRadius below.
        EXPECT_EQ(t.getRadiusIntX100(), c.zoom * 100) << c.what;
        EXPECT_EQ(t.ImageR(), std::max(c.w, c.h));
    }
    CPenShapeObj big;
    big.attachImage(channel(1000, 1000), true);
    EXPECT_FLOAT_EQ(big.RealRadius(), 255.0f);  // 0.51 x 1000 / 2
    EXPECT_FLOAT_EQ(big.getImageScale(), 0.51f);
}

TEST(PenShapeObj, InvertedZoomRangeIsRefused) {
    // 2 x 300 would give 200..170: no zoom allowed.  1 x 200 would give 400..256.
    for (auto [w, h] : {std::pair{2, 300}, std::pair{200, 1}}) {
        CPenShapeObj t;
        const int32_t id = t.ID();
        // The range is worked out before the tip is touched: type, image, id, zoom and radius all
        // keep their standard values after the refusal.
        EXPECT_FALSE(t.attachImage(channel(w, h), true)) << w << "x" << h;
        EXPECT_EQ(t.ShapeType(), pstStd);
        EXPECT_EQ(t.Image(), nullptr);
        EXPECT_EQ(t.ID(), id);
        EXPECT_EQ(t.ZoomRate(), 100);
        EXPECT_EQ(t.getRadiusIntX100(), 1000);
    }
    // An image tip keeps its image when a refused one is offered.
    CPenShapeObj img;
    ASSERT_TRUE(img.attachImage(channel(10, 40), true));
    EXPECT_FALSE(img.setImage(*channel(2, 300), true));
    EXPECT_EQ(img.ImageR(), 40);
    // A default-constructed channel and a null pointer are refused like an image of unusable
    // proportions, and the 10 x 40 image attached first survives all three attempts.
    EXPECT_FALSE(img.attachImage(std::make_unique<TChannel>(), true));
    EXPECT_FALSE(img.attachImage(nullptr, true));
    EXPECT_TRUE(img.hasImage());
}

TEST(PenShapeObj, ChangeZoomWithinTheRange) {
    CPenShapeObj t;
    ASSERT_TRUE(t.attachImage(channel(10, 40), false));  // 40..500, zoom 100
    EXPECT_TRUE(t.changeZoom(40));
    // The radius moves with the zoom, 40 x 100 = 4000. Both ends of the range are allowed; one
    // step outside either end is refused and keeps the last valid zoom.
    EXPECT_EQ(t.getRadiusIntX100(), 4000);
    EXPECT_FALSE(t.changeZoom(40));  // unchanged
    EXPECT_FALSE(t.changeZoom(39));
    EXPECT_TRUE(t.changeZoom(500));
    EXPECT_FALSE(t.changeZoom(501));
    EXPECT_EQ(t.ZoomRate(), 500);
}

TEST(PenShapeObj, ImageFromColourAndClear) {
    TMTC tc(3, 5);
    tc.fillAll(0xFF808080);
    CPenShapeObj t;
    SGradeMapParam circle{GMAP_CIRCLE, 200, 300};
    SPenParam flat{500, 400, 900, 700};
    t.setData(&circle, &flat, nullptr);
    ASSERT_TRUE(t.setImage(tc));  // 3 x 5: 133..500, zoom 133; ini re-initialises
    EXPECT_EQ(t.Image()->m_dwWidth, 3);
    // Red, green and blue are equal here, so the grey value is 0x80 however the conversion weighs
    // them.
    EXPECT_EQ(t.Image()->getColor(1, 1), 0x80);
    EXPECT_EQ(t.ZoomRate(), 133);
    // The four values given through setData are gone: the radius follows the zoom, 133 x 100 =
    // 13300, and the other three are back at their defaults.
    EXPECT_TRUE(penParamEqual(t.PenParam(), SPenParam{13300, 1000, 0, 1000}));
    EXPECT_TRUE(t.clearImage());
    EXPECT_EQ(t.ShapeType(), pstStd);
    EXPECT_FALSE(t.hasImage());
    EXPECT_TRUE(penParamEqual(t.PenParam(), SPenParam{1000, 1000, 0, 1000}));
    // Neither setting nor clearing the image touches the grade map; only the pen parameters are
    // reset.
    EXPECT_TRUE(gradeMapParamEqual(t.GradeMap(), circle));
}

TEST(PenShapeObj, CopyTakesValuesNotNameOrId) {
    SPenShapeData d;
    d.map = {GMAP_SQUARE, 100, 200};
    d.param = {1234, 500, 450, 800};
    d.attr.antiOff = 1;
    CPenShapeObj src(&d);
    src.setName("tip");
    CPenShapeObj dst;
    const int32_t id = dst.ID();
    // The source is named, so the empty name checked below shows that the name stays behind, as
    // the id does for a tip without an image.
    EXPECT_TRUE(dst.copy(&src));
    EXPECT_EQ(dst.ID(), id);
    EXPECT_EQ(dst.Name(), "");
    SPenShapeData got;
    ASSERT_TRUE(dst.getData(got));
    EXPECT_TRUE(penParamEqual(got.param, d.param));
    EXPECT_TRUE(gradeMapParamEqual(got.map, d.map));
    EXPECT_TRUE(got.attr.antiOff == 1);
    // An image tip's copy has its own image, a fresh id and the same zoom.
    CPenShapeObj img(&d);
    ASSERT_TRUE(img.attachImage(channel(10, 40), false));
    ASSERT_TRUE(img.changeZoom(250));
    CPenShapeObj dup;
    const int32_t dupId = dup.ID();
    EXPECT_TRUE(dup.copy(&img));
    EXPECT_NE(dup.ID(), dupId);
    // Attaching a 10 x 40 image sets the zoom to 100, so the copy has to carry 250 over
    // separately, and the radius of 25000 with it.
    EXPECT_EQ(dup.ZoomRate(), 250);
    EXPECT_EQ(dup.getRadiusIntX100(), 25000);
    EXPECT_NE(dup.Image(), img.Image());
    EXPECT_EQ(dup.Image()->m_dwHeight, 40);
    // Nothing to copy from a disabled or missing tip.
    CPenShapeObj empty;
    EXPECT_FALSE(dup.copy(&empty));
    EXPECT_FALSE(dup.copy(nullptr));
}

TEST(PenShapeMngr, BuiltInTips) {
    struct Case {
        eGradeMap type;
        int32_t gradeFlat, radius, radiusMin;
    };
    // The rows stand in list order, since row i is compared with tip i. The count is asserted
    // first so that the loop runs over as many tips as there are rows.
    const Case cases[kDefaultPenShapes] = {
        {GMAP_LINEAR, 1000, 100, 750},   {GMAP_LINEAR, 1000, 1600, 333},
        {GMAP_LINEAR, 1000, 1200, 1000}, {GMAP_LINEAR, 0, 1200, 1000},
        {GMAP_LINEAR, 0, 3000, 600},     {GMAP_LINEAR, 0, 1500, 600},
        {GMAP_CIRCLE, 0, 2500, 600},
    };
    CPenShapeMngr m;
    EXPECT_TRUE(m.makeDefault());
    ASSERT_EQ(m.Count(), kDefaultPenShapes);
    EXPECT_EQ(m.CurIndex(), 0);
    EXPECT_TRUE(m.Modified());
    for (int32_t i = 0; i < kDefaultPenShapes; ++i) {
        SPenShapeData d;
        ASSERT_TRUE(m.getData(i, d));
        const Case& c = cases[i];
        EXPECT_TRUE(gradeMapParamEqual(d.map, SGradeMapParam{c.type, c.gradeFlat, 0})) << i;
        EXPECT_TRUE(penParamEqual(d.param, SPenParam{c.radius, 1000, 0, c.radiusMin})) << i;
        EXPECT_EQ(d.attr.antiOff, 0);
        EXPECT_EQ(m.getObj(i)->Name(), "");
        EXPECT_TRUE(m.getObj(i)->Enable());
    }
    // Seven tips use indices 0 to 6, so 7 is the first one outside. The temporary record lives
    // until the call returns.
    EXPECT_FALSE(m.getData(7, *std::make_unique<SPenShapeData>()));
    EXPECT_EQ(m.reset(), kDefaultPenShapes);
    EXPECT_EQ(m.CurIndex(), -1);
    EXPECT_EQ(m.getCurObj(), nullptr);
}

TEST(PenShapeMngr, EditsAndCurrentIndex) {
    CPenShapeMngr m;
    SPenShapeData d = defaultPenShapeData(0);
    EXPECT_EQ(m.appendShape(&d), 0);
    EXPECT_EQ(m.appendShape(nullptr), -1);
    // With one tip in the list, 0 and 1 are the valid places to insert. An index equal to the
    // count appends, as the insertion at 2 further down shows.
    EXPECT_EQ(m.insertShape(2, std::make_unique<CPenShapeObj>(&d)), -1);
    EXPECT_EQ(m.insertShape(-1, std::make_unique<CPenShapeObj>(&d)), -1);
    auto front = std::make_unique<CPenShapeObj>(&d);
    // Taken before the move empties front, so that the list can be shown to hold this very object
    // and not a copy.
    CPenShapeObj* frontPtr = front.get();
    EXPECT_EQ(m.insertShape(0, std::move(front)), 0);
    EXPECT_EQ(m.getObj(0), frontPtr);
    EXPECT_EQ(m.insertShape(2, std::make_unique<CPenShapeObj>(&d)), 2);
    ASSERT_EQ(m.Count(), 3);
    // The current last item deleted: the new last one becomes current.
    EXPECT_TRUE(m.setCurIndex(2));
    EXPECT_FALSE(m.setCurIndex(3));
    EXPECT_EQ(m.CurIndex(), 2);
    EXPECT_TRUE(m.deleteShape(2));
    EXPECT_EQ(m.CurIndex(), 1);
    EXPECT_FALSE(m.deleteShape(2));
    EXPECT_TRUE(m.deleteShape(0));
    // The current index was 1 and the tip before it went, so it drops to 0. Deleting the sole
    // remaining tip then leaves no current one, -1.
    EXPECT_EQ(m.CurIndex(), 0);
    EXPECT_TRUE(m.deleteShape(0));
    EXPECT_EQ(m.CurIndex(), -1);
    EXPECT_EQ(m.Count(), 0);
}

TEST(PenShapeMngr, TheCurrentTipStaysTheSameTipOverEdits) {
    CPenShapeMngr m;
    const SPenShapeData d = defaultPenShapeData(0);
    for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(m.appendShape(&d), i);
    ASSERT_TRUE(m.setCurIndex(1));
    const CPenShapeObj* cur = m.getObj(1);
    struct Step {
        bool insert;
        int32_t at;
        int32_t want;
    };
    // Inserting at the current index or before it moves it on, deleting before it moves it
    // down, edits after it leave it.
    for (const Step& s : {Step{true, 1, 2}, Step{true, 0, 3}, Step{true, 5, 3}, Step{false, 0, 2},
                          Step{false, 4, 2}}) {
        // Insertions at 1 and 0 move the index from 1 to 3 and bring the count to 5, so the
        // insertion at 5 appends. Deleting 0 lowers the index to 2, and deleting 4 lies behind it.
        if (s.insert) {
            ASSERT_EQ(m.insertShape(s.at, std::make_unique<CPenShapeObj>(&d)), s.at);
        } else {
            ASSERT_TRUE(m.deleteShape(s.at));
        }
        EXPECT_EQ(m.CurIndex(), s.want) << s.insert << s.at;
        // The index alone could be right by chance; the pointer shows that it still names the tip
        // chosen at the start.
        EXPECT_EQ(m.getCurObj(), cur) << s.insert << s.at;
    }
    EXPECT_EQ(m.Count(), 4);
}

TEST(PenShapeMngr, DuplicateIsUnnamedWithItsOwnId) {
    CPenShapeMngr m;
    SPenShapeData d = defaultPenShapeData(6);
    CPenShapeObj src(&d);
    src.setName("named");
    const int32_t at = m.appendShapeDup(&src);
    ASSERT_EQ(at, 0);
    EXPECT_EQ(m.getObj(0)->Name(), "");
    EXPECT_NE(m.getObj(0)->ID(), src.ID());
    EXPECT_EQ(m.appendShapeDup(nullptr), -1);
    // A tip constructed without data is not enabled, and such a tip is refused without adding an
    // entry.
    CPenShapeObj disabled;
    EXPECT_EQ(m.appendShapeDup(&disabled), -1);
    EXPECT_EQ(m.Count(), 1);
}

TEST(PenShapeMngr, Notifications) {
    CPenShapeMngr m;
    int32_t calls = 0;
    m.setOnChange([&](CPenShapeMngr& sender) {
        EXPECT_EQ(&sender, &m);
        ++calls;
    });
    m.setModified(false);
    m.setModified(false);
    EXPECT_EQ(calls, 2);  // always notifies
    m.setLastPath("a.psh");
    m.setLastPath("a.psh");
    EXPECT_EQ(calls, 3);  // only when the path changes
    EXPECT_EQ(m.LastPath(), "a.psh");
    m.setCurIndex(5);
    // The list is empty, so 5 can't be selected, yet the callback runs; a listener must not take a
    // call as proof that the index changed.
    EXPECT_EQ(calls, 4);  // also for an invalid index
    SPenShapeData d = defaultPenShapeData(1);
    m.appendShape(&d);
    m.appendShape(&d);
    m.appendShape(&d);
    EXPECT_EQ(calls, 7);  // Modified set by each
    m.reset();
    EXPECT_EQ(calls, 10);  // once per deleted tip
    EXPECT_EQ(m.Modified(), true);
}

}  // namespace
