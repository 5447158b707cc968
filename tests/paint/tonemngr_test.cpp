// The screen-tone list: selection and the working copy, list edits, the built-in patterns,
// screen tones and their shared maker, the coverage the put routines read, tone set files
// (round trip, truncated and hostile files) and the default search.

#include "paint/tonemngr.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "base/warninglog.h"
#include "casename.h"
#include "foundation/thumbfixture.h"
#include "paint/gradsetfixture.h"
#include "paint/presetdirfixture.h"
#include "paint/toneattrs.h"
#include "paint/tonesetfile.h"
#include "paint/tonesetfixture.h"
#include "platform/filesystem.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A channel of w x h filled with v.
struct Flat : TChannel {
    Flat(int32_t w, int32_t h, uint8_t v) : TChannel(w, h) { PixelFill(v); }
};

// Every byte of a pattern's image, rows top first.
Bytes imageBytes(const CPat8& pat) {
    // Only getColor is used, so the result has exactly width x height bytes and no row padding.
    // For a 3 x 2 image, pixel (2, 1) is byte 1 * 3 + 2 = 5. Tests can therefore compare it with a
    // plain list or with the image of another pattern.
    Bytes b;
    const TChannel* ch = pat.channel();
    for (int32_t y = 0; y < ch->m_dwHeight; ++y)
        for (int32_t x = 0; x < ch->m_dwWidth; ++x) b.push_back(ch->getColor(x, y));
    return b;
}

// A round screen of 600 dpi at 60 lines: a cell of 10 pixels.
SToneAttr roundTone(const std::string& name = "丸網") {
    return makeToneAttr(tptRound, 600, 60, 50, 0, 0, name);
}

// One image pattern of a set file with its 1 x 1 image of value v.
Bytes imageItem(const std::string& name, uint8_t v) {
    // Version 1 names are read as bytes of the system code page, so the characters are copied one
    // to one. Callers pass plain ASCII letters. The image chunk has to follow its pattern chunk
    // directly, as the two together make one item of the file.
    SPatChunkSpec s;
    s.version = 1;
    s.name.assign(name.begin(), name.end());
    SThumbChunkSpec t;
    t.pixels = {v};
    return joinBytes({patChunkBytes(s), thumbChunkBytes(t)});
}

// "p" and the index.
std::string patternName(int32_t i) {
    std::string s = std::to_string(i);
    s.insert(s.begin(), 'p');
    return s;
}

// Fixture for the manager tests. The factories return managers whose callback writes to the
// fixture, and the counter is shared by the managers made in one test.
class ToneMngrTest : public PresetDirTest {
  protected:
    // A manager that counts its notifications.
    std::unique_ptr<CToneMngr> counted() {
        // The callback keeps a pointer to the fixture, so the manager must not outlive it.
        // Managers held in locals of a test body meet this.
        auto m = std::make_unique<CToneMngr>();
        m->setOnChange([this](CPatMngrBase&) { ++changes; });
        return m;
    }
    // A manager holding n flat 4 x 4 patterns of values 10, 20, ..., named "p0", "p1", ...
    std::unique_ptr<CToneMngr> withPatterns(int32_t n) {
        // Appending and renaming may notify too, so a test that counts changes sets the counter to
        // 0 after the set-up. The fill value is cut to a byte: n = 25 still gives 250, while n =
        // 26 would give 260 - 256 = 4. No pattern is selected here; tests call setCurPat
        // themselves.
        auto m = counted();
        for (int32_t i = 0; i < n; ++i) {
            const int32_t idx = m->appendPattern(Flat(4, 4, uint8_t(10 * (i + 1))), 100, nullptr);
            m->changeName(idx, patternName(i));
        }
        return m;
    }

    int changes = 0;
};

// ---- the list and the selection ----

TEST_F(ToneMngrTest, CreateIsAnEmptyListWithAMaker) {
    // Index -1 stands for "no current pattern", and the pointer getters answer null to match. The
    // maker is there from construction, but it has no tile until a screen tone needs one.
    CToneMngr m;
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.CurIndex(), -1);
    EXPECT_EQ(m.CurPat(), nullptr);
    EXPECT_EQ(m.CurModPat(), nullptr);
    EXPECT_EQ(m.getActiveTone(), nullptr);
    EXPECT_FALSE(m.hasCurPat());
    EXPECT_FALSE(m.Modified());
    EXPECT_EQ(m.LastPath(), "");
    EXPECT_EQ(m.OfsPos().X, 0);
    EXPECT_EQ(m.OfsPos().Y, 0);
    // ASSERT leaves the test on failure, which keeps the next line from going through a null
    // pointer.
    ASSERT_NE(m.maker(), nullptr);
    EXPECT_FALSE(m.maker()->hasTile());
    EXPECT_EQ(m.getPattern(0), nullptr);
}

// An index outside the list is moved to the nearest valid one and never refused: with three
// patterns 5 becomes 2 and -3 becomes 0. The return value is the index really taken, and -1 is
// left for the empty list.
TEST_F(ToneMngrTest, SelectionIsClampedIntoTheList) {
    auto m = withPatterns(3);
    struct Case {
        int32_t asked, got;
    };
    for (const Case c : {Case{5, 2}, Case{-3, 0}, Case{1, 1}}) {
        EXPECT_EQ(m->setCurPat(c.asked), c.got);
        EXPECT_EQ(m->CurIndex(), c.got);
        EXPECT_EQ(m->CurPat(), m->getPattern(c.got));
        EXPECT_EQ(m->getActiveTone(), m->getPattern(c.got));
        EXPECT_TRUE(m->hasCurPat());
        // Selecting also makes the working copy. Its name shows which pattern it was made from, as
        // the copy is an object of its own.
        ASSERT_NE(m->CurModPat(), nullptr);
        EXPECT_EQ(m->CurModPat()->Fname, patternName(c.got));
    }
    // The return value is the number of patterns removed, and the selection goes with them. A
    // later setCurPat(0) finds nothing to clamp to and makes no working copy.
    EXPECT_EQ(m->reset(), 3);
    EXPECT_EQ(m->Count(), 0);
    EXPECT_EQ(m->CurIndex(), -1);
    EXPECT_EQ(m->CurPat(), nullptr);
    EXPECT_EQ(m->setCurPat(0), -1);
    EXPECT_EQ(m->CurModPat(), nullptr);
}

