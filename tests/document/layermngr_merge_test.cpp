// Merging layers of the list and composing clipping groups, with pixels worked by hand, and the
// list's undo and redo entry points against a fake document undo manager.

#include <gtest/gtest.h>

#include <deque>

#include "document/layers/layermngr.h"
#include "layermngr_fixture.h"

namespace {

// Pixels as 0xAARRGGBB words.
constexpr uint32_t kBlue200 = 0xFF0000C8;  // B 200
constexpr uint32_t kRed100 = 0xFF640000;   // R 100
constexpr uint32_t kGrey128 = 0xFF808080;
constexpr uint32_t kMixed = 0xFF3264C8;    // R 50, G 100, B 200
constexpr uint32_t kStdFill = 0x00FFFFFF;  // the fill of a new normal or multiply layer

class LayerMergeTest : public LayerMngrTest {
  protected:
    // Two 32 x 32 layers on a 32 x 32 paper: the lower one with pixel (0, 0) = lowerPix, the
    // upper one with (0, 0) = upperPix.
    std::unique_ptr<CLayerMngr> makePair(TLayerMode lowerMode, uint8_t lowerTrans,
                                         uint32_t lowerPix, TLayerMode upperMode,
                                         uint8_t upperTrans, uint32_t upperPix) {
        auto m = std::make_unique<CLayerMngr>(24);
        m->setPaperSize(32, 32);
        EXPECT_EQ(m->addLayer(32, 32, lowerMode, false, lowerTrans, true), 0);
        EXPECT_EQ(m->addLayer(32, 32, upperMode, false, upperTrans, true), 1);
        m->setDefaultCaption(0, 1);
        m->setDefaultCaption(1, 1);
        m->getLayer(0)->imageTC->setPixel(0, 0, lowerPix);
        m->getLayer(1)->imageTC->setPixel(0, 0, upperPix);
        return m;
    }
};

// ---- merge down ---------------------------------------------------------------------------------

struct SBindCase {
    const char* name;
    TLayerMode lowerMode;
    uint8_t lowerTrans;
    uint32_t lowerPix;
    TLayerMode upperMode;
    uint8_t upperTrans;
    uint32_t upperPix;
    uint32_t ver;
    uint32_t want;
};

// Normal: mergeNormal = putAlphaOver(colour, coverage x Ac div 255), after the lower alpha was
// multiplied by the lower opacity.
//   lower 255, upper 128 over opaque: pixelPutBlend at 128: a x 32897 = 4210816,
//   8388735 - 4210816 = 4177919; B (0 over 200): 200 x 4177919 >> 23 = 99 (0x63);
//   R (100 over 0): 100 x 4210816 >> 23 = 50 (0x32)  ->  0xFF320063.
//   lower 128: A = 255 x 128 div 255 = 128; A' = 128 + 128 x 127 div 255 = 128 + 63 = 191;
//   blend at 128 x 255 div 191 = 170: a x 32897 = 5592490, rest 2796245;
//   B: 200 x 2796245 >> 23 = 66 (0x42); R: 100 x 5592490 >> 23 = 66  ->  0xBF420042.
// Multiply: mergeMultiply with e = Ac x coverage div 255 = 128, f = A, g = f x e div 255,
// h = f + e - g, each channel (d f + s e - g (s + d - d s div 255)) div h, s = 128.
//   f = 255: g = 128, h = 255; B d 200 (d s div 255 = 100): (51000 + 16384 - 29184) / 255 =
//   149 (0x95); G d 100 (50): (25500 + 16384 - 22784) / 255 = 74 (0x4A); R d 50 (25):
//   (12750 + 16384 - 19584) / 255 = 37 (0x25)  ->  0xFF254A95.
//   f = 128 (lower opacity 128): g = 128 x 128 div 255 = 64, h = 192; B: (25600 + 16384 -
//   14592) / 192 = 142 (0x8E); G: (12800 + 16384 - 11392) / 192 = 92 (0x5C); R: (6400 +
//   16384 - 9792) / 192 = 67 (0x43)  ->  0xC0435C8E.
const SBindCase kBindCases[] = {
    {"normal 128 on opaque", LM_STD, 255, kBlue200, LM_STD, 128, kRed100, 0, 0xFF320063},
    {"normal pair row, version 3", LM_STD, 255, kBlue200, LM_STD, 128, kRed100, 3, 0xFF320063},
    {"normal 128 on 128", LM_STD, 128, kBlue200, LM_STD, 128, kRed100, 0, 0xBF420042},
    {"multiply 128 on opaque", LM_STD, 255, kMixed, LM_MUL, 128, kGrey128, 0, 0xFF254A95},
    {"multiply pair row, version 2", LM_STD, 255, kMixed, LM_MUL, 128, kGrey128, 2, 0xFF254A95},
    {"multiply 128 on 128", LM_STD, 128, kMixed, LM_MUL, 128, kGrey128, 0, 0xC0435C8E},
};

TEST_F(LayerMergeTest, MergeDownComposesByHand) {
    for (const SBindCase& c : kBindCases) {
        auto m =
            makePair(c.lowerMode, c.lowerTrans, c.lowerPix, c.upperMode, c.upperTrans, c.upperPix);
        const int32_t lowerID = m->index2id(0);
        CLayerData* upper = m->getLayer(1);
        ASSERT_TRUE(m->bindLayer(0, 1, c.ver, false)) << c.name;
        const CLayerData* merged = m->getLayer(0);
        EXPECT_EQ(merged->imageTC->getColor(0, 0), c.want) << c.name;
        // Where both layers are empty nothing is composed.
        EXPECT_EQ(merged->imageTC->getColor(1, 0), kStdFill) << c.name;
        EXPECT_EQ(merged->imageTC->getColor(31, 31), kStdFill) << c.name;
        // The merged layer has the lower layer's identity and title; its opacity is in its
        // pixels now.
        EXPECT_EQ(merged->uniqueID, lowerID) << c.name;
        EXPECT_EQ(merged->title, caption(1)) << c.name;
        EXPECT_EQ(merged->trans, 255) << c.name;
        // The upper layer stays in the list, unchanged.
        ASSERT_EQ(m->getLayerCount(), 2) << c.name;
        EXPECT_EQ(m->getLayer(1), upper) << c.name;
        EXPECT_EQ(upper->trans, c.upperTrans) << c.name;
        expectRenumbered(*m);
    }
    EXPECT_TRUE(warnings.texts.empty());
}

TEST_F(LayerMergeTest, MergingTheVisibleStackOneLayerAtATime) {
    // Three layers: opaque B 200; normal R 100 at 128; multiply grey 128 at 128.
    auto m = makePair(LM_STD, 255, kBlue200, LM_STD, 128, kRed100);
    ASSERT_EQ(m->addLayer(32, 32, LM_MUL, false, 128, true), 2);
    m->getLayer(2)->imageTC->setPixel(0, 0, kGrey128);
    ASSERT_TRUE(m->bindLayer(0, 1, 0, false));
    EXPECT_EQ(m->getLayer(0)->imageTC->getColor(0, 0), 0xFF320063u);
    ASSERT_TRUE(m->deleteLayer(1));
    ASSERT_TRUE(m->bindLayer(0, 1, 0, false));
    // mergeMultiply onto R 50, G 0, B 99, f = 255, e = 128, g = 128, h = 255:
    // B d 99 (99 x 128 div 255 = 49): (25245 + 16384 - 128 x 178) / 255 = 18845 / 255 = 73;
    // G d 0: (0 + 16384 - 128 x 128) / 255 = 0; R d 50: 9550 / 255 = 37.
    EXPECT_EQ(m->getLayer(0)->imageTC->getColor(0, 0), 0xFF250049u);
}

TEST_F(LayerMergeTest, MergedLayerCoversBothRectangles) {
    // Lower 64 x 64 at the paper origin; upper 32 x 32 reaching 8 pixels left of the paper.
    auto m = std::make_unique<CLayerMngr>(24);
    m->setPaperSize(64, 64);
    ASSERT_EQ(m->addLayer(64, 64, LM_STD, false, 255, true), 0);
    ASSERT_EQ(m->addLayer(32, 32, LM_STD, false, 128, true), 1);
    CLayerData* lower = m->getLayer(0);
    CLayerData* upper = m->getLayer(1);
    upper->viewPos = TPoint{8, 0};
    lower->imageTC->setPixel(0, 0, kBlue200);
    upper->imageTC->setPixel(0, 0, kRed100);  // paper (-8, 0)
    upper->imageTC->setPixel(8, 0, kRed100);  // paper (0, 0)
    ASSERT_TRUE(m->bindLayer(0, 1, 0, false));
    const CLayerData* merged = m->getLayer(0);
    sRect r;
    merged->getLayerRect(r);
    EXPECT_EQ(r.x0, -8);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.x1, 64);
    EXPECT_EQ(r.y1, 64);
    EXPECT_EQ(merged->imageTC->width(), 72);
    EXPECT_EQ(merged->imageTC->height(), 64);
    EXPECT_EQ(merged->viewPos.X, 8);
    EXPECT_EQ(merged->viewPos.Y, 0);
    // Over the lower pixel as in the first case.
    EXPECT_EQ(merged->imageTC->getColor(8, 0), 0xFF320063u);
    // Over nothing: A' = 0 + 128 x 255 div 255 = 128, the colour at 128 x 255 div 128 = 255.
    EXPECT_EQ(merged->imageTC->getColor(0, 0), 0x80640000u);
    EXPECT_EQ(merged->imageTC->getColor(9, 0), kStdFill);
}

