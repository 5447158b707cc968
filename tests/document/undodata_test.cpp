// The undo record: its values, the command table, construction on the block grid, copies,
// alpha payloads, memory size and what it holds.

#include "document/undorec/undodata.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "document/image/blockvmtc.h"
#include "platform/debugout.h"

namespace {

// ---- the command table ----------------------------------------------------------------------

TEST(UndoDataTest, TheCommandTableGivesKindAndUpdateBits) {
    const struct {
        udCmdName cn;
        udDataType kind;
        udUpdateType bits;
    } cases[] = {
        {udcnNothing, uddtImage, 0x0000},
        {udcnCmdVisRot180, uddtCmd, 0x0001},
        {udcnAlphaFill, uddtAlpha, 0x0030},          // heavy 4, ptr 5
        {udcnValueLayerVisible, uddtValue, 0x0E01},  // 0, 9, 10, 11
        {udcnValueLayerName, uddtValue, 0x1040},     // layer 6, no view change 12
        {udcnComplexLayerFreeTransform, uddtImage, 0x0000},
        {udcnComplexMoveLayerSelectPos, uddtComplex, 0x0193},  // 0, 1, 4, 7, 8
        {udcnComplexVisLayerGroup, uddtComplex, 0x0621},       // 0, 5, 9, 10
        {udcnComplexResize, uddtComplex, 0x0017},              // 0, 1, 2, 4
        {udcnMaskInsert2, uddtMask, 0x0190},                   // 4, 7, 8
        {udcnMaskState, uddtMask, 0x0080},
        {udcnMaskName, uddtMask, 0x1000},
        {udCmdName(69), uddtNothing, 0x0000},
        {udCmdName(255), uddtNothing, 0x0000},
    };
    // The last two rows, 69 and 255, are made by a cast and belong to no kind: both lookups must
    // answer them with uddtNothing and no bits. SCOPED_TRACE adds the command number to a failure,
    // which would otherwise not tell which row it came from.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.cn));
        EXPECT_EQ(getUndoCmdKind(c.cn), c.kind);
        EXPECT_EQ(getUndoCmdUpdate(c.cn), c.bits);
    }
}

// ---- construction -----------------------------------------------------------------------------

TEST(UndoDataTest, ANewRecordHoldsTheResetValues) {
    // The id is above 65535 on purpose. An id cut to 16 bits would come back as 70000 - 65536 =
    // 4464.
    CUndoData r(70000);
    EXPECT_FALSE(r.enable);
    EXPECT_FALSE(r.bNowRedo);
    EXPECT_EQ(r.layerID, 70000);
    EXPECT_EQ(r.layerIdx, -1);
    // A new record already has the image kind while it holds no image, so hasImage() has to be
    // asked and not dataType.
    EXPECT_EQ(r.dataType, uddtImage);
    EXPECT_EQ(r.cmdName, udcnNothing);
    EXPECT_FALSE(r.hasImage());
    EXPECT_FALSE(r.dataObj.isSet());
    EXPECT_EQ(r.getUsedMemSize(), 0u);
    // The call returns the id held until then and stores the new one, so the old id can be read
    // from the result only.
    EXPECT_EQ(r.__replaceLayerID(0x12345678), 70000);
    EXPECT_EQ(r.layerID, 0x12345678);
}

