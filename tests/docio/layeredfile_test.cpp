/*
 * Checks the layered image file in both directions. Writer tests compare the bytes of a header,
 * layer, mask or block chunk with bytes that the pvifix builders make from values set by hand.
 * Loader tests put handmade chunks behind a header, store them as in.pvi and load them into the
 * played document, then look at the returned code, the collected warnings and what the document
 * holds. Round trip tests save the paper document and compare it with the one loaded into played.
 * The two documents, their flow images and the warnings are shared fixture state, so loops over
 * cases make new documents or clear the messages where an earlier case would show through.
 */
#include "docio/layeredfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "events/chunkio.h"
#include "foundation/blockvch.h"
#include "foundation/fixedmemstream.h"
#include "platform/datapack.h"
#include "platform/filesystem.h"
#include "tests/docio/hostilefiles.h"
#include "tests/docio/layeredfile_fixture.h"
#include "tests/docio/player_fixture.h"

using pvifix::Bytes;

namespace {

// What a stream wrote into a buffer of cap bytes.
struct MemOut {
    // The members are initialised in the order of their declaration, so buf must stay declared
    // before s, which takes its address and length. The 0xEE filling makes bytes that were never
    // written differ from zero padding.
    explicit MemOut(size_t cap = 1 << 16) : buf(cap, 0xEE), s(buf.data(), int64_t(buf.size())) {}
    // Copies the bytes before the stream's current position; after a call that moves the position
    // back to 0 the result is empty.
    Bytes written() { return Bytes(buf.begin(), buf.begin() + s.Position()); }
    Bytes buf;
    CFixedMemStream s;
};

// A block's 4096 bytes filled with one 32-bit word, little-endian.
Bytes wordBlock(uint32_t word) {
    // 4096 bytes are one layer block: 32 x 32 pixels of 4 bytes each. The loop steps by whole
    // words, so the length has to stay a multiple of 4.
    Bytes b(4096);
    for (size_t i = 0; i < b.size(); i += 4) storeLE32(b.data() + i, word);
    return b;
}

}  // namespace

// Gives each test a folder of its own, so files such as doc.pvi and in.pvi from one test cannot be
// met by another. The helpers work on two documents from the base fixture: paper is edited and
// saved, played is loaded into.
class LayeredFileTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // mkdtemp replaces the six X characters in the string itself, so tmpl has to be writable.
        // dir takes the path only after the folder was made.
        std::string tmpl = (std::filesystem::temp_directory_path() / "pvi_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        PlayerTest::TearDown();
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // Reads at most 1 << 28 bytes (256 MiB). It uses EXPECT because the ASSERT macros need a
    // function that returns void; after a failure the caller gets whatever b holds, so callers
    // check the size before they index into it.
    Bytes readFile(const std::string& name) const {
        Bytes b;
        EXPECT_EQ(platform::readWholeFile(path(name), b, 1 << 28), platform::ReadFileResult::Ok);
        return b;
    }
    // The bytes loaded as a file into the played document.
    int32_t loadBytes(const Bytes& bytes) {
        // The name in.pvi is reused, so each call replaces the file of the call before, and a test
        // may load many variants in turn. The returned value is the loader's own code.
        EXPECT_TRUE(platform::writeFileAtomic(path("in.pvi"), bytes));
        return loadLayeredImageFile(path("in.pvi"), *played);
    }
    // A header without counts followed by the chunks.
    static Bytes file(const std::vector<Bytes>& chunks, pvifix::Header h = {}) {
        // The chunks are joined in the order given, which matters: the loader gives blocks to the
        // layer or mask chunk read before them. An empty list yields a file that is only a header.
        Bytes b = pvifix::build(h);
        for (const Bytes& c : chunks) pvifix::append(b, c);
        return b;
    }
    // Whether the played document is still untouched.
    void expectUnchanged() {
        // These are the values of a paper that was never loaded into. A loader that created the
        // document before it had checked the header would change at least one of them.
        EXPECT_EQ(played->getLayerCount(), 0);
        EXPECT_FALSE(played->isReady());
        EXPECT_EQ(played->paperSize().x, 0);
    }
    // The document that the round trip test saves: a 70 x 40 paper with three layers (one
    // wider than the paper, one of fill colours only) and three masks.
    void makeDocument() {
        // The values differ from the defaults and from each other, so that a field dropped or
        // swapped on the way through the file shows up in the comparison.
        ASSERT_TRUE(paper->EventEditCreate("doc", flow.get(), 70, 40, 350, true, true));
        CLayerData& l0 = layer(0);
        // In 32-pixel blocks the 70 x 40 layer is a 3 x 2 grid. Pixel (5, 6) lies in block (0, 0)
        // and (69, 39) in block (2, 1), so two blocks get memory; the round trip test expects that
        // count again after loading.
        ASSERT_TRUE(l0.imageTC->setPixel(5, 6, 0xFF112233));
        ASSERT_TRUE(l0.imageTC->setPixel(69, 39, 0x80445566));
        ASSERT_EQ(paper->CreateLayer(1, 70, 40, LM_SCR, 128, false), 1);
        CLayerData& l1 = layer(1);
        l1.title = "線画";
        l1.maskProtected = true;
        l1.ditherEnable = true;
        l1.dither = 77;
        l1.setDitherState(0xABCDE);
        l1.setGroupLevel(1);
        l1.ChangeUnderLyrClip(true);
        // Filling the whole image with one colour leaves its blocks without memory, so this layer
        // goes through the file as fill colours and no pixel data.
        l1.imageTC->PixelFill(0x80FF0000);
        ASSERT_EQ(paper->CreateLayer(2, 100, 64, LM_STD, 255, true), 2);
        CLayerData& l2 = layer(2);
        l2.title = "Wide";
        l2.viewPos = TPoint{10, 8};
        // Both pixels lie in the lower row of the 4 x 2 grid: (99, 63) in block (3, 1) and (40,
        // 33) in block (1, 1). That makes two blocks with memory, one of them beyond the paper's
        // 70 pixels.
        ASSERT_TRUE(l2.imageTC->setPixel(99, 63, 0x7F010203));
        ASSERT_TRUE(l2.imageTC->setPixel(40, 33, 0xFFFFFFFF));
        // 7 is more than the three layers, so a loader that counted the layers instead of reading
        // the stored number would be noticed. The masks get 5 for the same reason.
        paper->layerMngr()->resetTotalNum(7);

        // Mask blocks are 64 pixels wide, so 70 x 40 takes two blocks: (3, 4) falls in the first
        // and (69, 39) in the second.
        auto m1 = std::make_unique<CMaskData>(1, 70, 40);
        ASSERT_TRUE(m1->maskTC->setPixel(3, 4, 200));
        ASSERT_TRUE(m1->maskTC->setPixel(69, 39, 255));
        m1->title = "選択";
        auto m2 = std::make_unique<CMaskData>(2, 130, 40);
        ASSERT_TRUE(m2->maskTC->setPixel(129, 0, 9));
        ASSERT_TRUE(m2->maskTC->setPixel(100, 20, 17));
        m2->viewPos = TPoint{20, 0};
        m2->title = "Two";
        CMaskMngr& masks = *paper->maskMngr();
        // Position 0 is already held by the mask of the new document, so these two become 1 and 2.
        // m1 and m2 are given up by the move and must not be used below.
        ASSERT_EQ(masks.insertAt(1, std::move(m1)), 1);
        ASSERT_EQ(masks.insertAt(2, std::move(m2)), 2);
        masks.renumberIndex();
        masks.setCurIndex(1);
        masks.resetTotalNum(5);
        paper->setVisMask(true);
        paper->setEnbMask(true);
        paper->setVisBGPat(true);
        paper->changePaperColor(0x00336699);
        // Layer 2 is active while mask 1 is current. Both differ from 0, the value that the loader
        // falls back to, and from each other.
        ASSERT_TRUE(paper->setActiveLayer(flow.get(), 2));
    }

    // Both documents made anew, empty.
    void renewDocuments() {
        // The owners hold plain pointers to the flow images, so these are cleared before the
        // images are deleted. The images go before the papers they were made with; assigning a new
        // paper then deletes the old one, and the owner gets its pointer back once the new image
        // exists.
        owner.flow = nullptr;
        owner2.flow = nullptr;
        flow.reset();
        flow2.reset();
        paper = std::make_unique<TPaper>(&owner, &app);
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
        played = std::make_unique<TPaper>(&owner2, &app2);
        flow2 = std::make_unique<TFlowImage>(played.get());
        owner2.flow = flow2.get();
    }

    // Empty until SetUp has made the folder; TearDown removes the folder with its contents.
    std::string dir;
};