TEST_F(LayerMergeTest, UnknownVersionIsRefusedWithTheListUntouched) {
    auto m = makePair(LM_STD, 200, kBlue200, LM_STD, 128, kRed100);
    CLayerData* lower = m->getLayer(0);
    CLayerData* upper = m->getLayer(1);
    for (const uint32_t ver : {4u, 5u, 0xFFFFu, 0x30004u}) {
        SCOPED_TRACE(ver);
        std::unique_ptr<CLayerData> kept;
        EXPECT_FALSE(m->bindLayer(0, 1, ver, true, &kept));
        EXPECT_EQ(kept, nullptr);
        EXPECT_EQ(m->getLayer(0), lower);
        EXPECT_EQ(m->getLayer(1), upper);
        EXPECT_EQ(lower->imageTC->getColor(0, 0), kBlue200);
        EXPECT_EQ(lower->trans, 200);
    }
}

TEST_F(LayerMergeTest, UndoKeepsTheLowerLayerForTheRecord) {
    auto m = makePair(LM_STD, 255, kBlue200, LM_STD, 128, kRed100);
    CLayerData* before = m->getLayer(0);
    std::unique_ptr<CLayerData> kept;
    // Without undo the old layer is freed, not handed out.
    ASSERT_TRUE(m->bindLayer(0, 1, 0, false, &kept));
    EXPECT_EQ(kept, nullptr);
    before = m->getLayer(0);
    ASSERT_TRUE(m->bindLayer(0, 1, 0, true, &kept));
    EXPECT_EQ(kept.get(), before);
    EXPECT_EQ(kept->imageTC->getColor(0, 0), 0xFF320063u);
}

