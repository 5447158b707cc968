// The gradient list: selection and the working copy, list edits, the special gradient, the
// common attributes, the built-in gradients, set files and the default search.

#include "paint/gradmngr.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "base/warninglog.h"
#include "casename.h"
#include "paint/gradsetfile.h"
#include "paint/gradsetfixture.h"
#include "paint/presetdirfixture.h"
#include "platform/filesystem.h"

namespace {

// Gives the tests a settings profile with known attributes and colours, helpers that build
// managers, and a counter for their change notifications.
class GradMngrTest : public PresetDirTest {
  protected:
    void SetUp() override {
        PresetDirTest::SetUp();
        // These four values differ from what initGradAttr sets (gtLinear, gmNormal, grTimes, 1),
        // so a test can tell attributes taken from the settings from plain defaults.
        profile.gradType = gtRot;
        profile.gradMap = gmReturn;
        profile.gradRep = grEndless;
        profile.gradRepCnt = 4;
        // sBGRA lists blue first while sRGBA lists red first, so this colour appears as {0x10,
        // 0x20, 0x30} in the sRGBA values expected after a load.
        profile.colorFG = sBGRA{0x30, 0x20, 0x10, 0};  // R 0x10, G 0x20, B 0x30
        profile.colorBG = sBGRA{0x60, 0x50, 0x40, 0};
        profile.gradFile.clear();
    }
    // A manager without the special gradient that counts its notifications.
    std::unique_ptr<CGradMngr> counted() {
        auto m = std::make_unique<CGradMngr>(false);
        // The callback is set after construction, so whatever happens while the manager is built
        // is not counted. It captures the fixture, which must outlive the manager.
        m->setOnChange([this](CGradMngr&) { ++changes; });
        return m;
    }
    // A manager holding n two-stop gradients, the first current.
    std::unique_ptr<CGradMngr> withGrads(int32_t n) {
        auto m = counted();
        // The red of the first stop is the loop index, which makes the gradients distinguishable.
        // It is cut to eight bits, so the values repeat from n = 257 on.
        for (int32_t i = 0; i < n; ++i)
            m->appendGrad(sRGBA{uint8_t(i), 0, 0, 255}, sRGBA{255, 255, 255, 255});
        // The appends and this selection may already have notified or marked the list as modified,
        // so tests that look at either set it back first.
        m->setCurGrad(0);
        return m;
    }

    int changes = 0;
};

// ---- creation and the special gradient ----

TEST_F(GradMngrTest, CreateTakesTheCommonAttributesOfTheSettings) {
    CGradMngr m(false);
    EXPECT_EQ(m.Count(), 0);
    // -1 stands for "none" in both the current and the special index.
    EXPECT_EQ(m.getCurIndex(), -1);
    EXPECT_EQ(m.getSpecialIdx(), -1);
    EXPECT_EQ(m.getCurModGrad(), nullptr);
    EXPECT_FALSE(m.Modified());
    const SGradAttr a = m.GetCommonAttr();
    // enbAttr is off because these are the common attributes, not ones that a gradient holds for
    // itself.
    EXPECT_FALSE(a.enbAttr);
    EXPECT_EQ(a.gradType, gtRot);
    EXPECT_EQ(a.gradMap, gmReturn);
    EXPECT_EQ(a.gradRep, grEndless);
    EXPECT_EQ(a.gradRepCnt, 4);
}

TEST_F(GradMngrTest, SpecialGradientRunsFromTheForegroundToWhite) {
    CGradMngr m(true);
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.getSpecialIdx(), 0);
    EXPECT_TRUE(m.hasSpecialGrad());
    const CGradObj* sp = m.getSpecialGrad();
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->crsg->getName(), "** 2色固定 **");
    // The fourth byte of a stop's colour is its kind; the opacity is kept apart in opaque. The
    // foreground stop starts as black although the settings hold another foreground: creation does
    // not look that colour up, whereas loading a file does.
    EXPECT_EQ(sp->crsg->getSlot(0)->col.word(), (sRGBA{0, 0, 0, cSlotKindFore}.word()));
    EXPECT_EQ(sp->crsg->getSlot(1)->col.word(), (sRGBA{255, 255, 255, cSlotKindOwn}.word()));
    EXPECT_EQ(sp->crsg->getSlot(1)->opaque, 255);
    EXPECT_EQ(sp->attr.gradType, gtRot);
    EXPECT_FALSE(sp->attr.enbAttr);

    // The common attributes are the special gradient's: a change goes to it and the settings.
    SGradAttr a;
    a.gradType = gtGrade;
    a.gradRepCnt = 7;
    m.SetCommonAttr(a);
    // The change can be read back through the manager and is also in the settings, so the two must
    // be kept in step.
    EXPECT_EQ(m.GetCommonAttr().gradType, gtGrade);
    EXPECT_EQ(profile.gradType, gtGrade);
    EXPECT_EQ(profile.gradRepCnt, 7);

    // Taking the special gradient away empties this list but does not count as an edit, so
    // Modified() stays false.
    EXPECT_TRUE(m.useSpecialIndex(false));
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.getSpecialIdx(), -1);
    EXPECT_FALSE(m.Modified());
    // While the special gradient held the common attributes, the manager's own record took
    // none of them, neither the settings' at creation nor the change: it is the default.
    EXPECT_EQ(m.GetCommonAttr().gradType, gtLinear);
    // The 7 set above went to the special gradient and to the settings. With that gradient gone,
    // GetCommonAttr reads the manager's own record, which still holds 1.
    EXPECT_EQ(m.GetCommonAttr().gradRepCnt, 1);
}

