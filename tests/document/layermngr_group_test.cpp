// Layer groups and clipping groups of the layer list, on small hand-made stacks.

#include <gtest/gtest.h>

#include "document/layers/layermngr.h"
#include "layermngr_fixture.h"

namespace {

// ---- layer groups -------------------------------------------------------------------------------

struct SGroupCase {
    // The vectors run parallel to levels: entry i is the answer expected for layer i, where index
    // 0 is the bottom layer.
    const char* name;
    std::vector<int32_t> levels;
    // Counts the unbroken run of deeper layers directly above i. In the nested case layer 1 (level
    // 1) counts the two layers at level 2 and stops at layer 4, which is back at level 1.
    std::vector<int32_t> members;  // countGroupMember per layer
    // The nearest layer below i with a lower level, or -1 for a layer at level 0.
    std::vector<int32_t> parents;  // findGroupParent per layer
    // The highest level met on the way down to the parent, the layer itself included: nested layer
    // 4 passes levels 1, 2, 2, 1 and reports 2.
    std::vector<int32_t> lvlmax;   // lvlmax of findGroupParent where a parent exists, else -9
    // Going in needs a layer below that is at least as deep. Nested layer 4 (level 1) sits on
    // level 2 and may; layer 2 (level 2) sits on level 1 and may not.
    std::vector<bool> canIn;
    std::vector<bool> canOut;
    // False for the bottom layer, for a layer that has members of its own, and for one lying on a
    // deeper layer. Nested layer 1 fails by its two members, layer 4 because layer 3 is at level
    // 2.
    std::vector<bool> bindBelow;
};

const SGroupCase kGroupCases[] = {
    {"one group of two",
     {0, 1, 1, 0},
     {2, 0, 0, 0},
     {-1, 0, 0, -1},
     {-9, 1, 1, -9},
     {false, false, true, true},
     {false, true, true, false},
     {false, true, true, false}},
    {"nested groups",
     {0, 1, 2, 2, 1, 0},
     {4, 2, 0, 0, 0, 0},
     {-1, 0, 1, 1, 0, -1},
     {-9, 1, 2, 2, 2, -9},
     {false, false, false, true, true, true},
     {false, true, true, true, true, false},
     {false, false, true, true, false, false}},
    {"plain layers",
     {0, 0, 0},
     {0, 0, 0},
     {-1, -1, -1},
     {-9, -9, -9},
     {false, true, true},
     {false, false, false},
     {false, true, true}},
};

TEST_F(LayerMngrTest, GroupQueriesFollowTheLevels) {
    for (const SGroupCase& c : kGroupCases) {
        auto m = makeLevels(c.levels);
        const int32_t n = static_cast<int32_t>(c.levels.size());
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(m->countGroupMember(i, true), c.members[size_t(i)]) << c.name << " @" << i;
            // -9 is no possible level, so finding it afterwards shows that the output was left
            // alone because there is no parent.
            int32_t lm = -9;
            EXPECT_EQ(m->findGroupParent(i, &lm, true), c.parents[size_t(i)])
                << c.name << " @" << i;
            EXPECT_EQ(lm, c.lvlmax[size_t(i)]) << c.name << " @" << i;
            EXPECT_EQ(m->canGroupIn(i, true), c.canIn[size_t(i)]) << c.name << " @" << i;
            EXPECT_EQ(m->canGroupOut(i, true), c.canOut[size_t(i)]) << c.name << " @" << i;
            EXPECT_EQ(m->canBindBelow(i), c.bindBelow[size_t(i)]) << c.name << " @" << i;
        }
        // Outside the list.
        EXPECT_EQ(m->countGroupMember(n, true), -1) << c.name;
        // The level output is optional: a null pointer is accepted here.
        EXPECT_EQ(m->findGroupParent(-1, nullptr, true), -1) << c.name;
        EXPECT_FALSE(m->canGroupIn(n, true)) << c.name;
        EXPECT_FALSE(m->canGroupOut(n, true)) << c.name;
        EXPECT_FALSE(m->canBindBelow(n)) << c.name;
    }
}

