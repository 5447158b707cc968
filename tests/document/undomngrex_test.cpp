// The document's undo manager: heavy-record limits, the total cap, the pushes and the undo and
// redo of image, alpha, command and value records, the command table's update sets and the
// memory warnings.

#include "document/undo/undomngrex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/layers/layerimagecmd.h"
#include "document/undo/undopaper.h"
#include "layermngr_fixture.h"

namespace {

struct FakePaper : IUndoPaper {
    uint32_t color = 0x00FFFFFF;
    int32_t changes = 0;
    CLayerData* active = nullptr;
    uint32_t getPaperColor() const override { return color; }
    bool changePaperColor(uint32_t c) override {
        color = c;
        ++changes;
        return true;
    }
    CLayerData* getUndoActiveLayer() override { return active; }
    CMaskMngr* getUndoMaskMngr() override { return nullptr; }
};

void scribble(CBlockVMTC& img, const sBox& b, uint32_t seed) {
    uint32_t v = seed;
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        for (int32_t x = b.x; x < b.x + b.w; ++x) {
            v = v * 1664525u + 1013904223u;
            img.setPixel(x, y, v);
        }
    }
}

std::vector<uint32_t> pixels(const CBlockVMTC& img) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < img.height(); ++y) {
        for (int32_t x = 0; x < img.width(); ++x) v.push_back(img.getColor(x, y));
    }
    return v;
}

// The kinds of a list, newest first: 'I' image, 'V' value, 'A' alpha, 'C' command.
std::string kinds(const CUndoList& list) {
    std::string s;
    for (int32_t i = 0; i < list.getCount(); ++i) {
        switch (list.getAt(i)->dataType) {
            case uddtImage:
                s += 'I';
                break;
            case uddtValue:
                s += 'V';
                break;
            case uddtAlpha:
                s += 'A';
                break;
            case uddtCmd:
                s += 'C';
                break;
            default:
                s += '?';
                break;
        }
    }
    return s;
}

class UndoMngrExTest : public LayerMngrTest {
  protected:
    void SetUp() override {
        LayerMngrTest::SetUp();
        layers = makeList(2, 64, 64);
        ld = layers->getLayer(0);
        scribble(*ld->imageTC, {0, 0, 64, 64}, 7);
        paper.active = ld;
    }

    std::unique_ptr<CUndoMngrEx> make(int32_t limit, int32_t ext = kUndoAutoExtCnt) {
        return std::make_unique<CUndoMngrEx>(&paper, layers.get(), limit, limit, ext);
    }
    // 'I' pushes an image record of the first block, 'V' an opacity value record.
    void pushSeq(CUndoMngrEx& m, const std::string& seq) {
        for (char c : seq) {
            if (c == 'I') {
                sBox b{0, 0, 32, 32};
                ASSERT_TRUE(m.pushUndo(ld, b, udcnImageBox));
            } else {
                ASSERT_TRUE(m.pushUndo(ld, 100, 0, udcnValueLayerTrans));
            }
        }
    }

    std::unique_ptr<CLayerMngr> layers;
    CLayerData* ld = nullptr;
    FakePaper paper;
};

// ---- limits -----------------------------------------------------------------------------------

TEST_F(UndoMngrExTest, OnlyHeavyRecordsCountAgainstTheLimit) {
    struct Case {
        const char* pushes;  // oldest first
        const char* kept;    // newest first
    };
    // Limit 2.  Inserting deletes the oldest records while two or more heavy records are held.
    const Case cases[] = {
        {"VVVVV", "VVVVV"},   // light records never reach the limit
        {"III", "II"},        // the oldest image goes
        {"IIV", "VI"},        // two heavy held: the light push still drops the oldest image
        {"IVIVV", "VVIV"},    // the second light push after two images drops the oldest
        {"IVIVVI", "IVVIV"},  // the oldest image goes, the light record above it stays
        {"IVVIVI", "IVIVV"},  // the same, with two light records left below
    };
    for (const Case& c : cases) {
        auto m = make(2);
        pushSeq(*m, c.pushes);
        EXPECT_EQ(kinds(m->getUndoList()), c.kept) << c.pushes;
        EXPECT_LE(m->getUndoList().countHeavyRecords(), 2) << c.pushes;
    }
}