TEST_F(ToneMngrTest, ResetFreesTheWorkingCopySoStrokesAreNoLongerScreened) {
    auto m = withPatterns(2);
    m->setCurPat(1);
    ASSERT_NE(m->CurModPat(), nullptr);
    // The pattern p1 is flat 20, so 200 is screened to about 200 x 20 / 255 = 16. This shows that
    // the screen is active before the reset; otherwise the last check of the test would prove
    // nothing.
    ASSERT_NE(m->effectScreenTone(0, 0, 200), 200u);
    // The set-up has already notified, so counting starts afresh. Removing two patterns must then
    // give one notification for the whole list, not one for each pattern.
    changes = 0;
    EXPECT_EQ(m->reset(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m->CurModPat(), nullptr);
    // Without a working copy the coverage passes unchanged.
    EXPECT_EQ(m->effectScreenTone(0, 0, 200), 200u);
}

// One row of the deletion table, for a list p0 to p4. In each row "was" differs from "deleted", so
// it names a pattern that is still there after the deletion.
struct DeleteCase {
    const char* name;
    int32_t current;
    int32_t deleted;
    int32_t index;  // the current index afterwards
    int32_t was;    // the index the current pattern had before
};

// Deleting in front of the current pattern moves its index down by one. When the current one goes,
// its successor slides into the same index: without p3, p4 stands at 3. Only the last has no
// successor, so without p4 the index drops to 3, which is p3.
const DeleteCase kDeletes[] = {
    {"BeforeTheCurrent", 3, 1, 2, 3},   {"AfterTheCurrent", 3, 4, 3, 3},
    {"TheCurrent", 3, 3, 3, 4},         {"TheCurrentAndLast", 4, 4, 3, 3},
    {"TheFirstAndCurrent", 0, 0, 0, 1},
};

class ToneMngrDelete : public ToneMngrTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(ToneMngrDelete, KeepsOrMovesTheCurrentPattern) {
    const DeleteCase& c = GetParam();
    auto m = withPatterns(5);
    m->setCurPat(c.current);
    // The pointer is taken before the deletion, because the indices shift afterwards. Comparing
    // pointers proves that the same object is current, not merely one with an equal index.
    const CPatObj* expected = m->getPattern(c.was);
    // The set-up may have set the flag; it is cleared so that the check at the end sees the effect
    // of the deletion alone.
    m->SetModified(false);
    EXPECT_TRUE(m->deletePattern(c.deleted));
    EXPECT_EQ(m->Count(), 4);
    EXPECT_EQ(m->CurIndex(), c.index);
    EXPECT_EQ(m->CurPat(), expected);
    // The working copy has to follow the selection. If it were left from the deleted pattern,
    // strokes would still be screened by a pattern the list no longer holds.
    ASSERT_NE(m->CurModPat(), nullptr);
    EXPECT_EQ(m->CurModPat()->Fname, expected->Fname);
    EXPECT_TRUE(m->Modified());
}

INSTANTIATE_TEST_SUITE_P(Table, ToneMngrDelete, testing::ValuesIn(kDeletes), CaseName());

TEST_F(ToneMngrTest, DeletingTheOnlyPatternLeavesNoneCurrent) {
    auto m = withPatterns(1);
    m->setCurPat(0);
    // Indices on both sides of the list are refused without a change. The valid deletion that
    // follows has no neighbour to select, so the index returns to -1 and the working copy goes as
    // well.
    EXPECT_FALSE(m->deletePattern(-1));
    EXPECT_FALSE(m->deletePattern(1));
    EXPECT_EQ(m->Count(), 1);
    EXPECT_TRUE(m->deletePattern(0));
    EXPECT_EQ(m->Count(), 0);
    EXPECT_EQ(m->CurIndex(), -1);
    EXPECT_EQ(m->CurPat(), nullptr);
    EXPECT_EQ(m->CurModPat(), nullptr);
}

TEST_F(ToneMngrTest, RenamingTheCurrentPatternRenamesTheWorkingCopy) {
    auto m = withPatterns(2);
    m->setCurPat(1);
    m->SetModified(false);
    // The working copy got its name when the pattern was selected, so a rename must reach both
    // objects. Renaming another pattern, as below with index 0, must leave the copy alone.
    EXPECT_TRUE(m->changeName(1, "新しい網"));
    EXPECT_EQ(m->getPattern(1)->Fname, "新しい網");
    EXPECT_EQ(m->CurModPat()->Fname, "新しい網");
    EXPECT_TRUE(m->Modified());
    EXPECT_TRUE(m->changeName(0, "other"));
    EXPECT_EQ(m->getPattern(0)->Fname, "other");
    EXPECT_EQ(m->CurModPat()->Fname, "新しい網");
    // With two patterns index 2 is one past the end; the call answers false.
    EXPECT_FALSE(m->changeName(2, "x"));
}

TEST_F(ToneMngrTest, ModifiedAlwaysNotifiesLastPathOnlyWhenItChanges) {
    auto m = counted();
    // The second call sets the value the flag already has and still notifies, which gives 2. Of
    // the two equal paths only the first is a change, so the total is 3.
    m->SetModified(true);
    m->SetModified(true);
    EXPECT_EQ(changes, 2);
    m->SetLastPath("/a.pts");
    m->SetLastPath("/a.pts");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(m->LastPath(), "/a.pts");
    // A null pattern is refused with -1, the same answer the other append calls give for input
    // they cannot use.
    EXPECT_EQ(m->appendPattern(std::unique_ptr<CPatObj>()), -1);
}

// ---- the built-in and drawn patterns ----

TEST_F(ToneMngrTest, BuiltInPatternsAreTwoDotScreens) {
    CToneMngr m;
    // On an empty list makeDefault also selects the first of its two patterns, so a working copy
    // exists without a call of setCurPat.
    EXPECT_TRUE(m.makeDefault());
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.CurIndex(), 0);
    for (int32_t i = 0; i < 2; ++i) {
        const CPat8* p = dynamic_cast<CPat8*>(m.getPattern(i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->objType, potStd);
        EXPECT_EQ(p->size.x, 64);
        EXPECT_EQ(p->size.y, 64);
        EXPECT_EQ(p->flags, CPatObj::cFlagAlpha);
        EXPECT_TRUE(p->enable);
        EXPECT_EQ(p->Fname, "");
    }
    // Pitch 8, radius 2: centres at 8 x sqrt(2) / 2 = 5.657 + 8k; a disc covers the pixels
    // from int(centre - 2) to int(centre + 2), and the middle one wholly.
    const TChannel* a = static_cast<CPat8*>(m.getPattern(0))->channel();
    // The first centre, 5.657, gives pixels int(3.657) = 3 to int(7.657) = 7, and the next,
    // 13.657, gives 11 to 15. So 5 and 13 lie inside, while 2 and 9 fall into the gaps. The mixed
    // point (5, 13) shows that the centres form a square grid.
    EXPECT_EQ(a->getColor(5, 5), 255);
    EXPECT_EQ(a->getColor(13, 13), 255);
    EXPECT_EQ(a->getColor(5, 13), 255);
    EXPECT_EQ(a->getColor(0, 0), 0);
    EXPECT_EQ(a->getColor(9, 9), 0);
    EXPECT_EQ(a->getColor(2, 5), 0);
    // Pitch 16, radius 3: centres at 11.314 + 16k.
    const TChannel* b = static_cast<CPat8*>(m.getPattern(1))->channel();
    // Here the first disc covers int(8.314) = 8 to int(14.314) = 14 and the next 24 to 30. Column
    // 7 is therefore just outside, and 19 lies between the two discs.
    EXPECT_EQ(b->getColor(11, 11), 255);
    EXPECT_EQ(b->getColor(27, 27), 255);
    EXPECT_EQ(b->getColor(19, 19), 0);
    EXPECT_EQ(b->getColor(7, 11), 0);
    // The working copy of the first one is a copy of it.
    const CPat8* mod = dynamic_cast<CPat8*>(m.CurModPat());
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(imageBytes(*mod), imageBytes(*static_cast<CPat8*>(m.getPattern(0))));
}

TEST_F(ToneMngrTest, BuiltInPatternsKeepAValidSelection) {
    // The built-in patterns are appended behind the two existing ones. The selection moves to a
    // built-in pattern only when none was valid before, so index 1 stays.
    auto m = withPatterns(2);
    m->setCurPat(1);
    EXPECT_TRUE(m->makeDefault());
    EXPECT_EQ(m->Count(), 4);
    EXPECT_EQ(m->CurIndex(), 1);
}

TEST_F(ToneMngrTest, DrawnPatternTakesTruncatedSides) {
    CToneMngr m;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float w, h;
        int32_t x, y;  // 0: refused
    };
    // Sides are cut, not rounded: 10.9 gives 10. A side of 0.5 becomes 0 and is refused, as are a
    // NaN, a negative side and one of 10001. Pitch 4 and radius 1 stay fixed so that only the
    // sides decide.
    for (const Case c : {Case{10.9f, 3.2f, 10, 3}, Case{1, 1, 1, 1}, Case{0.5f, 10, 0, 0},
                         Case{10, nan, 0, 0}, Case{10001, 5, 0, 0}, Case{-4, 5, 0, 0}}) {
        std::unique_ptr<CPat8> p = m.createPattern(c.w, c.h, 4, 1);
        if (c.x == 0) {
            EXPECT_EQ(p, nullptr) << c.w << " x " << c.h;
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->size.x, c.x);
        EXPECT_EQ(p->size.y, c.y);
        EXPECT_EQ(p->channel()->m_dwWidth, c.x);
    }
    // Pitches and radii that would keep the drawing busy for seconds are refused:
    // (256 / 0.01 + 1)^2 dots, or 65 x 65 dots of 256 x 256 pixels each.
    EXPECT_EQ(m.createPattern(10, 10, 0.01f, 1), nullptr);
    // 256 / 4 + 1 = 65 dots a side, and 65 x 65 x 256 x 256 is about 277 million pixel visits. The
    // accepted case below has more dots, 513 x 513, but at 36 pixels each they come to only about
    // 9.5 million. The limit thus concerns the work, not the pitch or the radius alone.
    EXPECT_EQ(m.createPattern(10, 10, 4, 1000), nullptr);
    EXPECT_EQ(m.createPattern(10, 10, 0, 1), nullptr);
    EXPECT_EQ(m.createPattern(10, 10, 4, nan), nullptr);
    EXPECT_NE(m.createPattern(10, 10, 0.5f, 2), nullptr);  // 513^2 dots of 6 x 6 pixels
    // Appending by size goes through the same kind of checks: a width of 0 gives -1 and the list
    // stays empty.
    EXPECT_EQ(m.appendPattern(0.f, 5.f, 4.f, 1.f), -1);
    EXPECT_EQ(m.Count(), 0);
}