TEST_F(LayerMergeTest, BadArgumentsChangeNothing) {
    auto m = makePair(LM_STD, 255, kBlue200, LM_STD, 128, kRed100);
    CLayerData* lower = m->getLayer(0);
    EXPECT_FALSE(m->bindLayer(0, 0, 0, false));
    EXPECT_FALSE(m->bindLayer(0, 2, 0, false));
    EXPECT_FALSE(m->bindLayer(-1, 1, 0, false));
    // A layer without image.
    ASSERT_EQ(m->insertAt(2, std::make_unique<CLayerData>(2, false)), 2);
    EXPECT_FALSE(m->bindLayer(1, 2, 0, false));
    EXPECT_EQ(m->getLayer(0), lower);
    EXPECT_EQ(lower->imageTC->getColor(0, 0), kBlue200);
}

TEST_F(LayerMergeTest, ResizedLayerThatCannotBeMadeWarns) {
    auto m = makePair(LM_STD, 255, kBlue200, LM_STD, 128, kRed100);
    CLayerData* lower = m->getLayer(0);
    // The union would be wider than any image may be.
    m->getLayer(1)->viewPos = TPoint{-20000, 0};
    EXPECT_FALSE(m->bindLayer(0, 1, 0, false));
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], "レイヤのサイズ変更失敗により、レイヤ結合ができませんでした！");
    EXPECT_EQ(m->getLayer(0), lower);
}

