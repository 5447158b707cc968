/*
 * Exercises the layer list through its public calls: captions, insertion, removal, lookup by id,
 * moving, visibility, thumbnails and memory sums. The tests build small lists, by hand or with the
 * fixture's makers, run an operation and compare positions, ids and returned values. Three things
 * must stay in step as layers come and go: a layer's position, the index number stored in it, and
 * the list's current index; some calls keep them so, others leave that to the caller. Layers are
 * handed over as unique_ptr, so refused calls are also checked for leaving the layer with its
 * owner. The warnings gathered by the fixture separate refusals that report from silent ones.
 */
#include "document/layers/layermngr.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "foundation/tmtc.h"
#include "layermngr_fixture.h"

namespace {

// ---- a new list, captions ----------------------------------------------------------------------

TEST_F(LayerMngrTest, NewListIsEmptyWithNoCurrentLayer) {
    CLayerMngr m(24);
    EXPECT_EQ(m.getLayerCount(), 0);
    // With no layers the highest index is count - 1 = -1, the same value that stands for "no
    // current layer" and "no visible layer".
    EXPECT_EQ(m.getMaxIndex(), -1);
    EXPECT_EQ(m.getCurIndex(), -1);
    EXPECT_EQ(m.getFirstVisIndex(), -1);
    EXPECT_EQ(m.getVisibleCount(), 0);
    EXPECT_TRUE(m.canAddLayer());
    EXPECT_EQ(m.getLimitNum(), 10000);
    EXPECT_EQ(m.getTotalNum(), 0);
    EXPECT_EQ(m.getPreviewSize().x, kPreviewMax);
    EXPECT_EQ(m.getPreviewSize().y, kPreviewMax);
    EXPECT_EQ(m.getLayer(0), nullptr);
    EXPECT_EQ(m.getLayer(-1), nullptr);
}

// The list keeps one running number, and setDefaultCaption adds its step d before making the
// title. The number runs 0, 1, 2 here, then 2 + 0 = 2 and 2 + 3 = 5. It does not depend on the
// index, so layer 0 ends with a higher number than layer 1.
TEST_F(LayerMngrTest, DefaultCaptionsCountFromOne) {
    CLayerMngr m;
    m.setPaperSize(32, 32);
    EXPECT_EQ(m.getNextCaption(), caption(1));
    ASSERT_EQ(m.addLayer(32, 32, LM_STD, false, 255, true), 0);
    ASSERT_TRUE(m.setDefaultCaption(0, 1));
    EXPECT_EQ(m.getLayer(0)->title, caption(1));
    EXPECT_EQ(m.getNextCaption(), caption(2));
    // getNextCaption does not count.
    EXPECT_EQ(m.getNextCaption(), caption(2));
    ASSERT_EQ(m.addLayer(32, 32, LM_STD, false, 255, true), 1);
    ASSERT_TRUE(m.setDefaultCaption(1, 1));
    EXPECT_EQ(m.getLayer(1)->title, caption(2));
    // d = 0 repeats the number, larger steps skip.
    ASSERT_TRUE(m.setDefaultCaption(0, 0));
    EXPECT_EQ(m.getLayer(0)->title, caption(2));
    ASSERT_TRUE(m.setDefaultCaption(0, 3));
    EXPECT_EQ(m.getLayer(0)->title, caption(5));
    // A negative number is raised to 0. The call only builds the text; the running number is still
    // 5 below.
    EXPECT_EQ(m.makeDefaultCaption(-5), caption(0));
    // An invalid index changes neither the counter nor a title.
    EXPECT_FALSE(m.setDefaultCaption(2, 1));
    EXPECT_FALSE(m.setDefaultCaption(-1, 1));
    EXPECT_EQ(m.getTotalNum(), 5);
    // resetTotalNum hands back the number it replaces, so a caller can restore it later. After 9
    // the next caption is 10.
    EXPECT_EQ(m.resetTotalNum(9), 5);
    EXPECT_EQ(m.getNextCaption(), caption(10));
}

TEST_F(LayerMngrTest, CopyCaptionNeedsTwoValidIndices) {
    auto m = makeList(2);
    // The destination comes first and the source second: layer 0 takes the title of layer 1.
    EXPECT_TRUE(m->copyCaption(0, 1));
    EXPECT_EQ(m->getLayer(0)->title, caption(2));
    EXPECT_FALSE(m->copyCaption(0, 2));
    EXPECT_FALSE(m->copyCaption(-1, 0));
}

// ---- inserting -------------------------------------------------------------------------------

TEST_F(LayerMngrTest, FirstLayerBecomesCurrentAndTakesTheArguments) {
    CLayerMngr m;
    m.setPaperSize(40, 30);
    // The image is 64 x 48 although the paper is 40 x 30: the layer's image takes the size passed
    // in, while viewSize takes the paper's. The paper size therefore has to be set before layers
    // are made.
    ASSERT_EQ(m.insertLayer(0, 64, 48, LM_MUL, true, 128, false), 0);
    EXPECT_EQ(m.getCurIndex(), 0);
    const CLayerData* ld = m.getLayer(0);
    ASSERT_NE(ld, nullptr);
    EXPECT_EQ(ld->imageTC->width(), 64);
    EXPECT_EQ(ld->imageTC->height(), 48);
    EXPECT_EQ(ld->mode, LM_MUL);
    EXPECT_EQ(ld->trans, 128);
    EXPECT_FALSE(ld->visible);
    EXPECT_TRUE(ld->hasUndo());
    EXPECT_EQ(ld->viewSize.x, 40);
    EXPECT_EQ(ld->viewSize.y, 30);
    EXPECT_FALSE(ld->underLyrClip);
    // A second layer leaves the current index where it was.
    ASSERT_EQ(m.insertLayer(0, 8, 8, LM_STD, false, 255, true), 0);
    // The list holds a number, not a layer: the new layer went in at 0, so index 0 now names it
    // and the first layer has moved up to 1.
    EXPECT_EQ(m.getCurIndex(), 0);
    EXPECT_TRUE(warnings.texts.empty());
}

TEST_F(LayerMngrTest, OpacityOutsideAByteIsClamped) {
    CLayerMngr m;
    // The opacity is passed as a wider integer and stored in a byte. A plain cast would turn 300
    // into 44 and -4 into 252, nearly the opposite of what was asked.
    ASSERT_EQ(m.addLayer(8, 8, LM_STD, false, 300, true), 0);
    ASSERT_EQ(m.addLayer(8, 8, LM_STD, false, -4, true), 1);
    EXPECT_EQ(m.getLayer(0)->trans, 255);
    EXPECT_EQ(m.getLayer(1)->trans, 0);
}

TEST_F(LayerMngrTest, InsertPlacesKeepOrderAndIds) {
    struct Case {
        int32_t idx;
        int32_t want;  // the position the new layer gets among three
    };
    // With three layers, 3 is the place on top; a larger index such as 7 is cut to it instead of
    // being refused.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}};
    for (const Case& c : cases) {
        auto m = makeList(3);
        const int32_t ids[3] = {m->index2id(0), m->index2id(1), m->index2id(2)};
        const int32_t pos = m->insertLayer(c.idx, 32, 32, LM_STD, false, 255, true);
        ASSERT_EQ(pos, c.want) << c.idx;
        ASSERT_EQ(m->getLayerCount(), 4);
        std::vector<int32_t> got;
        for (int32_t i = 0; i < 4; ++i) {
            // Leaving out the new layer's position gives the old layers in their present order,
            // which must match the ids read before the insertion.
            if (i != pos) got.push_back(m->index2id(i));
        }
        EXPECT_EQ(got, std::vector<int32_t>(ids, ids + 3)) << c.idx;
        expectRenumbered(*m);
    }
}

TEST_F(LayerMngrTest, NegativeInsertIndexWarnsAndAddsNothing) {
    auto m = makeList(2);
    // A negative index is an error here, unlike one that is too large, which appends.
    EXPECT_EQ(m->insertLayer(-1, 32, 32, LM_STD, false, 255, true), -1);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], "不正なレイヤインデックスです!");
    EXPECT_EQ(m->getLayerCount(), 2);

    auto ld = std::make_unique<CLayerData>(0, false);
    EXPECT_EQ(m->insertLayer(-3, std::move(ld)), -1);
    // std::move only casts, so the pointer survives because insertLayer takes a reference and
    // empties it on success alone. A by-value parameter would destroy the layer on a refusal.
    EXPECT_NE(ld, nullptr);  // still the caller's
    EXPECT_EQ(warnings.texts.size(), 2u);
    EXPECT_EQ(m->getLayerCount(), 2);
}