TEST_F(GradMngrTest, TheSpecialGradientGoesInFrontOfTheCurrentOne) {
    // Two gradients, the second current; the special one at 0 moves it to index 2.
    auto m = withGrads(2);
    m->setCurGrad(1);
    // The object's address identifies the gradient, because its index changes from 1 to 2 when the
    // special one is put in front.
    const CGradObj* second = m->getGrad(1);
    EXPECT_TRUE(m->useSpecialIndex(true));
    ASSERT_EQ(m->Count(), 3);
    EXPECT_EQ(m->getSpecialIdx(), 0);
    EXPECT_EQ(m->getCurIndex(), 2);
    EXPECT_EQ(m->getCurGrad(), second);
    EXPECT_EQ(m->getGrad(m->getCurIndex()), m->getCurGrad());
    // The special gradient is in the list but not selected: its index is 0, the current one is 2.
    EXPECT_FALSE(m->isUsingSpecialGrad());

    // Taken away again, the index follows back.
    EXPECT_TRUE(m->useSpecialIndex(false));
    EXPECT_EQ(m->getCurIndex(), 1);
    EXPECT_EQ(m->getCurGrad(), second);
}

// ---- selection, notifications and the working copy ----

TEST_F(GradMngrTest, SetCurGradClampsAndRebuildsTheWorkingCopy) {
    auto m = withGrads(3);
    // Building the list has notified already, so the count restarts to show what one selection
    // does.
    changes = 0;
    // With three gradients, index 9 is brought down to 2, and the index really selected is
    // returned.
    EXPECT_EQ(m->setCurGrad(9), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m->getCurGrad(), m->getGrad(2));
    const CGradObj* mod = m->getCurModGrad();
    ASSERT_NE(mod, nullptr);
    EXPECT_NE(mod, m->getCurGrad());
    // The working copy has the same stops as the current gradient but is a separate object with an
    // id of its own, so an edit to it does not touch the list.
    EXPECT_NE(mod->Fid, m->getCurGrad()->Fid);
    EXPECT_TRUE(mod->crsg->compare(m->getCurGrad()->crsg.get()));
    EXPECT_EQ(m->setCurGrad(-4), 0);
    // The pointer fetched before the second selection is still used here: the working copy is
    // refilled in place, not replaced. Its first red goes from 2 to 0, the mark of gradient 0.
    EXPECT_EQ(mod->crsg->getSlot(0)->col.R, 0);

    CGradMngr empty(false);
    // An empty list has nothing to clamp to, so the result is -1 and both gradient pointers are
    // null.
    EXPECT_EQ(empty.setCurGrad(0), -1);
    EXPECT_EQ(empty.getCurGrad(), nullptr);
    EXPECT_EQ(empty.getCurModGrad(), nullptr);
}

