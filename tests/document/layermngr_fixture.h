#pragma once

// Shared pieces of the layer list tests: a fixture that records warnings, fixes the thumbnail
// size and the dither clock, and small builders of hand-made stacks.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/warningbox.h"
#include "base/warninglog.h"
#include "document/host/previewsizes.h"
#include "document/layers/layermngr.h"

inline uint32_t fixedLayerClock() {
    return 12345;
}

class LayerMngrTest : public ::testing::Test {
  protected:
    static constexpr int32_t kPreviewMax = 8;

    void SetUp() override {
        setWarningPresenter(&warnings);
        setPreviewSizes(&sizes);
        oldClock = setLayerSeedClock(&fixedLayerClock);
    }
    void TearDown() override {
        setLayerSeedClock(oldClock);
        setPreviewSizes(nullptr);
        setWarningPresenter(nullptr);
    }

    // A list of n layers of w x h in mode lm, each captioned by its default caption.
    std::unique_ptr<CLayerMngr> makeList(int32_t n, int32_t w = 32, int32_t h = 32,
                                         TLayerMode lm = LM_STD) {
        auto m = std::make_unique<CLayerMngr>(24);
        m->setPaperSize(w, h);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t pos = m->addLayer(w, h, lm, false, 255, true);
            EXPECT_EQ(pos, i);
            m->setDefaultCaption(pos, 1);
        }
        return m;
    }

    // One layer per entry, each with its group level, clip flag and visibility.
    struct SStackRow {
        int32_t level;
        bool clip;
        bool vis;
    };
    std::unique_ptr<CLayerMngr> makeStack(const std::vector<SStackRow>& rows) {
        auto m = makeList(static_cast<int32_t>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            CLayerData* ld = m->getLayer(static_cast<int32_t>(i));
            ld->setGroupLevel(rows[i].level);
            ld->underLyrClip = rows[i].clip;
            ld->visible = rows[i].vis;
        }
        return m;
    }
    std::unique_ptr<CLayerMngr> makeLevels(const std::vector<int32_t>& levels) {
        std::vector<SStackRow> rows;
        for (int32_t l : levels) rows.push_back({l, false, true});
        return makeStack(rows);
    }
    std::unique_ptr<CLayerMngr> makeClips(const std::vector<bool>& clips) {
        std::vector<SStackRow> rows;
        for (bool c : clips) rows.push_back({0, c, true});
        return makeStack(rows);
    }

    static std::vector<int32_t> levelsOf(const CLayerMngr& m) {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < m.getLayerCount(); ++i) v.push_back(m.getLayer(i)->groupLevel);
        return v;
    }
    static std::vector<std::string> titlesOf(const CLayerMngr& m) {
        std::vector<std::string> v;
        for (int32_t i = 0; i < m.getLayerCount(); ++i) v.push_back(m.getLayer(i)->title);
        return v;
    }
    // Every layer's index equals its position.
    static void expectRenumbered(const CLayerMngr& m) {
        for (int32_t i = 0; i < m.getLayerCount(); ++i) EXPECT_EQ(m.getLayer(i)->index, i);
    }

    CWarningLog warnings;
    CFixedPreviewSizes sizes{kPreviewMax, kPreviewMax};
    fptrMsClock oldClock = nullptr;
};

// "レイヤ" followed by n.
inline std::string caption(int n) {
    return std::string("レイヤ") + std::to_string(n);
}