TEST_F(UndoMngrExTest, HeavyPushDeletesLightRecordsOlderThanTheHeavyItDrops) {
    // Limit 3, list (newest first) H1 L1 L2 H2 H3.
    auto m = make(3);
    pushSeq(*m, "IIVVI");
    ASSERT_EQ(kinds(m->getUndoList()), "IVVII");
    pushSeq(*m, "I");  // deletes H3
    EXPECT_EQ(kinds(m->getUndoList()), "IIVVI");
    pushSeq(*m, "I");  // deletes H2
    EXPECT_EQ(kinds(m->getUndoList()), "IIIVV");
    pushSeq(*m, "I");  // deletes L2, L1, H1
    EXPECT_EQ(kinds(m->getUndoList()), "III");
}

TEST_F(UndoMngrExTest, TotalCapIsLimitPlusAutoExtCnt) {
    auto m = make(3);
    pushSeq(*m, "IIIII");
    EXPECT_EQ(m->getUndoCnt(), 3);
    pushSeq(*m, std::string(50, 'V'));
    EXPECT_EQ(m->getUndoCnt(), 35);
    EXPECT_EQ(kinds(m->getUndoList()), std::string(35, 'V'));

    auto small = make(1, 4);
    pushSeq(*small, std::string(10, 'V'));
    EXPECT_EQ(small->getUndoCnt(), 5);
}

TEST_F(UndoMngrExTest, ZeroLimitPushesNothing) {
    auto m = make(0);
    sBox b{0, 0, 10, 10};
    EXPECT_FALSE(m->pushUndo(ld, b, udcnImageBox));
    EXPECT_FALSE(m->pushUndo(ld, b, udcnAlphaFill));
    EXPECT_FALSE(m->pushUndo(ld, b, udcnCmdFlipLR));
    EXPECT_FALSE(m->pushUndo(ld, 1, 0, udcnValueLayerTrans));
    EXPECT_EQ(m->getUndoCnt(), 0);
}

TEST_F(UndoMngrExTest, ChangeLimitTrimsHeavyRecordsFromTheOldestEnd) {
    auto m = make(5);
    pushSeq(*m, "IVIVIV");
    ASSERT_EQ(kinds(m->getUndoList()), "VIVIVI");
    EXPECT_FALSE(m->changeLimit(5, 5));
    EXPECT_TRUE(m->changeLimit(2, 2));
    EXPECT_EQ(kinds(m->getUndoList()), "VIVIV");

    // 0 makes both 0 and deletes until no heavy record is left; the newest light one stays.
    EXPECT_TRUE(m->changeLimit(0, 5));
    EXPECT_EQ(m->getUndoMaxCnt(), 0);
    EXPECT_EQ(m->getRedoMaxCnt(), 0);
    EXPECT_EQ(kinds(m->getUndoList()), "V");

    // Undoing that light record with a redo limit of 0 keeps nothing in the redo list.
    int32_t idx = 0;
    sBox box;
    EXPECT_TRUE(m->popUndo(idx, ld, box));
    EXPECT_EQ(m->getRedoCnt(), 0);

    EXPECT_TRUE(m->changeLimit(4, 9));
    EXPECT_EQ(m->getUndoMaxCnt(), 4);
    EXPECT_EQ(m->getRedoMaxCnt(), 4);
}

// ---- image records ----------------------------------------------------------------------------

TEST_F(UndoMngrExTest, ImageRecordRestoresThePixelsBitForBit) {
    auto m = make(10);
    const std::vector<uint32_t> before = pixels(*ld->imageTC);
    sBox box{37, 5, 10, 10};
    ASSERT_TRUE(m->pushUndo(ld, box, udcnImageStroke));
    EXPECT_EQ(box.x, 32);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.w, 32);
    EXPECT_EQ(box.h, 32);
    EXPECT_EQ(m->getTopUndoLayerID(), ld->uniqueID);
    scribble(*ld->imageTC, {37, 5, 10, 10}, 99);
    const std::vector<uint32_t> after = pixels(*ld->imageTC);
    ASSERT_NE(before, after);

    int32_t idx = -1;
    sBox changed;
    ASSERT_TRUE(m->popUndo(idx, ld, changed));
    EXPECT_EQ(pixels(*ld->imageTC), before);
    EXPECT_EQ(changed.x, 32);
    EXPECT_EQ(changed.w, 32);
    EXPECT_EQ(m->getUndoCnt(), 0);
    EXPECT_EQ(m->getRedoCnt(), 1);
    EXPECT_EQ(m->getTopRedoLayerID(), ld->uniqueID);

    ASSERT_TRUE(m->popRedo(idx, ld, changed));
    EXPECT_EQ(pixels(*ld->imageTC), after);
    EXPECT_EQ(m->getUndoCnt(), 1);
    EXPECT_EQ(m->getRedoCnt(), 0);
    EXPECT_TRUE(warnings.texts.empty());
}

