/*
 * Runs the hover guards against a fake control whose answers are plain fields. The guards question
 * it through THoverControl and send their leaves back into it, so a test can compare both the
 * verdict and the siblings told. The fake does not empty its record between calls, so a second
 * check needs a clear or a fresh control.
 */
#include "ui/hoverguard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A control among siblings of one parent; leaves are recorded in the order they are sent.
struct FakeControl final : THoverControl {
    // The defaults pass every guard, so a test sets only the condition it is about.
    bool visible = true, enabled = true, readOnly = false, captured = false, parentWindow = true;
    int32_t siblings = 4, self = 1;
    std::vector<int32_t> leaves;

    bool hoverVisible() const override { return visible; }
    bool hoverEnabled() const override { return enabled; }
    bool hoverReadOnly() const override { return readOnly; }
    bool hoverMouseCaptured() const override { return captured; }
    bool hoverParentHasWindow() const override { return parentWindow; }
    int32_t hoverSiblingCount() const override { return siblings; }
    bool hoverSiblingIsSelf(int32_t Index) const override { return Index == self; }
    void hoverSendLeave(int32_t Index) override { leaves.push_back(Index); }
};

TEST(HoverGuard, Guards) {
    // Indices 3 down to 0 without the fake's own index 1.
    const std::vector<int32_t> others{3, 2, 0};
    const struct Case {
        const char* what;
        bool visible, enabled, readOnly, captured;
        bool can, track, begin, end;
    } cases[] = {
        {"plain", true, true, false, false, true, true, true, true},
        {"hidden", false, true, false, false, false, false, false, false},
        {"disabled", true, false, false, false, false, false, false, false},
        {"read-only", true, true, true, false, false, false, false, false},
        // A held button keeps enter and leave away, not presses and moves.
        {"captured", true, true, false, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeControl f;
        f.visible = c.visible;
        f.enabled = c.enabled;
        f.readOnly = c.readOnly;
        f.captured = c.captured;
        EXPECT_EQ(canHover(f), c.can);
        EXPECT_EQ(endHover(f), c.end);
        // Must stay ahead of trackHover, which fills the list: here it shows that canHover and
        // endHover send nothing.
        EXPECT_TRUE(f.leaves.empty());
        EXPECT_EQ(trackHover(f), c.track);
        EXPECT_EQ(f.leaves, c.track ? others : std::vector<int32_t>{});
        f.leaves.clear();
        EXPECT_EQ(beginHover(f), c.begin);
        EXPECT_EQ(f.leaves, c.begin ? others : std::vector<int32_t>{});
    }
}

TEST(HoverGuard, LeaveSiblingsFromTheLastToTheFirst) {
    FakeControl f;
    // Self is the last index here, so the run has to skip its very first candidate.
    f.self = 3;
    leaveSiblings(f);
    EXPECT_EQ(f.leaves, (std::vector<int32_t>{2, 1, 0}));
    // Without the parent's window nobody is told, and the guard still passes.
    FakeControl g;
    g.parentWindow = false;
    EXPECT_TRUE(beginHover(g));
    EXPECT_TRUE(g.leaves.empty());
    // Alone under its parent.
    FakeControl h;
    h.siblings = 1;
    // With one sibling the only index is 0; left at 1, the control would count as a stranger and
    // be sent a leave.
    h.self = 0;
    EXPECT_TRUE(trackHover(h));
    EXPECT_TRUE(h.leaves.empty());
}

}  // namespace