TEST_F(ToneMngrTest, PatternFromAChannelCopiesItWithZoomAndOffset) {
    CToneMngr m;
    // One pixel differs from the rest, in the last column of the last row. It must come out as the
    // sixth byte, so swapped sides or a wrong row order would show.
    Flat ch(3, 2, 9);
    *ch.seek(2, 1) = 200;
    const sPos ofs{3, -2};
    std::unique_ptr<CPat8> p = m.createPattern(ch, 150, &ofs);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->size.x, 3);
    EXPECT_EQ(p->size.y, 2);
    EXPECT_EQ(p->flags, CPatObj::cFlagAlpha);
    EXPECT_TRUE(p->enable);
    EXPECT_EQ(p->zoom, 150);
    EXPECT_EQ(p->ofs.X, 3);
    EXPECT_EQ(p->ofs.Y, -2);
    EXPECT_EQ(imageBytes(*p), (Bytes{9, 9, 9, 9, 9, 200}));

    // A null offset means (0, 0). A zoom outside the range is corrected, whereas an empty channel,
    // as below, is refused: no pattern can be made without pixels.
    p = m.createPattern(ch, 0, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->zoom, 1);  // clamped into the pattern zooms
    EXPECT_EQ(p->ofs.X, 0);
    EXPECT_EQ(m.createPattern(TChannel(), 100, nullptr), nullptr);
    EXPECT_EQ(m.appendPattern(TChannel(), 100, nullptr), -1);
}

// ---- the working copy ----

TEST_F(ToneMngrTest, WorkingCopyOfAnImagePatternFollowsItsZoom) {
    struct Case {
        int32_t zoom, side;
    };
    // The side is 64 x zoom / 100: 150 gives 96 and 33 gives 21.12, so 21. At zoom 1 the result is
    // 0.64, and the copy still has one pixel.
    for (const Case c : {Case{150, 96}, Case{33, 21}, Case{100, 64}, Case{1, 1}}) {
        CToneMngr m;
        const sPos ofs{5, 7};
        const int32_t idx = m.appendPattern(Flat(64, 64, 40), c.zoom, &ofs);
        m.changeName(idx, "網");
        // The flag is set before setCurPat, since the working copy takes over the pattern's fields
        // at that moment.
        static_cast<CPat8*>(m.getPattern(idx))->Fnega = true;
        m.setCurPat(idx);
        const CPat8* mod = dynamic_cast<CPat8*>(m.CurModPat());
        ASSERT_NE(mod, nullptr);
        EXPECT_EQ(mod->objType, potStd);
        EXPECT_EQ(mod->size.x, c.side) << c.zoom;
        EXPECT_EQ(mod->size.y, c.side);
        EXPECT_EQ(mod->channel()->m_dwWidth, c.side);
        // The zoom is already worked into the pixels of the copy, so its own zoom is back at 100.
        // The offset is taken over unscaled.
        EXPECT_EQ(mod->zoom, 100);
        EXPECT_EQ(mod->ofs.X, 5);
        EXPECT_EQ(mod->ofs.Y, 7);
        EXPECT_EQ(mod->Fname, "網");
        EXPECT_TRUE(mod->Fnega);
        EXPECT_EQ(mod->channel()->getColor(0, 0), 40);  // the average of a flat image
        EXPECT_EQ(m.makeModifiedTone(), m.CurModPat());
    }
}

TEST_F(ToneMngrTest, WorkingCopyIsResampledByAreaAverage) {
    CToneMngr m;
    // The channel starts as zeros, which leaves 0 beside 200. At 200 % the 2 x 1 image becomes 4 x
    // 2, and no values between 0 and 200 appear, because each new pixel lies wholly inside one old
    // pixel.
    TChannel ch(2, 1);
    *ch.seek(1, 0) = 200;
    m.appendPattern(ch, 200, nullptr);
    m.setCurPat(0);
    const CPat8* mod = dynamic_cast<CPat8*>(m.CurModPat());
    ASSERT_NE(mod, nullptr);
    // Twice the size: every pixel of the pattern becomes a 2 x 2 square.
    EXPECT_EQ(imageBytes(*mod), (Bytes{0, 0, 200, 200, 0, 0, 200, 200}));
}