TEST_F(UndoMngrExTest, ImageRecordFromAWholeLayerBackup) {
    auto m = make(10);
    const std::vector<uint32_t> before = pixels(*ld->imageTC);
    CUndoObj obj;
    obj.hold(std::make_unique<CBlockVMTC>(*ld->imageTC));
    ASSERT_TRUE(m->pushUndo(obj, udcnImageAll, ld->index, ld->uniqueID, 0, 0));
    EXPECT_FALSE(obj.isSet());
    scribble(*ld->imageTC, {0, 0, 64, 64}, 3);
    const std::vector<uint32_t> after = pixels(*ld->imageTC);

    int32_t idx = -1;
    sBox box;
    ASSERT_TRUE(m->popUndo(idx, ld, box));
    EXPECT_EQ(pixels(*ld->imageTC), before);
    ASSERT_TRUE(m->popRedo(idx, ld, box));
    EXPECT_EQ(pixels(*ld->imageTC), after);

    // A failed push leaves the image with the caller.
    CUndoObj again;
    again.hold(std::make_unique<CBlockVMTC>(*ld->imageTC));
    m->failNextExRecords(1);
    EXPECT_FALSE(m->pushUndo(again, udcnImageAll, ld->index, ld->uniqueID, 0, 0));
    EXPECT_TRUE(again.isOwned());
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], kMsgUndoSaveFailed);
}

TEST_F(UndoMngrExTest, UnappliableRecordIsDropped) {
    auto m = make(10);
    sBox b{0, 0, 32, 32};
    ASSERT_TRUE(m->pushUndo(ld, b, udcnImageBox));
    int32_t idx = -1;
    sBox box;
    EXPECT_FALSE(m->popUndo(idx, nullptr, box));
    EXPECT_EQ(m->getUndoCnt(), 0);
    EXPECT_EQ(m->getRedoCnt(), 0);
    EXPECT_FALSE(m->popUndo(idx, ld, box));  // empty list
}

// ---- alpha and command records ----------------------------------------------------------------

TEST_F(UndoMngrExTest, AlphaRecordUndoAndRedo) {
    auto m = make(10);
    const std::vector<uint32_t> before = pixels(*ld->imageTC);
    sBox box{10, 10, 20, 20};
    ASSERT_TRUE(m->pushUndo(ld, box, udcnAlphaFill));
    const sBox fill{10, 10, 20, 20};
    for (int32_t y = fill.y; y < fill.y + fill.h; ++y) {
        for (int32_t x = fill.x; x < fill.x + fill.w; ++x) {
            ld->imageTC->setPixel(x, y, (ld->imageTC->getColor(x, y) & 0x00FFFFFFu) | 0x40000000u);
        }
    }
    const std::vector<uint32_t> after = pixels(*ld->imageTC);

    int32_t idx = -1;
    sBox changed;
    ASSERT_TRUE(m->popUndo(idx, ld, changed));
    EXPECT_EQ(pixels(*ld->imageTC), before);
    EXPECT_EQ(changed.x, 10);
    EXPECT_EQ(changed.w, 20);
    ASSERT_TRUE(m->popRedo(idx, ld, changed));
    EXPECT_EQ(pixels(*ld->imageTC), after);
    EXPECT_EQ(m->getUndoCnt(), 1);
}

