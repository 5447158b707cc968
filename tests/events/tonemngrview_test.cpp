// The tone manager as the recorder sees it: the current pattern through the view, following
// the selection, with its image rows top first and, for screen tones, the shared maker's cell.

#include "events/tonemngrview.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "paint/toneattrs.h"

namespace {

TEST(ToneMngrView, HasNoPatternWithoutASelection) {
    CToneMngr m;
    const CEvToneMngrView view(m);
    EXPECT_EQ(view.getCurPat(), nullptr);
    TChannel ch(1, 1);
    m.appendPattern(ch, 100, nullptr);
    EXPECT_EQ(view.getCurPat(), nullptr);
    m.setCurPat(0);
    EXPECT_NE(view.getCurPat(), nullptr);
    m.deletePattern(0);
    EXPECT_EQ(view.getCurPat(), nullptr);
}

TEST(ToneMngrView, ImagePatternAnswersItsFieldsAndRowsTopFirst) {
    CToneMngr m;
    TChannel ch(2, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x) *ch.seek(x, y) = uint8_t(10 * y + x);
    const sPos ofs{4, -3};
    m.appendPattern(ch, 150, &ofs);
    m.changeName(0, "網");
    CPat8* pat = m.getActiveTone();
    EXPECT_EQ(pat, nullptr);
    m.setCurPat(0);
    pat = m.getActiveTone();
    ASSERT_NE(pat, nullptr);
    pat->Fnega = true;

    const CEvToneMngrView view(m);
    const IEvTonePattern* p = view.getCurPat();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getId(), uint32_t(pat->Fid));
    EXPECT_EQ(p->getObjType(), 0);
    EXPECT_EQ(p->getOfs().X, 4);
    EXPECT_EQ(p->getOfs().Y, -3);
    EXPECT_EQ(p->getZoom(), 150);
    EXPECT_EQ(p->getName(), "網");
    EXPECT_TRUE(p->isNegative());
    SEvByteImage img;
    ASSERT_TRUE(p->getImage(img));
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.height, 3);
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{0, 1, 10, 11, 20, 21}));
    EXPECT_EQ(p->getToneD(), 0.0f);
}

TEST(ToneMngrView, ScreenToneAnswersItsAttributesAndTheMakersCell) {
    CToneMngr m;
    TChannel ch(1, 1);
    m.appendPattern(ch, 100, nullptr);
    const SToneAttr attr = makeToneAttr(tptRound, 600, 60, 50, 0, 0, "丸");
    m.appendTone(&attr, true, nullptr);
    m.getPattern(1)->zoom = 200;
    const CEvToneMngrView view(m);

    m.setCurPat(1);
    const IEvTonePattern* p = view.getCurPat();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getObjType(), 1);
    EXPECT_EQ(p->getName(), "丸");
    EXPECT_EQ(p->getToneAttr().dpi, 600);
    EXPECT_EQ(p->getToneAttr().line, 60);
    EXPECT_EQ(p->getZoom(), 200);
    // The working copy built the maker at twice the dpi: a cell of 20 pixels.
    EXPECT_NEAR(p->getToneD(), 20, 1e-4);

    // The same view follows the selection.
    m.setCurPat(0);
    EXPECT_EQ(view.getCurPat()->getObjType(), 0);
    EXPECT_EQ(view.getCurPat()->getToneD(), 0.0f);
}

}  // namespace