// A screen tone is not resampled like an image pattern. Its dpi is scaled instead: 600 x 200 / 100
// = 1200, and at 60 lines the cell grows from 10 to 20 pixels, so the dots are drawn anew at the
// new size.
TEST_F(ToneMngrTest, ScreenToneWorkingCopyScalesTheDpiByTheZoom) {
    CToneMngr m;
    const SToneAttr attr = roundTone();
    const int32_t idx = m.appendTone(&attr, true, nullptr);
    ASSERT_EQ(idx, 0);
    CPat8Tone* tone = m.getToneObj(idx);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->maker(), m.maker());
    EXPECT_EQ(tone->Fname, "丸網");

    struct Case {
        int32_t zoom;
        float dpi, cell;
    };
    for (const Case c : {Case{100, 600, 10}, Case{200, 1200, 20}}) {
        // The zoom is written straight into the pattern, so nothing tells the manager. Selecting
        // the index again, even when it is already current, rebuilds the working copy and with it
        // the shared maker.
        tone->zoom = c.zoom;
        m.setCurPat(idx);
        const auto* mod = dynamic_cast<const CPat8Tone*>(m.CurModPat());
        ASSERT_NE(mod, nullptr);
        EXPECT_EQ(mod->toneAttr.dpi, c.dpi);
        EXPECT_EQ(mod->zoom, 100);
        EXPECT_EQ(mod->maker(), m.maker());
        EXPECT_NEAR(m.maker()->d, c.cell, 1e-4);
        EXPECT_EQ(tone->toneAttr.dpi, 600);  // the pattern itself keeps its attributes
    }
    // The working copy of a tone is not kept for an image pattern, nor the other way round.
    m.appendPattern(Flat(4, 4, 1), 100, nullptr);
    // The two kinds of pattern need working copies of different classes. Switching in both
    // directions checks that the copy is replaced by one of the right kind.
    m.setCurPat(1);
    EXPECT_EQ(m.CurModPat()->objType, potStd);
    m.setCurPat(0);
    EXPECT_EQ(m.CurModPat()->objType, potTone);
}

// ---- what the put routines read ----

TEST_F(ToneMngrTest, ScreenToneScalesTheCoverageByTheWorkingCopy) {
    CToneMngr m;
    // The put routines see the manager through this interface, so the tests of the coverage call
    // it the same way.
    const IStrokeToneMngr& link = m;
    EXPECT_EQ(link.effectScreenTone(3, 4, 77), 77u);  // no working copy
    EXPECT_EQ(link.currentPattern(), nullptr);

    m.appendPattern(Flat(4, 4, 128), 100, nullptr);
    m.setCurPat(0);
    // The interface hands out the pattern of the list itself, not the working copy, although the
    // coverage is computed from the copy.
    EXPECT_EQ(link.currentPattern(), m.getPattern(0));
    struct Case {
        uint32_t a, c;
    };
    // a x 128 / 255: 255 -> 128, 100 -> 50.2 -> 50; only the low byte of a counts.
    for (const Case c : {Case{255, 128}, Case{0, 0}, Case{100, 50}, Case{0x1FF, 128}})
        EXPECT_EQ(link.effectScreenTone(-7, 9, c.a), c.c) << c.a;

    // A negative pattern counts as 255 - 128 = 127, so full coverage gives 127. The second
    // setCurPat is needed to carry the changed flag into the working copy.
    static_cast<CPat8*>(m.getPattern(0))->Fnega = true;
    m.setCurPat(0);
    EXPECT_EQ(link.effectScreenTone(0, 0, 255), 127u);
}

TEST_F(ToneMngrTest, ScreenToneReadsTheWorkingCopyAtTheOffset) {
    CToneMngr m;
    // Two columns, 0 and 255, make it visible which pixel was read. The height is 1, so every y
    // wraps to row 0.
    TChannel ch(2, 1);
    *ch.seek(1, 0) = 255;
    m.appendPattern(ch, 100, nullptr);
    m.setCurPat(0);
    const IStrokeToneMngr& link = m;
    EXPECT_EQ(link.effectScreenTone(0, 0, 255), 0u);
    EXPECT_EQ(link.effectScreenTone(1, 0, 255), 255u);
    // The offset is used when a pixel is read, so it takes effect at once and the pattern need not
    // be selected again. Pixel 0 now reads column 1.
    m.setOfsPos(TPoint{1, 0});
    EXPECT_EQ(link.effectScreenTone(0, 0, 255), 255u);
    EXPECT_EQ(link.effectScreenTone(1, 0, 255), 0u);  // 2 wraps round to 0
    // The sum 2147483647 + 1 = 2147483648 does not fit into an int32_t. It is even, so the right
    // answer is column 0.
    EXPECT_EQ(link.effectScreenTone(INT32_MAX, 5, 255), 0u);
}

TEST_F(ToneMngrTest, ScreenToneOfAToneFollowsTheSharedMaker) {
    CToneMngr m;
    const SToneAttr attr = roundTone();
    m.appendTone(&attr, true, nullptr);
    // The pattern's offset is subtracted and the manager's is added: 5 - 1 and 6 - 2 both give 4.
    // It is set before setCurPat because the working copy takes it over there. The points include
    // negative ones, such as x = -20, which reads the tone at -16.
    m.getPattern(0)->ofs = TPoint{1, 2};
    m.setCurPat(0);
    m.setOfsPos(TPoint{5, 6});
    const IStrokeToneMngr& link = m;
    // At full coverage the result is the tone itself, read at (x + 5 - 1, y + 6 - 2).
    for (const sPos p : {sPos{0, 0}, sPos{3, 7}, sPos{-20, 11}, sPos{33, -4}})
        EXPECT_EQ(link.effectScreenTone(p.X, p.Y, 255), m.maker()->getTone(p.X + 4, p.Y + 4));
}

// ---- edits of screen tones ----

TEST_F(ToneMngrTest, DuplicatesCopyImagePatternsAndShareTheMaker) {
    CToneMngr m;
    m.appendPattern(Flat(3, 3, 77), 120, nullptr);
    const SToneAttr attr = roundTone();
    m.appendTone(&attr, true, nullptr);
    // A duplicate goes to the end of the list, so the first one gets index 2. It has its own
    // pixels and a new Fid, which keeps it distinguishable from its source.
    EXPECT_EQ(m.duplicateTone(0), 2);
    const CPat8* copy = dynamic_cast<CPat8*>(m.getPattern(2));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->objType, potStd);
    EXPECT_EQ(imageBytes(*copy), Bytes(9, 77));
    EXPECT_EQ(copy->zoom, 120);
    EXPECT_NE(copy->Fid, m.getPattern(0)->Fid);
    // A duplicated tone points to the manager's one maker instead of getting its own. Indices just
    // outside the four patterns, 4 and -1, are answered with -1.
    EXPECT_EQ(m.duplicateTone(1), 3);
    CPat8Tone* tone = m.getToneObj(3);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->maker(), m.maker());
    EXPECT_EQ(tone->Fname, "丸網");
    EXPECT_EQ(m.duplicateTone(4), -1);
    EXPECT_EQ(m.duplicateTone(-1), -1);
    // getToneObj answers null for an image pattern as well as for a missing one, so callers can
    // use it to test the kind.
    EXPECT_EQ(m.getToneObj(0), nullptr);
}