TEST_F(LayerMngrTest, ImageThatCannotBeMadeWarnsInitFailed) {
    auto m = makeList(1);
    // The index is valid, but an image of width 0 cannot be made. The layer must not enter the
    // list half built, so the count stays at 1.
    EXPECT_EQ(m->insertLayer(1, 0, 32, LM_STD, false, 255, true), -1);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], "レイヤの初期化に失敗しました!");
    EXPECT_EQ(m->getLayerCount(), 1);
}

// A new layer looks at the layer directly above its place and takes over its clipping flag.
// Otherwise a plain layer put between a base and its clipping layers would cut the group in two
// and become the base of the upper ones.
TEST_F(LayerMngrTest, LayerInsertedUnderAClippingLayerJoinsItsGroup) {
    auto m = makeClips({false, true});
    // At 1, under the clipping layer.
    ASSERT_EQ(m->insertLayer(1, 32, 32, LM_STD, false, 255, true), 1);
    EXPECT_TRUE(m->getLayer(1)->underLyrClip);
    // On top: nothing above.
    ASSERT_EQ(m->addLayer(32, 32, LM_STD, false, 255, true), 3);
    EXPECT_FALSE(m->getLayer(3)->underLyrClip);
    // At 0, under the base, which does not clip.
    ASSERT_EQ(m->insertLayer(0, 32, 32, LM_STD, false, 255, true), 0);
    EXPECT_FALSE(m->getLayer(0)->underLyrClip);
}