TEST_F(GradMngrTest, ModifiedAlwaysNotifiesAndLastPathOnlyOnAChange) {
    auto m = counted();
    m->SetModified(false);
    m->SetModified(false);
    // Both calls count although the second changes nothing, so a listener cannot take a
    // notification as proof of a new value.
    EXPECT_EQ(changes, 2);
    m->SetLastPath("/a.pgs");
    m->SetLastPath("/a.pgs");
    // Two from SetModified and one from the first SetLastPath; repeating the same path adds none.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(m->LastPath(), "/a.pgs");
}

// ---- list edits ----

struct SDeleteCase {
    const char* name;
    int32_t current;  // before
    int32_t deleted;
    int32_t index;   // current index after
    // This always names a gradient that survives the deletion, so the pointer saved for it still
    // belongs to the list when it is compared.
    int32_t sameAs;  // the gradient (index before) that is current after
};

class GradMngrDelete : public GradMngrTest, public ::testing::WithParamInterface<SDeleteCase> {};

TEST_P(GradMngrDelete, KeepsOrMovesTheCurrentGradient) {
    const SDeleteCase& c = GetParam();
    auto m = withGrads(4);
    // Addresses are saved before the deletion because the indexes behind the deleted gradient move
    // down by one.
    std::vector<const CGradObj*> before;
    for (int32_t i = 0; i < 4; ++i) before.push_back(m->getGrad(i));
    m->setCurGrad(c.current);
    // Cleared so that the flag checked at the end can come from nothing but the deletion.
    m->SetModified(false);
    ASSERT_TRUE(m->deleteGrad(c.deleted));
    EXPECT_EQ(m->Count(), 3);
    EXPECT_EQ(m->getCurIndex(), c.index);
    EXPECT_EQ(m->getCurGrad(), before[size_t(c.sameAs)]);
    EXPECT_TRUE(m->Modified());
}

// If the last gradient is current and deleted, the selection falls back from 3 to 2. If an inner
// one is, the index stays at 1 and the former gradient 2 moves into it. Deleting 0 while 2 is
// current lowers the index to 1 and keeps the gradient; deleting one behind the current changes
// neither.
INSTANTIATE_TEST_SUITE_P(Table, GradMngrDelete,
                         ::testing::Values(SDeleteCase{"lastCurrent", 3, 3, 2, 2},
                                           SDeleteCase{"innerCurrent", 1, 1, 1, 2},
                                           SDeleteCase{"beforeCurrent", 2, 0, 1, 2},
                                           SDeleteCase{"afterCurrent", 1, 3, 1, 1}),
                         CaseName());

TEST_F(GradMngrTest, EditsOfTheList) {
    auto m = withGrads(1);
    // With one gradient, 0 is the sole valid index; one past the end and -1 are both refused
    // without touching the list.
    EXPECT_FALSE(m->deleteGrad(1));
    EXPECT_FALSE(m->deleteGrad(-1));
    EXPECT_EQ(m->duplicateGrad(5), -1);
    const int32_t d = m->duplicateGrad(0);
    ASSERT_EQ(d, 1);
    // The copy has equal stops but gets a new id, so the two can be told apart.
    EXPECT_NE(m->getGrad(1)->Fid, m->getGrad(0)->Fid);
    EXPECT_TRUE(m->getGrad(1)->crsg->compare(m->getGrad(0)->crsg.get()));
    EXPECT_EQ(m->getGrad(1)->crsg->getName(), "");

    // Index 0 is deleted twice on purpose: after the first call the copy has moved down from 1 to
    // 0.
    ASSERT_TRUE(m->deleteGrad(0));
    ASSERT_TRUE(m->deleteGrad(0));
    EXPECT_EQ(m->getCurIndex(), -1);
    EXPECT_EQ(m->getCurGrad(), nullptr);
    EXPECT_FALSE(m->hasCurGrad());
    EXPECT_EQ(m->reset(), 0);
}

