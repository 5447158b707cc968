// The document as the drawing window of its figure fillers: which tone manager a fill sees.

#include <gtest/gtest.h>

#include <memory>

#include "document/paperfillwindow.h"
#include "document/paperpixelput.h"
#include "drawwindow_fake.h"
#include "paint/tonemngrlink.h"
#include "paper_fixture.h"

namespace {

// Covers nothing; only its address matters.
class NoTone : public IStrokeToneMngr {
  public:
    uint32_t effectScreenTone(int32_t, int32_t, uint32_t) const override { return 0; }
};

class PaperFillWindowTest : public PaperTest {
  protected:
    void TearDown() override {
        // The active window is global and outlives the test body. The last case leaves it pointing
        // at the local FakeWindow same, already destroyed by now, so it is cleared before the base
        // tears down.
        setActiveDrawWindow(nullptr);
        PaperTest::TearDown();
    }
};

TEST_F(PaperFillWindowTest, TheToneComesFromTheActiveWindowOfTheSameDocument) {
    NoTone tone;
    TPaper other(&owner, &app);
    FakeWindow same, elsewhere;
    same.doc = paper.get();
    // Both windows carry the same tone manager, so a null result for elsewhere can come only from
    // its document differing.
    same.tone = &tone;
    elsewhere.doc = &other;
    elsewhere.tone = &tone;
    struct Case {
        const char* name;
        IStrokeDrawWindow* active;
        bool tones;
        IStrokeToneMngr* expected;
    };
    const Case cases[] = {
        {"same document", &same, true, &tone},
        {"another document", &elsewhere, true, nullptr},
        {"no active window", nullptr, true, nullptr},
        {"selection fill", &same, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setActiveDrawWindow(c.active);
        // Built anew for each case, after the active window is set, so the check holds whether the
        // lookup happens at construction or in toneMngr().
        const CPaperFillWindow window(*paper, c.tones);
        EXPECT_EQ(window.paper(), paper.get());
        EXPECT_EQ(window.toneMngr(), c.expected);
    }
}

}  // namespace