// ---- byte layouts ----

TEST_F(LayeredFileTest, HeaderBytesFieldByField) {
    ASSERT_TRUE(paper->EventEditCreate("doc", flow.get(), 300, 200, 350, true, true));
    ASSERT_EQ(paper->CreateLayer(1, LM_STD, 255, true), 1);
    paper->layerMngr()->setDefaultCaption(1, 1);
    ASSERT_TRUE(paper->setActiveLayer(flow.get(), 1));
    paper->setVisMask(true);
    paper->setVisBGPat(true);
    paper->changePaperColor(0x00C0FFEE);
    MemOut out;
    ASSERT_EQ(writeImageHeader(out.s, makeImageHeader(*paper)), cChunkOK);

    // Flags: counts (0, 1), mask shown (4), no canvas (6), pattern (7), both captions (8, 9).
    pvifix::Header h;
    // The expected fields are written as literals and not read back from paper, so a wrong getter
    // cannot make both sides agree by accident.
    h.width = 300;
    h.height = 200;
    h.flags = 0x001 | 0x002 | 0x010 | 0x040 | 0x080 | 0x100 | 0x200;
    h.paperColor = 0x00C0FFEE;
    h.active = 1;
    h.mask = 0;
    h.dpi = 350;
    h.layers = 2;
    h.layerCaption = 2;
    h.masks = 1;
    h.maskCaption = 1;
    const Bytes expected = pvifix::build(h);
    // The length is checked first: if the builder itself gave a wrong layout, the test stops here
    // instead of reporting a difference in the writer's bytes.
    ASSERT_EQ(expected.size(), 56u);
    EXPECT_EQ(out.written(), expected);
}

TEST_F(LayeredFileTest, LayerChunkBytesFieldByField) {
    CLayerData ld(3, false);
    ASSERT_TRUE(ld.createLayer(40, 30, LM_SCR));
    ld.title = "Ab";
    ld.trans = 200;
    ld.maskProtected = true;
    ld.ditherEnable = true;
    ld.dither = 128;
    ld.setDitherState(0x12345);
    ld.setGroupLevel(2);
    ld.ChangeUnderLyrClip(true);
    // The view starts at (3, 2) and covers what is left of the 40 x 30 layer: 40 - 3 = 37 and 30 -
    // 2 = 28. Four different numbers show an exchange of position and size, or of x and y.
    ld.viewPos = TPoint{3, 2};
    ld.viewSize = sSize{37, 28};

    pvifix::Layer l;
    l.index = 3;
    l.flags = 0x01 | 0x02 | 0x10 | 0x20;
    l.mode = 4;
    l.trans = 200;
    l.repX = 2;  // 40 and 30 pixels in 32-pixel blocks
    l.repY = 1;
    l.w = 40;
    l.h = 30;
    l.viewX = 3;
    l.viewY = 2;
    l.viewW = 37;
    l.viewH = 28;
    l.bgCol = 0x00FFFFFF;
    l.nameLength = 5;  // two UTF-16 units and the low byte of the terminator
    l.version = 1;     // a blend mode above 3
    l.dither = 128;
    l.group = 2;
    l.clip = 1;
    l.seed = 0x12345;
    // Two bytes each for 'A' and 'b', two for the terminator and two of padding up to a multiple
    // of 4 make 8 bytes. Behind the 80 bytes in front of the title they give the 88 checked below.
    l.title = {'A', 0, 'b', 0, 0, 0, 0, 0};
    const Bytes expected = pvifix::build(l);
    ASSERT_EQ(expected.size(), 88u);

    MemOut out;
    uint32_t size = 0;
    // With a size pointer the call only measures: it reports 88 and the stream stays at position
    // 0. The second call, without the pointer, does the writing, so the measured and the written
    // length can be held against each other.
    ASSERT_EQ(writeLayerChunk(out.s, ld, &size), cChunkOK);
    EXPECT_EQ(size, 88u);
    EXPECT_EQ(out.s.Position(), 0);
    ASSERT_EQ(writeLayerChunk(out.s, ld), cChunkOK);
    EXPECT_EQ(out.written(), expected);
}