TEST_F(GradMngrTest, AttributeChanges) {
    auto m = withGrads(2);
    m->SetModified(false);
    // The id is kept to show what the third argument of changeGradAttr does: false leaves the id
    // as it is, true gives the gradient a new one.
    const int32_t id = m->getGrad(1)->Fid;
    SGradAttr a;
    a.gradType = gtGrade;
    a.gradRepCnt = 0;  // becomes 1
    ASSERT_TRUE(m->changeGradAttr(1, a, false));
    // The type did change, yet the list does not count as modified while enbAttr is off. The same
    // call with enbAttr on, further down, sets the flag.
    EXPECT_FALSE(m->Modified());  // no attributes of its own
    EXPECT_EQ(m->getGrad(1)->attr.gradType, gtGrade);
    EXPECT_EQ(m->getGrad(1)->attr.gradRepCnt, 1);
    EXPECT_EQ(m->getGrad(1)->Fid, id);
    a.enbAttr = true;
    ASSERT_TRUE(m->changeGradAttr(1, a, true));
    EXPECT_TRUE(m->Modified());
    EXPECT_NE(m->getGrad(1)->Fid, id);
    EXPECT_FALSE(m->changeGradAttr(2, a, false));

    // Common attributes reach only the gradients without attributes of their own.
    SGradAttr common;
    common.gradMap = gmReturn;
    m->SetCommonAttr(common);
    EXPECT_EQ(m->getGrad(0)->attr.gradMap, gmReturn);
    // Gradient 1 had enbAttr switched on above, so it keeps its gmNormal while gradient 0 follows
    // the common gmReturn.
    EXPECT_EQ(m->getGrad(1)->attr.gradMap, gmNormal);
    EXPECT_EQ(profile.gradMap, gmReturn);

    m->SetModified(false);
    // This changes the working copy alone, so the list stays unmodified even though the attributes
    // passed have enbAttr on.
    ASSERT_TRUE(m->changeModGradAttr(a, false));
    EXPECT_EQ(m->getCurModGrad()->attr.gradType, gtGrade);
    EXPECT_FALSE(m->Modified());
    CGradMngr none(false);
    // Without a current gradient there is no working copy to change.
    EXPECT_FALSE(none.changeModGradAttr(a, false));
}

TEST_F(GradMngrTest, RampChangeAndStopColours) {
    auto m = withGrads(2);
    // Foreground stop, background stop, a colour of its own.
    CColorSlotGroup ramp(4);
    ramp.setColor(0, sRGBA{1, 1, 1, cSlotKindFore}, 0x8000, 200);
    ramp.setColor(1, sRGBA{2, 2, 2, cSlotKindBack}, 0x8000, 100);
    // The last stop's width does not count towards the sum, so 0 is allowed here: the first two
    // widths already make up 0x10000.
    ramp.setColor(2, sRGBA{3, 3, 3, cSlotKindOwn}, 0, 255);
    // Works out the positions and rates; compare and CopyAll of a ramp refuse one that has not
    // been refreshed.
    ramp.refresh();
    m->SetModified(false);
    ASSERT_TRUE(m->changeGradCrsg(1, ramp, false));
    EXPECT_TRUE(m->Modified());
    EXPECT_FALSE(m->changeGradCrsg(2, ramp, false));

    // Gradient 1 is reached although gradient 0 is current. The fourth byte of the colours passed
    // is ignored: each stop keeps its kind and its opacity, and the stop with a colour of its own
    // is left alone.
    ASSERT_TRUE(m->setColors(sRGBA{9, 8, 7, 0}, sRGBA{6, 5, 4, 0}));
    const CColorSlotGroup& g = *m->getGrad(1)->crsg;
    EXPECT_EQ(g.getSlot(0)->col.word(), (sRGBA{9, 8, 7, cSlotKindFore}.word()));
    EXPECT_EQ(g.getSlot(0)->opaque, 200);
    EXPECT_EQ(g.getSlot(1)->col.word(), (sRGBA{6, 5, 4, cSlotKindBack}.word()));
    EXPECT_EQ(g.getSlot(1)->opaque, 100);
    EXPECT_EQ(g.getSlot(2)->col.word(), (sRGBA{3, 3, 3, cSlotKindOwn}.word()));
    CGradMngr empty(false);
    // With no gradient to recolour the answer is false.
    EXPECT_FALSE(empty.setColors(sRGBA{}, sRGBA{}));
}