TEST_F(LayerMngrTest, InsertAtTakesTheLayerOnlyWhenItIsIn) {
    struct Case {
        int32_t idx;
        int32_t want;
    };
    // Valid indices insert there; every other one appends.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {9, 3}, {-5, 3}};
    // Unlike insertLayer, insertAt does not refuse a negative index: -5 appends at 3, just as 9
    // does.
    for (const Case& c : cases) {
        auto m = makeList(3);
        auto ld = std::make_unique<CLayerData>(0, false);
        CLayerData* p = ld.get();
        EXPECT_EQ(m->insertAt(c.idx, std::move(ld)), c.want) << c.idx;
        EXPECT_EQ(ld, nullptr);
        EXPECT_EQ(m->getLayer(c.want), p);
    }
    auto m = makeList(1);
    // A null layer is refused, so the list never gains an empty entry this way.
    EXPECT_EQ(m->insertAt(0, nullptr), -1);
}

TEST_F(LayerMngrTest, InsertingAGivenLayerKeepsTheCurrentIndexInRange) {
    CLayerMngr m;
    auto ld = std::make_unique<CLayerData>(0, false);
    // Index 5 in an empty list appends, so the layer lands at 0.
    EXPECT_EQ(m.insertLayer(5, std::move(ld)), 0);
    // chkCurIndex only pulls an index back; it does not make a first layer current.
    EXPECT_EQ(m.getCurIndex(), -1);
    EXPECT_EQ(m.setCurIndex(0), 0);
    // setCurIndex returns the index in force afterwards. With one layer, both 4 and -1 leave it at
    // 0, the only valid one.
    EXPECT_EQ(m.setCurIndex(4), 0);
    EXPECT_EQ(m.setCurIndex(-1), 0);
}

// ---- the layer limit ----------------------------------------------------------------------------