TEST(UndoDataTest, TheBoxIsWidenedToThe32PixelGrid) {
    const struct {
        sBox in, out;
    } cases[] = {
        {{37, 5, 10, 10}, {32, 0, 32, 32}},
        {{0, 0, 32, 32}, {0, 0, 32, 32}},
        {{31, 31, 2, 2}, {0, 0, 64, 64}},
        {{-10, 0, 20, 20}, {-32, 0, 64, 32}},
        {{64, 64, 33, 1}, {64, 64, 64, 32}},
        {{0, 0, 10000, 10}, {0, 0, 10000, 32}},  // 10016 is past the largest side
    };
    // The start goes down and the end goes up to a multiple of 32. For {-10, 0, 20, 20} the
    // columns -10..9 become -32..31, so x is -32 and w is 64; rounding toward zero would give 0
    // and lose the left part. For {64, 64, 33, 1} the end 97 goes up to 128, so w is 64.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.x);
        // The constructor writes the widened box back into its argument, so it gets a copy and the
        // table row stays as it was.
        sBox b = c.in;
        CUndoData r(3, b, udcnImageStroke);
        EXPECT_EQ(b.x, c.out.x);
        EXPECT_EQ(b.y, c.out.y);
        EXPECT_EQ(b.w, c.out.w);
        EXPECT_EQ(b.h, c.out.h);
        EXPECT_EQ(r.pos.X, c.out.x);
        EXPECT_EQ(r.pos.Y, c.out.y);
        ASSERT_TRUE(r.hasImage());
        EXPECT_EQ(r.image->width(), c.out.w);
        EXPECT_EQ(r.image->height(), c.out.h);
        EXPECT_EQ(r.cmdName, udcnImageStroke);
        // The image has its full size but no block holds memory yet; building a record for a large
        // box costs no pixel memory until something is written.
        EXPECT_EQ(r.image->getCommitCount(), 0);
    }
    // A box without width makes no image and is not moved to the grid either: x stays 40, where
    // widening would have made it 32.
    sBox empty{40, 40, 0, 10};
    CUndoData r(3, empty, udcnImageBox);
    EXPECT_FALSE(r.hasImage());
    EXPECT_EQ(empty.x, 40);
}

TEST(UndoDataTest, CopyToWritesAnUnalignedImageAtItsPosition) {
    // Each pixel carries its own number y * 10 + x, so a colour found in the target tells which
    // source pixel it came from.
    auto img = std::make_unique<CBlockVMTC>(10, 10);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) img->setPixel(x, y, 0xFF000000u | uint32_t(y * 10 + x));
    }
    CUndoData r(1);
    // The first argument ends up in layerIdx, and the call marks the record as enabled. The
    // position (5, 7) is off the 32 pixel grid and is kept as given.
    r.setImage(2, 1, std::move(img), sBox{5, 7, 10, 10}, udcnImageAll);
    EXPECT_TRUE(r.enable);
    EXPECT_EQ(r.layerIdx, 2);
    CBlockVMTC dst(40, 40);
    ASSERT_TRUE(r.copyTo(dst));
    // Image pixel (0, 0) lands on (5, 7) and pixel (9, 9), number 99, on (14, 16). The two pixels
    // checked after them lie one column outside the area and must keep the start colour.
    EXPECT_EQ(dst.getColor(5, 7), 0xFF000000u);
    EXPECT_EQ(dst.getColor(14, 16), 0xFF000000u | 99u);
    EXPECT_EQ(dst.getColor(4, 7), CBlockVMTC::kInitColor);
    EXPECT_EQ(dst.getColor(15, 16), CBlockVMTC::kInitColor);
}

TEST(UndoDataTest, MakeImageCopiesTheAreaOrReportsOnTheDebugOutput) {
    CBlockVMTC src(64, 64);
    src.setPixel(33, 34, 0xFF010203);
    CUndoData r(1);
    // The area starts at (32, 32), so source pixel (33, 34) becomes pixel (1, 2) of the image. The
    // optional image below starts at (30, 30), off the grid, and finds the same pixel at (3, 4).
    ASSERT_TRUE(r.makeImage(32, 32, src, sBox{32, 32, 32, 32}));
    EXPECT_TRUE(r.enable);
    EXPECT_EQ(r.image->getColor(1, 2), 0xFF010203u);
    ASSERT_TRUE(r.makeOptImage(16, 16, src, sBox{30, 30, 16, 16}));
    EXPECT_EQ(r.dataImage->getColor(3, 4), 0xFF010203u);

    // The capture has to exist before the failing call, as the message is written during that
    // call.
    platform::DebugCapture cap;
    // A width of 0 makes the call fail, and this failure is reported with the out of memory text.
    EXPECT_FALSE(r.makeImage(0, 32, src, sBox{0, 0, 32, 32}));
    EXPECT_NE(cap.text().find("CUndoData::makeImage: out of memory!"), std::string::npos);
    EXPECT_EQ(r.image->getColor(1, 2), 0xFF010203u);  // the image held before stays
}

