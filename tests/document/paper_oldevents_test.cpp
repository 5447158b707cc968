// The replay of the oldest edition's event stream into a headless document: records waited
// for until they are all there, a stroke spread over one call per sample, layer and paper
// codes, and hostile records refused with nothing read or changed.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "events/eventpacket.h"
#include "oldstream_bytes.h"
#include "paint/stroke.h"
#include "paper_fixture.h"

namespace {

using Stream = OldStream;
// Pen status: layer, colour, flags, then six words.
void pen(Stream& s, uint8_t layer) {
    w8(s, layer);
    w8(s, 0x10);
    w8(s, 0x20);
    w8(s, 0x30);
    w8(s, 0);
    for (int i = 0; i < 6; ++i) w16(s, 256);
}
// A stroke of DM_PEN on layer with the first point and count further points.
Stream strokeBegin(uint8_t layer, int32_t count) {
    Stream s;
    w16(s, 0);
    pen(s, layer);
    w16(s, 4);
    w16(s, 5);
    w16(s, 1024);
    w16(s, count);
    return s;
}
void sample(Stream& s, int32_t x, int32_t y) {
    w16(s, x);
    w16(s, y);
    w16(s, 1024);
}
Stream create(int32_t w, int32_t h) {
    Stream s;
    w16(s, 512);
    w16(s, w);
    w16(s, h);
    return s;
}

class PaperOldEventsTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        app.penState = &stroke;
    }
    void TearDown() override {
        paper.reset();
        PaperTest::TearDown();
    }
    // The bytes put at the end of the packet's stream (the read position stays).
    void feed(const Stream& s) {
        ASSERT_TRUE(packet.Event().WriteFromBuffer(s.data(), int32_t(s.size())));
    }
    bool step() { return paper->EventAnalyze(*flow, packet, inst, refresh, nullptr, stroke); }
    // A 16 x 16 document made by the stream, with a second layer of LM_STD on top.
    void createWithTwoLayers() {
        Stream s = create(16, 16);
        w16(s, 256);
        w8(s, LM_STD);
        feed(s);
        ASSERT_TRUE(step());
        ASSERT_TRUE(step());
        ASSERT_EQ(paper->getLayerCount(), 2);
    }
    int32_t pos() const { return packet.Event().Position(); }

    TEventPacket packet;
    TStroke stroke{0};
    uint16_t inst = 0xABCD;
    bool refresh = true;
};

TEST_F(PaperOldEventsTest, IncompleteRecordsAreLeftForALaterCall) {
    createWithTwoLayers();
    const int32_t start = pos();
    // Only the code of a stroke's begin.
    feed(Stream{0x00, 0x00});
    inst = 0xABCD;
    EXPECT_TRUE(step());
    EXPECT_EQ(pos(), start);
    EXPECT_FALSE(refresh);
    EXPECT_EQ(inst, 0xABCD);
    // The head complete (27 bytes) but one of two samples missing: 27 + 12 bytes needed.
    Stream s = strokeBegin(1, 2);
    s.erase(s.begin(), s.begin() + 2);
    sample(s, 6, 6);
    feed(s);
    EXPECT_TRUE(step());
    EXPECT_EQ(pos(), start);
    EXPECT_FALSE(packet.IfStroking());
    EXPECT_FALSE(owner.nowStroking);
    // The last sample arrives: the stroke begins.
    Stream rest;
    sample(rest, 7, 7);
    feed(rest);
    EXPECT_TRUE(step());
    EXPECT_EQ(inst, 0);
    EXPECT_TRUE(packet.IfStroking());
    EXPECT_EQ(pos(), start + 27);
}

TEST_F(PaperOldEventsTest, AStrokeOfThreeSamplesTakesFourCalls) {
    createWithTwoLayers();
    const int32_t start = pos();
    Stream s = strokeBegin(1, 3);
    sample(s, 6, 5);
    sample(s, 7, 5);
    sample(s, 8, 5);
    w16(s, 0xFFFF);
    feed(s);
    EXPECT_TRUE(step());
    EXPECT_TRUE(packet.IfStroking());
    EXPECT_TRUE(owner.nowStroking);
    EXPECT_EQ(stroke.getDrawLayer(), 1);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        inst = 0xABCD;
        EXPECT_TRUE(step());
        EXPECT_FALSE(refresh);
        EXPECT_EQ(inst, 0xABCD);  // not written while stroking
        EXPECT_EQ(pos(), start + 27 + 6 * i);
        EXPECT_EQ(packet.IfStroking(), i < 3);
    }
    EXPECT_FALSE(owner.nowStroking);
    EXPECT_EQ(owner.strokingCount, 3);
    // Then the end code ends the replay.
    EXPECT_FALSE(step());
    EXPECT_EQ(inst, 0xFFFF);
    EXPECT_TRUE(refresh);
}