TEST_F(LayerMergeTest, AttributesOfTheLowerLayerOnlyWithBit17) {
    for (bool all : {false, true}) {
        auto m = makePair(LM_STD, 255, kBlue200, LM_STD, 128, kRed100);
        CLayerData* lower = m->getLayer(0);
        lower->setGroupLevel(2);
        lower->maskProtected = true;
        lower->ditherEnable = true;
        m->getLayer(1)->setGroupLevel(2);
        ASSERT_TRUE(m->bindLayer(0, 1, all ? 0x20000u : 0u, false));
        const CLayerData* merged = m->getLayer(0);
        EXPECT_EQ(merged->groupLevel, all ? 2 : 0);
        EXPECT_EQ(merged->maskProtected, all);
        EXPECT_EQ(merged->ditherEnable, all);
        EXPECT_EQ(merged->title, caption(1));
    }
}

TEST_F(LayerMergeTest, InsideItsGroupTheHeadsOpacityAppliesToTheUpperLayer) {
    struct Case {
        int32_t upperLevel;
        uint32_t want;
    };
    // Lower opacity 128 (A 128 after the first step), upper opacity 255.  Upper inside the
    // group: sA = 255 x 128 div 255 = 128, as "normal 128 on 128" (0xBF420042).  Upper beside
    // it: coverage 255 takes the colour and makes the pixel opaque.
    const Case cases[] = {{1, 0xBF420042}, {0, 0xFF640000}};
    for (const Case& c : cases) {
        auto m = makePair(LM_STD, 128, kBlue200, LM_STD, 255, kRed100);
        m->getLayer(1)->setGroupLevel(c.upperLevel);
        ASSERT_TRUE(m->bindLayer(0, 1, kBindVerCopyAttr, false));
        EXPECT_EQ(m->getLayer(0)->imageTC->getColor(0, 0), c.want) << c.upperLevel;
        // The upper layer's own opacity is back.
        EXPECT_EQ(m->getLayer(1)->trans, 255);
    }
}

TEST_F(LayerMergeTest, ClippingUpperLayerPaintsOnlyWhereTheLowerHasAlpha) {
    struct Case {
        uint8_t upperTrans;
        uint32_t want00;
    };
    // putStdA: pixelPutBlend at trans x Ac div 255, the lower alpha kept.
    const Case cases[] = {{255, 0xFF640000}, {128, 0xFF320063}};
    for (const Case& c : cases) {
        auto m = makePair(LM_STD, 255, kBlue200, LM_STD, c.upperTrans, kRed100);
        m->getLayer(1)->imageTC->setPixel(1, 0, kRed100);
        m->getLayer(1)->underLyrClip = true;
        ASSERT_TRUE(m->bindLayer(0, 1, 0, false));
        const CLayerData* merged = m->getLayer(0);
        EXPECT_EQ(merged->imageTC->getColor(0, 0), c.want00) << int(c.upperTrans);
        EXPECT_EQ(merged->imageTC->getColor(1, 0), kStdFill) << int(c.upperTrans);
    }
}

// ---- clipping groups into one layer -------------------------------------------------------------

TEST_F(LayerMergeTest, BindClipGroupComposesTheVisibleMembers) {
    auto m = makePair(LM_STD, 255, kBlue200, LM_STD, 128, kRed100);
    CLayerData* base = m->getLayer(0);
    m->getLayer(1)->underLyrClip = true;
    // A hidden member, then a plain layer that ends the run.
    ASSERT_EQ(m->addLayer(32, 32, LM_STD, false, 255, false), 2);
    m->getLayer(2)->underLyrClip = true;
    m->getLayer(2)->imageTC->setPixel(0, 0, 0xFF00FF00);
    ASSERT_EQ(m->addLayer(32, 32, LM_STD, false, 255, true), 3);
    m->getLayer(3)->imageTC->setPixel(0, 0, 0xFF00FF00);
    m->getLayer(3)->imageTC->setPixel(1, 0, 0xFF00FF00);

    std::unique_ptr<CLayerData> t = m->bindClipGroup(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->imageTC->getColor(0, 0), 0xFF320063u);
    EXPECT_EQ(t->imageTC->getColor(1, 0), kStdFill);
    EXPECT_FALSE(t->hasUndo());
    EXPECT_NE(t->uniqueID, base->uniqueID);
    EXPECT_EQ(t->title, base->title);
    // The list is unchanged.
    EXPECT_EQ(m->getLayerCount(), 4);
    EXPECT_EQ(m->getLayer(0), base);
    EXPECT_EQ(base->imageTC->getColor(0, 0), kBlue200);

    EXPECT_EQ(m->bindClipGroup(4), nullptr);
}