TEST(UndoDataTest, TheOptionalImageIsSavedAndRestoredLikeTheImage) {
    CBlockVMTC layer(64, 64);
    layer.setPixel(40, 3, 0xFFAABBCC);
    CUndoData r(1);
    sBox b{33, 0, 10, 10};
    // Without an image nothing is saved, but the box is widened to the grid all the same.
    EXPECT_FALSE(r.copyOptImage(layer, b));
    // Columns 33..42 lie in the grid column 32..63, hence x = 32 and w = 32.
    EXPECT_EQ(b.x, 32);
    EXPECT_EQ(b.w, 32);
    EXPECT_FALSE(r.copyOptImageTo(layer));

    // The optional image is made from a blank layer, so the colour found later can only have come
    // from copyOptImage.
    const CBlockVMTC blank(64, 64);
    ASSERT_TRUE(r.makeOptImage(32, 32, blank, sBox{32, 0, 32, 32}));
    // The first call changed b, so the box is set again to start from one that is off the grid.
    b = sBox{33, 0, 10, 10};
    ASSERT_TRUE(r.copyOptImage(layer, b));
    // Layer pixel (40, 3) is 8 columns into the box that starts at 32. Its left neighbour must
    // still have the start colour, which would show a shift by one.
    EXPECT_EQ(r.dataImage->getColor(8, 3), 0xFFAABBCCu);
    EXPECT_EQ(r.dataImage->getColor(7, 3), CBlockVMTC::kInitColor);
    EXPECT_FALSE(r.enable);  // only the main image marks the record as set
    // A box wholly outside the source saves nothing and keeps what the image holds.
    sBox far{200, 200, 5, 5};
    // An area that misses the source counts as success, while the empty box below is a failure.
    // Callers can't read true as a sign that pixels were copied.
    EXPECT_TRUE(r.copyOptImage(layer, far));
    EXPECT_EQ(r.dataImage->getColor(8, 3), 0xFFAABBCCu);
    sBox empty{0, 0, 0, 5};
    EXPECT_FALSE(r.copyOptImage(layer, empty));

    // This record was built without a box. With pos at (32, 0), image pixel (8, 3) goes back to
    // (40, 3), where it was taken from.
    r.pos = {32, 0};
    CBlockVMTC dst(64, 64);
    ASSERT_TRUE(r.copyOptImageTo(dst));
    EXPECT_EQ(dst.getColor(40, 3), 0xFFAABBCCu);
    EXPECT_EQ(dst.getColor(39, 3), CBlockVMTC::kInitColor);
}

// ---- copies -----------------------------------------------------------------------------------