TEST_F(LayerMngrTest, MaxGroupLevel) {
    EXPECT_EQ(makeLevels({0, 1, 2, 2, 1, 0})->getMaxGroupLevel(), 2);
    EXPECT_EQ(makeLevels({0})->getMaxGroupLevel(), 0);
    // An empty list gives -1, which keeps it apart from a list whose layers are all at level 0.
    CLayerMngr empty;
    EXPECT_EQ(empty.getMaxGroupLevel(), -1);
}

// The last argument chooses between rebuilding the array from the layers (true) and using it as it
// stands (false). With false, an array whose length differs from the layer count makes the queries
// fail.
TEST_F(LayerMngrTest, GroupArrayIsACacheThatMustMatchTheList) {
    auto m = makeLevels({0, 1});
    // Nothing built yet.
    EXPECT_FALSE(m->initGroupAry(false));
    EXPECT_EQ(m->countGroupMember(0, false), -1);
    EXPECT_TRUE(m->initGroupAry(true));
    EXPECT_EQ(m->countGroupMember(0, false), 1);
    // A layer more: the array is stale and is not read past its end.
    ASSERT_EQ(m->addLayer(32, 32, LM_STD, false, 255, true), 2);
    EXPECT_FALSE(m->initGroupAry(false));
    EXPECT_EQ(m->countGroupMember(0, false), -1);
    // With a stale array no layer is changed, and the returned count is 0.
    EXPECT_EQ(m->modifyGroup(0, 1, 1, false), 0);
    EXPECT_EQ(m->countGroupMember(0, true), 1);
    // The array holds the low byte of each level.
    SDynArray& a = m->__getGroupAry();
    // Three entries, because the countGroupMember call with true has just rebuilt the array for
    // the added layer.
    ASSERT_EQ(a.num, 3);
    EXPECT_EQ(a.data()[1], 1);
}

// A move shifts the layer and its members by one level, so their relative nesting stays. Layers at
// the same level are not members: taking layer 2 out of {0, 1, 2, 2, 1, 0} leaves layer 3 at 2,
// which makes it a member of layer 2.
TEST_F(LayerMngrTest, GroupInAndOutMoveTheWholeGroup) {
    struct Case {
        std::vector<int32_t> before;
        int32_t idx;
        bool in;
        bool ok;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {{0, 1, 1, 0}, 3, true, true, {0, 1, 1, 1}},
        {{0, 1, 1, 0}, 2, true, true, {0, 1, 2, 0}},
        // Out with its members.
        {{0, 1, 2, 2, 1, 0}, 1, false, true, {0, 0, 1, 1, 1, 0}},
        {{0, 1, 2, 2, 1, 0}, 2, false, true, {0, 1, 1, 2, 1, 0}},
        // A first member cannot go deeper; level 0 cannot go out; the bottom layer neither.
        {{0, 1, 1, 0}, 1, true, false, {0, 1, 1, 0}},
        {{0, 1, 1, 0}, 3, false, false, {0, 1, 1, 0}},
        {{0, 0}, 0, true, false, {0, 0}},
        // One level deeper must stay below 250.
        {{0, 248, 248}, 2, true, true, {0, 248, 249}},
        {{0, 249, 249}, 2, true, false, {0, 249, 249}},
    };
    for (const Case& c : cases) {
        auto m = makeLevels(c.before);
        EXPECT_EQ(m->doGroup(c.idx, c.in, true), c.ok) << c.idx << (c.in ? " in" : " out");
        EXPECT_EQ(levelsOf(*m), c.after) << c.idx << (c.in ? " in" : " out");
        // The array follows the layers.
        ASSERT_TRUE(m->initGroupAry(false));
        // The check above passed false, so these bytes were written by doGroup itself and not by a
        // rebuild in the test.
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(m->__getGroupAry().data()[i], c.after[i]);
    }
}