// ---- the built-in gradients and the default search ----

TEST_F(GradMngrTest, BuiltInGradients) {
    CGradMngr m(false);
    ASSERT_TRUE(m.makeDefault());
    ASSERT_EQ(m.Count(), 4);
    EXPECT_EQ(m.getCurIndex(), 0);
    struct SWant {
        int32_t slots;
        std::vector<int32_t> lefts;
        std::vector<uint32_t> colours;
    };
    // The 255 is the kind "own colour", not the opacity, which is checked separately below.
    const auto own = [](uint8_t r, uint8_t g, uint8_t b) { return sRGBA{r, g, b, 255}.word(); };
    // Positions run from 0 to 0x10000, and 21845 and 43690 are its thirds. In the last gradient
    // two stops share each of these positions, which gives hard edges between blue, green and red
    // instead of blends.
    const SWant want[4] = {
        {2, {0, 0x10000}, {own(0, 0, 0), own(255, 255, 255)}},
        {2, {0, 0x10000}, {own(0, 0, 0), own(255, 255, 0)}},
        {3, {0, 0x8000, 0x10000}, {own(0, 0, 255), own(0, 255, 0), own(255, 0, 0)}},
        {6,
         {0, 21845, 21845, 43690, 43690, 0x10000},
         {own(0, 0, 255), own(0, 0, 255), own(0, 255, 0), own(0, 255, 0), own(255, 0, 0),
          own(255, 0, 0)}},
    };
    for (int32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const CGradObj& g = *m.getGrad(k);
        EXPECT_EQ(g.crsg->getName(), "untitled" + std::to_string(k + 1));
        EXPECT_TRUE(g.crsg->isPacked());
        EXPECT_FALSE(g.attr.enbAttr);
        // slotMaxIdx is the last index, hence the + 1. The check stops the test on a mismatch,
        // before the loop could read past the wanted lists.
        ASSERT_EQ(g.crsg->slotMaxIdx + 1, want[k].slots);
        for (int32_t i = 0; i < want[k].slots; ++i) {
            EXPECT_EQ(g.crsg->getSlot(i)->left, want[k].lefts[size_t(i)]) << i;
            EXPECT_EQ(g.crsg->getSlot(i)->col.word(), want[k].colours[size_t(i)]) << i;
            EXPECT_EQ(g.crsg->getSlot(i)->opaque, 255);
        }
    }
}