TEST_F(UndoMngrExTest, CommandRecordIsItsOwnInverse) {
    auto m = make(10);
    const std::vector<uint32_t> before = pixels(*ld->imageTC);
    sBox box{0, 0, 64, 64};
    ASSERT_TRUE(m->pushUndo(ld, box, udcnCmdFlipLR));
    ASSERT_TRUE(doLayerImageCmd(ld, udcnCmdFlipLR, *ld->imageTC, {0, 0, 64, 64}));
    const std::vector<uint32_t> after = pixels(*ld->imageTC);
    ASSERT_NE(before, after);

    int32_t idx = -1;
    sBox changed;
    ASSERT_TRUE(m->popUndo(idx, ld, changed));
    EXPECT_EQ(pixels(*ld->imageTC), before);
    ASSERT_TRUE(m->popRedo(idx, ld, changed));
    EXPECT_EQ(pixels(*ld->imageTC), after);
}

TEST_F(UndoMngrExTest, WholeListCommandActsOnEveryLayer) {
    auto m = make(10);
    CLayerData* other = layers->getLayer(1);
    scribble(*other->imageTC, {0, 0, 64, 64}, 11);
    const std::vector<uint32_t> b0 = pixels(*ld->imageTC);
    const std::vector<uint32_t> b1 = pixels(*other->imageTC);
    sBox box{0, 0, 64, 64};
    ASSERT_TRUE(m->pushUndo(ld, box, udcnCmdVisNot));
    for (int32_t i = 0; i < 2; ++i) {
        CLayerData* l = layers->getLayer(i);
        doLayerImageCmd(l, udcnCmdNot, *l->imageTC, {0, 0, 64, 64});
    }
    int32_t idx = -1;
    sBox changed;
    ASSERT_TRUE(m->popUndo(idx, ld, changed));
    EXPECT_EQ(pixels(*ld->imageTC), b0);
    EXPECT_EQ(pixels(*other->imageTC), b1);
}

TEST_F(UndoMngrExTest, ACommandRecordActsOnEveryLayerOrOnItsOwnLayer) {
    // Both layers are 64 x 64 seen with 40 x 20 from (10, 4): a mirror left to right moves X to
    // 64 - 10 - 40 = 14, one top to bottom moves Y to 64 - 4 - 20 = 40.
    CLayerData* other = layers->getLayer(1);
    scribble(*other->imageTC, {0, 0, 64, 64}, 11);
    for (CLayerData* l : {ld, other}) {
        l->viewPos = {10, 4};
        l->viewSize = {40, 20};
    }
    const std::vector<uint32_t> b0 = pixels(*ld->imageTC);
    const std::vector<uint32_t> b1 = pixels(*other->imageTC);
    auto m = make(10);
    int32_t idx = -1;
    sBox changed;

    // The whole-list form: the undo mirrors every layer (the record's command is applied
    // again, being its own inverse), the redo mirrors them back.
    sBox box{0, 0, 64, 64};
    ASSERT_TRUE(m->pushUndo(ld, box, udcnCmdVisFlipLR));
    ASSERT_TRUE(m->popUndo(idx, ld, changed));
    for (CLayerData* l : {ld, other}) {
        EXPECT_EQ(l->viewPos.X, 14);
        EXPECT_EQ(l->viewPos.Y, 4);
    }
    EXPECT_EQ(ld->imageTC->getColor(63, 0), b0[0]);
    EXPECT_EQ(other->imageTC->getColor(63, 0), b1[0]);
    ASSERT_TRUE(m->popRedo(idx, ld, changed));
    EXPECT_EQ(ld->viewPos.X, 10);
    EXPECT_EQ(other->viewPos.X, 10);
    EXPECT_EQ(pixels(*ld->imageTC), b0);
    EXPECT_EQ(pixels(*other->imageTC), b1);

    // The plain form reaches only the layer handed to the step.
    ASSERT_TRUE(m->pushUndo(other, box, udcnCmdFlipTB));
    ASSERT_TRUE(m->popUndo(idx, other, changed));
    EXPECT_EQ(other->viewPos.Y, 40);
    EXPECT_EQ(other->imageTC->getColor(0, 63), b1[0]);
    EXPECT_EQ(ld->viewPos.Y, 4);
    EXPECT_EQ(pixels(*ld->imageTC), b0);
    ASSERT_TRUE(m->popRedo(idx, other, changed));
    EXPECT_EQ(other->viewPos.Y, 4);

    // A record that lists its layers reaches only those.
    ASSERT_TRUE(m->pushUndoCmdLayers(ld, udcnCmdVisFlipLR, {other->uniqueID}));
    ASSERT_TRUE(m->popUndo(idx, ld, changed));
    EXPECT_EQ(other->viewPos.X, 14);
    EXPECT_EQ(ld->viewPos.X, 10);
    EXPECT_EQ(pixels(*ld->imageTC), b0);
}