TEST_F(LayerMngrTest, TheListHoldsAtMostTenThousandLayers) {
    CLayerMngr m;
    for (int32_t i = 0; i < kLayerLimit; ++i) {
        // Layers made this way have no image, which keeps filling the list to its limit cheap.
        ASSERT_EQ(m.insertAt(i, std::make_unique<CLayerData>(i, false)), i);
    }
    m.renumberIndex();
    EXPECT_EQ(m.getLayerCount(), 10000);
    EXPECT_FALSE(m.canAddLayer());

    auto ld = std::make_unique<CLayerData>(0, false);
    // A full list refuses a given layer silently and leaves it with the caller. That is why the
    // same ld can be offered to insertLayer next, and once more after a deletion.
    EXPECT_EQ(m.insertAt(0, std::move(ld)), -1);
    EXPECT_NE(ld, nullptr);
    EXPECT_EQ(m.insertLayer(0, std::move(ld)), -1);
    EXPECT_NE(ld, nullptr);
    EXPECT_TRUE(warnings.texts.empty());

    // The overload that makes the layer itself does warn at the limit, with a text different from
    // those for a bad index or a failed image.
    EXPECT_EQ(m.insertLayer(0, 8, 8, LM_STD, false, 255, true), -1);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], "レイヤの追加に失敗しました!");
    EXPECT_EQ(m.getLayerCount(), 10000);

    // One out, one in again.
    EXPECT_TRUE(m.deleteLayer(0));
    EXPECT_TRUE(m.canAddLayer());
    EXPECT_EQ(m.insertLayer(0, std::move(ld)), 0);
    EXPECT_FALSE(m.canAddLayer());
}

// ---- removing ---------------------------------------------------------------------------------

TEST_F(LayerMngrTest, DeleteKeepsOrderAndPullsTheCurrentIndexBack) {
    auto m = makeList(4);
    const int32_t id0 = m->index2id(0), id2 = m->index2id(2), id3 = m->index2id(3);
    m->setCurIndex(3);
    // Refused deletions come first, so the checks below also show that they took nothing out and
    // left the current index alone.
    EXPECT_FALSE(m->deleteLayer(4));
    EXPECT_FALSE(m->deleteLayer(-1));
    EXPECT_TRUE(m->deleteLayer(1));
    EXPECT_EQ(m->getLayerCount(), 3);
    EXPECT_EQ(m->index2id(0), id0);
    EXPECT_EQ(m->index2id(1), id2);
    EXPECT_EQ(m->index2id(2), id3);
    // Three layers remain, so the old current index 3 would point past the end and is pulled back
    // to 2. Deleting the top layer next brings it to 1 in the same way.
    EXPECT_EQ(m->getCurIndex(), 2);
    expectRenumbered(*m);
    EXPECT_TRUE(m->deleteLayer(2));
    EXPECT_EQ(m->getCurIndex(), 1);
    EXPECT_EQ(m->findLayer(id3), -1);
}

TEST_F(LayerMngrTest, DeleteAllGivesTheCountAndNoCurrentLayer) {
    auto m = makeList(3);
    m->setCurIndex(2);
    EXPECT_EQ(m->deleteAll(), 3);
    EXPECT_EQ(m->getLayerCount(), 0);
    EXPECT_EQ(m->getCurIndex(), -1);
    EXPECT_EQ(m->deleteAll(), 0);
}

TEST_F(LayerMngrTest, PopAndRemoveHandTheLayerOver) {
    auto m = makeList(3);
    m->setCurIndex(2);
    CLayerData* top = m->getLayer(2);
    EXPECT_EQ(m->popAt(3), nullptr);
    EXPECT_EQ(m->popAt(-1), nullptr);
    // removeAt hands the layer over and also repairs the current index: 2 is no longer valid with
    // two layers left, so it becomes 1.
    std::unique_ptr<CLayerData> got = m->removeAt(2);
    EXPECT_EQ(got.get(), top);
    EXPECT_EQ(m->getCurIndex(), 1);
    // popAt leaves index numbers and current index as they are.
    m->setCurIndex(1);
    got = m->popAt(0);
    EXPECT_EQ(m->getLayerCount(), 1);
    // The remaining layer sits at 0 but still carries index 1, and the current index 1 is past the
    // end. After popAt the caller has to renumber and correct the current index before relying on
    // either.
    EXPECT_EQ(m->getLayer(0)->index, 1);
    EXPECT_EQ(m->getCurIndex(), 1);
    EXPECT_TRUE(m->deleteAt(0));
    EXPECT_FALSE(m->deleteAt(0));
}