TEST_F(LayerMngrTest, ModifyGroupKeepsLevelsWithinRange) {
    struct Case {
        int32_t idx, cnt, d;
        // The number of layers covered, not of levels that really changed: a shift of -1 over {0,
        // 1, 2} returns 3 although layer 0 stays at 0. A count past the top is cut, so 9 layers
        // from index 1 of 3 give 2.
        int32_t want;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {0, 3, 1, 3, {1, 2, 3}},
        {1, 9, 2, 2, {0, 3, 4}},
        // Below 0 stays at 0 instead of wrapping round to 255 and being cut to 250.
        {0, 3, -1, 3, {0, 0, 1}},
        {0, 3, -300, 3, {0, 0, 0}},
        {0, 3, 300, 3, {250, 250, 250}},
        {3, 1, 1, 0, {0, 1, 2}},
        {-1, 2, 1, 0, {0, 1, 2}},
        {0, 0, 1, 0, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, since clamping loses the old levels and they could not be
        // restored by the opposite shift.
        auto m = makeLevels({0, 1, 2});
        EXPECT_EQ(m->modifyGroup(c.idx, c.cnt, c.d, true), c.want) << c.idx << "," << c.d;
        EXPECT_EQ(levelsOf(*m), c.after) << c.idx << "," << c.d;
    }
}

TEST_F(LayerMngrTest, ChangeGroupLevelTakesLevelsFromAWholeListTable) {
    // The table is indexed by list position, not from the start of the range: with a start of 1
    // its first entry, 9, is never used.
    auto m = makeLevels({0, 0, 0, 0});
    const std::vector<uint8_t> tbl{9, 1, 2, 255};
    EXPECT_TRUE(m->changeGroupLevel(tbl, 1, 3));
    // Layer i takes tbl[i]; more than 250 stores 250.
    EXPECT_EQ(levelsOf(*m), (std::vector<int32_t>{0, 1, 2, 250}));
    // A table shorter than the list covers only its layers.
    const std::vector<uint8_t> shorter{5, 6};
    EXPECT_TRUE(m->changeGroupLevel(shorter, 0, 4));
    // Layers 2 and 3 lie beyond the two entries and keep what the first call stored.
    EXPECT_EQ(levelsOf(*m), (std::vector<int32_t>{5, 6, 2, 250}));
    // The start index must lie inside both the table and the list; here 2 is past the two-entry
    // table, though the list has a layer 2.
    EXPECT_FALSE(m->changeGroupLevel(shorter, 2, 1));
    EXPECT_FALSE(m->changeGroupLevel(nullptr, 4, 0, 1));
    EXPECT_FALSE(m->changeGroupLevel(tbl, 4, 1));
    EXPECT_FALSE(m->changeGroupLevel(std::vector<uint8_t>{}, 0, 1));
}

TEST_F(LayerMngrTest, VisibleHeadsUpTheNesting) {
    struct Case {
        std::vector<bool> vis;
        // The nearest visible ancestor, searched from the direct parent downwards; hidden ones are
        // skipped, so hiding layer 2 gives 1. -1 means that none is visible.
        int32_t visParent;  // findGroupVisibleParent(3)
        // True only if each ancestor is visible, not just the outermost: with only layer 2 hidden,
        // layer 0 is still visible and the answer is false.
        bool topVis;        // isTopParentVis(3)
    };
    // Levels 0, 1, 2, 3: each layer heads the ones above it.
    const Case cases[] = {
        {{true, true, true, true}, 2, true},      {{true, true, false, true}, 1, false},
        {{true, false, false, true}, 0, false},   {{false, true, true, true}, 2, false},
        {{false, false, false, true}, -1, false},
    };
    for (const Case& c : cases) {
        std::vector<SStackRow> rows;
        for (int32_t i = 0; i < 4; ++i) rows.push_back({i, false, c.vis[size_t(i)]});
        auto m = makeStack(rows);
        EXPECT_EQ(m->findGroupVisibleParent(3, true), c.visParent);
        EXPECT_EQ(m->isTopParentVis(3, true), c.topVis);
        // No ancestors at all.
        EXPECT_EQ(m->findGroupVisibleParent(0, true), -1);
        EXPECT_FALSE(m->isTopParentVis(0, true));
    }
}

// ---- clipping groups ----------------------------------------------------------------------------

struct SClipCase {
    const char* name;
    std::vector<bool> clips;
    // The run of clipped layers directly above an unclipped one. A clipped layer counts 0 even
    // when the next one is clipped too, as at index 0 of the last case.
    std::vector<int32_t> members;  // countClipMember
    // The walk goes down to the first unclipped layer, which may be i itself, and ends at index 0
    // even if that layer is clipped.
    std::vector<int32_t> parents;  // getClipParent
    // True for a base with members and for those members. Clipped layers at the bottom of the list
    // have no unclipped base, so they form no group.
    std::vector<bool> group;       // isClippingGroup
    std::vector<bool> upperClips;  // isClippingOfUpperLayer
};

const SClipCase kClipCases[] = {
    {"one clipping group",
     {false, true, true, false},
     {2, 0, 0, 0},
     {0, 0, 0, 3},
     {true, true, true, false},
     {true, true, false, false}},
    {"a run interrupted by a plain layer",
     {false, true, false, false, true},
     {1, 0, 0, 1, 0},
     {0, 0, 2, 3, 3},
     {true, true, false, true, true},
     {true, false, false, true, false}},
    {"clip at index 0",
     {true, true, false},
     {0, 0, 0},
     {0, 0, 2},
     {false, false, false},
     {true, false, false}},
};

TEST_F(LayerMngrTest, ClipQueriesFollowTheFlags) {
    for (const SClipCase& c : kClipCases) {
        auto m = makeClips(c.clips);
        const int32_t n = static_cast<int32_t>(c.clips.size());
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(m->countClipMember(i), c.members[size_t(i)]) << c.name << " @" << i;
            EXPECT_EQ(m->getClipParent(i), c.parents[size_t(i)]) << c.name << " @" << i;
            EXPECT_EQ(m->isClippingGroup(i), c.group[size_t(i)]) << c.name << " @" << i;
            EXPECT_EQ(m->isClippingOfUpperLayer(i), c.upperClips[size_t(i)]) << c.name << " @" << i;
            EXPECT_EQ(m->isUnderLayerClip(i), bool(c.clips[size_t(i)])) << c.name << " @" << i;
            EXPECT_EQ(m->isClippingLayer(i), bool(c.clips[size_t(i)])) << c.name << " @" << i;
        }
        EXPECT_EQ(m->countClipMember(n), 0) << c.name;
        // An index below the list is answered with layer 0 rather than with an error value.
        EXPECT_EQ(m->getClipParent(-3), 0) << c.name;
        // Past the top the walk starts at the top layer.
        EXPECT_EQ(m->getClipParent(n + 5), c.parents[size_t(n - 1)]) << c.name;
        EXPECT_FALSE(m->isClippingGroup(n)) << c.name;
        EXPECT_FALSE(m->isUnderLayerClip(n)) << c.name;
        EXPECT_FALSE(m->isClippingOfUpperLayer(n - 1)) << c.name;
        // The question is about layer i + 1, so -1 validly asks about layer 0, while the top layer
        // has nothing above it.
        EXPECT_EQ(m->isClippingOfUpperLayer(-1), bool(c.clips[0])) << c.name;
        // The largest index checks that looking one layer up does not overflow into a valid
        // position.
        EXPECT_FALSE(m->isClippingOfUpperLayer(INT32_MAX)) << c.name;
    }
}

TEST_F(LayerMngrTest, ReleaseClipGroupClearsTheRunAboveTheBase) {
    auto m = makeClips({false, true, true, false, true});
    // Called on a member, it first finds the base, layer 0, then clears layers 1 and 2. The
    // unclipped layer 3 ends the run, so layer 4 keeps its flag.
    EXPECT_TRUE(m->releaseClipGroup(2));
    std::vector<bool> got;
    for (int32_t i = 0; i < 5; ++i) got.push_back(m->isUnderLayerClip(i));
    EXPECT_EQ(got, (std::vector<bool>{false, false, false, false, true}));
    // Layer 0 has no members any more.
    EXPECT_FALSE(m->releaseClipGroup(0));
    EXPECT_FALSE(m->releaseClipGroup(5));
    // Layer 4 belongs to base 3, a separate group that the earlier release left intact.
    EXPECT_TRUE(m->releaseClipGroup(4));
    EXPECT_FALSE(m->isUnderLayerClip(4));
}

}  // namespace
