// The text input window's put of a confirmed text: the coverage it renders into the layer (or
// the selection), the text event it records, and a blank text, which records nothing.  The
// font is IPA P Gothic as fontconfig finds it; the layer's pixels are compared with the same
// text rendered alone, so another face gives the same agreement.

#include "document/fontwindowput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/drawwindowcmds.h"
#include "document/masks/maskdata.h"
#include "document/text/textrender.h"
#include "platform/memorydc.h"
#include "platform/textconv.h"
#include "tests/document/penpaper_fixture.h"

namespace {

using rectest::B;
using rectest::Bytes;
using rectest::Packet;

constexpr int32_t kW = 48;
constexpr int32_t kH = 24;
constexpr uint32_t kPen = 0x00C02040u;

// A window that puts the text into its document as the document window does.
class CPuttingOwner : public CHeadlessPaperOwner {
  public:
    bool doFontDraw(TStroke& strk, const sBox* box, bool trgtMask, bool undo) override {
        ++puts;
        lastUndo = undo;
        return ::doFontDraw(*doc, *flow, strk, box, trgtMask, undo);
    }
    TPaper* doc = nullptr;
    int puts = 0;
    bool lastUndo = false;
};

class FontWindowPutTest : public PenPaperTest {
  protected:
    void SetUp() override {
        PenPaperTest::SetUp();
        makePenPaper("t", kW, kH, kPen);
        pen.setOpaque(1.0f);
        // A clear layer above the paper, active, so its alpha shows the coverage put.
        ASSERT_TRUE(paper->eventLayerAdd(flow.get(), LM_STD, false));
        ASSERT_EQ(paper->ActiveLayer(), 1);
        window.doc = paper.get();
        window.flow = flow.get();
        font.name = "IPAPGothic";
        font.size = 12;
        mark = paper->eventMngr()->getCurLength();
    }
    SFontText text(const char* s, bool mask) const {
        SFontText t;
        t.font = &font;
        t.text = s;
        t.dstPos = {3, 17};
        t.spacing = -1;
        t.leading = 2;
        t.trgtMask = mask;
        return t;
    }
    // The text rendered alone into a channel as large as the flow image's alpha.
    bool reference(const SFontText& t, TChannel& ch) {
        ch.Resize(flow->Alpha().FPSZ().x, flow->Alpha().FPSZ().y);
        const std::u16string u = platform::utf8ToUtf16(t.text);
        STextJob job;
        job.dc = &dc;
        job.font = t.font;
        job.text = u.c_str();
        job.channel = &ch;
        job.x = t.dstPos.X;
        job.y = t.dstPos.Y;
        job.spacing = t.spacing;
        job.leading = t.leading;
        return renderText(job) > 0;
    }

    CPuttingOwner window;
    TFont font;
    platform::MemoryDC dc;
};

TEST_F(FontWindowPutTest, TheTextIsRecordedAndPutIntoTheActiveLayer) {
    const SFontText t = text("文字Ag", false);
    TChannel want;
    if (!reference(t, want)) GTEST_SKIP() << "no outline font for " << font.name;
    sRect r;
    ASSERT_TRUE(want.findRect(r));
    const sBox box = rectToBox(r);

    ASSERT_TRUE(putFontText(window, *paper, *flow, pen, dc, t));
    EXPECT_EQ(window.puts, 1);
    EXPECT_TRUE(window.lastUndo);
    EXPECT_TRUE(window.modified);
    // The pen colour went into the clear layer at the text's coverage.
    const CBlockVMTC& img = *paper->getLayerData(1)->imageTC;
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            const uint32_t px = img.getColor(x, y);
            ASSERT_EQ(px >> 24, want.getColor(x, y)) << x << ", " << y;
            if (px >> 24 != 0) {
                ASSERT_EQ(px & 0xFFFFFFu, kPen) << x << ", " << y;
            }
        }
    }
    // The text and font records, then the text event: layer 1, the active mask, the layer's
    // size, the position, kind 2, combine mode new and the coverage's rectangle.
    const std::vector<Packet> all = recordedAll();
    EXPECT_TRUE(rectest::hasPacket(all, 0, 33));
    EXPECT_TRUE(rectest::hasPacket(all, 0, 34));
    const std::vector<Packet> ev = recorded();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 13);
    EXPECT_EQ(ev[0].code, 16);
    const Bytes head = B().u16(1)
                           .u16(uint16_t(paper->getActiveMaskIndex()))
                           .i32(kW)
                           .i32(kH)
                           .i32(3)
                           .i32(17)
                           .u8(2)
                           .u8(0)
                           .u8(0)
                           .u8(0)
                           .u16(0)
                           .i32(box.x)
                           .i32(box.y)
                           .i32(box.w)
                           .i32(box.h);
    ASSERT_GE(ev[0].body.size(), head.size());
    EXPECT_EQ(Bytes(ev[0].body.begin(), ev[0].body.begin() + long(head.size())), head);
    // The layer is loaded into the flow image afresh, its alpha clear.
    EXPECT_FALSE(flow->Alpha().findRect(r));
}

TEST_F(FontWindowPutTest, TheTextBecomesTheSelection) {
    const SFontText t = text("文字Ag", true);
    TChannel want;
    if (!reference(t, want)) GTEST_SKIP() << "no outline font for " << font.name;
    ASSERT_TRUE(putFontText(window, *paper, *flow, pen, dc, t));
    const std::vector<Packet> ev = recorded();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, 17);
    const CMaskData* md = paper->getActiveMaskData();
    ASSERT_NE(md, nullptr);
    ASSERT_TRUE(md->hasMask());
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            ASSERT_EQ(md->maskTC->getColor(x, y), want.getColor(x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(paper->getLayerData(1)->imageTC->getColor(5, 10) >> 24, 0u);
}

// A text of blanks draws no glyph: nothing is recorded or put.
TEST_F(FontWindowPutTest, ABlankTextRecordsNothing) {
    EXPECT_FALSE(putFontText(window, *paper, *flow, pen, dc, text("  \r\n ", false)));
    EXPECT_EQ(window.puts, 0);
    EXPECT_TRUE(recordedAll().empty());
    SFontText none = text("A", false);
    none.font = nullptr;
    EXPECT_FALSE(putFontText(window, *paper, *flow, pen, dc, none));
}

}  // namespace