TEST_F(LayerMergeTest, BindClipGroupPlacesMembersByTheirPaperPosition) {
    // Base 64 x 32 on the paper with opaque pixels at x 0, 20 and 40 (paper coordinates).
    auto m = std::make_unique<CLayerMngr>(24);
    m->setPaperSize(64, 32);
    ASSERT_EQ(m->addLayer(64, 32, LM_STD, false, 255, true), 0);
    ASSERT_EQ(m->addLayer(48, 32, LM_STD, false, 255, true), 1);
    CLayerData* base = m->getLayer(0);
    CLayerData* member = m->getLayer(1);
    for (int32_t x : {0, 20, 40}) base->imageTC->setPixel(x, 0, kBlue200);
    // The member reaches 16 pixels left of the paper: member x = paper x + 16.
    member->viewPos = TPoint{16, 0};
    member->underLyrClip = true;
    member->imageTC->setPixel(0, 0, kRed100);   // paper -16: off the base
    member->imageTC->setPixel(16, 0, kRed100);  // paper 0
    member->imageTC->setPixel(47, 0, kRed100);  // paper 31, the member's right edge

    std::unique_ptr<CLayerData> t = m->bindClipGroup(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->imageTC->getColor(0, 0), kRed100);
    EXPECT_EQ(t->imageTC->getColor(20, 0), kBlue200);
    // Right of the member nothing is painted: its edge column is not drawn out.
    EXPECT_EQ(t->imageTC->getColor(40, 0), kBlue200);
}

// ---- undo and redo ------------------------------------------------------------------------------

// The least of a document undo manager the list's entry points call.
struct FakeUndoMngr {
    std::deque<std::unique_ptr<CUndoData>> undo;  // front is the newest
    std::deque<std::unique_ptr<CUndoData>> redo;
    bool applyResult = true;
    sBox applyBox{4, 5, 6, 7};
    int32_t applyIdxOut = -2;  // the index the handler hands back; -2 leaves it
    int dropped = 0;
    int applied = 0;
    int cleaned = 0;
    int32_t gotIdx = -99;
    CLayerData* gotObj = reinterpret_cast<CLayerData*>(1);

    static bool top(std::deque<std::unique_ptr<CUndoData>>& l, CUndoData*& rec) {
        rec = l.empty() ? nullptr : l.front().get();
        return rec != nullptr;
    }
    bool pop(std::deque<std::unique_ptr<CUndoData>>& l) {
        if (l.empty()) return false;
        l.pop_front();
        ++dropped;
        return true;
    }
    bool apply(std::deque<std::unique_ptr<CUndoData>>& l, int32_t& idx, CLayerData* obj,
               sBox& box) {
        if (l.empty()) return false;
        ++applied;
        gotIdx = idx;
        gotObj = obj;
        l.pop_front();
        if (!applyResult) return false;
        if (applyIdxOut != -2) idx = applyIdxOut;
        box = applyBox;
        return true;
    }

    bool getTopUndo(CUndoData*& rec) { return top(undo, rec); }
    bool getTopRedo(CUndoData*& rec) { return top(redo, rec); }
    bool popUndo() { return pop(undo); }
    bool popRedo() { return pop(redo); }
    bool popUndo(int32_t& idx, CLayerData* obj, sBox& box) { return apply(undo, idx, obj, box); }
    bool popRedo(int32_t& idx, CLayerData* obj, sBox& box) { return apply(redo, idx, obj, box); }
    void cleanAll() {
        ++cleaned;
        undo.clear();
        redo.clear();
    }

    static std::unique_ptr<CUndoData> record(int32_t layerID, udDataType dt, udCmdName cn) {
        auto r = std::make_unique<CUndoData>(layerID);
        r->dataType = dt;
        r->cmdName = cn;
        return r;
    }
};