TEST(UndoDataTest, ACopyOwnsItsOwnImagesAndBlocks) {
    CBlockVMTC layer(64, 64);
    layer.setPixel(40, 3, 0xFFAABBCC);
    sBox b{33, 0, 10, 10};
    // The id 65536 + 7 would become 7 if it were cut to 16 bits. The constructor also widens b to
    // {32, 0, 32, 32}, and the copy below uses that widened box.
    auto src = std::make_unique<CUndoData>(65536 + 7, b, udcnImageFilter);
    ASSERT_TRUE(src->copy(layer, b));
    ASSERT_TRUE(src->makeOptImage(32, 32, layer, sBox{32, 0, 32, 32}));
    // From here the fields get values that differ from those of a new record, so a field that
    // createCopy drops, or one it should reset but copies, shows up.
    src->layerIdx = 4;
    src->bNowRedo = true;
    src->dataPtr = {1, 2, 3, 4, 5};
    src->dataVal2 = 0x7FFF0001;
    src->dataName0 = "レイヤ1";
    src->dataTable1 = {0, 1, 1};
    src->dataID0 = 70000;
    src->dataID1 = 65536;
    // An int has no calcMemSize, so the holder also takes objects that cannot tell their size.
    src->dataObj.hold(std::make_unique<int>(5));

    std::unique_ptr<CUndoData> cp = CUndoData::createCopy(*src);
    ASSERT_NE(cp, nullptr);
    EXPECT_TRUE(cp->enable);
    EXPECT_EQ(cp->layerID, 65536 + 7);
    // The layer index and the redo state are not carried over: the copy starts with -1 and false,
    // though the source has 4 and true.
    EXPECT_EQ(cp->layerIdx, -1);
    EXPECT_FALSE(cp->bNowRedo);
    EXPECT_EQ(cp->cmdName, udcnImageFilter);
    EXPECT_EQ(cp->pos.X, 32);
    // The held object stays with the source alone. It has a single owner, and two records owning
    // it would free it twice.
    EXPECT_FALSE(cp->dataObj.isSet());
    EXPECT_EQ(cp->dataVal2.all, 0x7FFF0001);
    EXPECT_EQ(cp->dataName0, "レイヤ1");
    EXPECT_EQ(cp->dataTable1, (std::vector<uint8_t>{0, 1, 1}));
    EXPECT_EQ(cp->dataID0, 70000);
    EXPECT_EQ(cp->dataID1, 65536);
    ASSERT_TRUE(cp->hasImage());
    // Equal contents would not prove a deep copy, so the addresses are compared as well.
    EXPECT_NE(cp->image.get(), src->image.get());
    EXPECT_NE(cp->dataImage.get(), src->dataImage.get());
    EXPECT_NE(cp->dataPtr.data(), src->dataPtr.data());
    EXPECT_EQ(cp->dataPtr, src->dataPtr);

    // Changing or freeing the source leaves the copy as it was.
    src->image->setPixel(8, 3, 0);
    src->dataPtr[0] = 9;
    EXPECT_EQ(cp->image->getColor(8, 3), 0xFFAABBCCu);
    EXPECT_EQ(cp->dataPtr[0], 1);
    // Freeing the source is the stronger check: after it, a block still shared with the copy would
    // be freed memory in the reads below.
    src.reset();
    EXPECT_EQ(cp->image->getColor(8, 3), 0xFFAABBCCu);
    EXPECT_EQ(cp->dataImage->getColor(8, 3), 0xFFAABBCCu);
    EXPECT_EQ(cp->dataPtr, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

// ---- alpha records ----------------------------------------------------------------------------

TEST(UndoDataTest, AnAlphaRecordRestoresTheAlphaBytesAndKeepsTheColours) {
    CBlockVMTC img(70, 50);
    for (int32_t y = 0; y < 50; ++y) {
        for (int32_t x = 0; x < 70; ++x) {
            // Alpha and blue both change from column to column, so a restore that is shifted or
            // that touches the colours gives a wrong pixel. The alpha is cut to 8 bits: at (69,
            // 49) the sum is 256 and the alpha 0.
            img.setPixel(x, y, (uint32_t(x * 3 + y) << 24) | 0x00102030u | uint32_t(x));
        }
    }
    CBlockVMTC before(img);
    CUndoData r(1);
    sBox b{60, -5, 20, 20};
    // Columns 60..79 are cut at the width 70 and rows -5..14 at 0, which leaves 10 x 15 pixels. At
    // one byte for each pixel that is 150 bytes, the first being the alpha of (60, 0), 180. The
    // layer id 9 replaces the 1 given to the constructor.
    ASSERT_TRUE(r.setAlpha(9, img, b, udcnAlphaFill));
    // Clipped to the image in place.
    EXPECT_EQ(b.x, 60);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.w, 10);
    EXPECT_EQ(b.h, 15);
    EXPECT_EQ(r.dataType, uddtAlpha);
    EXPECT_EQ(r.layerID, 9);
    EXPECT_EQ(r.dataPtr.size(), 150u);
    EXPECT_EQ(r.dataPtr[0], uint8_t(60 * 3));
    EXPECT_EQ(r.getUsedMemSize(), 150u);

    sBox all{0, 0, 70, 50};
    // Clearing the alpha of the whole image makes the restored area stand out: outside it the
    // alpha must stay 0 while the colours are those from before.
    img.setAlpha(all, 0x00);
    ASSERT_TRUE(r.doAlpha(img));
    for (int32_t y = 0; y < 50; ++y) {
        for (int32_t x = 0; x < 70; ++x) {
            const bool inside = x >= 60 && y < 15;
            const uint32_t want = inside ? before.getColor(x, y) : before.getColor(x, y) & 0xFFFFFF;
            ASSERT_EQ(img.getColor(x, y), want) << x << "," << y;
        }
    }
}

TEST(UndoDataTest, AnAlphaRecordOfNothingIsRefused) {
    CBlockVMTC img(40, 40);
    CUndoData r(1);
    sBox outside{50, 50, 10, 10};
    EXPECT_FALSE(r.setAlpha(1, img, outside, udcnAlphaFill));
    EXPECT_FALSE(r.enable);
    EXPECT_TRUE(r.dataPtr.empty());
    EXPECT_FALSE(r.doAlpha(img));
    // This record is enabled and has a size and a byte to match, but its kind is still uddtImage,
    // so only a check of the kind can refuse it.
    CUndoData wrongKind(1);
    wrongKind.enable = true;
    wrongKind.dataPtr = {1};
    wrongKind.setSize({1, 1});
    EXPECT_FALSE(wrongKind.doAlpha(img));
}

// ---- what a record holds ----------------------------------------------------------------------

struct Counted {
    int* alive;
    uint64_t bytes;
    // Construction and destruction are counted in an int owned by the test, so it can still be
    // read after the objects are gone.
    Counted(int* a, uint64_t b) : alive(a), bytes(b) { ++*alive; }
    ~Counted() { --*alive; }
    uint64_t calcMemSize() const { return bytes; }
};

TEST(UndoDataTest, TheHolderFreesWhatItOwnsAndOnlyThat) {
    int alive = 0;
    {
        // The inner block ends the life of the holders before the final count is checked.
        CUndoObj h;
        h.hold(std::make_unique<Counted>(&alive, 10));
        EXPECT_TRUE(h.isOwned());
        EXPECT_EQ(h.memSize(), 10u);
        EXPECT_EQ(h.get<int>(), nullptr);  // of another kind
        ASSERT_NE(h.get<Counted>(), nullptr);

        // Into the document: the holder keeps referring to it.
        std::unique_ptr<Counted> inDoc = h.take<Counted>();
        // take() hands over the ownership but keeps the pointer, so get() still finds the object.
        // A second take() gives null, as there is nothing left to hand over.
        ASSERT_NE(inDoc, nullptr);
        EXPECT_FALSE(h.isOwned());
        EXPECT_EQ(h.get<Counted>(), inDoc.get());
        EXPECT_EQ(h.take<Counted>(), nullptr);
        // And back out again.
        h.hold(std::move(inDoc));
        // The holder owns again the very object it was referring to. It must not free that object
        // when it replaces its old pointer, and the count of 1 shows that it did not.
        EXPECT_TRUE(h.isOwned());
        EXPECT_EQ(alive, 1);

        CUndoObj moved(std::move(h));
        EXPECT_FALSE(h.isSet());
        EXPECT_TRUE(moved.isOwned());
        // A local object, so the holder may only refer to it. It is also destroyed before moved,
        // whose destructor must therefore leave an object it does not own alone.
        Counted other(&alive, 0);
        moved.refer(&other);  // the owned one is freed
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);

    std::vector<std::unique_ptr<Counted>> list;
    list.push_back(std::make_unique<Counted>(&alive, 3));
    list.push_back(nullptr);
    list.push_back(std::make_unique<Counted>(&alive, 4));
    CUndoObj h;
    h.refer(&list);
    // The size of a list is the sum over its entries, with the null entry adding nothing: 3 + 4 =
    // 7. Objects that are only referred to are counted too.
    EXPECT_EQ(h.memSize(), 7u);
    // Clearing a reference forgets the list without freeing it, so both objects stay alive.
    h.clear();
    EXPECT_EQ(alive, 2);
}

TEST(UndoDataTest, TheReleaseRulesFollowCommandAndState) {
    const struct {
        udCmdName cn;
        bool undoState, redoState;
    } cases[] = {
        {udcnValuePaperColor, false, false},
        {udcnComplexAddLayer, false, true},
        {udcnComplexSplitWithMask, false, true},
        {udcnMaskInsert2, false, true},
        {udcnComplexDelLayer, true, false},
        {udcnComplexDelLayerGroup, true, false},
        {udcnComplexBindLayer, true, true},
        {udcnComplexCrop, true, true},
        {udcnMaskRemove, true, true},
        {udcnComplexMoveLayer, false, false},
        {udcnCmdFlipLR, false, false},
    };
    // The second argument is the redo state. An added layer is in the document until the command
    // is undone, and only then belongs to the record; for a deleted layer it is the other way
    // round. A wrong answer here would free an object the document still uses, or leak one.
    for (const auto& c : cases) {
        EXPECT_EQ(CUndoData::ownsDataObj(c.cn, false, 0), c.undoState) << int(c.cn);
        EXPECT_EQ(CUndoData::ownsDataObj(c.cn, true, 0), c.redoState) << int(c.cn);
    }
    // The second object has its own rule. For udcnComplexBindLayer the record owns it in the undo
    // state only, though it owns the main object in both states.
    EXPECT_TRUE(CUndoData::ownsSubObj(udcnComplexBindLayer, false));
    EXPECT_FALSE(CUndoData::ownsSubObj(udcnComplexBindLayer, true));
    EXPECT_TRUE(CUndoData::ownsSubObj(udcnComplexReso, true));
    EXPECT_FALSE(CUndoData::ownsSubObj(udcnComplexCrop, false));
}

TEST(UndoDataTest, MemoryOfComplexAndMaskRecordsFollowsTheirState) {
    const struct {
        udDataType kind;
        udCmdName cn;
        bool nowRedo;
        int32_t val1;
        uint64_t want;  // main object 1000, second object 20, dataPtr 3 bytes
    } cases[] = {
        {uddtComplex, udcnComplexAddLayer, false, 0, 0},
        {uddtComplex, udcnComplexAddLayer, true, 0, 1000},
        {uddtComplex, udcnComplexDelLayer, false, 0, 1000},
        {uddtComplex, udcnComplexDelLayer, true, 0, 0},
        {uddtComplex, udcnComplexBindLayer, false, 0, 1020},
        {uddtComplex, udcnComplexBindLayer, true, 0, 1000},
        {uddtComplex, udcnComplexBindAllLayers, false, 0, 1000},
        {uddtComplex, udcnComplexBindAllLayers, false, 1, 0},
        // The saved alpha is the second object.
        {uddtComplex, udcnComplexSplitWithMask, false, 0, 20},
        {uddtComplex, udcnComplexSplitWithMask, true, 0, 1020},
        {uddtComplex, udcnComplexReso, false, 0, 1020},
        {uddtComplex, udcnComplexCrop, true, 0, 1000},
        {uddtComplex, udcnComplexMoveLayer, false, 0, 0},
        {uddtMask, udcnMaskInsert2, false, 0, 1000},
        {uddtMask, udcnMaskRemove, false, 0, 0},
        {uddtValue, udcnValueLayerTrans, false, 0, 0},
    };
    int alive = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.cn));
        CUndoData r(1);
        r.setAttr(true, 1, c.kind, c.cn, 0, c.val1, 0, 0);
        r.bNowRedo = c.nowRedo;
        // The sizes 1000, 20 and 3 give a different sum for each combination, so the total tells
        // which parts were counted. No expected value includes the 3, so dataPtr adds nothing for
        // these kinds.
        r.dataObj.hold(std::make_unique<Counted>(&alive, 1000));
        r.dataSubObj.hold(std::make_unique<Counted>(&alive, 20));
        r.dataPtr = {1, 2, 3};
        // The size goes by command, state and the second value, not by what the holders own: both
        // objects are owned in each row, yet several rows expect 0. For udcnMaskRemove it is 0
        // although ownsDataObj answers true.
        EXPECT_EQ(r.getUsedMemSize(), c.want);
        // A record that is not enabled counts as empty, whatever it still holds.
        r.enable = false;
        EXPECT_EQ(r.getUsedMemSize(), 0u);
    }
    // Both holders freed their objects with each record, also in the rows where the size left them
    // out.
    EXPECT_EQ(alive, 0);
}

TEST(UndoDataTest, HeavyRecordsHoldAnImageOrAHeavyCommand) {
    CUndoData light(1);
    light.setValue(1, udcnValueLayerMode, 0, 0, 0, 0);
    EXPECT_FALSE(light.isHeavy());
    CUndoData heavyCmd(1);
    heavyCmd.setAttr(true, 1, uddtComplex, udcnComplexAddLayer, 0, 0, 0, 0);
    EXPECT_TRUE(heavyCmd.isHeavy());
    sBox b{0, 0, 8, 8};
    // udcnNothing has no update bits and so no heavy bit; the image alone makes this record heavy.
    CUndoData withImage(1, b, udcnNothing);
    EXPECT_TRUE(withImage.isHeavy());
}

}  // namespace