TEST_F(PaperOldEventsTest, AStrokeOfOnePointEndsInItsBeginCall) {
    createWithTwoLayers();
    feed(strokeBegin(1, 0));
    EXPECT_TRUE(step());
    EXPECT_FALSE(packet.IfStroking());
    EXPECT_FALSE(owner.nowStroking);
}

TEST_F(PaperOldEventsTest, LayerActiveUnderTheNetworkOnlyLoadsTheFlow) {
    createWithTwoLayers();
    paper->EventLayerActive(flow.get(), 0);
    paper->setPaperMode(PM_NETWORK);
    Stream s;
    w16(s, 273);
    w8(s, 1);
    w8(s, 0);
    feed(s);
    EXPECT_TRUE(step());
    EXPECT_EQ(inst, 273);
    EXPECT_EQ(paper->ActiveLayer(), 0);
    EXPECT_EQ(flow->LayerIndex(), 1);
    // Only the layer byte belongs to the record.
    EXPECT_EQ(pos(), 6 + 3 + 3);
}

// A record is waited for until its packet is all there, and no longer: the sizes are the
// stream's own (the code, then its payload), with no table of the replay's own.
TEST_F(PaperOldEventsTest, RecordsNeedTheirPacketsAndNoMore) {
    // The paper's creation alone: 2 + 4 bytes.
    feed(create(16, 16));
    EXPECT_TRUE(step());
    EXPECT_EQ(pos(), 6);
    ASSERT_EQ(paper->paperSize().x, 16);
    feed(Stream{0x00, 0x01, uint8_t(LM_STD)});
    ASSERT_TRUE(step());
    ASSERT_EQ(paper->getLayerCount(), 2);
    ASSERT_EQ(paper->ActiveLayer(), 1);

    Stream active;  // 2 + 1
    w16(active, 273);
    w8(active, 0);
    Stream resize;  // 2 + 5
    w16(resize, 514);
    w16(resize, 20);
    w16(resize, 16);
    w8(resize, 0);
    Stream reso;  // 2 + 4
    w16(reso, 515);
    w16(reso, 40);
    w16(reso, 32);
    Stream create2;  // 2 + 4; the replay ends at it
    w16(create2, 520);
    w16(create2, 16);
    w16(create2, 16);
    struct Case {
        const char* name;
        Stream bytes;
        bool goOn;
        int32_t read;
        sSize paperSize;
    };
    const Case cases[] = {
        {"activate layer 0", active, true, 3, {16, 16}},
        {"canvas size", resize, true, 7, {20, 16}},
        {"resolution", reso, true, 6, {40, 32}},
        {"the second form of creation", create2, false, 2, {40, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t start = pos();
        feed(Stream(c.bytes.begin(), c.bytes.end() - 1));
        EXPECT_TRUE(step());
        EXPECT_EQ(pos(), start);
        feed(Stream{c.bytes.back()});
        EXPECT_EQ(step(), c.goOn);
        EXPECT_EQ(pos(), start + c.read);
        EXPECT_EQ(paper->paperSize().x, c.paperSize.x);
        EXPECT_EQ(paper->paperSize().y, c.paperSize.y);
    }
    EXPECT_EQ(paper->ActiveLayer(), 0);
}

TEST_F(PaperOldEventsTest, VisibilityByteOtherThanOneHides) {
    createWithTwoLayers();
    struct Case {
        uint8_t byte;
        bool visible;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, false}, {1, true}, {255, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        Stream s;
        w16(s, 274);
        w8(s, 1);
        w8(s, c.byte);
        feed(s);
        EXPECT_TRUE(step());
        EXPECT_TRUE(refresh);
        EXPECT_EQ(layer(1).visible, c.visible);
    }
}

TEST_F(PaperOldEventsTest, PointsBoundsBoxWidensByTwo) {
    sBox box{1, 1, 1, 1};
    // x 10..20, y 10..30: (10 - 2, 10 - 2, 20 - 10 + 4, 30 - 10 + 4).
    ASSERT_TRUE(TPaper::pointsBoundsBox({{10, 10}, {20, 30}}, 2, box));
    EXPECT_EQ(box.x, 8);
    EXPECT_EQ(box.y, 8);
    EXPECT_EQ(box.w, 14);
    EXPECT_EQ(box.h, 24);
    // One point: a box of 4 x 4 round it; none: refused, the box kept.
    ASSERT_TRUE(TPaper::pointsBoundsBox({{5, 7}, {100, 100}}, 1, box));
    EXPECT_EQ(box.x, 3);
    EXPECT_EQ(box.y, 5);
    EXPECT_EQ(box.w, 4);
    EXPECT_EQ(box.h, 4);
    EXPECT_FALSE(TPaper::pointsBoundsBox({}, 0, box));
    EXPECT_EQ(box.x, 3);
}

TEST_F(PaperOldEventsTest, LayerFillAndRectangleFillAndCut) {
    createWithTwoLayers();
    Stream s;
    // Layer 1 filled opaque 0x112233.
    w16(s, 293);
    w8(s, 1);
    w8(s, 0x11);
    w8(s, 0x22);
    w8(s, 0x33);
    // The box (2, 2, 3, 3) of it recoloured 0xAABBCC, alpha kept.
    w16(s, 296);
    w8(s, 1);
    for (int v : {2, 2, 3, 3}) w16(s, v);
    w8(s, 0xAA);
    w8(s, 0xBB);
    w8(s, 0xCC);
    // The box (0, 0, 2, 2) cut to the fill colour of LM_STD (white), opaque.
    w16(s, 295);
    w8(s, 1);
    for (int v : {0, 0, 2, 2}) w16(s, v);
    w16(s, 0xFFFF);
    feed(s);
    EXPECT_TRUE(step());
    EXPECT_TRUE(step());
    EXPECT_FALSE(refresh);
    EXPECT_TRUE(step());
    EXPECT_FALSE(step());
    const CBlockVMTC& img = *layer(1).imageTC;
    struct Pixel {
        int32_t x, y;
        uint32_t colour;
    };
    const Pixel expected[] = {{2, 2, 0xFFAABBCCu}, {4, 4, 0xFFAABBCCu}, {5, 5, 0xFF112233u},
                              {0, 0, 0xFFFFFFFFu}, {1, 1, 0xFFFFFFFFu}, {2, 1, 0xFF112233u}};
    for (const Pixel& p : expected) EXPECT_EQ(img.getColor(p.x, p.y), p.colour) << p.x << p.y;
}

TEST_F(PaperOldEventsTest, CombineRefusesTwoBlendModes) {
    createWithTwoLayers();
    paper->EventLayerMode(0, LM_MUL, false);
    paper->EventLayerMode(1, LM_STD, false);
    TLayerMode mode = LM_SCR;
    int32_t first = -1;
    int32_t count = 0;
    EXPECT_FALSE(paper->CanLayerCombine(mode, first, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(mode, LM_MUL);
    EXPECT_FALSE(paper->EventLayerCombine(flow.get()));
    EXPECT_EQ(paper->getLayerCount(), 2);
    // One blend mode: the two merge into the lower one.
    paper->EventLayerMode(0, LM_STD, false);
    EXPECT_TRUE(paper->CanLayerCombine(mode, first, count));
    EXPECT_TRUE(paper->EventLayerCombine(flow.get()));
    EXPECT_EQ(paper->getLayerCount(), 1);
}

TEST_F(PaperOldEventsTest, VisibilityFlip) {
    createWithTwoLayers();
    Stream add;
    w16(add, 256);
    w8(add, LM_STD);
    feed(add);
    ASSERT_TRUE(step());
    ASSERT_EQ(paper->getLayerCount(), 3);
    // Layer 1 the only visible one: flipping it hides it and shows the others.
    layer(0).visible = false;
    layer(2).visible = false;
    paper->orgEventLayerVisibleFlip(1);
    EXPECT_TRUE(layer(0).visible);
    EXPECT_FALSE(layer(1).visible);
    EXPECT_TRUE(layer(2).visible);
    // A hidden layer flipped becomes the only visible one (code 277).
    Stream s;
    w16(s, 277);
    w8(s, 1);
    feed(s);
    EXPECT_TRUE(step());
    EXPECT_FALSE(layer(0).visible);
    EXPECT_TRUE(layer(1).visible);
    EXPECT_FALSE(layer(2).visible);
}

TEST_F(PaperOldEventsTest, AStreamOfPaperAndLayerCodesPlays) {
    Stream s = create(20, 12);
    w16(s, 256);  // a layer added
    w8(s, LM_STD);
    w16(s, 768);  // a prefix before the paper colour
    w16(s, 513);
    w8(s, 0x01);
    w8(s, 0x02);
    w8(s, 0x03);
    w16(s, 275);  // layer 0 at opacity 128
    w8(s, 0);
    w8(s, 128);
    w16(s, 0xFFFF);
    feed(s);
    std::vector<uint16_t> insts;
    while (step()) insts.push_back(inst);
    insts.push_back(inst);
    EXPECT_EQ(insts, (std::vector<uint16_t>{512, 256, 768, 275, 0xFFFF}));
    EXPECT_EQ(paper->paperSize().x, 20);
    EXPECT_EQ(paper->paperSize().y, 12);
    EXPECT_EQ(app.tool.displaySize.x, 20);
    EXPECT_EQ(app.tool.displaySize.y, 12);
    EXPECT_EQ(paper->getLayerCount(), 2);
    EXPECT_EQ(paper->getCanvasColor(), 0x00010203u);
    EXPECT_EQ(layer(0).trans, 128);
    EXPECT_EQ(pos(), int32_t(s.size()));
}

// Records that do not hold for the document: nothing read, nothing changed, the replay ends;
// records not all there: nothing read, the replay goes on.
TEST_F(PaperOldEventsTest, HostileRecordsAreRefused) {
    struct Case {
        const char* name;
        Stream bytes;
        bool goOn;
        bool consumed = false;  // the code read (520 and unknown codes)
    };
    Stream poly;
    w16(poly, 297);
    w8(poly, 1);
    w16(poly, -1);
    Stream innerShort;  // a prefix whose layer clear lacks its layer byte
    w16(innerShort, 768);
    w16(innerShort, 292);
    Stream bigPaper;
    w16(bigPaper, 514);
    w16(bigPaper, 10001);
    w16(bigPaper, 10);
    w8(bigPaper, 0);
    w16(bigPaper, 0xFFFF);  // the bytes a resize waits for (8) reach into the next code
    Stream zeroReso;
    w16(zeroReso, 515);
    w16(zeroReso, 16);
    w16(zeroReso, 0);
    w16(zeroReso, 0xFFFF);
    const Case cases[] = {
        {"clear of layer 2 of 2", {0x24, 0x01, 0x02}, false},
        {"insert to layer 5", {0x04, 0x01, 0x00, 0x05}, false},
        {"stroke on layer 9", strokeBegin(9, 0), false},
        {"trans of layer 23", {0x13, 0x01, 23, 0x80}, false},
        {"a polygon of 65535 points, not all there", poly, true},
        {"prefix with a short code", innerShort, true},
        {"resize past 10000", bigPaper, false},
        {"resolution of height 0", zeroReso, false},
        {"code 520", {0x08, 0x02, 0, 0, 0, 0, 0, 0}, false, true},
        {"unknown code", {0x99, 0x01}, false, true},
    };
    createWithTwoLayers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        packet.EventClear();
        const int32_t start = pos();
        const sSize size = paper->paperSize();
        feed(c.bytes);
        EXPECT_EQ(step(), c.goOn);
        EXPECT_EQ(paper->getLayerCount(), 2);
        EXPECT_EQ(paper->paperSize().x, size.x);
        EXPECT_EQ(paper->paperSize().y, size.y);
        EXPECT_FALSE(owner.nowStroking);
        if (!c.consumed) {
            EXPECT_EQ(pos(), start);
        }
    }
}

}  // namespace

namespace {

// Rectangle boxes are cut to the layer: one far larger than the paper covers it all, one off
// the paper changes nothing.
TEST_F(PaperOldEventsTest, RectangleBoxesAreCutToTheLayer) {
    createWithTwoLayers();
    Stream s;
    w16(s, 296);
    w8(s, 1);
    for (int v : {-100, -100, 30000, 30000}) w16(s, v);
    w8(s, 0x44);
    w8(s, 0x55);
    w8(s, 0x66);
    w16(s, 296);
    w8(s, 1);
    for (int v : {16, 0, 4, 4}) w16(s, v);
    w8(s, 0x77);
    w8(s, 0x77);
    w8(s, 0x77);
    feed(s);
    EXPECT_TRUE(step());
    EXPECT_TRUE(step());
    EXPECT_EQ(pos(), int32_t(9 + 2 * 14));
    // A new LM_STD layer is white without alpha; the fill keeps the alpha.
    const CBlockVMTC& img = *layer(1).imageTC;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(img.getColor(x, y), 0x00445566u) << x << y;
}

TEST_F(PaperOldEventsTest, APolygonRecordLeavesTheSelectionDisabled) {
    createWithTwoLayers();
    Stream s;
    w16(s, 304);
    w8(s, 1);
    w8(s, 0x10);
    w8(s, 0x20);
    w8(s, 0x30);
    w16(s, 3);
    for (int v : {2, 2, 12, 2, 2, 12}) w16(s, v);
    feed(s);
    EXPECT_TRUE(step());
    EXPECT_EQ(inst, 304);
    EXPECT_FALSE(refresh);
    EXPECT_EQ(pos(), int32_t(9 + 8 + 12));
    ASSERT_NE(paper->oldestSelect(), nullptr);
    EXPECT_TRUE(paper->oldestSelect()->SelectDisabled(0));
}

}  // namespace