TEST_F(LayeredFileTest, LayerBlockChunksFieldByField) {
    // Two blocks across: the first committed by one pixel, the second only its fill colour.
    CBlockVMTC img(64, 32);
    // One pixel is enough to give block (0, 0) memory. The two blocks then need different kinds of
    // chunk, pixel data for the first and a fill colour for the second, in grid order.
    ASSERT_TRUE(img.setPixel(1, 1, 0xFF102030));
    MemOut out;
    ASSERT_EQ(writeLayerBlocks(out.s, img), cChunkOK);
    const Bytes got = out.written();
    // The fields at 4 and 24 are read next, so the 40 bytes in front of the packed data have to be
    // there.
    ASSERT_GE(got.size(), 40u);
    // Offset 4 holds the chunk's size, which leaves out the 8 bytes of tag and size; offset 24
    // holds the packed length. The data begins at 40, so the size is 32 + packed, rounded up to a
    // multiple of 4 by less than 4 bytes.
    const uint32_t size = loadLE32(got.data() + 4);
    const uint32_t packed = loadLE32(got.data() + 24);
    ASSERT_EQ(size % 4, 0u);
    ASSERT_GE(size, 32 + packed);
    EXPECT_LT(size - 32 - packed, 4u);

    // The packed length and data are taken from the output itself, since the test does not
    // prescribe what the packer produces. The comparison therefore proves the fields around the
    // data; the data is proved below by unpacking it.
    pvifix::Block first;
    first.kind = 1;
    first.packed = packed;
    first.unpacked = 4096;
    first.data.assign(got.begin() + 40, got.begin() + 40 + packed);
    const Bytes firstBytes = pvifix::build(first);
    ASSERT_GE(got.size(), firstBytes.size());
    EXPECT_EQ(Bytes(got.begin(), got.begin() + firstBytes.size()), firstBytes);
    // The block's pixels: the fill colour of a new block, pixel (1, 1) at byte (32 + 1) x 4.
    Bytes raw = wordBlock(0x00FFFFFF);
    storeLE32(raw.data() + 132, 0xFF102030);
    Bytes unpacked(4096);
    ASSERT_EQ(platform::unpackData(got.data() + 40, packed, unpacked.data(), unpacked.size()),
              GDLLERR_NOTHING);
    EXPECT_EQ(unpacked, raw);

    // A fill chunk is 40 bytes of head and 4 per colour, so one block takes 44. Comparing up to
    // got.end() also proves that nothing follows it.
    const Bytes second = pvifix::build(pvifix::fills("PBIM", 32, {0x00FFFFFF}));
    ASSERT_EQ(second.size(), 44u);
    EXPECT_EQ(Bytes(got.begin() + firstBytes.size(), got.end()), second);
}

TEST_F(LayeredFileTest, MaskChunkAndBlocksFieldByField) {
    // 74 x 64: two 64-pixel blocks across; the second committed by one pixel.
    CMaskData md(4, 74, 64);
    // x = 65 is in the second block, whose first column is 64, so the pixel sits at column 1, row
    // 3 of that block. Mask pixels take one byte, hence index 3 * 64 + 1 in the unpacked data
    // below.
    ASSERT_TRUE(md.maskTC->setPixel(65, 3, 200));
    md.viewPos = TPoint{-5, 7};
    md.title = "M";
    MemOut out;
    ASSERT_EQ(writeMaskChunk(out.s, md), cChunkOK);
    const Bytes got = out.written();

    pvifix::Mask m;
    m.index = 4;
    m.flags = 1;
    m.repX = 2;
    m.repY = 1;
    m.w = 74;
    m.h = 64;
    m.x = -5;
    m.y = 7;
    m.title = {'M', 0, 0, 0};
    Bytes expected = pvifix::build(m);
    // The first block has no memory and goes out as the fill value 0. The mask chunk before it has
    // 84 bytes: 80 and a title of one character with its terminator, which needs no padding.
    pvifix::append(expected, pvifix::build(pvifix::fills("PBMK", 64, {0})));
    ASSERT_EQ(expected.size(), 84u + 44u);
    ASSERT_GE(got.size(), expected.size() + 40);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + expected.size()), expected);

    // b points at the pixel chunk behind the mask chunk and the fill chunk. The size check above
    // guarantees its 40 bytes of head, so the packed length at 24 can be read.
    const uint8_t* b = got.data() + expected.size();
    const uint32_t packed = loadLE32(b + 24);
    pvifix::Block pix;
    pix.tag = "PBMK";
    pix.bw = pix.bh = 64;
    pix.kind = 1;
    pix.packed = packed;
    // One mask block unpacks to 64 x 64 = 4096 bytes, the same length as a layer block of 32 x 32
    // pixels with 4 bytes each.
    pix.unpacked = 4096;
    pix.data.assign(b + 40, b + 40 + packed);
    EXPECT_EQ(Bytes(got.begin() + expected.size(), got.end()), pvifix::build(pix));
    Bytes raw(4096, 0);
    raw[3 * 64 + 1] = 200;
    Bytes unpacked(4096);
    ASSERT_EQ(platform::unpackData(b + 40, packed, unpacked.data(), unpacked.size()),
              GDLLERR_NOTHING);
    EXPECT_EQ(unpacked, raw);
}

// ---- write, then load ----

TEST_F(LayeredFileTest, WriteThenLoadReproducesTheDocument) {
    makeDocument();
    ASSERT_EQ(saveLayeredImageFile(path("doc.pvi"), *paper), cChunkOK);
    ASSERT_EQ(loadLayeredImageFile(path("doc.pvi"), *played), cChunkOK);
    EXPECT_EQ(warnings.count, 0) << warnings.last;

    expectSameLayers();
    // The dither fields are compared here, next to the shared layer comparison.
    for (int32_t i = 0; i < 3; ++i) {
        const CLayerData& a = *paper->getLayerData(i);
        const CLayerData& b = *played->getLayerData(i);
        EXPECT_EQ(b.ditherEnable, a.ditherEnable) << i;
        EXPECT_EQ(b.dither, a.dither) << i;
        EXPECT_EQ(b.dizRand.val, a.dizRand.val) << i;
    }
    // Compares with the number itself as well: had the seed been lost in both documents, the loop
    // above would still find them equal.
    EXPECT_EQ(played->getLayerData(1)->dizRand.val, 0xABCDEu);
    // Blocks of only a fill colour come back without memory; pixel blocks with it.
    EXPECT_EQ(played->getLayerData(1)->imageTC->getCommitCount(), 0);
    EXPECT_EQ(played->getLayerData(1)->imageTC->getColor(33, 20), 0x80FF0000u);
    EXPECT_EQ(played->getLayerData(0)->imageTC->getCommitCount(), 2);
    EXPECT_EQ(played->getLayerData(2)->imageTC->getCommitCount(), 2);
    EXPECT_EQ(played->ActiveLayer(), 2);
    EXPECT_EQ(played->layerMngr()->getTotalNum(), 7);

    ASSERT_EQ(played->getMaskCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const CMaskData& a = *paper->getMaskData(i);
        const CMaskData& b = *played->getMaskData(i);
        // The index must equal the position in the list, whatever the file stated.
        EXPECT_EQ(b.index, i);
        EXPECT_EQ(b.title, a.title) << i;
        EXPECT_EQ(std::pair(b.viewPos.X, b.viewPos.Y), std::pair(a.viewPos.X, a.viewPos.Y)) << i;
        // This has to stop the test on a difference, because maskTC of both masks is used below
        // once the first one is known to have a mask.
        ASSERT_EQ(b.hasMask(), a.hasMask()) << i;
        if (!a.hasMask()) continue;
        ASSERT_EQ(b.maskTC->width(), a.maskTC->width());
        ASSERT_EQ(b.maskTC->height(), a.maskTC->height());
        for (int32_t y = 0; y < a.maskTC->height(); ++y)
            for (int32_t x = 0; x < a.maskTC->width(); ++x)
                ASSERT_EQ(b.maskTC->getColor(x, y), a.maskTC->getColor(x, y)) << x << "," << y;
    }
    // Mask 2 is three blocks across: pixels in the second and the third, the first only its fill.
    EXPECT_EQ(played->getMaskData(2)->maskTC->getCommitCount(), 2);
    EXPECT_EQ(played->getActiveMaskIndex(), 1);
    EXPECT_EQ(played->maskMngr()->totalNum, 5);
    EXPECT_TRUE(played->getVisMask());
    EXPECT_TRUE(played->getEnbMask());
    EXPECT_TRUE(played->maskMngr()->hasAnts());

    EXPECT_EQ(std::pair(played->paperSize().x, played->paperSize().y), std::pair(70, 40));
    EXPECT_EQ(played->getPaperColor(), 0x00336699u);
    EXPECT_EQ(played->paperDPI(), 350);
    EXPECT_FALSE(played->getVisCanvasCol());
    EXPECT_TRUE(played->getVisBGPat());
    EXPECT_TRUE(played->isReady());
}