// ---- value records ----------------------------------------------------------------------------

TEST_F(UndoMngrExTest, OpacityUndoneAndRedone) {
    auto m = make(10);
    ld->trans = 255;
    ASSERT_TRUE(m->pushUndo(ld, 100, 0, udcnValueLayerTrans));
    ld->trans = 100;

    int32_t idx = -1;
    sBox box;
    ASSERT_TRUE(m->popUndo(idx, ld, box));
    EXPECT_EQ(ld->trans, 255);
    EXPECT_EQ(box.w, 64);
    EXPECT_EQ(box.h, 64);
    CUndoData* top = nullptr;
    ASSERT_TRUE(m->getTopRedo(top));
    EXPECT_EQ(top->dataVal0.all, 100);
    EXPECT_TRUE(top->bNowRedo);

    ASSERT_TRUE(m->popRedo(idx, ld, box));
    EXPECT_EQ(ld->trans, 100);
    ASSERT_TRUE(m->getTopUndo(top));
    EXPECT_EQ(top->dataVal0.all, 255);
    EXPECT_FALSE(top->bNowRedo);
}

TEST_F(UndoMngrExTest, OtherValueRecords) {
    auto m = make(10);
    int32_t idx = -1;
    sBox box;

    // Dither: enabled flag in b0, amount in b1.
    ld->ditherEnable = false;
    ld->dither = 40;
    ASSERT_TRUE(m->pushUndo(ld, 0x0000C801, 0, udcnValueLayerDither));
    ld->ditherEnable = true;
    ld->dither = 200;
    ASSERT_TRUE(m->popUndo(idx, ld, box));
    EXPECT_FALSE(ld->ditherEnable);
    EXPECT_EQ(ld->dither, 40);

    // Position: the old position travels in values 1 and 2.
    ld->viewPos = {3, 4};
    ASSERT_TRUE(m->pushUndo(ld, 3, 4, udcnValueLayerPos));
    ld->viewPos = {-10, 7};
    ASSERT_TRUE(m->popUndo(idx, ld, box));
    EXPECT_EQ(ld->viewPos.X, 3);
    EXPECT_EQ(ld->viewPos.Y, 4);
    ASSERT_TRUE(m->popRedo(idx, ld, box));
    EXPECT_EQ(ld->viewPos.X, -10);
    EXPECT_EQ(ld->viewPos.Y, 7);

    // Name.
    ld->title = "new";
    ASSERT_TRUE(m->pushUndo(ld, std::string("old"), std::string("new"), udcnValueLayerName));
    ASSERT_TRUE(m->popUndo(idx, ld, box));
    EXPECT_EQ(ld->title, "old");
    ASSERT_TRUE(m->popRedo(idx, ld, box));
    EXPECT_EQ(ld->title, "new");

    // Canvas colour of the document.
    paper.color = 0x00112233;
    ASSERT_TRUE(m->pushUndo(&paper, 0x00445566, 0, udcnValuePaperColor));
    paper.color = 0x00445566;
    ASSERT_TRUE(m->popUndo(idx, ld, box));
    EXPECT_EQ(paper.color, 0x00112233u);
    ASSERT_TRUE(m->popRedo(idx, ld, box));
    EXPECT_EQ(paper.color, 0x00445566u);

    // Entries that do not fit the command.
    EXPECT_FALSE(m->pushUndo(ld, 1, 0, udcnImageBox));
    EXPECT_FALSE(m->pushUndo(static_cast<CLayerData*>(nullptr), 1, 0, udcnValueLayerTrans));
    EXPECT_FALSE(m->pushUndo(ld, 1, 0, udcnValuePaperColor));
}

// ---- the command table through the records ----------------------------------------------------

