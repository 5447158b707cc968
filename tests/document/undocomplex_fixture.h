#pragma once

// Shared pieces of the complex and mask undo record tests: a small document that hands the
// records its mask list and puts whole-document states back, scribbled layers, and a snapshot
// of everything of a layer list that an undo must restore.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "document/undo/undomngrex.h"
#include "document/undo/undopaper.h"
#include "layermngr_fixture.h"

// The document side of the records: the mask list, the mask switches, the layer list it lends
// the manager, and what it was asked to do.
struct MaskPaper : IUndoPaper {
    std::unique_ptr<CMaskMngr> masks = std::make_unique<CMaskMngr>(nullptr, 8);
    // The fixture's list and manager, which an installed list replaces.
    std::unique_ptr<CLayerMngr>* layers = nullptr;
    CUndoMngrEx* um = nullptr;
    bool enb = false;
    bool vis = false;
    int32_t antsBuilt = 0;
    std::vector<bool> turns;
    sSize paperSize;

    uint32_t getPaperColor() const override { return 0x00FFFFFF; }
    bool changePaperColor(uint32_t) override { return true; }
    CLayerData* getUndoActiveLayer() override { return nullptr; }
    CMaskMngr* getUndoMaskMngr() override { return masks.get(); }

    bool doRot90(bool right) override {
        turns.push_back(right);
        return true;
    }
    bool __replaceLayerMngr(int32_t w, int32_t h, std::unique_ptr<CLayerMngr>& lm) override {
        if (layers == nullptr || !lm) return false;
        std::swap(*layers, lm);
        if (um != nullptr) um->__replaceOwner(layers->get());
        paperSize = {w, h};
        return true;
    }
    bool __replaceMaskMngr(int32_t, int32_t, std::unique_ptr<CMaskMngr>& mm) override {
        if (!mm) return false;
        std::swap(masks, mm);
        return true;
    }
    bool moveMask(const sPos& pos) override { return masks->moveMasks(pos); }
    bool moveSelect(int32_t midx, const sPos& ofs, bool) override {
        CMaskData* md = masks->getMask(midx);
        if (!hasMask(md)) return false;
        md->viewPos.X -= ofs.X;
        md->viewPos.Y -= ofs.Y;
        return true;
    }
    void updateAnts(bool e, bool v) override {
        enb = e;
        vis = v;
        ++antsBuilt;
    }
    bool eventMaskVisible(bool sw, bool) override { return vis = sw; }
    bool eventMaskEnable(bool sw, bool) override { return enb = sw; }
};

// Pixels with varying alpha, so that a merge has something to compose.
inline void scribble(CBlockVMTC& img, const sBox& b, uint32_t seed) {
    uint32_t v = seed;
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        for (int32_t x = b.x; x < b.x + b.w; ++x) {
            v = v * 1664525u + 1013904223u;
            img.setPixel(x, y, v);
        }
    }
}

inline std::vector<uint32_t> pixels(const CBlockVMTC& img) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < img.height(); ++y) {
        for (int32_t x = 0; x < img.width(); ++x) v.push_back(img.getColor(x, y));
    }
    return v;
}

// Everything of a layer that an undo must restore.
struct LayerShot {
    const CLayerData* obj;
    int32_t index, id;
    std::string title;
    int32_t posX, posY, sizeX, sizeY;
    uint8_t trans;
    int32_t mode;
    bool visible, clip;
    int32_t level;
    int32_t w, h;
    std::vector<uint32_t> px;
    bool operator==(const LayerShot&) const = default;
};

inline std::vector<LayerShot> shoot(const CLayerMngr& lm) {
    std::vector<LayerShot> v;
    for (int32_t i = 0; i < lm.getLayerCount(); ++i) {
        const CLayerData* ld = lm.getLayer(i);
        v.push_back({ld, ld->index, ld->uniqueID, ld->title, ld->viewPos.X, ld->viewPos.Y,
                     ld->viewSize.x, ld->viewSize.y, ld->trans, int32_t(ld->mode), ld->visible,
                     ld->underLyrClip, ld->groupLevel, ld->imageTC->width(), ld->imageTC->height(),
                     pixels(*ld->imageTC)});
    }
    return v;
}

class UndoComplexTest : public LayerMngrTest {
  protected:
    void SetUp() override {
        LayerMngrTest::SetUp();
        rebuild();
    }
    // Three scribbled layers, layer 1 current, and a fresh manager.
    void rebuild() {
        auto m = makeList(3, 64, 64);
        for (int32_t i = 0; i < 3; ++i) {
            scribble(*m->getLayer(i)->imageTC, {0, 0, 64, 64}, 11u + uint32_t(i));
        }
        m->setCurIndex(1);
        install(std::move(m));
    }
    // m becomes the list, with a fresh manager.
    void install(std::unique_ptr<CLayerMngr> m) {
        um.reset();
        layers = std::move(m);
        um = std::make_unique<CUndoMngrEx>(&paper, layers.get(), 100, 100);
        paper.layers = &layers;
        paper.um = um.get();
    }
    void TearDown() override {
        um.reset();
        LayerMngrTest::TearDown();
    }

    bool undo(int32_t& idx) {
        TRect r;
        udUpdateType ut = 0;
        return layers->doUndo(*um, idx, r, ut);
    }
    bool redo(int32_t& idx) {
        TRect r;
        udUpdateType ut = 0;
        return layers->doRedo(*um, idx, r, ut);
    }

    // The document's side of each command: change the list and push its record.
    bool addLayer(int32_t at) {
        const int32_t before = layers->getCurIndex();
        const int32_t pos = layers->insertLayer(at, 64, 64, LM_STD, false, 255, true);
        if (pos < 0) return false;
        CUndoObj none;
        return um->pushUndo(none, udcnComplexAddLayer, pos, layers->index2id(pos), before, 0);
    }
    bool deleteLayer(int32_t at) {
        CUndoObj none;
        if (!um->pushUndo(none, udcnComplexDelLayer, at, layers->index2id(at),
                          layers->getCurIndex(), 0))
            return false;
        CUndoData* top = nullptr;
        EXPECT_TRUE(um->getTopUndo(top));
        top->dataObj.hold(layers->removeAt(at));
        return true;
    }
    bool moveLayer(int32_t src, int32_t dst) {
        CUndoObj none;
        const int32_t id = layers->index2id(src);
        const int32_t got = layers->moveLayer(dst, src);
        if (got < 0) return false;
        return um->pushUndo(none, udcnComplexMoveLayer, src, got, id, 0);
    }
    bool mergeDown(int32_t upper) {
        CUndoObj none;
        if (!um->pushUndo(none, udcnComplexBindLayer, upper, upper - 1, layers->index2id(upper), 0))
            return false;
        std::unique_ptr<CLayerData> replaced;
        layers->bindLayer(upper - 1, upper, 0, true, &replaced);
        CUndoData* top = nullptr;
        EXPECT_TRUE(um->getTopUndo(top));
        EXPECT_NE(replaced, nullptr);
        top->dataObj.hold(std::move(replaced));
        top->dataSubObj.hold(layers->removeAt(upper));
        return true;
    }

    std::unique_ptr<CLayerMngr> layers;
    MaskPaper paper;
    std::unique_ptr<CUndoMngrEx> um;
};