TEST_F(ToneMngrTest, ToneAttributesChangeOnlyOnScreenTones) {
    CToneMngr m;
    m.appendPattern(Flat(3, 3, 77), 100, nullptr);
    SToneAttr attr = roundTone();
    m.appendTone(&attr, true, nullptr);
    m.SetModified(false);
    attr.percent = 30;
    attr.name = "三割";
    // Index 0 is an image pattern and index 2 lies past the end. Neither call may set the modified
    // flag, as nothing was changed.
    EXPECT_FALSE(m.changeToneAttr(0, &attr, false));
    EXPECT_FALSE(m.changeToneAttr(2, &attr, false));
    EXPECT_FALSE(m.Modified());

    CPat8Tone* tone = m.getToneObj(1);
    // The last argument of changeToneAttr decides about the Fid: false keeps it, true gives a new
    // one. The object stays the same in both cases, so the pointer held here remains usable.
    const int32_t id = tone->Fid;
    EXPECT_TRUE(m.changeToneAttr(1, &attr, false));
    EXPECT_EQ(tone->toneAttr.percent, 30);
    EXPECT_EQ(tone->Fname, "三割");
    EXPECT_EQ(tone->Fid, id);
    EXPECT_TRUE(m.Modified());
    EXPECT_TRUE(m.changeToneAttr(1, &attr, true));
    EXPECT_NE(tone->Fid, id);

    // Attributes without a usable cell are refused at each entry: on a change, on creation and on
    // appending. The count at the end shows that no half-made tone stayed in the list.
    SToneAttr bad = roundTone();
    bad.dpi = 0;  // no cell
    EXPECT_FALSE(m.changeToneAttr(1, &bad, false));
    EXPECT_EQ(m.createTone(&bad, true, nullptr), nullptr);
    EXPECT_EQ(m.createTone(nullptr, true, nullptr), nullptr);
    EXPECT_EQ(m.appendTone(&bad, true, nullptr), -1);
    EXPECT_EQ(m.Count(), 2);
}

// ---- tone set files ----