TEST_F(GradMngrTest, NoDefaultFileAnywhere) {
    // The settings name a file and three folders, none of which was created, so each place
    // searched comes up empty.
    profile.gradFile = dir + "/none.pgs";
    profile.gradPath = dir + "/grad";
    profile.presetPath = dir + "/user";
    profile.appPath = dir + "/app";
    CGradMngr without(false);
    // With false there is no fallback: the search fails and the list stays empty.
    EXPECT_FALSE(without.loadDefault(false));
    EXPECT_EQ(without.Count(), 0);
    CGradMngr m(false);
    // With true the four built-in gradients take the place of the missing file, and the call
    // succeeds.
    ASSERT_TRUE(m.loadDefault(true));
    EXPECT_EQ(m.Count(), 4);
    EXPECT_EQ(m.getCurIndex(), 0);
    // The name of the file that was not found is dropped from the settings, and the folder is set
    // to the application's preset folder.
    EXPECT_EQ(profile.gradFile, "");
    EXPECT_EQ(profile.gradPath, dir + "/app/preset");
    EXPECT_EQ(m.LastPath(), "");
    // A missing default file is an ordinary case and is not reported to the user.
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(GradMngrTest, DefaultFileInThePresetFolder) {
    // Of the places named in the settings, just the user's preset folder exists and holds a file.
    std::filesystem::create_directories(dir + "/user/preset");
    write("user/preset/default.pgs",
          joinBytes({gradSetHeaderBytes("GRST", 24, 2, 1, 0, 0), gradChunkBytes(2, {'d', 0}, 2)}));
    profile.gradPath = dir + "/grad";
    profile.presetPath = dir + "/user";
    profile.appPath = dir + "/app";
    CGradMngr m(false);
    ASSERT_TRUE(m.loadDefault(true));
    // One gradient, not four: the file was found, so the built-in ones are not made although they
    // are allowed.
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.getGrad(0)->crsg->getName(), "d");
    // The search replaces the folder and the file in the settings with the place where it found
    // something.
    EXPECT_EQ(profile.gradPath, dir + "/user/preset");
    EXPECT_EQ(profile.gradFile, dir + "/user/preset/default.pgs");
    EXPECT_EQ(m.LastPath(), profile.gradFile);
}

// ---- set files ----