// A layer smaller than the paper, placed away from its top-left corner by a canvas turn or a
// resolution change, comes back where it was: its position is stored as it is.
TEST_F(LayeredFileTest, ALayersPositionOffThePaperComesBack) {
    struct Case {
        const char* what;
        sSize paperSize, layerSize;
        // viewPos is the paper's corner seen from the layer, so a layer that starts at (0, 16) on
        // the paper has the viewPos (0, -16). from is set before the change, pos is expected after
        // it and again after loading.
        TPoint from;
        std::function<bool(TPaper&, TFlowImage*)> change;
        TPoint pos;
    };
    const Case cases[] = {
        // Turning the 96 x 64 paper right takes pixel (x, y) to (63 - y, x): the 16 x 16 layer
        // at (0, 16)..(16, 32) goes to (32, 0)..(48, 16), viewPos (-32, 0).
        {"a canvas turn",
         {96, 64},
         {16, 16},
         {0, -16},
         [](TPaper& p, TFlowImage* f) { return p.EventEditRotate(f, true, true); },
         {-32, 0}},
        // 64 x 32 to 128 x 64: the 39 x 32 layer becomes 78 x 64, and keeping the paper inside
        // the image puts it at (78 - 128, 64 - 64) = (-50, 0).
        {"a resolution change",
         {64, 32},
         {39, 32},
         {0, 0},
         [](TPaper& p, TFlowImage* f) { return p.eventEditResolutionHQ(f, 128, 64, 0, true); },
         {-50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renewDocuments();
        ASSERT_TRUE(paper->EventEditCreate("doc", flow.get(), c.paperSize.x, c.paperSize.y, 72,
                                           true, true));
        ASSERT_EQ(paper->CreateLayer(1, c.layerSize.x, c.layerSize.y, LM_STD, 255, true), 1);
        ASSERT_TRUE(layer(1).imageTC->setPixel(3, 4, 0xFF102030u));
        layer(1).viewPos = c.from;
        ASSERT_TRUE(c.change(*paper, flow.get()));
        // Checked before saving, so that a failure points at the edit and not at the file.
        ASSERT_EQ(std::pair(layer(1).viewPos.X, layer(1).viewPos.Y), std::pair(c.pos.X, c.pos.Y));
        ASSERT_EQ(saveLayeredImageFile(path("doc.pvi"), *paper), cChunkOK);
        ASSERT_EQ(loadLayeredImageFile(path("doc.pvi"), *played), cChunkOK);
        expectSameLayers();
        const CLayerData& back = *played->getLayerData(1);
        EXPECT_EQ(std::pair(back.viewPos.X, back.viewPos.Y), std::pair(c.pos.X, c.pos.Y));
    }
}

// A stored position no document can hold (beyond 2^30 from the paper) is damage: the layer
// is kept within the paper; one just inside that stays.
TEST_F(LayeredFileTest, ALayerPositionPastAnyPaperIsKeptWithinThePaper) {
    struct Case {
        TPoint stored, loaded;
    };
    // The first case lies exactly on the limit of 2^30 in both directions and stays. In the
    // second, x is one step past it, and the loaded y becomes 0 as well, although 5 is far inside
    // the limit.
    const Case cases[] = {
        {{-(1 << 30), 1 << 30}, {-(1 << 30), 1 << 30}},
        {{-(1 << 30) - 1, 5}, {0, 0}},
        {{INT32_MIN, 0}, {0, 0}},
        {{0, INT32_MAX}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Two traces, because x alone would not tell the cases apart in a message as clearly as
        // the pair does.
        SCOPED_TRACE(c.stored.X);
        SCOPED_TRACE(c.stored.Y);
        renewDocuments();
        ASSERT_TRUE(paper->EventEditCreate("doc", flow.get(), 64, 32, 72, true, true));
        ASSERT_EQ(paper->CreateLayer(1, 16, 16, LM_STD, 255, true), 1);
        // Set straight into the layer, since no edit here would give such a position; it then
        // travels through the normal save.
        layer(1).viewPos = c.stored;
        ASSERT_EQ(saveLayeredImageFile(path("doc.pvi"), *paper), cChunkOK);
        ASSERT_EQ(loadLayeredImageFile(path("doc.pvi"), *played), cChunkOK);
        const CLayerData& back = *played->getLayerData(1);
        EXPECT_EQ(std::pair(back.viewPos.X, back.viewPos.Y), std::pair(c.loaded.X, c.loaded.Y));
    }
}

TEST_F(LayeredFileTest, SavingReplacesTheTargetThroughATemporaryFile) {
    ASSERT_TRUE(paper->EventEditCreate("doc", flow.get(), 40, 30, 72, false, true));
    // An older file of three bytes stands at the target, so the save has to replace content and
    // not just create a file.
    ASSERT_TRUE(platform::writeFileAtomic(path("doc.pvi"), Bytes{'o', 'l', 'd'}));
    ASSERT_EQ(saveLayeredImageFile(path("doc.pvi"), *paper), cChunkOK);
    // Walking the folder proves more than that doc.pvi exists: a temporary file left behind by the
    // save would raise the count or fail the name check.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        EXPECT_EQ(e.path().filename(), "doc.pvi");
        ++files;
    }
    EXPECT_EQ(files, 1);
    const Bytes saved = readFile("doc.pvi");
    ASSERT_GE(saved.size(), 56u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "PPIM");
    // A folder that does not exist: nothing is made.
    EXPECT_EQ(saveLayeredImageFile(path("none/doc.pvi"), *paper), cChunkCannotOpen);
    EXPECT_FALSE(std::filesystem::exists(path("none")));
}

// ---- the header ----

TEST_F(LayeredFileTest, HeaderRefusedBeforeTheDocumentChanges) {
    struct Case {
        const char* name;
        pvifix::Header h;
        size_t cut;  // bytes of the header kept; 0: all
        int32_t code;
    };
    // Seven cases start from the default header, and each changes one field or the length. The
    // unchanged rest is acceptable, so the code returned belongs to that one change.
    std::vector<Case> cases(7);
    cases[0] = {"version 3", {}, 0, cChunkVersion};
    cases[0].h.version = 3;
    // The limit itself is allowed: the header of 10000 x 10000 in the next test gets past this
    // check and fails for another reason.
    cases[1] = {"width 10001", {}, 0, cChunkTooLarge};
    cases[1].h.width = 10001;
    cases[2] = {"height 10001", {}, 0, cChunkTooLarge};
    cases[2].h.height = 10001;
    cases[3] = {"size 40", {}, 0, cChunkWrongSize};
    cases[3].h.size = 40;
    cases[4] = {"tag", {}, 0, cChunkWrongTag};
    cases[4].h.tag = "PPIX";
    // One byte short of the 56 that a header takes.
    cases[5] = {"short", {}, 55, cChunkShortRead};
    cases[6] = {"width 0", {}, 0, cChunkTooLarge};
    cases[6].h.width = 0;
    for (const Case& c : cases) {
        Bytes b = pvifix::build(c.h);
        if (c.cut > 0) b.resize(c.cut);
        EXPECT_EQ(loadBytes(b), c.code) << c.name;
        // The same played document serves all the cases, which works only as long as each refusal
        // leaves it untouched; this call checks that after each load.
        expectUnchanged();
    }
    EXPECT_EQ(loadLayeredImageFile(path("missing.pvi"), *played), cChunkNoFile);
    expectUnchanged();
}

TEST_F(LayeredFileTest, HeaderCountingLayersWithNoneBehindMakesNoDocument) {
    // The header the writer states for a 10000 x 10000 document of one layer, and nothing
    // behind it: refused before the paper it states is made.
    const std::string p = path("header.pvi");
    ASSERT_TRUE(hostile::writeHeaderOnly(p, 10000, 10000));
    EXPECT_EQ(readFile("header.pvi").size(), 56u);
    EXPECT_EQ(loadLayeredImageFile(p, *played), cChunkShortRead);
    expectUnchanged();
    // Behind the header, fewer bytes than the least layer chunk (123 of 124).
    pvifix::Header h;
    // This flag bit makes the loader heed the layer count; without it a file that ends behind the
    // header is accepted and gets a standard layer.
    h.flags = 0x001;
    h.layers = 1;
    // 124 equals 80 bytes of layer chunk without a title and 44 for a fill chunk of one block.
    // With 123 zero bytes the refusal comes from the length, before the content is looked at.
    EXPECT_EQ(loadBytes(file({Bytes(123, 0)}, h)), cChunkShortRead);
    expectUnchanged();
}

TEST_F(LayeredFileTest, HeaderOnlyGivesOneStandardLayerAndOneEmptyMask) {
    pvifix::Header h;
    h.width = 50;
    h.height = 20;
    h.paperColor = 0x00ABCDEF;
    // No chunk follows and no count is claimed, so nothing is wrong with the file. The loader adds
    // a layer of the paper's size and an empty mask, so that the document has at least one of
    // each.
    ASSERT_EQ(loadBytes(file({}, h)), cChunkOK);
    ASSERT_EQ(played->getLayerCount(), 1);
    const CLayerData& ld = *played->getLayerData(0);
    EXPECT_EQ(ld.mode, LM_STD);
    EXPECT_TRUE(ld.visible);
    EXPECT_EQ(ld.trans, 255);
    EXPECT_EQ(std::pair(ld.imageTC->getImageSize().x, ld.imageTC->getImageSize().y),
              std::pair(50, 20));
    ASSERT_EQ(played->getMaskCount(), 1);
    EXPECT_FALSE(played->getMaskData(0)->hasMask());
    EXPECT_EQ(played->getActiveMaskIndex(), 0);
    EXPECT_EQ(played->maskMngr()->totalNum, 0);
    EXPECT_EQ(played->getPaperColor(), 0x00ABCDEFu);
    EXPECT_TRUE(played->isReady());
}

TEST_F(LayeredFileTest, HeaderIndicesBeyondTheListsFallBackToTheFirst) {
    // With the flag and the sizes at 0 the mask states no image, so no block chunk has to follow
    // it.
    pvifix::Mask empty;
    empty.flags = 0;
    empty.repX = empty.repY = empty.w = empty.h = 0;
    for (const int16_t bad : {int16_t(5), int16_t(-3)}) {
        SCOPED_TRACE(bad);
        played = std::make_unique<TPaper>(&owner2, &app2);
        flow2 = std::make_unique<TFlowImage>(played.get());
        owner2.flow = flow2.get();
        pvifix::Header h;
        h.flags = 0x003;
        h.layers = 2;
        h.masks = 2;
        h.active = bad;
        // With bad = 5 the mask index is 7, with bad = -3 it is -1. The lists hold two entries
        // each, so both indices are outside them, once above and once below.
        h.mask = int16_t(bad + 2);
        // The default layer is 64 x 32, two blocks of 32, so one chunk with two colours completes
        // it. The same bytes serve both layers.
        const Bytes fills = pvifix::build(pvifix::fills("PBIM", 32, {0, 0}));
        pvifix::Layer top;
        top.index = 1;
        const Bytes f = file({pvifix::build(pvifix::Layer{}), fills, pvifix::build(top), fills,
                              pvifix::build(empty), pvifix::build(empty)},
                             h);
        EXPECT_EQ(loadBytes(f), cChunkOK);
        EXPECT_EQ(played->getLayerCount(), 2);
        EXPECT_EQ(played->ActiveLayer(), 0);
        EXPECT_EQ(played->getMaskCount(), 2);
        EXPECT_EQ(played->getActiveMaskIndex(), 0);
    }
}

// ---- chunks ----

TEST_F(LayeredFileTest, LayerChunkVersion2IsRefusedAndTheNextRead) {
    pvifix::Layer bad;
    bad.version = 2;
    pvifix::Layer good;
    good.mode = 5;  // above 3: chunk version 1
    good.version = 1;
    good.trans = 99;
    good.title = pvifix::wideTitle(u"ok");
    good.nameLength = 5;
    // The two colours behind the refused layer belong to no layer. They are passed over without a
    // message of their own, and reading goes on with the next layer chunk.
    const Bytes f = file({pvifix::build(bad), pvifix::build(pvifix::fills("PBIM", 32, {1, 2})),
                          pvifix::build(good),
                          pvifix::build(pvifix::fills("PBIM", 32, {0x11223344, 0x55667788}))});
    // The answer is a failure although a layer was loaded: a caller can get an error code together
    // with a usable document.
    EXPECT_EQ(loadBytes(f), cChunkVersion);
    ASSERT_EQ(played->getLayerCount(), 1);
    const CLayerData& ld = *played->getLayerData(0);
    EXPECT_EQ(ld.mode, 5);
    EXPECT_EQ(ld.trans, 99);
    EXPECT_EQ(ld.title, "ok");
    EXPECT_EQ(ld.imageTC->getColor(0, 0), 0x11223344u);
    EXPECT_EQ(ld.imageTC->getColor(63, 31), 0x55667788u);
    ASSERT_EQ(warnings.texts.size(), 2u);
    // 12 is the value of cChunkVersion. The first message comes from the layer that failed, the
    // second closes the load with the code that it returns.
    EXPECT_EQ(warnings.texts[0], "レイヤの読み込みに失敗しました! (err=12)");
    EXPECT_EQ(warnings.texts[1], "読み込み中にエラーが検出されました! (err=12)");
}

TEST_F(LayeredFileTest, TheFirstFailureIsAnswered) {
    pvifix::Layer v2;
    v2.version = 2;
    pvifix::Layer badMode;
    badMode.mode = 200;
    // Two layers fail for different reasons before a good one follows. Each failure gives its own
    // message, 12 and then 21, but the returned code and the closing message keep the first, 12.
    const Bytes f =
        file({pvifix::build(v2), pvifix::build(badMode),
              pvifix::build(pvifix::fills("PBIM", 32, {1, 2})), pvifix::build(pvifix::Layer{}),
              pvifix::build(pvifix::fills("PBIM", 32, {3, 4}))});
    EXPECT_EQ(loadBytes(f), cChunkVersion);
    ASSERT_EQ(played->getLayerCount(), 1);
    EXPECT_EQ(played->getLayerData(0)->imageTC->getColor(32, 0), 4u);
    ASSERT_GE(warnings.texts.size(), 3u);
    EXPECT_EQ(warnings.texts.front(), "レイヤの読み込みに失敗しました! (err=12)");
    EXPECT_EQ(warnings.texts[warnings.texts.size() - 2],
              "レイヤの読み込みに失敗しました! (err=21)");
    EXPECT_EQ(warnings.last, "読み込み中にエラーが検出されました! (err=12)");
}

TEST_F(LayeredFileTest, BlocksOverSeveralChunksContinueOnTheGrid) {
    // A 64 x 64 layer: 2 x 2 blocks.  Three fill colours, then the pixels of block (1, 1).
    pvifix::Layer l;
    // The default width of two blocks stays and the height becomes two blocks as well; repY, h and
    // viewH have to change together to describe the same image.
    l.repY = 2;
    l.h = 64;
    l.viewH = 64;
    Bytes raw = wordBlock(0xFF00FF00);
    storeLE32(raw.data() + 4092, 0x01020304);  // its last pixel
    const Bytes f = file({pvifix::build(l), pvifix::build(pvifix::fills("PBIM", 32, {0xA0000001})),
                          pvifix::build(pvifix::fills("PBIM", 32, {0xA0000002, 0xA0000003})),
                          pvifix::build(pvifix::pixels("PBIM", 32, 1, raw))});
    ASSERT_EQ(loadBytes(f), cChunkOK);
    const CBlockVMTC& img = *played->getLayerData(0)->imageTC;
    // The blocks are taken row by row: (0, 0), (32, 0), (0, 32), (32, 32). The second fill chunk
    // starts at block 1 and the pixel chunk at block 3, so the position in the grid carries over
    // from chunk to chunk.
    EXPECT_EQ(img.getColor(0, 0), 0xA0000001u);
    EXPECT_EQ(img.getColor(32, 0), 0xA0000002u);
    EXPECT_EQ(img.getColor(0, 32), 0xA0000003u);
    EXPECT_EQ(img.getColor(32, 32), 0xFF00FF00u);
    EXPECT_EQ(img.getColor(63, 63), 0x01020304u);
    EXPECT_EQ(img.getCommitCount(), 1);
    // The flow image of the window holds the active layer's colours (its alpha cleared).
    EXPECT_EQ(played->ActiveLayer(), 0);
    // The mask removes the alpha byte: 0x01020304 is compared as 0x020304, and the fill colour
    // 0xA0000003 as 3.
    EXPECT_EQ(loadLE32(flow2->Image().seek(63, 63)) & 0xFFFFFF, 0x020304u);
    EXPECT_EQ(loadLE32(flow2->Image().seek(0, 32)) & 0xFFFFFF, 0x000003u);
}

TEST_F(LayeredFileTest, FillChunkFillsBlocksThatHaveMemory) {
    // A block that has memory already takes the fill colour into every pixel.
    CBlockVMTC img(32, 32);
    // Setting a pixel gives the block its memory. The count stays 1 after the fill, so the memory
    // is kept and overwritten, and not given back in favour of the fill colour.
    ASSERT_TRUE(img.setPixel(0, 0, 0xFF000000));
    const Bytes chunkBytes = pvifix::build(pvifix::fills("PBIM", 32, {0x40302010}));
    Bytes copy = chunkBytes;
    CFixedMemStream s(copy.data(), int64_t(copy.size()));
    ASSERT_EQ(readLayerBlocks(s, img), cChunkOK);
    EXPECT_EQ(img.getCommitCount(), 1);
    EXPECT_EQ(img.getColor(0, 0), 0x40302010u);
    EXPECT_EQ(img.getColor(31, 31), 0x40302010u);
    // The reader ends exactly behind the chunk, where the next one would begin.
    EXPECT_EQ(s.Position(), int64_t(copy.size()));
}

TEST_F(LayeredFileTest, UnknownChunksAreCountedInOneMessage) {
    // One unknown chunk stands before the layer and one, with no content, after it. Both are
    // stepped over by their stated size; the single message gives the count 2 and the tag of the
    // later one, WXYZ.
    const Bytes f =
        file({pvifix::chunk("ABCD", Bytes(8, 1)), pvifix::build(pvifix::Layer{}),
              pvifix::build(pvifix::fills("PBIM", 32, {5, 6})), pvifix::chunk("WXYZ", Bytes{})});
    EXPECT_EQ(loadBytes(f), cChunkWrongTag);
    EXPECT_EQ(played->getLayerCount(), 1);
    EXPECT_EQ(played->getLayerData(0)->imageTC->getColor(32, 0), 6u);
    ASSERT_EQ(warnings.texts.size(), 2u);
    EXPECT_EQ(warnings.texts[0], "2個の未知のデータブロックを無視しました!  (id = WXYZ)");
    EXPECT_EQ(warnings.texts[1], "読み込み中にエラーが検出されました! (err=16)");
}

TEST_F(LayeredFileTest, SizePastTheEndEndsTheLoopWith11) {
    pvifix::Layer l;
    // 72 is the size of a layer chunk without a title, so the chunk claims 4000 bytes that are not
    // there. The layer fails with 9, but the loop then finds that the next chunk would start
    // behind the end and answers 11, not the earlier 9.
    l.size = 72 + 4000;  // a title that the file does not hold
    const Bytes f = file({pvifix::build(l)});
    EXPECT_EQ(loadBytes(f), cChunkPastEnd);
    EXPECT_EQ(warnings.texts.front(), "レイヤの読み込みに失敗しました! (err=9)");
    EXPECT_EQ(warnings.last, "読み込み中にエラーが検出されました! (err=11)");
    // This is the standard layer, added because the file gave none.
    EXPECT_EQ(played->getLayerCount(), 1);
}

TEST_F(LayeredFileTest, Version1FileReadsItsTitlesAsAnsi) {
    pvifix::Header h;
    h.version = 1;
    pvifix::Layer l;
    // "レイヤ" in the system code page: 83 8C, 83 43, 83 84.
    l.title = pvifix::ansiTitle({0x83, 0x8C, 0x83, 0x43, 0x83, 0x84});
    pvifix::Mask m;
    m.flags = 0;
    m.w = m.h = 0;
    m.repX = m.repY = 0;
    m.title = pvifix::ansiTitle({'A', '1'});
    const Bytes f = file(
        {pvifix::build(l), pvifix::build(pvifix::fills("PBIM", 32, {0, 0})), pvifix::build(m)}, h);
    ASSERT_EQ(loadBytes(f), cChunkOK);
    EXPECT_EQ(played->getLayerData(0)->title, "レイヤ");
    // The mask from the file takes position 0, so no extra empty mask is added to it.
    ASSERT_EQ(played->getMaskCount(), 1);
    EXPECT_EQ(played->getMaskData(0)->title, "A1");
    EXPECT_FALSE(played->getMaskData(0)->hasMask());
}

TEST_F(LayeredFileTest, ThumbnailAndStrayBlocksAreSkippedWithoutFailure) {
    pvifix::Header h;
    h.flags = 0x001;
    h.layers = 1;
    // A PBMK chunk before any mask chunk has no mask to go to, and PTNL holds the preview. Unlike
    // unknown tags, these two are skipped with no warning and do not change the returned code.
    const Bytes f =
        file({pvifix::chunk("PTNL", Bytes(40, 0)), pvifix::build(pvifix::fills("PBMK", 64, {1})),
              pvifix::build(pvifix::Layer{}), pvifix::build(pvifix::fills("PBIM", 32, {7, 8}))},
             h);
    EXPECT_EQ(loadBytes(f), cChunkOK);
    EXPECT_EQ(warnings.count, 0) << warnings.last;
    EXPECT_EQ(played->getLayerData(0)->imageTC->getColor(0, 0), 7u);
}

TEST_F(LayeredFileTest, FileEndingBeforeItsLayersIsIncomplete) {
    pvifix::Header h;
    h.flags = 0x001 | 0x002;
    // The header promises two layers and one follows. Each chunk is read without fault, so the
    // shortage is found only by comparing with the count at the end, and the layer already read
    // stays in the document.
    h.layers = 2;
    h.masks = 0;
    const Bytes f =
        file({pvifix::build(pvifix::Layer{}), pvifix::build(pvifix::fills("PBIM", 32, {7, 8}))}, h);
    EXPECT_EQ(loadBytes(f), cChunkShortRead);
    EXPECT_EQ(warnings.last, "読み込み中にエラーが検出されました! (err=9)");
    EXPECT_EQ(played->getLayerCount(), 1);
}

// ---- hostile block chunks ----

TEST_F(LayeredFileTest, HostileBlockChunksAreRefusedWithTheirCodes) {
    // mask chooses which chunk goes in front of the block, a mask or a layer, and which word the
    // expected warning begins with.
    struct Case {
        const char* name;
        bool mask;
        pvifix::Block block;
        int32_t code;
    };
    const Bytes block = wordBlock(0x12345678);
    const pvifix::Block good = pvifix::pixels("PBIM", 32, 1, block);
    const pvifix::Block goodMask = pvifix::pixels("PBMK", 64, 1, Bytes(4096, 3));
    std::vector<Case> cases;
    auto add = [&](const char* name, bool mask, auto change, int32_t code) {
        // Starts from a valid block and spoils it through change, so that the expected code can be
        // traced to that change. The copy keeps the two good blocks as they are for the following
        // cases.
        pvifix::Block b = mask ? goodMask : good;
        change(b);
        cases.push_back({name, mask, b, code});
    };
    add(
        "block width 16", false, [](pvifix::Block& b) { b.bw = 16; }, cChunkLayerBlockSize);
    add(
        "kind 3", false, [](pvifix::Block& b) { b.kind = 3; }, cChunkLayerBlockKind);
    add(
        "no blocks", false, [](pvifix::Block& b) { b.count = 0; }, cChunkLayerNoBlocks);
    add(
        "more than the grid", false, [](pvifix::Block& b) { b.count = 0x7FFFFFFF; },
        cChunkLayerBlockSum);
    add(
        "unpacked length", false, [](pvifix::Block& b) { b.unpacked = 4095; }, cChunkLayerBlockSum);
    add(
        "packed length 0", false, [](pvifix::Block& b) { b.packed = 0; }, cChunkLayerBlockSum);
    // The stated packed length grows by 8 while the data keeps its length.
    add(
        "packed past the size", false, [](pvifix::Block& b) { b.packed += 8; },
        cChunkLayerBlockSum);
    add(
        "size below its head", false, [](pvifix::Block& b) { b.size = 4; }, cChunkLayerBlockSum);
    add(
        "damaged data", false, [](pvifix::Block& b) { std::memset(b.data.data(), 0x5A, 8); },
        cChunkLayerBlockSum);
    add(
        "fills past the size", false,
        [](pvifix::Block& b) {
            // Two fill colours need 8 bytes, and the data holds 4.
            b.kind = 2;
            b.count = 2;
            b.data.assign(4, 0);
        },
        cChunkLayerBlockSum);
    // The tag of a mask block behind a layer is not taken as a block of that layer; the layer
    // fails with the code for a wrong tag.
    add(
        "tag", false, [](pvifix::Block& b) { b.tag = "PBMK"; }, cChunkWrongTag);
    add(
        "mask block 32", true, [](pvifix::Block& b) { b.bw = b.bh = 32; }, cChunkMaskBlockSize);
    add(
        "mask kind 0", true, [](pvifix::Block& b) { b.kind = 0; }, cChunkMaskBlockKind);
    add(
        "mask no blocks", true, [](pvifix::Block& b) { b.count = -1; }, cChunkMaskNoBlocks);
    add(
        "mask unpacked", true, [](pvifix::Block& b) { b.unpacked = 4096 * 4; }, cChunkMaskBlockSum);
    add(
        "mask more than the grid", true, [](pvifix::Block& b) { b.count = 2; }, cChunkMaskBlockSum);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One 32 x 32 layer or one 64 x 64 mask: one block each.
        pvifix::Layer l;
        // Narrows the default layer of two blocks to one, so that a single good block would fill
        // it and a count above 1 is past the grid.
        l.repX = 1;
        l.w = l.viewW = 32;
        pvifix::Mask m;
        m.h = 64;
        const Bytes owner = c.mask ? pvifix::build(m) : pvifix::build(l);
        played = std::make_unique<TPaper>(&owner2, &app2);
        flow2 = std::make_unique<TFlowImage>(played.get());
        owner2.flow = flow2.get();
        // The messages would otherwise pile up over the cases, and texts[0] below would show the
        // first case's text each time.
        warnings.texts.clear();
        EXPECT_EQ(loadBytes(file({owner, pvifix::build(c.block)})), c.code);
        ASSERT_FALSE(warnings.texts.empty());
        EXPECT_EQ(warnings.texts[0],
                  std::string(c.mask ? "マスク" : "レイヤ") +
                      "の読み込みに失敗しました! (err=" + std::to_string(c.code) + ")");
        EXPECT_EQ(played->getLayerCount(), 1);
        // A mask whose blocks failed is not kept: the document gets its one empty mask.
        EXPECT_EQ(played->getMaskCount(), 1);
    }
}

TEST_F(LayeredFileTest, HostileLayerAndMaskHeadsAreRefusedWithTheirCodes) {
    struct Case {
        const char* name;
        Bytes chunk;
        int32_t code;
        int32_t layers;  // layers the document ends with
    };
    std::vector<Case> cases;
    // Like the block cases: a default chunk with one change. The expected layer count is 1 because
    // the refused layer is replaced by the standard one; in the mask cases below it is the
    // standard layer too, as no layer chunk is in the file.
    auto layerCase = [&](const char* name, auto change, int32_t code) {
        pvifix::Layer l;
        change(l);
        cases.push_back({name, pvifix::build(l), code, 1});
    };
    auto maskCase = [&](const char* name, auto change, int32_t code) {
        pvifix::Mask m;
        change(m);
        cases.push_back({name, pvifix::build(m), code, 1});
    };
    layerCase(
        "blend mode 200", [](pvifix::Layer& l) { l.mode = 200; }, cChunkLayerCreate);
    layerCase(
        "width 0", [](pvifix::Layer& l) { l.w = 0; }, cChunkLayerCreate);
    // 10001 is refused by the limit on the size. Further down 10000 is within the limit and gets
    // another code, because the file is too short for it, so the limit is tested before the
    // length.
    layerCase(
        "height 10001", [](pvifix::Layer& l) { l.h = 10001; }, cChunkLayerCreate);
    layerCase(
        "index -1", [](pvifix::Layer& l) { l.index = -1; }, cChunkLayerCreate);
    layerCase(
        "size below the head", [](pvifix::Layer& l) { l.size = 10; }, cChunkWrongSize);
    maskCase(
        "mask version 1", [](pvifix::Mask& m) { m.version = 1; }, cChunkVersion);
    maskCase(
        "mask width 20000", [](pvifix::Mask& m) { m.w = 20000; }, cChunkMaskCreate);
    // The flags still announce an image while its size is 0. The reverse, a size without the flag,
    // is the last case; both are refused as contradictory.
    maskCase(
        "mask blocks without a size", [](pvifix::Mask& m) { m.w = m.h = 0; }, cChunkMaskCreate);
    // An image is made only when the file still holds the least its blocks take: one fill
    // chunk of 40 + 4 bytes per block (313 x 313 blocks of 32, 157 x 157 of 64 pixels).
    layerCase(
        "layer grid past the file", [](pvifix::Layer& l) { l.w = l.h = 10000; }, cChunkShortRead);
    // 10000 / 64 is 156.25, hence 157 blocks each way: 157 x 157 x 44 = 1,084,556 bytes at the
    // least, against a few hundred in the file. The check keeps a small file from causing a large
    // allocation.
    maskCase(
        "mask grid past the file", [](pvifix::Mask& m) { m.w = m.h = 10000; }, cChunkShortRead);
    maskCase(
        "mask image without blocks", [](pvifix::Mask& m) { m.flags = 0; }, cChunkMaskCreate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        played = std::make_unique<TPaper>(&owner2, &app2);
        flow2 = std::make_unique<TFlowImage>(played.get());
        owner2.flow = flow2.get();
        // Padding behind the chunk, so that a head read past a short chunk finds bytes.
        EXPECT_EQ(loadBytes(file({c.chunk, pvifix::chunk("PAD ", Bytes(80, 0))})), c.code);
        EXPECT_EQ(played->getLayerCount(), c.layers);
    }
}

// ---- thumbnail ----

TEST_F(LayeredFileTest, ThumbnailReaderGivesTheDocumentSizeAndHeaderCodes) {
    pvifix::Header h;
    h.width = 321;
    h.height = 123;
    // The file is only a header and has no thumbnail chunk. Reading still succeeds: the document's
    // size comes from the header and the image stays disabled.
    ASSERT_TRUE(platform::writeFileAtomic(path("t.pvi"), file({}, h)));
    TMTC image;
    sSize size;
    EXPECT_EQ(readImageFileThumbnail(path("t.pvi"), image, size), cChunkOK);
    EXPECT_EQ(std::pair(size.x, size.y), std::pair(321, 123));
    EXPECT_FALSE(image.isEnable());
    // The thumbnail reader applies the header checks of the loader, so version 3 gives the same
    // code here as there.
    h.version = 3;
    ASSERT_TRUE(platform::writeFileAtomic(path("t.pvi"), file({}, h)));
    EXPECT_EQ(readImageFileThumbnail(path("t.pvi"), image, size), cChunkVersion);
    EXPECT_EQ(readImageFileThumbnail(path("none.pvi"), image, size), cChunkNoFile);
}

// The event chunk and the thumbnail go through the file with the document.
TEST_F(LayeredFileTest, EventsAndThumbnailGoThroughTheFile) {
    ASSERT_TRUE(paper->EventEditCreate("doc", flow.get(), 64, 32, 72, false, true));
    // Creating the document has recorded an event. Without it length would be 0 and the comparison
    // of the two streams at the end would pass on empty buffers.
    ASSERT_GT(paper->eventMngr()->getTopEventPos(), 0u);
    // Taken before saving, since the writer adds a closing event for the file and takes it back
    // afterwards.
    const uint32_t length = paper->eventMngr()->getTopEventPos();
    const uint32_t count = paper->eventMngr()->EventCount();
    ASSERT_EQ(saveLayeredImageFile(path("doc.pvi"), *paper), cChunkOK);
    // The writer's closing event is gone again from the recording document.
    EXPECT_EQ(paper->eventMngr()->getTopEventPos(), length);

    TMTC image;
    sSize size;
    ASSERT_EQ(readImageFileThumbnail(path("doc.pvi"), image, size), cChunkOK);
    EXPECT_EQ(std::pair(size.x, size.y), std::pair(64, 32));
    // 64 x 32 fits 256 x 256 as 256 x (32 x 256 / 64).
    EXPECT_EQ(std::pair(image.size().x, image.size().y), std::pair(256, 128));

    ASSERT_EQ(loadLayeredImageFile(path("doc.pvi"), *played), cChunkOK);
    // The stored stream begins with the recorded one and holds its closing event too.
    EXPECT_GE(played->eventMngr()->EventCount(), count + 1);
    // Only the first length bytes are compared; what the stored stream holds beyond them, the
    // closing event, has no counterpart in the recording document.
    std::vector<uint8_t> a(length), b(length);
    ASSERT_EQ(paper->eventMngr()->readChunked(0, a.data(), length), length);
    ASSERT_EQ(played->eventMngr()->readChunked(0, b.data(), length), length);
    EXPECT_EQ(a, b);
}