TEST_F(LayerMngrTest, ReplaceHandsBackTheOldLayer) {
    auto m = makeList(2);
    CLayerData* old = m->getLayer(1);
    auto ld = std::make_unique<CLayerData>(7, false);
    CLayerData* p = ld.get();
    std::unique_ptr<CLayerData> back = m->__replaceLayerData(1, std::move(ld));
    EXPECT_EQ(back.get(), old);
    EXPECT_EQ(m->getLayer(1), p);
    // The layer was made with index 7; replacing gives it the number of the place it takes.
    EXPECT_EQ(p->index, 1);

    auto other = std::make_unique<CLayerData>(0, false);
    // A null result means nothing was replaced. After a bad index the caller still owns the new
    // layer, and a null layer is refused so the old one stays in place.
    EXPECT_EQ(m->__replaceLayerData(2, std::move(other)), nullptr);
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(m->__replaceLayerData(0, nullptr), nullptr);
    EXPECT_EQ(m->getLayerCount(), 2);
}

TEST_F(LayerMngrTest, SwapExchangesLayersBetweenLists) {
    auto a = makeList(2);
    auto b = makeList(3);
    CLayerData* a1 = a->getLayer(1);
    CLayerData* b2 = b->getLayer(2);
    // The last argument decides whether the other list is renumbered as well. With false, a1 lies
    // at 2 in b but keeps its number 1 until b is renumbered.
    EXPECT_TRUE(a->swapLayer(1, *b, 2, false));
    EXPECT_EQ(a->getLayer(1), b2);
    EXPECT_EQ(b->getLayer(2), a1);
    EXPECT_EQ(b2->index, 1);  // this list renumbered
    EXPECT_EQ(a1->index, 1);  // the other one not
    EXPECT_TRUE(a->swapLayer(1, *b, 2, true));
    // The second swap brings b2 home. It carried number 1 from its stay in the first list, so 2
    // here proves that true renumbered b.
    EXPECT_EQ(b->getLayer(2)->index, 2);
    EXPECT_FALSE(a->swapLayer(2, *b, 0, true));
    EXPECT_FALSE(a->swapLayer(0, *b, 3, true));
}

TEST_F(LayerMngrTest, CopyLayerCopiesPixelsAndAttributes) {
    auto m = makeList(2);
    CLayerData* src = m->getLayer(1);
    src->imageTC->setPixel(3, 4, 0xFF102030);
    src->trans = 77;
    // Destination first, source second. Pixels, opacity and title are copied, but the id is not:
    // two layers with the same id would make findLayer ambiguous.
    EXPECT_TRUE(m->copyLayer(0, 1));
    EXPECT_EQ(m->getLayer(0)->imageTC->getColor(3, 4), 0xFF102030u);
    EXPECT_EQ(m->getLayer(0)->trans, 77);
    EXPECT_EQ(m->getLayer(0)->title, caption(2));
    EXPECT_NE(m->index2id(0), m->index2id(1));
    EXPECT_FALSE(m->copyLayer(0, 2));
}

// ---- ids and counts -----------------------------------------------------------------------------

TEST_F(LayerMngrTest, IdsFindTheirLayers) {
    auto m = makeList(3);
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t id = m->index2id(i);
        EXPECT_EQ(m->findLayer(id), i);
        int32_t idx = -9;
        CLayerData* ld = nullptr;
        EXPECT_TRUE(m->findLayer(id, idx, ld));
        EXPECT_EQ(idx, i);
        EXPECT_EQ(ld, m->getLayer(i));
    }
    EXPECT_EQ(m->index2id(3), -1);
    EXPECT_EQ(m->index2id(-1), -1);
    // The outputs start with plausible values, so the checks show that a failed search overwrites
    // them with -1 and null. Searching for -1 has to fail because index2id returns it for an
    // invalid index.
    int32_t idx = 0;
    CLayerData* ld = m->getLayer(0);
    EXPECT_FALSE(m->findLayer(-1, idx, ld));
    EXPECT_EQ(idx, -1);
    EXPECT_EQ(ld, nullptr);
}