TEST_F(ToneMngrTest, SetFileRoundTripKeepsEveryPattern) {
    CToneMngr src;
    TChannel ch(3, 2);
    // Rows get 0, 1, 2 and 50, 51, 52. All six values differ and the sides are unequal, so a
    // mix-up of rows and columns in the file cannot go unnoticed.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) *ch.seek(x, y) = uint8_t(50 * y + x);
    const sPos ofs{3, -2};
    src.appendPattern(ch, 150, &ofs);
    src.changeName(0, "網点A");
    static_cast<CPat8*>(src.getPattern(0))->Fnega = true;
    SToneAttr attr = makeToneAttr(tptLine, 350, 50, 25.5f, 30, 4, "線");
    attr.genName = false;
    src.appendTone(&attr, true, nullptr);
    src.getPattern(1)->zoom = 200;
    src.getPattern(1)->ofs = TPoint{1, 2};
    // The current index is part of the file. Index 1 is chosen because a reader that ignored it
    // and selected the first pattern would give 0.
    src.setCurPat(1);
    const std::string path = dir + "/set.pts";
    ASSERT_EQ(saveToneSet(path, src), cGsOK);

    auto m = counted();
    // Loading with false replaces the list, takes the path as the last path and leaves the flag
    // clear, since list and file now agree.
    ASSERT_TRUE(m->load(path, false));
    EXPECT_EQ(warnings.count, 0);
    ASSERT_EQ(m->Count(), 2);
    EXPECT_EQ(m->CurIndex(), 1);
    EXPECT_EQ(m->LastPath(), path);
    EXPECT_FALSE(m->Modified());

    const CPat8* a = dynamic_cast<CPat8*>(m->getPattern(0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->objType, potStd);
    EXPECT_EQ(a->Fname, "網点A");
    EXPECT_EQ(a->zoom, 150);
    EXPECT_EQ(a->ofs.X, 3);
    EXPECT_EQ(a->ofs.Y, -2);
    EXPECT_TRUE(a->Fnega);
    EXPECT_EQ(imageBytes(*a), (Bytes{0, 1, 2, 50, 51, 52}));

    const CPat8Tone* b = m->getToneObj(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Fname, "線");
    EXPECT_EQ(b->toneAttr.name, "線");
    EXPECT_EQ(b->zoom, 200);
    EXPECT_EQ(b->ofs.X, 1);
    EXPECT_EQ(b->ofs.Y, 2);
    EXPECT_FALSE(b->Fnega);
    EXPECT_EQ(b->toneAttr.pattern, tptLine);
    EXPECT_EQ(b->toneAttr.dpi, 350);
    EXPECT_EQ(b->toneAttr.line, 50);
    // 25.5 has an exact binary form, so the comparison needs no tolerance.
    EXPECT_EQ(b->toneAttr.percent, 25.5f);
    EXPECT_EQ(b->toneAttr.degree, 30);
    EXPECT_EQ(b->toneAttr.band, 4);
    EXPECT_FALSE(b->toneAttr.genName);
    EXPECT_EQ(b->maker(), m->maker());
    EXPECT_EQ(imageBytes(*b), imageBytes(*src.getToneObj(1)));
}

// The second argument of load decides between replacing and appending. When appending, the file's
// own current index and path are ignored, and the list counts as modified because it no longer
// matches the file named by its path.
TEST_F(ToneMngrTest, AppendingKeepsTheListItsSelectionAndPath) {
    CToneMngr src;
    src.createTestTones();
    const std::string path = dir + "/two.pts";
    ASSERT_EQ(saveToneSet(path, src), cGsOK);

    auto m = withPatterns(1);
    m->setCurPat(0);
    m->SetLastPath("/keep.pts");
    m->SetModified(false);
    EXPECT_TRUE(m->load(path, true));
    EXPECT_EQ(m->Count(), 3);
    EXPECT_EQ(m->CurIndex(), 0);
    EXPECT_EQ(m->LastPath(), "/keep.pts");
    EXPECT_TRUE(m->Modified());
    // The two patterns from the file follow the one already there, so source index 1 is found at
    // 2.
    EXPECT_EQ(imageBytes(*static_cast<CPat8*>(m->getPattern(2))),
              imageBytes(*static_cast<CPat8*>(src.getPattern(1))));
}

TEST_F(ToneMngrTest, StoredToneImageLoadsUnchanged) {
    CToneMngr src;
    src.appendPattern(Flat(2, 2, 1), 100, nullptr);
    const SToneAttr attr = roundTone();
    const Flat seven(64, 64, 7);
    // With false the given image is stored instead of one drawn from the attributes. A flat 7 is
    // easy to tell from a round screen, so a redrawn image would be noticed.
    src.appendTone(&attr, false, &seven);
    // The image pattern is made current before saving. Otherwise the load could select the tone
    // and build the maker, and the state without a tile could not be checked.
    src.setCurPat(0);
    const std::string path = dir + "/stored.pts";
    ASSERT_EQ(saveToneSet(path, src), cGsOK);

    CToneMngr m;
    ASSERT_TRUE(m.load(path, false));
    EXPECT_EQ(m.CurIndex(), 0);
    const CPat8Tone* tone = m.getToneObj(1);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(imageBytes(*tone), Bytes(64 * 64, 7));
    // The maker is only built when the tone becomes current; until then it answers 255.
    EXPECT_FALSE(m.maker()->hasTile());
    // getValue asks the shared maker and not the stored image; otherwise the answer would be 7.
    // Code that reads a tone has to make it current first.
    EXPECT_EQ(tone->getValue(3, 3), 255);
    m.setCurPat(1);
    ASSERT_TRUE(m.maker()->hasTile());
    EXPECT_EQ(tone->getValue(3, 3), m.maker()->getTone(3, 3));
    // Building the maker must not redraw the image kept in the tone.
    EXPECT_EQ(imageBytes(*tone), Bytes(64 * 64, 7));
}

TEST_F(ToneMngrTest, WriterLaysOutTheHeaderAndEachPattern) {
    CToneMngr src;
    TChannel ch(1, 1);
    *ch.seek(0, 0) = 9;
    const sPos ofs{-1, 4};
    src.appendPattern(ch, 250, &ofs);
    src.changeName(0, "ab");
    ByteWriter w;
    ASSERT_EQ(writeToneSet(w, src), cGsOK);
    const Bytes& b = w.data();
    // The minimum is the 32-byte header, the pattern chunk with 8 bytes of head, 72 of record and
    // 4 of name, and the first 48 bytes of the image chunk. ASSERT guards the fixed offsets read
    // below.
    ASSERT_GE(b.size(), 32u + 8 + 72 + 4 + 48);
    const Bytes head(b.begin(), b.begin() + 32);
    // No pattern was selected, so the header stores -1 as the current index. The 32 bytes are an
    // 8-byte chunk head and the 24 bytes announced in it.
    EXPECT_EQ(head, toneSetHeaderBytes("PTST", 24, 0, 1, 1, -1));
    const uint8_t* p = b.data() + 32;
    EXPECT_EQ(std::string(p, p + 4), "PPAT");
    EXPECT_EQ(loadLE32(p + 4), 76u);  // record and a 4-byte name
    SPatChunkSpec s;
    s.flags = 0x100;
    s.zoom = 250;
    s.ofsX = -1;
    s.ofsY = 4;
    // The writer stores names as UTF-16LE, two bytes for each of the two letters. That makes 72 +
    // 4 = 76 in the size field, and with the 8-byte head the image chunk starts at 84.
    s.name = {'a', 0, 'b', 0};
    EXPECT_EQ(Bytes(p, p + 84), patChunkBytes(s));
    EXPECT_EQ(std::string(p + 84, p + 88), "PTNL");

    // A set without patterns is refused with a code of its own.
    EXPECT_EQ(writeToneSet(w, CToneMngr()), cGsNothing);
}

// ---- damaged and hostile files ----

struct HeaderCase {
    const char* name;
    Bytes bytes;
    int32_t code;
    const char* text;  // the warning
};

// The whole headers each have one wrong field, so each code can be traced to its check. "Short"
// has 10 of the 32 bytes. "NoPattern" is well formed but announces a count of 0.
const HeaderCase kHeaders[] = {
    {"Short", Bytes(10, 0), 9, "トーン集の読み込みに失敗しました! (err=9)"},
    {"WrongTag", toneSetHeaderBytes("PTSX", 24, 0, 1, 1, 0), 16,
     "トーン集の読み込みに失敗しました! (err=16)"},
    {"WrongSize", toneSetHeaderBytes("PTST", 23, 0, 1, 1, 0), 17,
     "トーン集の読み込みに失敗しました! (err=17)"},
    {"KindOne", toneSetHeaderBytes("PTST", 24, 1, 1, 1, 0), 15,
     "トーン集の読み込みに失敗しました! (err=15)"},
    {"VersionTwo", toneSetHeaderBytes("PTST", 24, 0, 2, 1, 0), 12,
     "トーン集の読み込みに失敗しました! (err=12)"},
    {"NoPattern", toneSetHeaderBytes("PTST", 24, 0, 1, 0, 0), 37,
     "トーン集の読み込みに失敗しました! (err=37)"},
};

class ToneSetHeader : public ToneMngrTest, public testing::WithParamInterface<HeaderCase> {};

TEST_P(ToneSetHeader, IsRefusedBeforeTheListIsTouched) {
    const HeaderCase& c = GetParam();
    auto m = withPatterns(2);
    m->setCurPat(1);
    // A whole header is followed by a pattern the reader never gets to.
    Bytes file = c.bytes;
    const Bytes item = imageItem("x", 1);
    // Only whole headers get the item. Adding it to the short one would lengthen the data, and the
    // header would then be filled from pattern bytes.
    if (file.size() == 32) file.insert(file.end(), item.begin(), item.end());
    const std::string path = write("bad.pts", file);
    // The old patterns and the selection must survive, so the header has to be checked before the
    // list is cleared. The direct call gives the code; load turns it into false, and the warning
    // names the same number.
    EXPECT_EQ(loadToneSet(path, *m, false), c.code);
    EXPECT_EQ(m->Count(), 2);
    EXPECT_EQ(m->CurIndex(), 1);
    EXPECT_FALSE(m->load(path, false));
    EXPECT_EQ(warnings.last, c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, ToneSetHeader, testing::ValuesIn(kHeaders), CaseName());

TEST_F(ToneMngrTest, MissingOrUnreadableFilesAreRefused) {
    CToneMngr m;
    // A path with nothing behind it and a path that exists but is a folder are told apart by their
    // codes.
    EXPECT_EQ(loadToneSet(dir + "/none.pts", m, false), cGsNoFile);
    EXPECT_EQ(loadToneSet(dir, m, false), cGsCannotOpen);
}

// A pattern chunk that fails and is passed over with what follows it.
struct ItemCase {
    const char* name;
    Bytes bytes;
};

// Starts from a valid item and lets the caller spoil one field, so a refusal can come only from
// that field. The parameter is a plain function pointer, so the lambdas passed in must not capture
// anything. An image without pixels gets the single value 5.
Bytes badItem(void (*change)(SPatChunkSpec&), const SThumbChunkSpec& t = {}) {
    SPatChunkSpec s;
    change(s);
    SThumbChunkSpec image = t;
    if (image.pixels.empty()) image.pixels = {5};
    return joinBytes({patChunkBytes(s), thumbChunkBytes(image)});
}

Bytes damagedImageItem() {
    Bytes b = badItem([](SPatChunkSpec&) {});
    // The item has no name, so the image chunk starts at 8 + 72 = 80, and its packed data begins
    // 48 bytes later. Flipping all the bits makes sure that the byte changes.
    b[80 + 48] ^= 0xFF;  // the packed data of the image chunk
    return b;
}

Bytes cutRecordItem() {
    SPatChunkSpec s;
    // The chunk announces 40 bytes, fewer than the 72 of a record, and is cut to 8 + 40 = 48. Size
    // and data agree, so the reader can still find the next chunk.
    s.size = 40;
    Bytes b = patChunkBytes(s);
    b.resize(48);
    return b;
}

SThumbChunkSpec colourImage() {
    SThumbChunkSpec t;
    // The image chunk is intact but of another kind, with four bytes for its one pixel. A tone
    // pattern needs a single channel.
    t.imageKind = 0;
    t.pixels = {1, 2, 3, 4};
    return t;
}

SThumbChunkSpec hugeImage() {
    SThumbChunkSpec t;
    // Only the width field is large; one byte of pixel data is enough, so the case costs no
    // memory.
    t.width = 20000;
    t.pixels = {1};
    return t;
}

const ItemCase kItems[] = {
    {"DepthSixteen", badItem([](SPatChunkSpec& s) { s.depth = 16; })},
    {"KindTwo", badItem([](SPatChunkSpec& s) { s.kind = 2; })},
    {"VersionThree", badItem([](SPatChunkSpec& s) { s.version = 3; })},
    {"NameBeyondTheChunk", badItem([](SPatChunkSpec& s) {
         // The name has two bytes but claims ten, which would reach past the end of the chunk.
         s.name = {'a', 0};
         s.nameLength = 10;
     })},
    {"ChunkShorterThanTheRecord", cutRecordItem()},
    {"ColourImage", badItem([](SPatChunkSpec&) {}, colourImage())},
    {"ImageTooLarge", badItem([](SPatChunkSpec&) {}, hugeImage())},
    {"DamagedImage", damagedImageItem()},
};

class ToneSetItem : public ToneMngrTest, public testing::WithParamInterface<ItemCase> {};

TEST_P(ToneSetItem, IsSkippedAndTheNextOneRead) {
    // The bad item stands between two good ones: A must be kept and B still be found. The header
    // announces three patterns and current index 1.
    const Bytes file = joinBytes({toneSetHeaderBytes("PTST", 24, 0, 1, 3, 1), imageItem("A", 10),
                                  GetParam().bytes, imageItem("B", 20)});
    auto m = withPatterns(1);
    const std::string path = write("items.pts", file);
    // A skipped item does not make the load fail. The result is OK, the old pattern is replaced,
    // and a single warning gives the number of patterns lost, here 3 - 2 = 1.
    EXPECT_EQ(loadToneSet(path, *m, false), cGsOK);
    ASSERT_EQ(m->Count(), 2);
    EXPECT_EQ(m->getPattern(0)->Fname, "A");
    EXPECT_EQ(m->getPattern(1)->Fname, "B");
    EXPECT_EQ(static_cast<CPat8*>(m->getPattern(1))->channel()->getColor(0, 0), 20);
    // The stored index is applied to the list as loaded. In the file index 1 was the bad item;
    // here it selects B.
    EXPECT_EQ(m->CurIndex(), 1);
    EXPECT_EQ(m->LastPath(), path);
    ASSERT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.last, "1個のトーン集が読み込めませんでした！");
}

INSTANTIATE_TEST_SUITE_P(Table, ToneSetItem, testing::ValuesIn(kItems), CaseName());

TEST_F(ToneMngrTest, OtherChunksArePassedOver) {
    // A chunk with an unknown tag is stepped over by its size of 6. It does not count as one of
    // the two patterns announced, so no warning appears.
    ByteWriter other;
    other.chars("OTHR");
    other.u32(6);
    other.zeros(6);
    const Bytes file = joinBytes({toneSetHeaderBytes("PTST", 24, 0, 1, 2, 0), imageItem("A", 10),
                                  other.data(), imageItem("B", 20)});
    CToneMngr m;
    EXPECT_EQ(loadToneSet(write("other.pts", file), m, false), cGsOK);
    EXPECT_EQ(m.Count(), 2);
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(ToneMngrTest, NamesAreReadByTheRecordVersion) {
    struct Case {
        uint16_t version;
        Bytes name;
        std::string text;
    };
    // Versions 0 and 1 hold bytes of the code page, where 0x82 0xA0 is one character. Version 2
    // holds 16-bit units, low byte first: 0x42 0x30 is 0x3042, the same character. Its end must be
    // sought by units, since a search by bytes would stop "abc" after the "a".
    const Case cases[] = {
        {1, {0x82, 0xA0, 'x'}, "あx"},          // the system code page
        {0, {'a', 0, 'b'}, "a"},                // up to the first zero byte
        {2, {'a', 0, 'b', 0, 'c', 0}, "abc"},   // UTF-16LE: three characters
        {2, {0x42, 0x30, 0, 0, 'z', 0}, "あ"},  // up to the first zero unit
        {2, {}, ""},
    };
    for (const Case& c : cases) {
        SPatChunkSpec s;
        s.version = c.version;
        s.name = c.name;
        s.tail = 3;
        SThumbChunkSpec t;
        t.pixels = {1};
        const Bytes file = joinBytes(
            {toneSetHeaderBytes("PTST", 24, 0, 1, 1, 0), patChunkBytes(s), thumbChunkBytes(t)});
        CToneMngr m;
        ASSERT_EQ(loadToneSet(write("name.pts", file), m, false), cGsOK);
        ASSERT_EQ(m.Count(), 1);
        EXPECT_EQ(m.getPattern(0)->Fname, c.text);
    }
}

TEST_F(ToneMngrTest, RecordFieldsBecomeThePattern) {
    SPatChunkSpec s;
    // Kind 1 makes the item a screen tone, so the fields from pattern to band are used. The
    // offset, zoom and negative flag apply to both kinds.
    s.kind = 1;
    s.flags = 0x3;  // generated name, negative
    s.zoom = 20000;
    s.ofsX = -5;
    s.ofsY = 6;
    s.width = 999;  // the image gives the size
    s.pattern = tptSquare;
    s.dpi = 300;
    s.line = 30;
    s.percent = 40;
    s.degree = 45;
    s.band = 2;
    SThumbChunkSpec t;
    // The image is 2 x 1 although the record says 999. The tone's attributes would give a
    // different picture, so the bytes 4 and 8 show that the stored image is kept.
    t.width = 2;
    t.height = 1;
    t.pixels = {4, 8};
    const Bytes file = joinBytes(
        {toneSetHeaderBytes("PTST", 24, 0, 1, 1, 0), patChunkBytes(s), thumbChunkBytes(t)});
    CToneMngr m;
    ASSERT_EQ(loadToneSet(write("rec.pts", file), m, false), cGsOK);
    const CPat8Tone* tone = m.getToneObj(0);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->channel()->m_dwWidth, 2);
    EXPECT_EQ(tone->channel()->m_dwHeight, 1);
    EXPECT_EQ(tone->zoom, 10000);  // clamped into the pattern zooms
    EXPECT_EQ(tone->ofs.X, -5);
    EXPECT_EQ(tone->ofs.Y, 6);
    EXPECT_TRUE(tone->Fnega);
    EXPECT_TRUE(tone->toneAttr.genName);
    EXPECT_EQ(tone->toneAttr.pattern, tptSquare);
    EXPECT_EQ(tone->toneAttr.dpi, 300);
    EXPECT_EQ(tone->toneAttr.degree, 45);
    EXPECT_EQ(tone->toneAttr.band, 2);
    EXPECT_EQ(imageBytes(*tone), (Bytes{4, 8}));
}

TEST_F(ToneMngrTest, BrokenChunksStopTheReadKeepingWhatWasRead) {
    struct Case {
        Bytes tail;
        int32_t code;
    };
    // Announces 1000 bytes, but only 8 follow. The reader cannot step over such a chunk to find
    // the next one, so it has to stop, unlike with an item that is merely bad.
    ByteWriter large;
    large.chars("PPAT");
    large.u32(1000);
    large.zeros(8);
    const Case cases[] = {
        {Bytes{'P', 'P', 'A', 'T'}, cGsShortRead},
        {large.data(), cGsChunkTooLarge},
    };
    for (const Case& c : cases) {
        const Bytes file =
            joinBytes({toneSetHeaderBytes("PTST", 24, 0, 1, 2, 0), imageItem("A", 10), c.tail});
        CToneMngr m;
        // The log is emptied for each case, so the warning checked below cannot come from the case
        // before.
        warnings = CWarningLog();
        // The error code is returned even though a pattern was read. The list keeps A and selects
        // it, and the warning counts the one missing out of two.
        EXPECT_EQ(loadToneSet(write("broken.pts", file), m, false), c.code);
        EXPECT_EQ(m.Count(), 1);
        EXPECT_EQ(m.CurIndex(), 0);
        EXPECT_EQ(warnings.last, "1個のトーン集が読み込めませんでした！");
    }
    // Nothing read at all: 37, and the list keeps its patterns, its selection and its path.
    auto m = withPatterns(2);
    m->setCurPat(1);
    // Holding the pointer shows that the old object itself survives, not an equal one made later.
    const CPatObj* second = m->getPattern(1);
    m->SetLastPath("/kept.pts");
    m->SetModified(true);
    // The file's only item is cut, so nothing is gained from it. The old list may be given up only
    // once a pattern has been read, otherwise a bad file would cost the user the set in use.
    const Bytes file = joinBytes({toneSetHeaderBytes("PTST", 24, 0, 1, 1, 0), cutRecordItem()});
    EXPECT_EQ(loadToneSet(write("empty.pts", file), *m, false), cGsNothing);
    EXPECT_EQ(m->Count(), 2);
    EXPECT_EQ(m->CurIndex(), 1);
    EXPECT_EQ(m->CurPat(), second);
    EXPECT_EQ(m->LastPath(), "/kept.pts");
    EXPECT_TRUE(m->Modified());
}

// ---- the default set ----

TEST_F(ToneMngrTest, DefaultSetIsSoughtInTheToneThenThePresetThenTheProgramFolder) {
    CToneMngr src;
    src.createTestTones();
    // The set is written to memory once, and the same bytes are placed in one folder after the
    // other.
    ByteWriter w;
    ASSERT_EQ(writeToneSet(w, src), cGsOK);
    struct Case {
        std::string where;   // the folder of default.pts below dir
        std::string folder;  // tonePath afterwards, below dir
    };
    profile.tonePath = dir + "/tones";
    profile.presetPath = dir + "/user";
    profile.appPath = dir + "/app";
    for (const Case& c : {Case{"tones", "tones"}, Case{"user/preset", "user/preset"},
                          Case{"app/preset", "app/preset"}}) {
        // The folders of the previous round are removed, so exactly one default.pts can be found
        // by the search.
        std::filesystem::remove_all(dir + "/tones");
        std::filesystem::remove_all(dir + "/user");
        std::filesystem::remove_all(dir + "/app");
        const std::string path = write(c.where + "/default.pts", w.data());
        profile.tonePath = dir + "/tones";
        // The search starts only when the file named in the settings does not exist. tonePath is
        // set again in each round because a successful search overwrites it.
        profile.toneFile = dir + "/missing.pts";
        CToneMngr m;
        EXPECT_TRUE(m.loadDefault(false));
        EXPECT_EQ(m.Count(), 2);
        // The file found and its folder are written back to the settings, so the next start finds
        // the set directly.
        EXPECT_EQ(profile.toneFile, path);
        EXPECT_EQ(profile.tonePath, dir + "/" + c.folder);
        EXPECT_EQ(m.LastPath(), path);
    }
    // A file of the settings that exists is taken as it is.
    const std::string own = write("own.pts", w.data());
    // The default.pts of the last round is still in place and tonePath points to its folder. That
    // own.pts is loaded shows that an existing file of the settings wins over the search.
    profile.toneFile = own;
    CToneMngr m;
    EXPECT_TRUE(m.loadDefault(false));
    EXPECT_EQ(m.LastPath(), own);
}

TEST_F(ToneMngrTest, WithoutADefaultSetTheBuiltInPatternsAreMade) {
    profile.toneFile = dir + "/missing.pts";
    profile.tonePath = dir + "/t";
    profile.presetPath = dir + "/p";
    profile.appPath = dir + "/a";
    CToneMngr off;
    // The argument tells whether the built-in patterns may stand in. With false the call fails and
    // the list stays empty; the name of the missing file is cleared from the settings either way.
    EXPECT_FALSE(off.loadDefault(false));
    EXPECT_EQ(off.Count(), 0);
    EXPECT_EQ(profile.toneFile, "");

    CToneMngr on;
    // An old path is set so that its clearing can be seen. The built-in patterns come from no
    // file, and a path left over could lead a later save to the wrong one.
    on.SetLastPath("/old.pts");
    EXPECT_TRUE(on.loadDefault(true));
    EXPECT_EQ(on.Count(), 2);
    EXPECT_EQ(on.CurIndex(), 0);
    EXPECT_EQ(on.LastPath(), "");
    EXPECT_EQ(profile.toneFile, "");

    // A default set that fails to load is reported, then replaced by the built-in patterns.
    profile.toneFile = write("broken.pts", toneSetHeaderBytes("PTSX", 24, 0, 1, 1, 0));
    CToneMngr broken;
    // The result is true because the list is usable in the end, although the load failed. The
    // failure shows only in the warning, with code 16 for the wrong tag, and in the cleared file
    // name.
    EXPECT_TRUE(broken.loadDefault(true));
    EXPECT_EQ(broken.Count(), 2);
    EXPECT_EQ(warnings.last, "トーン集の読み込みに失敗しました! (err=16)");
    EXPECT_EQ(profile.toneFile, "");
}

}  // namespace