TEST_F(UndoMngrExTest, UpdateSetOfPushedRecords) {
    auto m = make(10);
    struct Case {
        udCmdName cn;
        udUpdateType want;
    };
    // Bits: All 0, Canvas 1, Heavy 4, Ptr 5, Mask 7, Ants 8, NoActiveLayer 9, NoRefreshFlow 10,
    // ChgLayerView 11, NoChgView 12.
    const Case cases[] = {
        {udcnImageStroke, 0x0000},        {udcnCmdFlipTB, 0x0000},
        {udcnCmdVisRot180, 0x0001},       {udcnAlphaFill, 0x0030},
        {udcnValueLayerTrans, 0x0C01},    {udcnValueLayerVisible, 0x0E01},
        {udcnValueLayerClipping, 0x0803},
    };
    for (const Case& c : cases) {
        bool ok = false;
        if (getUndoCmdKind(c.cn) == uddtValue) {
            ok = m->pushUndo(ld, 1, 0, c.cn);
        } else {
            sBox b{0, 0, 32, 32};
            ok = m->pushUndo(ld, b, c.cn);
        }
        ASSERT_TRUE(ok) << int(c.cn);
        CUndoData* top = nullptr;
        ASSERT_TRUE(m->getTopUndo(top));
        EXPECT_EQ(top->getUpdateType(), c.want) << int(c.cn);
        EXPECT_EQ(top->dataType, getUndoCmdKind(c.cn)) << int(c.cn);
    }
    // Rows of the records built elsewhere.
    EXPECT_EQ(getUndoCmdUpdate(udcnComplexMoveLayerSelectPos), udUpdateType(0x0193));
    EXPECT_EQ(getUndoCmdUpdate(udcnMaskName), udUpdateType(0x1000));
    EXPECT_EQ(getUndoCmdKind(udcnComplexLayerFreeTransform), uddtImage);
}

// ---- memory warnings --------------------------------------------------------------------------

TEST_F(UndoMngrExTest, FailedInverseWarnsAndTheStepStillApplies) {
    auto m = make(10);
    const std::vector<uint32_t> before = pixels(*ld->imageTC);
    sBox b{0, 0, 32, 32};
    ASSERT_TRUE(m->pushUndo(ld, b, udcnImageBox));
    scribble(*ld->imageTC, {0, 0, 32, 32}, 5);
    m->failNextRecords(1);
    int32_t idx = -1;
    sBox box;
    ASSERT_TRUE(m->popUndo(idx, ld, box));
    EXPECT_EQ(pixels(*ld->imageTC), before);
    EXPECT_EQ(m->getRedoCnt(), 0);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], kMsgUndoSaveFailed);

    // The same for an alpha record.
    sBox a{0, 0, 16, 16};
    ASSERT_TRUE(m->pushUndo(ld, a, udcnAlphaFill));
    m->failNextExRecords(1);
    ASSERT_TRUE(m->popUndo(idx, ld, box));
    EXPECT_EQ(m->getRedoCnt(), 0);
    EXPECT_EQ(warnings.texts.size(), 2u);
}

TEST_F(UndoMngrExTest, FailedPushWarns) {
    auto m = make(10);
    sBox b{0, 0, 32, 32};
    for (udCmdName cn : {udcnAlphaFill, udcnCmdNot, udcnValueLayerMode}) {
        m->failNextExRecords(1);
        const bool ok =
            getUndoCmdKind(cn) == uddtValue ? m->pushUndo(ld, 1, 0, cn) : m->pushUndo(ld, b, cn);
        EXPECT_FALSE(ok) << int(cn);
    }
    m->failNextRecords(1);
    EXPECT_FALSE(m->pushUndo(ld, b, udcnImageBox));
    EXPECT_EQ(warnings.texts.size(), 4u);
    EXPECT_EQ(m->getUndoCnt(), 0);
}

TEST_F(UndoMngrExTest, CanvasRecordsWithoutTheirSavedListAreNotPushed) {
    // Canvas-wide records (crop, resize, resolution) carry the layer list before the change;
    // without one the manager pushes nothing.
    auto m = make(10);
    CUndoObj obj;
    for (udCmdName cn : {udcnComplexCrop, udcnComplexResize, udcnComplexReso}) {
        EXPECT_FALSE(m->pushUndo(obj, cn, 0, 0, 0, 0)) << int(cn);
    }
    EXPECT_EQ(m->getUndoCnt(), 0);
}

}  // namespace