TEST_F(LayerMngrTest, ClampCountCutsAtTheTop) {
    auto m = makeList(4);
    struct Case {
        int32_t idx, cnt;
        bool ok;
        int32_t want;
    };
    // A count is cut to the layers from idx to the top: from 1 in a list of four, 9 becomes 4 - 1
    // = 3. Where the call is refused, the count is left as it was passed.
    const Case cases[] = {{0, 4, true, 4},    {1, 9, true, 3},  {3, 1, true, 1},  {2, 0, false, 0},
                          {2, -1, false, -1}, {4, 1, false, 1}, {-1, 2, false, 2}};
    for (const Case& c : cases) {
        int32_t cnt = c.cnt;
        EXPECT_EQ(m->clampCount(c.idx, cnt), c.ok) << c.idx << "," << c.cnt;
        EXPECT_EQ(cnt, c.want) << c.idx << "," << c.cnt;
    }
}

// ---- moving -----------------------------------------------------------------------------------

TEST_F(LayerMngrTest, MoveLayerTakesOutAndInsertsAt) {
    struct Case {
        int32_t dst, src, want;
        const char* order;  // the layers that were at 0..3, named a..d, after the move
    };
    // The destination counts in the list after the layer is taken out: for 3 <- 1, b leaves a c d
    // and goes in at 3, giving a c d b. Destinations out of range are cut to the ends (9 to 3, -4
    // to 0), while an invalid source or a move onto itself returns -1.
    const Case cases[] = {
        {3, 1, 3, "acdb"},  {0, 3, 0, "dabc"},  {2, 0, 2, "bcad"},  {9, 0, 3, "bcda"},
        {-4, 2, 0, "cabd"}, {1, 1, -1, "abcd"}, {2, 7, -1, "abcd"}, {1, -1, -1, "abcd"},
    };
    for (const Case& c : cases) {
        auto m = makeList(4);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < 4; ++i) ids.push_back(m->index2id(i));
        EXPECT_EQ(m->moveLayer(c.dst, c.src), c.want) << c.dst << "<-" << c.src;
        std::string order;
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t at =
                int32_t(std::find(ids.begin(), ids.end(), m->index2id(i)) - ids.begin());
            // The letter is the layer's place before the move. An id no longer found would give
            // 'e', which no expected order contains.
            order += char('a' + at);
        }
        EXPECT_EQ(order, c.order) << c.dst << "<-" << c.src;
        expectRenumbered(*m);
    }
}

TEST_F(LayerMngrTest, MoveLayersCarriesTheGroupAndFitsItsLevels) {
    // a(0) b(0) c(1) d(1) e(0): b heads c and d.
    struct Case {
        int32_t dst, src, cnt, want;
        const char* order;
        std::vector<int32_t> levels;
    };
    // Here the destination is a gap in the list before anything is taken out, unlike moveLayer's.
    // Moving three layers from 1 to gap 5 puts them at 5 - 3 = 2, the returned position. Moving
    // down needs no correction, as with e going from 4 to 3.
    const Case cases[] = {
        // The group to the bottom.
        {0, 1, 3, 0, "bcdae", {0, 1, 1, 0, 0}},
        // The group to the top.
        {5, 1, 3, 2, "aebcd", {0, 0, 0, 1, 1}},
        // a right above the head b: it becomes b's first member.
        {2, 0, 1, 1, "bacde", {0, 1, 1, 1, 0}},
        // e between c and d, inside the group.
        {3, 4, 1, 3, "abced", {0, 0, 1, 1, 1}},
        // c out of the group to the bottom: level 0 there.
        {0, 2, 1, 0, "cabde", {0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        auto m = makeLevels({0, 0, 1, 1, 0});
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < 5; ++i) ids.push_back(m->index2id(i));
        ASSERT_EQ(m->moveLayers(c.dst, c.src, c.cnt), c.want) << c.dst << "<-" << c.src;
        std::string order;
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t at =
                int32_t(std::find(ids.begin(), ids.end(), m->index2id(i)) - ids.begin());
            order += char('a' + at);
        }
        EXPECT_EQ(order, c.order) << c.dst << "<-" << c.src;
        // Levels follow the new surroundings: a single layer takes on or loses a level as it
        // enters or leaves the group, while a group moved whole keeps its inner levels.
        EXPECT_EQ(levelsOf(*m), c.levels) << c.dst << "<-" << c.src;
        expectRenumbered(*m);
    }
}