TEST_F(LayerMergeTest, UndoAppliesTheRecordToItsLayer) {
    auto m = makeList(3);
    FakeUndoMngr um;
    um.undo.push_back(FakeUndoMngr::record(m->index2id(1), uddtImage, udcnImageBox));
    int32_t idx = 0;
    TRect rect;
    udUpdateType ut = 0;
    ASSERT_TRUE(m->doUndo(um, idx, rect, ut));
    EXPECT_EQ(um.applied, 1);
    EXPECT_EQ(um.gotIdx, 1);
    EXPECT_EQ(um.gotObj, m->getLayer(1));
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(ut, getUndoCmdUpdate(udcnImageBox));
    EXPECT_EQ(rect.Left, 4);
    EXPECT_EQ(rect.Top, 5);
    EXPECT_EQ(rect.Right, 10);
    EXPECT_EQ(rect.Bottom, 12);
    EXPECT_TRUE(warnings.texts.empty());
    // Nothing left.
    EXPECT_FALSE(m->doUndo(um, idx, rect, ut));
}

TEST_F(LayerMergeTest, RecordOfAVanishedLayerIsDroppedUnlessComplex) {
    struct Case {
        udDataType dt;
        udCmdName cn;
        bool applied;
    };
    const Case cases[] = {
        {uddtImage, udcnImageBox, false},
        {uddtValue, udcnValueLayerTrans, false},
        {uddtMask, udcnMaskInvert, false},
        {uddtComplex, udcnComplexDelLayer, true},
    };
    for (const Case& c : cases) {
        for (bool redo : {false, true}) {
            auto m = makeList(2);
            FakeUndoMngr um;
            auto& list = redo ? um.redo : um.undo;
            list.push_back(FakeUndoMngr::record(99999, c.dt, c.cn));
            list.push_back(FakeUndoMngr::record(m->index2id(0), uddtImage, udcnImageBox));
            int32_t idx = 7;
            TRect rect;
            udUpdateType ut = 0;
            const bool r = redo ? m->doRedo(um, idx, rect, ut) : m->doUndo(um, idx, rect, ut);
            EXPECT_EQ(r, c.applied) << int(c.cn);
            EXPECT_EQ(um.applied, c.applied ? 1 : 0) << int(c.cn);
            EXPECT_EQ(um.dropped, c.applied ? 0 : 1) << int(c.cn);
            EXPECT_EQ(ut, getUndoCmdUpdate(c.cn)) << int(c.cn);
            if (c.applied) {
                EXPECT_EQ(um.gotIdx, -1);
                EXPECT_EQ(um.gotObj, nullptr);
            }
            // Only the one record went; no warning.
            EXPECT_EQ(list.size(), 1u) << int(c.cn);
            EXPECT_EQ(um.cleaned, 0);
            EXPECT_TRUE(warnings.texts.empty());
        }
    }
}

TEST_F(LayerMergeTest, FailedUndoWarnsAndClearsEverythingFailedRedoDoesNot) {
    auto m = makeList(2);
    FakeUndoMngr um;
    um.applyResult = false;
    for (int i = 0; i < 2; ++i) {
        um.undo.push_back(FakeUndoMngr::record(m->index2id(0), uddtImage, udcnImageBox));
        um.redo.push_back(FakeUndoMngr::record(m->index2id(1), uddtImage, udcnImageBox));
    }
    int32_t idx = 0;
    TRect rect;
    udUpdateType ut = 0;
    EXPECT_FALSE(m->doRedo(um, idx, rect, ut));
    EXPECT_TRUE(warnings.texts.empty());
    EXPECT_EQ(um.cleaned, 0);
    EXPECT_EQ(um.redo.size(), 1u);

    EXPECT_FALSE(m->doUndo(um, idx, rect, ut));
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], "アンドゥに失敗しました!\rすべてのアンドゥはクリアされます!");
    EXPECT_EQ(um.cleaned, 1);
    EXPECT_TRUE(um.undo.empty());
    EXPECT_TRUE(um.redo.empty());
}

TEST_F(LayerMergeTest, RedoHandsBackTheHandlersIndex) {
    auto m = makeList(3);
    FakeUndoMngr um;
    um.applyIdxOut = 2;
    um.redo.push_back(FakeUndoMngr::record(m->index2id(0), uddtComplex, udcnComplexAddLayer));
    int32_t idx = 0;
    TRect rect;
    udUpdateType ut = 0;
    ASSERT_TRUE(m->doRedo(um, idx, rect, ut));
    EXPECT_EQ(um.gotIdx, 0);
    EXPECT_EQ(idx, 2);
}

}  // namespace