TEST_F(GradMngrTest, VersionOneFileGetsTheForegroundToBackgroundGradientFirst) {
    // Three chunks; the current gradient is stored as 1, one less than its index 2.
    const std::string p =
        write("v1.pgs",
              joinBytes({gradSetHeaderBytes("GRST", 24, 1, 3, 0, 1), gradChunkBytes(1, {'a'}, 2),
                         gradChunkBytes(1, {'b'}, 2), gradChunkBytes(1, {'c'}, 2)}));
    // The manager starts with two gradients to show that loading without append replaces them:
    // three chunks and the added one make 4.
    auto m = withGrads(2);
    ASSERT_TRUE(m->load(p, false));
    ASSERT_EQ(m->Count(), 4);
    // Counted within the file, the stored 1 means "b". The added gradient moves it up by one, to
    // 2.
    EXPECT_EQ(m->getCurIndex(), 2);
    EXPECT_EQ(m->getCurGrad()->crsg->getName(), "b");
    const CColorSlotGroup& first = *m->getGrad(0)->crsg;
    EXPECT_EQ(first.getName(), "");
    // The kind bytes mark these as foreground and background stops, and their colours come from
    // the settings, turned from blue-first into red-first order.
    EXPECT_EQ(first.getSlot(0)->col.word(), (sRGBA{0x10, 0x20, 0x30, cSlotKindFore}.word()));
    EXPECT_EQ(first.getSlot(1)->col.word(), (sRGBA{0x40, 0x50, 0x60, cSlotKindBack}.word()));
    EXPECT_EQ(m->LastPath(), p);
    // A list just read matches its file, so the edit flag is off.
    EXPECT_FALSE(m->Modified());
    // Gradients without attributes of their own carry the common ones.
    EXPECT_EQ(m->getGrad(1)->attr.gradType, gtRot);
    EXPECT_EQ(m->getGrad(1)->attr.gradRepCnt, 4);
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(GradMngrTest, VersionTwoFileSelectsTheFirstGradient) {
    std::vector<uint8_t> fore = gradChunkBytes(2, {'f', 0}, 2);
    // The 11 is the kind byte inside a slot record: enable, used, union and opacity take four
    // bytes, the id four more, then come R, G, B and the kind.
    fore[36 + 4 + 11] = cSlotKindFore;  // slot 0 becomes the foreground stop
    const std::string p = write("v2.pgs", joinBytes({gradSetHeaderBytes("GRST", 24, 2, 2, 0, 1),
                                                     gradChunkBytes(2, {'e', 0}, 2), fore}));
    CGradMngr m(true);
    ASSERT_TRUE(m.load(p, false));
    ASSERT_EQ(m.Count(), 2);  // the special gradient went with the list
    EXPECT_EQ(m.getSpecialIdx(), -1);
    // The header stores 1 as the current gradient, but for this version the selection is 0.
    EXPECT_EQ(m.getCurIndex(), 0);
    // The colour stored in the chunk is replaced by the settings' foreground, because the stop is
    // marked as a foreground stop.
    EXPECT_EQ(m.getGrad(1)->crsg->getSlot(0)->col.word(),
              (sRGBA{0x10, 0x20, 0x30, cSlotKindFore}.word()));
}

TEST_F(GradMngrTest, AppendKeepsTheListAndMarksItModified) {
    const std::string p =
        write("add.pgs",
              joinBytes({gradSetHeaderBytes("GRST", 24, 1, 1, 0, 0), gradChunkBytes(2, {}, 2)}));
    auto m = withGrads(2);
    m->setCurGrad(1);
    m->SetLastPath("/before.pgs");
    ASSERT_TRUE(m->load(p, true));
    // Two kept and one read make 3. Even with a version 1 header, appending puts nothing in front,
    // so the indexes of the old gradients hold.
    EXPECT_EQ(m->Count(), 3);  // no foreground-to-background gradient added
    EXPECT_EQ(m->getCurIndex(), 1);
    // The list is now a mixture, so the path still names its former file and the list counts as
    // modified.
    EXPECT_EQ(m->LastPath(), "/before.pgs");
    EXPECT_TRUE(m->Modified());
}

TEST_F(GradMngrTest, AppendIntoAListWithoutACurrentGradientSelectsTheFirst) {
    const std::string p = write(
        "two.pgs", joinBytes({gradSetHeaderBytes("GRST", 24, 2, 2, 0, 1),
                              gradChunkBytes(2, {'a', 0}, 2), gradChunkBytes(2, {'b', 0}, 3)}));
    CGradMngr m(false);
    ASSERT_EQ(m.getCurIndex(), -1);
    ASSERT_TRUE(m.load(p, true));
    ASSERT_EQ(m.Count(), 2);
    // The header stores 1, but an append selects the first gradient when nothing was current
    // before.
    EXPECT_EQ(m.getCurIndex(), 0);
    ASSERT_NE(m.getCurGrad(), nullptr);
    EXPECT_EQ(m.getCurGrad(), m.getGrad(0));
    ASSERT_NE(m.getCurModGrad(), nullptr);
    // The selection also fills the working copy, so an editor has something to show at once.
    EXPECT_EQ(m.getCurModGrad()->crsg->getName(), "a");
    EXPECT_TRUE(m.Modified());
}

TEST_F(GradMngrTest, MissingChunksAreCountedInAWarning) {
    // Five announced, two of them refused (one slot; a wrong chunk version).
    const std::string p = write(
        "five.pgs", joinBytes({gradSetHeaderBytes("GRST", 24, 2, 5, 0, 0), gradChunkBytes(2, {}, 2),
                               gradChunkBytes(2, {}, 1), gradChunkBytes(2, {}, 2),
                               gradChunkBytes(3, {}, 2), gradChunkBytes(2, {}, 2)}));
    CGradMngr m(false);
    ASSERT_TRUE(m.load(p, false));
    // A refused chunk is passed over and reading goes on with the next one: the first, third and
    // fifth arrive.
    EXPECT_EQ(m.Count(), 3);
    // One warning covers both losses, and the load still succeeds. The number in it is the
    // announced count less those read, 5 - 3 = 2.
    ASSERT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.last, "2個のグラデーション集が読み込めませんでした！");
}

struct SLoadCase {
    const char* name;
    std::vector<uint8_t> bytes;  // empty: no file
    // The result expected from loadGradSet, which is also the number shown in the warning.
    int32_t code;
};

class GradMngrLoadFail : public GradMngrTest, public ::testing::WithParamInterface<SLoadCase> {};