TEST_F(LayerMngrTest, CanMoveLayersRefusesPartsOfAGroupAndPlacesInsideIt) {
    auto m = makeLevels({0, 0, 1, 1, 0});
    struct Case {
        int32_t dst, src, cnt;
        bool ok;
    };
    // A head moves only with its whole group, so counts 1 and 2 from b are refused, and so is 4,
    // which adds e. Gaps 1 to 4 lie inside or at the edges of the block b c d, where it cannot go
    // or would not move. Five layers have gaps 0 to 5, so 6 and -1 are out of range.
    const Case cases[] = {
        {0, 1, 3, true},  {5, 1, 3, true},   {0, 1, 1, false}, {0, 1, 2, false}, {0, 1, 4, false},
        {1, 1, 3, false}, {2, 1, 3, false},  {4, 1, 3, false}, {6, 1, 3, false}, {-1, 1, 3, false},
        {0, 5, 1, false}, {0, -1, 1, false}, {5, 4, 1, false}, {0, 4, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m->canMoveLayers(c.dst, c.src, c.cnt, true), c.ok)
            << c.dst << "<-" << c.src << " x" << c.cnt;
        // moveLayers must refuse the same moves, and the levels compared after the loop show that
        // the refusals altered none.
        if (!c.ok) {
            EXPECT_EQ(m->moveLayers(c.dst, c.src, c.cnt), -1);
        }
    }
    EXPECT_EQ(levelsOf(*m), (std::vector<int32_t>{0, 0, 1, 1, 0}));
}

// ---- visibility -------------------------------------------------------------------------------

TEST_F(LayerMngrTest, VisibilityQueriesAndBackup) {
    auto m = makeStack({{0, false, false}, {0, false, true}, {0, false, false}, {0, false, true}});
    EXPECT_EQ(m->getVisibleCount(), 2);
    EXPECT_EQ(m->getFirstVisIndex(), 1);
    std::vector<uint8_t> bk;
    ASSERT_TRUE(m->makeVisBackup(bk, false));
    EXPECT_EQ(bk, (std::vector<uint8_t>{0, 1, 0, 1}));
    CLayerMngr empty;
    // An empty list has nothing to save and reports that as false.
    EXPECT_FALSE(empty.makeVisBackup(bk, true));
}

TEST_F(LayerMngrTest, VisibilityChanges) {
    auto m = makeStack({{0, false, false}, {0, false, true}, {0, false, false}, {0, false, true}});
    // Reads the visibility of the whole list as one vector. With false, makeVisBackup leaves the
    // layers as they are, so it can be called between the steps.
    auto vis = [&] {
        std::vector<uint8_t> v;
        m->makeVisBackup(v, false);
        return v;
    };
    m->visFlip();
    EXPECT_EQ(vis(), (std::vector<uint8_t>{1, 0, 1, 0}));
    EXPECT_TRUE(m->visOnly(2));
    EXPECT_EQ(vis(), (std::vector<uint8_t>{0, 0, 1, 0}));
    // The index is checked before anything is hidden; otherwise a bad one would leave all layers
    // invisible.
    EXPECT_FALSE(m->visOnly(4));
    EXPECT_EQ(vis(), (std::vector<uint8_t>{0, 0, 1, 0}));
    // The count 10 is cut to the three layers from 1 up. The result is the size of that range, not
    // the number of changes: layer 2 was already visible and still counts.
    EXPECT_EQ(m->changeVis(1, 10, true), 3);
    EXPECT_EQ(vis(), (std::vector<uint8_t>{0, 1, 1, 1}));
    EXPECT_EQ(m->changeVis(4, 1, false), 0);
    EXPECT_EQ(m->changeVis(0, 0, true), 0);
    EXPECT_EQ(vis(), (std::vector<uint8_t>{0, 1, 1, 1}));
    m->visAll(false);
    EXPECT_EQ(m->getVisibleCount(), 0);
    EXPECT_EQ(m->getFirstVisIndex(), -1);
    m->visAll(true);
    EXPECT_EQ(m->getVisibleCount(), 4);
}

// ---- thumbnails
// ----------------------------------------------------------------------------------

