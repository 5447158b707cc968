/*
 * Exercises a brush object and the list that holds brushes, from an empty brush up to a full
 * default list. A brush becomes enabled once it gets render attributes; options, stroke values,
 * icon and tip can be left out. The list takes brushes over as unique pointers or builds them from
 * records, and it renumbers a current index, a secondary index and five shortcut slots on
 * insertion and deletion. Slots and indices follow different rules at the insertion point, which
 * the edit tests trace step by step. The list tests share a fixture whose callback counts
 * notifications.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/tmtc.h"
#include "paint/paintmodetables.h"
#include "paint/penmethodmngr.h"
#include "paint/penmethodobj.h"

namespace {

SPenRenderAttr renderAttrOf(TPaintMode mode) {
    SPenRenderAttr a;
    paintModeToRenderAttr(mode, a);
    return a;
}

// The brush gets render attributes but no options, stroke values or tip, so it is enabled yet
// cannot be duplicated by the list. The attributes are a local, so the constructor has to copy
// them.
std::unique_ptr<CPenMethodObj> brushOf(TPaintMode mode) {
    const SPenRenderAttr a = renderAttrOf(mode);
    return std::make_unique<CPenMethodObj>(&a, nullptr, nullptr);
}

TEST(PenMethodObj, EmptyBrushHasNewIdsAndNoData) {
    CPenMethodObj a;
    CPenMethodObj b;
    EXPECT_EQ(b.ID(), a.ID() + 1);
    EXPECT_FALSE(a.Enable());
    EXPECT_EQ(a.RenderAttr().renderMode, 0);
    EXPECT_EQ(a.RenderAttr().param1.all, 0);
    EXPECT_FALSE(a.RenderOpt().enbGrad || a.RenderOpt().enbTone);
    EXPECT_EQ(a.ShapeObj(), nullptr);
    EXPECT_FALSE(a.hasShape() || a.hasIcon());
    SPenMethodData d;
    d.strokeParam.opaque = 5;
    // A disabled brush refuses and leaves the caller's record untouched: opaque keeps its 5.
    EXPECT_FALSE(a.getData(d));
    EXPECT_EQ(d.strokeParam.opaque, 5);
    const int32_t old = a.ID();
    // This call uses up one id itself, so the setNewID that follows must get the one after it.
    // setNewID answers the id it gives up.
    const int32_t next = newPenMethodID() + 1;
    EXPECT_EQ(a.setNewID(), old);
    EXPECT_EQ(a.ID(), next);
}

TEST(PenMethodObj, SetDataNeedsRenderAttributesAndKeepsWhatIsNotGiven) {
    CPenMethodObj m;
    EXPECT_FALSE(m.setData(nullptr, nullptr, nullptr));
    EXPECT_FALSE(m.Enable());
    const SPenRenderAttr ra = renderAttrOf(pmWaterColor5);
    const SPenRenderOpt opt{true, false};
    SStrokeParam sp;
    sp.opaque = 420;
    ASSERT_TRUE(m.setData(&ra, &opt, &sp));
    EXPECT_TRUE(m.Enable());
    SPenRenderAttr ra2 = renderAttrOf(pmEraser4);
    // Null options and stroke values mean keeping the old ones, so the eraser still has enbGrad
    // and the opaque value 420 from the call before.
    ASSERT_TRUE(m.setData(&ra2, nullptr, nullptr));
    SPenMethodData d;
    ASSERT_TRUE(m.getData(d));
    EXPECT_EQ(d.renderAttr.renderMode, PRMODE_Erase);
    EXPECT_TRUE(d.renderOpt.enbGrad);
    EXPECT_EQ(d.strokeParam.opaque, 420);
    // A null record disables the brush again.
    EXPECT_FALSE(m.setData(static_cast<const SPenMethodData*>(nullptr)));
    EXPECT_FALSE(m.Enable());
}

TEST(PenMethodObj, LargeIconIsStoredAt128AndListedFittedIn32) {
    CPenMethodObj m;
    TMTC tc(300, 150);
    tc.fillAll(0xFF336699);
    ASSERT_TRUE(m.setIcon(&tc));
    ASSERT_TRUE(m.hasIcon());
    // The longer side is brought to 128 and the other follows in proportion: 150 x 128 / 300 = 64.
    // One uniform colour lets a pixel be compared exactly after scaling.
    EXPECT_EQ(m.OrgIconTC()->m_dwWidth, 128);
    EXPECT_EQ(m.OrgIconTC()->m_dwHeight, 64);
    EXPECT_EQ(m.OrgIconTC()->getColor(127, 63), 0xFF336699u);
    const TMTC* list = m.IconTC();
    ASSERT_EQ(list->m_dwWidth, 32);
    ASSERT_EQ(list->m_dwHeight, 32);
    // 128 x 64 fitted into 32 x 32 is 32 x 16, centred: rows 8..23.
    for (int32_t y = 0; y < 32; ++y) {
        const uint32_t want = (y >= 8 && y < 24) ? 0xFF336699u : 0u;
        EXPECT_EQ(list->getColor(0, y), want) << y;
        EXPECT_EQ(list->getColor(31, y), want) << y;
    }
    // A small icon is kept as it is.
    TMTC small(20, 10);
    small.fillAll(0x01020304);
    ASSERT_TRUE(m.setIcon(&small));
    EXPECT_NE(m.OrgIconTC(), &small);
    EXPECT_EQ(m.OrgIconTC()->m_dwWidth, 20);
    EXPECT_EQ(m.OrgIconTC()->m_dwHeight, 10);
    // Null or empty: no icon, and that is no failure.
    EXPECT_TRUE(m.setIcon(nullptr));
    EXPECT_FALSE(m.hasIcon());
    EXPECT_EQ(m.OrgIconTC(), nullptr);
    TMTC empty;
    EXPECT_TRUE(m.setIcon(&empty));
    EXPECT_EQ(m.IconTC(), nullptr);
}

TEST(PenMethodObj, CopyTakesNameIconDataAndTip) {
    CPenMethodObj src;
    EXPECT_FALSE(CPenMethodObj().copy(&src));  // not enabled
    const SPenRenderAttr ra = renderAttrOf(pmBlur4);
    SStrokeParam sp;
    sp.spacing = 250;
    src.setData(&ra, nullptr, &sp);
    src.setName("柔らか");
    TMTC icon(8, 8);
    src.setIcon(&icon);
    SPenShapeData shp;
    shp.param.radius = 777;
    ASSERT_TRUE(src.setShape(&shp));
    ASSERT_TRUE(src.hasShape());

    CPenMethodObj dst(&src);
    EXPECT_NE(dst.ID(), src.ID());
    EXPECT_TRUE(dst.Enable());
    EXPECT_EQ(dst.Name(), "柔らか");
    EXPECT_TRUE(dst.hasIcon());
    EXPECT_NE(dst.OrgIconTC(), src.OrgIconTC());
    EXPECT_EQ(dst.RenderAttr().renderMode, PRMODE_Blur);
    EXPECT_EQ(dst.StrokeParam().spacing, 250);
    ASSERT_NE(dst.ShapeObj(), src.ShapeObj());
    SPenShapeData got;
    ASSERT_TRUE(dst.getShape(got));
    EXPECT_EQ(got.param.radius, 777);
    // A brush without tip copies its data but answers false.
    CPenMethodObj bare(&ra, nullptr, nullptr);
    CPenMethodObj other;
    EXPECT_FALSE(other.copy(&bare));
    // So a false from copy does not mean that the target is unchanged.
    EXPECT_TRUE(other.Enable());
    EXPECT_FALSE(other.setShape(static_cast<const SPenShapeData*>(nullptr)));
}

// ---- the list ----

struct ListFixture : testing::Test {
    CPenMethodMngr m;
    int32_t notified = 0;
    void SetUp() override {
        // The callback counts calls, not changes. It captures the fixture, which has the manager
        // as a member and so stays valid for it.
        m.setOnChange([this](CPenMethodMngr&) { ++notified; });
    }
    void fill(int32_t n) {
        // Needs an empty list, since the returned indices must run from 0. A failed ASSERT leaves
        // just this helper, and the test goes on.
        for (int32_t i = 0; i < n; ++i) ASSERT_EQ(m.appendMethod(brushOf(pmPencil4)), i);
    }
    std::array<int32_t, 5> slots() const {
        std::array<int32_t, 5> s{};
        m.getShortcutIdx(s[0], s[1], s[2], s[3], s[4]);
        return s;
    }
};

TEST_F(ListFixture, ShortcutSlotsFollowDeletionAndInsertion) {
    fill(6);
    EXPECT_FALSE(m.EnbShortcut());
    // Before the table is set, edits leave the slots alone.
    ASSERT_TRUE(m.deleteMethod(0));
    EXPECT_EQ(slots(), (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
    ASSERT_EQ(m.appendMethod(brushOf(pmPencil4)), 5);

    m.setShortcutIdx(1, 2, 3, 4, 5);
    EXPECT_TRUE(m.EnbShortcut());
    ASSERT_TRUE(m.deleteMethod(2));  // 5 left: 3, 4, 5 move down, the slot at 2 stays
    EXPECT_EQ(slots(), (std::array<int32_t, 5>{1, 2, 2, 3, 4}));

    m.setShortcutIdx(1, 2, 3, 4, 5);
    // A slot at the insertion index stays put and comes to name the new brush, whereas the current
    // index moves on. With 5 brushes left, slot 5 already points past the end; it becomes 6, is
    // held to 5 and so meets the slot that came from 4.
    ASSERT_EQ(m.insertMethod(2, brushOf(pmEraser4)), 2);
    ASSERT_EQ(m.insertMethod(2, brushOf(pmEraser4)), 2);  // now 7 brushes
    // After the first insertion (6 brushes): 1, 2, 4, 5, 5 (6 held into 0..5); after the
    // second (7 brushes): 1, 2, 5, 6, 6.
    EXPECT_EQ(slots(), (std::array<int32_t, 5>{1, 2, 5, 6, 6}));
    m.setShortcutIdx(1, 2, 3, 4, 5);
    // Index 6 lies above the slots and changes none of them. With 6 brushes slot 5 is valid, so
    // the insertion moves it to 6 without holding it back.
    ASSERT_TRUE(m.deleteMethod(6));
    ASSERT_EQ(m.insertMethod(2, brushOf(pmEraser4)), 2);  // 7 brushes again
    EXPECT_EQ(slots(), (std::array<int32_t, 5>{1, 2, 4, 5, 6}));
}

TEST_F(ListFixture, InsertAndDeleteCheckTheirIndexAndMoveTheCurrentBrush) {
    fill(3);
    // Insertion accepts 0 to Count, so 4 is one too far for 3 brushes, while 3 would append.
    EXPECT_EQ(m.insertMethod(4, brushOf(pmPencil4)), -1);
    EXPECT_EQ(m.insertMethod(-1, brushOf(pmPencil4)), -1);
    EXPECT_EQ(m.insertMethod(0, nullptr), -1);
    EXPECT_EQ(m.Count(), 3);
    EXPECT_FALSE(m.deleteMethod(3));
    ASSERT_TRUE(m.setCurIndex(2));
    // Cleared so that the flag tested below comes from the deletion and not from fill.
    m.setModified(false);
    ASSERT_TRUE(m.deleteMethod(2));
    // The deleted brush was both current and last, so no brush moves into its place and the index
    // steps back to the new last one.
    EXPECT_EQ(m.CurIndex(), 1);
    EXPECT_TRUE(m.Modified());
    ASSERT_TRUE(m.deleteMethod(0));
    EXPECT_EQ(m.CurIndex(), 0);  // 1 lay at Count (1)
    ASSERT_TRUE(m.deleteMethod(0));
    EXPECT_EQ(m.CurIndex(), -1);
    EXPECT_EQ(m.Count(), 0);
}

TEST_F(ListFixture, TheCurrentAndSecondaryBrushesStayTheSameBrushesOverEdits) {
    fill(5);
    ASSERT_TRUE(m.setCurIndex(2));
    ASSERT_TRUE(m.setSubIndex(3, false));
    // Pointers are kept as well, because an index that looks right could still name a different
    // brush.
    const CPenMethodObj* cur = m.getObj(2);
    const CPenMethodObj* sub = m.getObj(3);
    // The steps build on one another, and wantCur and wantSub hold after the edit. Starting from 2
    // and 3 among 5 brushes, inserting at 2 gives 3 and 4, then inserting at 0 gives 4 and 5.
    struct Step {
        bool insert;
        int32_t at;
        int32_t wantCur, wantSub;
    };
    // Insertion at the current index moves it on; insertion behind both and deletion after
    // both leave them; deletion before them moves them down.
    for (const Step& s : {Step{true, 2, 3, 4}, Step{true, 0, 4, 5}, Step{true, 7, 4, 5},
                          Step{false, 0, 3, 4}, Step{false, 6, 3, 4}}) {
        if (s.insert) {
            ASSERT_EQ(m.insertMethod(s.at, brushOf(pmEraser4)), s.at);
        } else {
            ASSERT_TRUE(m.deleteMethod(s.at));
        }
        EXPECT_EQ(m.CurIndex(), s.wantCur) << s.insert << s.at;
        EXPECT_EQ(m.SubIndex(), s.wantSub) << s.insert << s.at;
        EXPECT_EQ(m.getCurObj(), cur) << s.insert << s.at;
        EXPECT_EQ(m.getObj(m.SubIndex()), sub) << s.insert << s.at;
    }
    // 6 brushes, current 3, secondary 4.  The secondary one deleted: none.
    ASSERT_EQ(m.Count(), 6);
    ASSERT_TRUE(m.deleteMethod(4));
    // The secondary index does not pass to a neighbour, as the current one does below. The current
    // index 3 lies before the deleted 4 and stays.
    EXPECT_EQ(m.SubIndex(), -1);
    EXPECT_EQ(m.getCurObj(), cur);
    // The current one deleted: the brush behind it (now at 3) becomes current.
    const CPenMethodObj* next = m.getObj(4);
    ASSERT_TRUE(m.deleteMethod(3));
    EXPECT_EQ(m.CurIndex(), 3);
    EXPECT_EQ(m.getCurObj(), next);
}

TEST_F(ListFixture, ResetUnsetsTheShortcutTable) {
    fill(6);
    m.setShortcutIdx(1, 2, 3, 4, 5);
    EXPECT_EQ(m.reset(), 6);
    EXPECT_FALSE(m.EnbShortcut());
    EXPECT_EQ(slots(), (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
}

TEST_F(ListFixture, CurrentAndSecondaryIndexAndNotifications) {
    fill(3);
    notified = 0;
    // A refused index still notifies, so a listener cannot take a notification as proof of a
    // change.
    EXPECT_FALSE(m.setCurIndex(3));
    EXPECT_EQ(m.CurIndex(), -1);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(m.setCurIndex(1));
    EXPECT_EQ(notified, 2);

    // A valid index is taken silently.
    EXPECT_TRUE(m.setSubIndex(2, false));
    EXPECT_EQ(m.SubIndex(), 2);
    EXPECT_EQ(notified, 2);
    // An invalid one without need changes nothing but notifies.
    EXPECT_TRUE(m.setSubIndex(9, false));
    EXPECT_EQ(m.SubIndex(), 2);
    EXPECT_EQ(notified, 3);
    // With need it is held into the list.
    EXPECT_TRUE(m.setSubIndex(9, true));
    EXPECT_EQ(m.SubIndex(), 2);
    EXPECT_TRUE(m.setSubIndex(-4, true));
    EXPECT_EQ(m.SubIndex(), 0);
    // Both calls with need notified: 3 + 2. The range for 3 brushes is 0..2, so 9 was held to 2
    // and -4 to 0.
    EXPECT_EQ(notified, 5);

    notified = 0;
    m.setModified(false);
    m.setModified(false);
    // setModified notifies even when the flag stays the same. setLastPath below keeps quiet for an
    // unchanged path: its two calls raise the count by one.
    EXPECT_EQ(notified, 2);
    m.setLastPath("/a.pmt");
    m.setLastPath("/a.pmt");
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(m.LastPath(), "/a.pmt");

    EXPECT_EQ(m.reset(), 3);
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.CurIndex(), -1);
    EXPECT_EQ(m.SubIndex(), -1);
    // Even with need, an empty list has no index to hold 3 to.
    EXPECT_FALSE(m.setSubIndex(3, true));
}

TEST_F(ListFixture, FindsBrushesByIdAndTheDefaultEraser) {
    fill(2);
    EXPECT_EQ(m.findDefaultEraser(), -1);
    ASSERT_EQ(m.appendMethod(brushOf(pmEraser5)), 2);
    ASSERT_EQ(m.appendMethod(brushOf(pmEraser4)), 3);
    // The lower index wins, although it is pmEraser5 and a pmEraser4 follows.
    EXPECT_EQ(m.findDefaultEraser(), 2);
    m.setSubIndex(1, false);
    // A secondary index that is set goes first, and its mode does not matter: brush 1 is a pencil.
    EXPECT_EQ(m.findDefaultEraser(), 1);

    const int32_t id = m.getObj(3)->ID();
    EXPECT_EQ(m.findIndex(id), 3);
    int32_t idx = 0;
    EXPECT_EQ(m.getObjFromID(id, idx), m.getObj(3));
    EXPECT_EQ(idx, 3);
    EXPECT_EQ(m.getObjFromID(-5, idx), nullptr);
    EXPECT_EQ(idx, -1);
    EXPECT_EQ(m.getObj(4), nullptr);
    EXPECT_EQ(m.getCurObj(), nullptr);
}

TEST_F(ListFixture, AppendFromRecordsAndDuplicates) {
    EXPECT_EQ(m.appendMethod(nullptr, nullptr, "x"), -1);
    EXPECT_EQ(m.Count(), 0);
    SPenMethodData d;
    d.renderAttr = renderAttrOf(pmDodge4);
    d.strokeParam.prsGamma = 80;
    SPenShapeData shp;
    shp.attr.antiOff = 1;
    ASSERT_EQ(m.appendMethod(&d, &shp, "覆い"), 0);
    const CPenMethodObj* b = m.getObj(0);
    EXPECT_EQ(b->Name(), "覆い");
    EXPECT_EQ(b->StrokeParam().prsGamma, 80);
    ASSERT_TRUE(b->hasShape());
    EXPECT_EQ(b->ShapeObj()->PenAttr().antiOff, 1);
    ASSERT_EQ(m.appendMethod(&d, nullptr, nullptr), 1);
    EXPECT_EQ(m.getObj(1)->Name(), "");
    EXPECT_FALSE(m.getObj(1)->hasShape());
    EXPECT_EQ(getPaintModeOfMethod(m.getObj(1)), pmDodge4);
    EXPECT_EQ(getMethodTypeOfMethod(m.getObj(1)), pmtDodge);
    EXPECT_EQ(getPaintModeOfMethod(static_cast<const CPenMethodObj*>(nullptr)), kNoPaintValue);
    EXPECT_EQ(getMethodTypeOfMethod(static_cast<const CPenMethodObj*>(nullptr)), kNoPaintValue);

    EXPECT_EQ(m.appendMethodDup(nullptr), -1);
    // copy answers false for a brush without tip even though it filled the target, and the list
    // then drops the duplicate: Count stays 2.
    EXPECT_EQ(m.appendMethodDup(m.getObj(1)), -1);  // without tip the copy fails
    EXPECT_EQ(m.Count(), 2);
    ASSERT_EQ(m.appendMethodDup(m.getObj(0)), 2);
    EXPECT_EQ(m.getObj(2)->Name(), "覆い");
    EXPECT_NE(m.getObj(2)->ID(), m.getObj(0)->ID());
}

TEST_F(ListFixture, MakeDefaultBuildsOneBrushOfEachKind) {
    ASSERT_FALSE(m.check());
    ASSERT_TRUE(m.makeDefault());
    ASSERT_EQ(m.Count(), 13);
    EXPECT_TRUE(m.check());
    EXPECT_EQ(m.CurIndex(), 0);
    // The first nine are one brush per kind; the last four repeat the names of entries 0 to 3 for
    // the gen5 modes.
    const char* names[13] = {"鉛筆",     "消しゴム", "透明水彩",    "エアーブラシ", "ぼかし",
                             "指先",     "のばし",   "焼き込み",    "覆い焼き",     "鉛筆",
                             "消しゴム", "透明水彩", "エアーブラシ"};
    for (int32_t i = 0; i < 13; ++i) {
        const CPenMethodObj& b = *m.getObj(i);
        const bool gen5 = i >= 9;
        EXPECT_TRUE(b.Enable()) << i;
        // The list follows the numeric order of the paint modes, 9 to 21, so index and mode differ
        // by a constant 9.
        EXPECT_EQ(getPaintModeOfMethod(b.RenderAttr()), 9 + i) << i;
        EXPECT_EQ(b.Name(), names[i]) << i;
        EXPECT_FALSE(b.hasIcon()) << i;
        EXPECT_FALSE(b.RenderOpt().enbGrad || b.RenderOpt().enbTone) << i;
        const SStrokeParam& sp = b.StrokeParam();
        EXPECT_EQ(sp.opaque, 1000) << i;
        EXPECT_EQ(sp.prsGamma, 100) << i;
        EXPECT_EQ(sp.spacing, 100) << i;  // int(0.1 x 100 + 0.5) x 10
        EXPECT_FALSE(sp.enbPrsOpaque || sp.enbPrsRadius) << i;
        EXPECT_EQ(sp.everyFreqR, 0) << i;
        EXPECT_EQ(sp.highDensityR, 0) << i;
        EXPECT_EQ(sp.smooth, gen5 ? 2 : 0) << i;
        EXPECT_EQ(sp.interpolateType, gen5 ? iptBSpline : iptLinear) << i;
        EXPECT_EQ(b.RenderAttr().param1.all, 0) << i;
        EXPECT_EQ(b.RenderAttr().param2.all, 0) << i;
        ASSERT_TRUE(b.hasShape()) << i;
        const CPenShapeObj& t = *b.ShapeObj();
        EXPECT_FALSE(t.hasImage()) << i;
        EXPECT_EQ(t.PenParam().radius, 100) << i;
        EXPECT_EQ(t.PenParam().radiusMin, 0) << i;
        EXPECT_EQ(t.PenParam().flatRate, 1000) << i;
        EXPECT_EQ(t.PenParam().degree, 0) << i;
        EXPECT_EQ(t.GradeMap().mapType, GMAP_LINEAR) << i;
        EXPECT_EQ(t.GradeMap().flatRate, 0) << i;
        EXPECT_EQ(t.GradeMap().addRate, 0) << i;
        EXPECT_EQ(t.PenAttr().antiOff, 0) << i;
        EXPECT_EQ(t.ID(), -1) << i;
    }
    // Nothing is missing now.
    EXPECT_TRUE(m.makeDefault());
    EXPECT_EQ(m.Count(), 13);
}

TEST_F(ListFixture, MakeDefaultCompletesAListOfPencilsAfterTheLoadedBrushes) {
    ASSERT_EQ(m.appendMethod(brushOf(pmPencil4)), 0);
    ASSERT_EQ(m.appendMethod(brushOf(pmPencil5)), 1);
    m.getObj(0)->setName("mine");
    m.setCurIndex(1);
    ASSERT_TRUE(m.makeDefault());
    ASSERT_EQ(m.Count(), 13);
    EXPECT_EQ(m.getObj(0)->Name(), "mine");
    EXPECT_EQ(m.CurIndex(), 1);
    // The pencils at 0 and 1 already cover two of the 13 modes, so the other 11 follow from index
    // 2, in mode order with the pencils left out. The loaded brushes keep their places.
    const uint8_t added[11] = {pmEraser4,    pmWaterColor4, pmAirBrush4, pmBlur4,
                               pmFingerTip4, pmSpread4,     pmBurn4,     pmDodge4,
                               pmEraser5,    pmWaterColor5, pmAirBrush5};
    for (int32_t i = 0; i < 11; ++i) {
        EXPECT_EQ(getPaintModeOfMethod(m.getObj(2 + i)->RenderAttr()), added[i]) << i;
    }
}

}  // namespace