TEST_P(GradMngrLoadFail, LeavesTheListAndShowsTheCode) {
    const SLoadCase& c = GetParam();
    const std::string p = c.bytes.empty() ? dir + "/missing.pgs" : write("bad.pgs", c.bytes);
    auto m = withGrads(2);
    m->SetLastPath("/kept.pgs");
    // Called directly, loadGradSet just returns the code. The single warning counted below comes
    // from the load() call that follows.
    EXPECT_EQ(loadGradSet(p, *m, false), c.code);
    EXPECT_EQ(m->Count(), 2);
    EXPECT_EQ(m->LastPath(), "/kept.pgs");
    EXPECT_FALSE(m->load(p, false));
    ASSERT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.last,
              "グラデーション集の読み込みに失敗しました! (err=" + std::to_string(c.code) + ")");
}

// The header cases each spoil one field: the tag, the size 28 instead of 24, version 3, or a count
// of 0. The first three announce a chunk that is not there, yet report the header's fault, so the
// header is judged before any chunk is read.
INSTANTIATE_TEST_SUITE_P(
    Table, GradMngrLoadFail,
    ::testing::Values(SLoadCase{"missing", {}, cGsNoFile},
                      SLoadCase{"short", {'G', 'R', 'S', 'T'}, cGsShortRead},
                      SLoadCase{"tag", gradSetHeaderBytes("PGRS", 24, 2, 1, 0, 0), cGsWrongTag},
                      SLoadCase{"size", gradSetHeaderBytes("GRST", 28, 2, 1, 0, 0), cGsWrongSize},
                      SLoadCase{"version", gradSetHeaderBytes("GRST", 24, 3, 1, 0, 0), cGsTooNew},
                      SLoadCase{"nochunks", gradSetHeaderBytes("GRST", 24, 2, 0, 0, 0),
                                cGsNothing}),
    CaseName());

TEST_F(GradMngrTest, NothingReadLeavesTheListAsItWas) {
    // A valid header whose only chunk fails (one slot): 37, and the list keeps its gradients,
    // its selection and its path; version 1 does not put its two-colour gradient in front.
    for (const uint16_t version : {uint16_t(1), uint16_t(2)}) {
        const std::string p =
            write("empty.pgs", joinBytes({gradSetHeaderBytes("GRST", 24, version, 1, 0, 0),
                                          gradChunkBytes(version, {}, 1)}));
        // A new manager for each version, so that the second round does not build on the first.
        auto m = withGrads(2);
        const CGradObj* second = m->getGrad(1);
        m->setCurGrad(1);
        m->SetLastPath("/kept.pgs");
        // Set on purpose, since a successful load without append clears the flag and a failed one
        // must not.
        m->SetModified(true);
        EXPECT_EQ(loadGradSet(p, *m, false), cGsNothing) << version;
        EXPECT_EQ(m->Count(), 2) << version;
        EXPECT_EQ(m->getCurIndex(), 1) << version;
        EXPECT_EQ(m->getCurGrad(), second) << version;
        EXPECT_EQ(m->LastPath(), "/kept.pgs") << version;
        EXPECT_TRUE(m->Modified()) << version;
    }
}

TEST_F(GradMngrTest, AChunkBeyondTheFileStopsTheReading) {
    // The second chunk breaks off after eight bytes, so the data it announces is not in the file.
    std::vector<uint8_t> tail = {'P', 'G', 'R', 'D', 0xFF, 0xFF, 0, 0};
    const std::string p = write("cut.pgs", joinBytes({gradSetHeaderBytes("GRST", 24, 2, 2, 0, 0),
                                                      gradChunkBytes(2, {}, 2), tail}));
    CGradMngr m(false);
    // Unlike the failures that leave the list alone, this one comes after a gradient was read: the
    // old list is replaced although the result is false.
    EXPECT_FALSE(m.load(p, false));
    EXPECT_EQ(m.Count(), 1);  // the first chunk stays
    // Two warnings in a fixed order: first the number of missing gradients, 2 - 1 = 1, then the
    // error that ended the reading.
    ASSERT_EQ(warnings.texts.size(), 2u);
    EXPECT_EQ(warnings.texts[0], "1個のグラデーション集が読み込めませんでした！");
    EXPECT_EQ(warnings.texts[1], "グラデーション集の読み込みに失敗しました! (err=10)");
}

}  // namespace