TEST_F(LayerMngrTest, ThumbnailsFollowTheListsSize) {
    // A 64 x 32 paper: the thumbnail keeps the aspect within its size.
    auto m = makeList(2, 64, 32);
    m->setPreviewSize(sSize{16, 16});
    // 64 x 32 fitted into 16 x 16 is limited by the width: the factor is 1/4, giving 16 x 8.
    EXPECT_TRUE(m->resizeLayerPreview(0));
    EXPECT_EQ(m->getLayer(0)->previewTC->m_dwWidth, 16);
    EXPECT_EQ(m->getLayer(0)->previewTC->m_dwHeight, 8);
    // A size passed in is used instead of the list's, with the same fitting: 4 x 4 gives 4 x 2.
    EXPECT_TRUE(m->resizeLayerPreview(1, 4, 4));
    EXPECT_EQ(m->getLayer(1)->previewTC->m_dwWidth, 4);
    EXPECT_EQ(m->getLayer(1)->previewTC->m_dwHeight, 2);
    EXPECT_FALSE(m->resizeLayerPreview(2));
    EXPECT_EQ(m->updatePreviewAll(), 2);
}

// ---- memory ------------------------------------------------------------------------------------

TEST_F(LayerMngrTest, MemorySumsInSixtyFourBits) {
    // The return type is fixed at compile time because small test lists could not show an
    // overflow: a 32-bit sum would wrap at 4 GiB, which many large layers can reach.
    static_assert(std::is_same_v<decltype(std::declval<CLayerMngr&>().calcMemSize()), uint64_t>);
    static_assert(
        std::is_same_v<decltype(std::declval<CLayerMngr&>().calcUndoMemSize()), uint64_t>);
    // Two 64 x 32 layers: thumbnails of 8 x 4 pixels (128 bytes each); one block of 32 x 32
    // pixels (4096 bytes) committed in the first, two in the second.
    auto m = makeList(2, 64, 32);
    // Image blocks take memory only once they are written to, so a fresh list counts just its
    // thumbnails, 256 bytes.
    EXPECT_EQ(m->calcMemSize(), 2u * 128u);
    m->getLayer(0)->imageTC->setPixel(0, 0, 0xFF000000);
    m->getLayer(1)->imageTC->setPixel(0, 0, 0xFF000000);
    // x = 40 falls into the second 32-pixel block, so this layer commits two. The total is 3 x
    // 4096 + 256 = 12544 bytes.
    m->getLayer(1)->imageTC->setPixel(40, 0, 0xFF000000);
    EXPECT_EQ(m->calcMemSize(), 3u * 4096u + 2u * 128u);
    EXPECT_EQ(m->calcMemSize(), m->getLayer(0)->calcMemSize() + m->getLayer(1)->calcMemSize());
}

TEST_F(LayerMngrTest, LayersOwnUndoManagers) {
    CLayerMngr m;
    m.setPaperSize(32, 32);
    ASSERT_EQ(m.addLayer(32, 32, LM_STD, false, 255, true), 0);
    EXPECT_FALSE(m.hasUndoMngr());
    ASSERT_EQ(m.addLayer(32, 32, LM_STD, true, 255, true), 1);
    // One layer with an undo manager is enough for the list to answer true. The manager itself
    // adds nothing to the sum until a record is saved.
    EXPECT_TRUE(m.hasUndoMngr());
    EXPECT_EQ(m.calcUndoMemSize(), 0u);
    // One committed block saved whole.
    m.getLayer(1)->imageTC->setPixel(1, 1, 0xFF000000);
    ASSERT_TRUE(m.getLayer(1)->pushImageAll());
    EXPECT_EQ(m.calcUndoMemSize(), 4096u);
    m.freeUndoMngrAll();
    EXPECT_FALSE(m.hasUndoMngr());
    EXPECT_EQ(m.calcUndoMemSize(), 0u);
}

TEST_F(LayerMngrTest, TheListServesUndoRecordsAsTheirLayerList) {
    auto m = makeList(2);
    // Undo records reach layers through this interface rather than the full list class. An index
    // past the end has to give null, as getLayer does, so that a record can tell the layer is
    // missing.
    IUndoLayerList& l = *m;
    EXPECT_EQ(l.getLayerCount(), 2);
    EXPECT_EQ(l.getUndoLayer(1), m->getLayer(1));
    EXPECT_EQ(l.getUndoLayer(2), nullptr);
}

}  // namespace
