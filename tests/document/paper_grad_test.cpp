/*
 * Checks the gradient settings a paper holds, its layer coordinate conversions and the layer mode
 * it reports for a stroke. Gradient tests write through the paper and read back through its
 * getters, with the expect helpers comparing every field. The working gradient, the user's colour
 * slots and the playing flag live in the fixture's app and owner, so a test sets them before the
 * call that reads them. The later tests add their own layers first, since the indices they pass
 * refer to those.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "paint/gradobj.h"
#include "paint/strokepaper.h"
#include "paper_fixture.h"

namespace {

using PaperGradTest = PaperTest;

void expectPoints(const TPaper& paper, TPoint e0, TPoint e1) {
    TPoint p0, p1;
    paper.getGradationFX(p0, p1);
    EXPECT_EQ(p0.X, e0.X);
    EXPECT_EQ(p0.Y, e0.Y);
    EXPECT_EQ(p1.X, e1.X);
    EXPECT_EQ(p1.Y, e1.Y);
}

void expectAttr(const TPaper& paper, eGradType gt, eGradMap gm, eGradRep gr, int32_t rep) {
    SGradAttr a;
    paper.getGradType(a);
    EXPECT_EQ(a.gradType, gt);
    EXPECT_EQ(a.gradMap, gm);
    EXPECT_EQ(a.gradRep, gr);
    EXPECT_EQ(a.gradRepCnt, rep);
}

// Writes the fields directly, so the range checks of setGradType play no part in what the working
// gradient holds.
void setAttr(CGradObj& g, eGradType gt, eGradMap gm, eGradRep gr, int32_t rep) {
    g.attr.gradType = gt;
    g.attr.gradMap = gm;
    g.attr.gradRep = gr;
    g.attr.gradRepCnt = rep;
}

TEST_F(PaperGradTest, PointsInWholePixelsSinglesAndFixedPoint) {
    paper->setGradation(TPoint{3, 4}, TPoint{-1, 100});
    // -1 shifted by 16 is -65536.
    expectPoints(*paper, {0x30000, 0x40000}, {-0x10000, 0x640000});
    // Singles scale by 65536: 0.5 gives 0x8000, 1.25 gives 0x14000 and -2 gives -0x20000.
    paper->setGradation(sFPos{0.5f, 1.25f}, sFPos{-2.0f, 0.0f});
    expectPoints(*paper, {0x8000, 0x14000}, {-0x20000, 0});
    // The FX form takes values already in 16.16 and keeps them unshifted, so 7 stays 7.
    paper->setGradationFX(TPoint{7, -9}, TPoint{0x12345, 1});
    expectPoints(*paper, {7, -9}, {0x12345, 1});
}

TEST_F(PaperGradTest, TypeSetRefusedAndDefaulted) {
    EXPECT_TRUE(paper->setGradType(gtRot, gmReturn, grEndless, 3));
    expectAttr(*paper, gtRot, gmReturn, grEndless, 3);
    // Out of range: refused, attributes kept.
    EXPECT_FALSE(paper->setGradType(3, 0, 0, 1));
    // Each refused call has one bad argument, here the map and next a repeat count of 0, so each
    // check is tested alone.
    EXPECT_FALSE(paper->setGradType(0, 2, 0, 1));
    EXPECT_FALSE(paper->setGradType(0, 0, 0, 0));
    expectAttr(*paper, gtRot, gmReturn, grEndless, 3);
    EXPECT_TRUE(paper->dispatchDefaultGradType());
    expectAttr(*paper, gtLinear, gmNormal, grTimes, 1);
}

TEST_F(PaperGradTest, TypeFromTheWorkingGradient) {
    EXPECT_FALSE(paper->dispatchGradType());  // no working gradient
    CGradObj work;
    setAttr(work, gtGrade, gmReturn, grEndless, 4);
    app.tool.modGrad = &work;
    EXPECT_TRUE(paper->dispatchGradType());
    expectAttr(*paper, gtGrade, gmReturn, grEndless, 4);
}

TEST_F(PaperGradTest, NewPaperTakesTheTypeOfTheWorkingGradient) {
    CGradObj work;
    // All four values differ from the defaults expected below, so a field that was not copied
    // would show.
    setAttr(work, gtRot, gmReturn, grEndless, 6);
    app.tool.modGrad = &work;
    // The gradient must be in place before construction, as no dispatch call follows.
    TPaper fresh(&owner, &app);
    expectAttr(fresh, gtRot, gmReturn, grEndless, 6);
    // Without a working gradient the evaluator keeps its own defaults.
    app.tool.modGrad = nullptr;
    TPaper plain(&owner, &app);
    expectAttr(plain, gtLinear, gmNormal, grTimes, 1);
}

TEST_F(PaperGradTest, RampOfTheUserOrOfThePlayer) {
    CColorSlotGroup user;
    app.tool.colorSlots = &user;
    EXPECT_EQ(paper->getCurGradColorGroup(), &user);
    EXPECT_TRUE(paper->setGradType(gtLinear, gmNormal, grTimes, 1));
    EXPECT_EQ(paper->selection().m_grad->getGradGroup(), &user);
    // While an event file plays, the ramp is the one the player read, not the user's.
    owner.playing = true;
    const CColorSlotGroup* played = paper->getCurGradColorGroup();
    ASSERT_NE(played, nullptr);
    EXPECT_NE(played, &user);
    EXPECT_EQ(played, paper->selection().m_playGradGroup.get());
    // Set again after the flag changed: the evaluator's group is compared only after a setGradType
    // call.
    EXPECT_TRUE(paper->setGradType(gtLinear, gmNormal, grTimes, 1));
    EXPECT_EQ(paper->selection().m_grad->getGradGroup(), played);
    owner.playing = false;
    EXPECT_EQ(paper->getCurGradColorGroup(), &user);
}

TEST_F(PaperGradTest, LayerAndPaperCoordinates) {
    const int32_t idx = addLayer(64, 64);
    layer(idx).viewPos = TPoint{10, 20};
    const IStrokePaper& sp = *paper;
    TPoint p{0, 0};
    sp.convVramPosToLayerPos(idx, p);
    EXPECT_EQ(p.X, 10);
    EXPECT_EQ(p.Y, 20);
    sp.convLayerPosToVramPos(idx, p);
    EXPECT_EQ(p.X, 0);
    EXPECT_EQ(p.Y, 0);
    // To the layer adds viewPos: 0.5 + 10 and -1.25 + 20. These fractions are exact in binary, so
    // plain equality holds.
    float x = 0.5f, y = -1.25f;
    sp.convVramPosToLayerPos(idx, x, y);
    EXPECT_EQ(x, 10.5f);
    EXPECT_EQ(y, 18.75f);
    TPoint ofs{-1, -1};
    paper->getLayerOfs(idx, ofs);
    EXPECT_EQ(ofs.X, 10);
    EXPECT_EQ(ofs.Y, 20);
    // An index naming no layer leaves the point alone; its offset is (0, 0).
    TPoint q{3, 4};
    sp.convVramPosToLayerPos(idx + 1, q);
    sp.convLayerPosToVramPos(-1, q);
    EXPECT_EQ(q.X, 3);
    EXPECT_EQ(q.Y, 4);
    // ofs still holds (10, 20) here, so the zeros prove that the call writes them.
    paper->getLayerOfs(idx + 1, ofs);
    EXPECT_EQ(ofs.X, 0);
    EXPECT_EQ(ofs.Y, 0);
}

TEST_F(PaperGradTest, StrokeLayerMode) {
    addLayer(8, 8, LM_STD);
    const int32_t mul = addLayer(8, 8, LM_MUL);
    CHeadlessStroke stroke;
    stroke.drawLayer = mul;
    EXPECT_EQ(paper->getStrokeLM(stroke), LM_MUL);
    stroke.drawLayer = 0;
    EXPECT_EQ(paper->getStrokeLM(stroke), LM_STD);
    // Only layers 0 and 1 exist; an index past them falls back to LM_STD, not to the top layer's
    // LM_MUL.
    stroke.drawLayer = 7;
    EXPECT_EQ(paper->getStrokeLM(stroke), LM_STD);
}

}  // namespace
