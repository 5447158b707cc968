#include "document/view/viewcompose.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/image/layerblt.h"
#include "document/image/layermodetable.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/view/uniformtiles.h"
#include "document/view/viewstate.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"

namespace {

// A layer that shows in a composition: its position, the number of layers that clip to it and
// its opacity folded with its groups' opacities.
struct SShownLayer {
    CLayerData* ld;
    int32_t index;
    int32_t members;
    uint8_t trans;
};

// The folded opacities set on the layers that show for one composition and given back on every
// way out.  They are set before any work starts and given back after all of it, so the work
// (on any number of threads) only reads them.
class CFoldedTransScope {
  public:
    explicit CFoldedTransScope(const std::vector<SShownLayer>& shown) {
        m_keep.reserve(shown.size());
        for (const SShownLayer& s : shown) {
            m_keep.emplace_back(s.ld, s.ld->trans);
            s.ld->trans = s.trans;
        }
    }
    ~CFoldedTransScope() {
        for (auto it = m_keep.rbegin(); it != m_keep.rend(); ++it) it->first->trans = it->second;
    }
    CFoldedTransScope(const CFoldedTransScope&) = delete;
    CFoldedTransScope& operator=(const CFoldedTransScope&) = delete;

  private:
    std::vector<std::pair<CLayerData*, uint8_t>> m_keep;
};

// A layer that is drawn at all: visible with an opacity above 0.
bool showsItself(const CLayerData* ld) {
    return ld != nullptr && ld->visible && ld->trans > 0;
}

// The box in the coordinates of the layer's image (a layer pixel is the paper pixel plus
// viewPos).
sBox toLayerBox(const CLayerData& ld, const sBox& box) {
    return sBox{box.x + ld.viewPos.X, box.y + ld.viewPos.Y, box.w, box.h};
}

// f(dpos, box) over pieces of whole rows of the box put at dpos, on every core.  Only for puts
// that do not follow the order of their calls: each piece writes its own destination rows.
template <class F>
void overRowPieces(const sPos& dpos, const sBox& box, F&& f) {
    if (box.w <= 0 || box.h <= 0) return;
    parallelFor(0, box.h, rowGrain(box.w), [&](int32_t r0, int32_t r1) {
        f(sPos{dpos.X, dpos.Y + r0}, sBox{box.x, box.y + r0, box.w, r1 - r0});
    });
}

// bltLayerToTC over the cores when the layer does not dither (a dithered put draws its pattern
// in the order of one pass).
void bltFlatLayer(TMTC& target, const TMTC& src, const sPos& dpos, const sBox& box,
                  const CLayerData& ld, bool part) {
    if (ld.ditherEnable) {
        bltLayerToTC(target, src, dpos, box, ld, part);
        return;
    }
    overRowPieces(dpos, box,
                  [&](const sPos& d, const sBox& b) { bltLayerToTC(target, src, d, b, ld, part); });
}

// mixLayerImageTo over the cores, the same way.
void mixFlatLayer(TMTC& dst, const TMTC& src, const CLayerData& ld, const sPos& dpos,
                  const sBox& box, uint32_t ver) {
    if (ld.ditherEnable) {
        mixLayerImageTo(dst, src, ld, dpos, box, ver);
        return;
    }
    overRowPieces(dpos, box,
                  [&](const sPos& d, const sBox& b) { mixLayerImageTo(dst, src, ld, d, b, ver); });
}

// The box of tc (clipped to it; false when empty) made 0x00FFFFFF, on every core.
bool fillTransparentWhite(TMTC& tc, const sBox& box) {
    sBox b = box;
    if (!tc.isEnable() || !tc.clipping(b)) return false;
    overRowPieces(sPos{b.x, b.y}, b,
                  [&](const sPos&, const sBox& p) { tc.fillBoxNC(p, 0x00FFFFFF); });
    return true;
}

// The common part of updateClippingImage and its flow form: the checks, the base and the
// clipped layers; withFlow says whether layer act comes from flow, and then a clipped layer
// must also have an opacity above 0.
bool buildClippingImage(const CLayerMngr& layers, TMTC& clipTempTC, const TMTC* flow, int32_t idx,
                        const sBox& box, int32_t act) {
    const int32_t n = layers.countClipMember(idx);
    if (n <= 0) return false;
    const CLayerData* base = layers.getLayer(idx);
    if (!showsItself(base) || base->imageTC == nullptr) return false;
    bool any = false;
    for (int32_t k = idx + 1; k <= idx + n; ++k) any = any || showsItself(layers.getLayer(k));
    if (!any) return false;
    if (!fillTransparentWhite(clipTempTC, box)) return false;

    const sPos dp{box.x, box.y};
    if (flow != nullptr && idx == act) {
        flow->bltEx(clipTempTC, dp, box, 255);
    } else {
        sPos d = dp;
        sBox b = toLayerBox(*base, box);
        base->imageTC->bltTo(clipTempTC, d, b, 255, false);
    }
    for (int32_t k = idx + 1; k <= idx + n; ++k) {
        const CLayerData* ld = layers.getLayer(k);
        if (ld == nullptr || !ld->visible) continue;
        if (flow != nullptr) {
            if (ld->trans == 0) continue;
            if (k == act) {
                bltFlatLayer(clipTempTC, *flow, dp, box, *ld, true);
                continue;
            }
        }
        if (ld->imageTC == nullptr) continue;
        ld->imageTC->layerBltTo(clipTempTC, layerBltAttr(*ld), dp, toLayerBox(*ld, box), true);
    }
    return true;
}

// The layers that show, from the bottom: a layer whose folded opacity is 0 is skipped with the
// layers that clip to it.
std::vector<SShownLayer> shownLayers(CLayerMngr& layers) {
    std::vector<SShownLayer> shown;
    tblLyrGrpAttr table{};
    int32_t i = 0;
    while (i <= layers.getMaxIndex()) {
        CLayerData* ld = layers.getLayer(i);
        const int32_t n = layers.countClipMember(i);
        const uint8_t e = updtGrpLyrTbl(layers, i, table);
        if (e != 0 && ld != nullptr) shown.push_back(SShownLayer{ld, i, n, e});
        i += n + 1;
    }
    return shown;
}

// Whether a layer that shows, or one that clips to it, dithers: its pattern follows the order
// of one pass over the whole box.
bool anyDithers(const CLayerMngr& layers, const std::vector<SShownLayer>& shown) {
    for (const SShownLayer& s : shown) {
        for (int32_t k = s.index; k <= s.index + s.members; ++k) {
            const CLayerData* ld = layers.getLayer(k);
            if (ld != nullptr && ld->ditherEnable) return true;
        }
    }
    return false;
}

// The least pixels of a strip: about the rows a layer's own composition keeps on one thread, so
// that the layers of a strip do not split it again.
constexpr int64_t kStripMinPixels = 1 << 14;

// The strips of box b (inside the image, so b.y >= 0) added to parts: whole rows of about
// kStripMinPixels pixels each (of one row of blocks each with wholeBlockRows), never across a line
// between two rows of blocks (every kUnit rows of the paper), so that a strip of a layer at a whole
// block offset takes one row of its blocks.  Strips lower than a block row are a power of two of
// rows high (a divisor of kUnit) and start at a multiple of it; higher ones end on a line.
void addStrips(const sBox& b, std::vector<sBox>& parts, bool wholeBlockRows) {
    constexpr int32_t kUnit = CBlockVMTC::kUnit;
    const int32_t rows = wholeBlockRows ? kUnit : rowGrain(b.w, kStripMinPixels);
    int64_t step = 1;
    while (step * 2 <= rows && step * 2 <= kUnit) step *= 2;
    const int64_t bottom = int64_t(b.y) + b.h;
    for (int64_t y = b.y; y < bottom;) {
        const int64_t next = rows < kUnit ? (y / step + 1) * step : (y + rows) / kUnit * kUnit;
        const int64_t end = std::min(next, bottom);
        parts.push_back(sBox{b.x, int32_t(y), b.w, int32_t(end - y)});
        y = end;
    }
}

// Whether the layers that show hold memory in fewer than one block in four: then most tiles of
// a strip are worked once each (CUniformTiles), and strips of whole block rows take a sixteenth
// of the tile work that strips of a few rows take, at no cost in the cache.
bool mostlyUniform(const std::vector<SShownLayer>& shown) {
    int64_t committed = 0, blocks = 0;
    for (const SShownLayer& s : shown) {
        if (s.ld->imageTC == nullptr) continue;
        committed += s.ld->imageTC->getCommitCount();
        blocks += s.ld->imageTC->getBlockCount();
    }
    return committed * 4 < blocks;
}

// Whether two of the boxes share a pixel.
bool anyOverlap(std::span<const sBox> boxes) {
    for (size_t i = 0; i < boxes.size(); ++i) {
        const sBox& a = boxes[i];
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const sBox& b = boxes[j];
            if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                return true;
        }
    }
    return false;
}

// A layer whose put a composition may work once for each uniform tile (CUniformTiles): its
// image, its offset and its put at its opacity; img nullptr for a layer that draws nothing.
struct SUniformLayer {
    const CBlockVMTC* img = nullptr;
    sPos ofs;
    fptrPixelPut4core fn = nullptr;
    uint32_t alpha = 0;
};

// The background of a part as a rule for each pixel: pixel := (pixel and keep) or put.
struct SBackground {
    uint32_t keep;
    uint32_t put;
};

// The composition both kinds share: fill(part) lays the background (or, with the uniform tiles
// and a background rule, the tiles lay it as they are first read or written), then every layer that
// shows is put by put(layer, clip, part), clip telling whether its clipping group was built into
// clipTempTC for the part (from flow for layer act while it is being painted, flow nullptr
// otherwise).  Without dithering, a layer for which uniform(layer, clip, u) gives true goes over
// the part's tiles through CUniformTiles, put(layer, false, box) composing the boxes it cannot
// take as one colour.  Without dithering the strips of all the boxes go in one parallel loop, each
// task taking every layer over its strip before the next strip, so that a strip stays in the
// cache while the layers go over it and no layer's put starts a loop of its own; each pixel
// still takes the layers in their order, so the bytes are those of one pass per layer and box.
// Boxes that overlap go one after the other (a pixel of two is composed over itself, as by two
// calls), each in one loop over its strips.  With dithering, and on one thread, each box is one
// part, the boxes in turn (each put spreads over the cores itself, a dithered one drawing its
// pattern in the order of one pass).
template <class Fill, class Put, class Uniform>
void composeLayers(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const TMTC* flow, int32_t act,
                   std::span<const sBox> boxes, Fill&& fill, Put&& put, Uniform&& uniform,
                   const SBackground* background) {
    if (!vram.isEnable()) return;
    std::vector<sBox> clipped;
    clipped.reserve(boxes.size());
    for (const sBox& box : boxes) {
        sBox b = box;
        if (vram.clipping(b)) clipped.push_back(b);
    }
    if (clipped.empty()) return;
    const std::vector<SShownLayer> shown = shownLayers(layers);
    const CFoldedTransScope scope(shown);
    const bool dithers = anyDithers(layers, shown);
    auto pass = [&](const sBox& part) {
        std::optional<CUniformTiles> tiles;
        if (!dithers && background != nullptr) {
            tiles.emplace(vram, part, background->keep, background->put);
        } else {
            fill(part);
        }
        for (const SShownLayer& s : shown) {
            const bool clip =
                s.members > 0 && buildClippingImage(layers, clipTempTC, flow, s.index, part, act);
            SUniformLayer u;
            if (!dithers && uniform(s, clip, u)) {
                if (u.img == nullptr) continue;
                if (!tiles) tiles.emplace(vram, part, 0xFFFFFFFFu, 0u);
                tiles->putLayer(*u.img, u.ofs, u.fn, u.alpha,
                                [&](const sBox& b) { put(s, false, b); });
                continue;
            }
            if (tiles) tiles->flush();
            put(s, clip, part);
        }
        if (tiles) tiles->flush();
    };
    if (parallelThreads() == 1 || dithers) {
        for (const sBox& b : clipped) pass(b);
        return;
    }
    std::vector<sBox> parts;
    const bool wholeBlockRows = mostlyUniform(shown);
    auto overParts = [&] {
        parallelFor(0, int32_t(parts.size()), 1, [&](int32_t i0, int32_t i1) {
            for (int32_t i = i0; i < i1; ++i) pass(parts[size_t(i)]);
        });
    };
    if (anyOverlap(clipped)) {
        for (const sBox& b : clipped) {
            parts.clear();
            addStrips(b, parts, wholeBlockRows);
            overParts();
        }
        return;
    }
    for (const sBox& b : clipped) addStrips(b, parts, wholeBlockRows);
    overParts();
}

}  // namespace

uint8_t updtGrpLyrTbl(const CLayerMngr& layers, int32_t idx, tblLyrGrpAttr& ltbl) {
    const CLayerData* ld = layers.getLayer(idx);
    if (ld == nullptr) return 0;
    const int32_t level = std::clamp<int32_t>(ld->groupLevel, 0, kLyrGrpTableSize - 1);
    ltbl[size_t(level)] = SLyrGrpAttr{idx, level, ld->trans};
    if (!ld->visible) return 0;
    uint32_t t = ld->trans;
    for (int32_t k = level - 1; k >= 0; --k) t = mulDiv255(t, ltbl[size_t(k)].trans);
    return uint8_t(t);
}

namespace {

// The box's red, green and blue set to those of col, the alpha kept: what pixelPutBlend of col
// at 255 does (it stores the colour exactly and keeps the destination's alpha).
bool fillCanvasRGB(TMTC& tc, const sBox& box, uint32_t col) {
    sBox b = box;
    if (!tc.isEnable() || !tc.clipping(b)) return false;
    const uint32_t rgb = col & 0x00FFFFFF;
    overRowPieces(sPos{b.x, b.y}, b, [&](const sPos&, const sBox& p) {
        // The pixels as little-endian words (blue in the low byte), which the compiler
        // takes many at a time.
        for (int32_t y = p.y; y < p.y + p.h; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(tc.seek(p.x, y));
            for (int32_t x = 0; x < p.w; ++x) row[x] = (row[x] & 0xFF000000u) | rgb;
        }
    });
    return true;
}

}  // namespace

bool fillCanvasColor(TMTC& tc, const sBox& box, const SPaperViewState& vs) {
    if (!vs.bVisCanvasCol) return fillTransparentWhite(tc, box);
    return fillCanvasRGB(tc, box, vs.m_canvascolor);
}

bool updateClippingImage(const CLayerMngr& layers, TMTC& clipTempTC, int32_t idx, const sBox& box) {
    return buildClippingImage(layers, clipTempTC, nullptr, idx, box, -1);
}

bool updateClippingImage_inFlow(const CLayerMngr& layers, TMTC& clipTempTC, const TMTC& flow,
                                int32_t idx, const sBox& box, int32_t act) {
    return buildClippingImage(layers, clipTempTC, &flow, idx, box, act);
}

namespace {

constexpr uint32_t kViewMixVersion = 0x30003;

// The canvas composition; flow (nullptr: none) stands in for layer act, and then every layer's
// dither is seeded afresh and the oldest draw procedure takes the old blit of the layer's mode
// for the flow and the clipping groups.
void composeOnCanvas(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const TMTC* flow,
                     int32_t act, std::span<const sBox> boxes, const SPaperViewState& vs) {
    // What fillCanvasRGB does to each pixel.
    const SBackground canvas{0xFF000000u, vs.m_canvascolor & 0x00FFFFFFu};
    composeLayers(
        vram, clipTempTC, layers, flow, act, boxes,
        [&](const sBox& part) { fillCanvasRGB(vram, part, vs.m_canvascolor); },
        [&](const SShownLayer& s, bool clip, const sBox& part) {
            CLayerData& ld = *s.ld;
            const sPos dp{part.x, part.y};
            const sBox lbox = toLayerBox(ld, part);
            const int32_t oldType = int32_t(ld.mode);
            if (clip) {
                if (flow != nullptr && !vs.drawProcNew) {
                    bltOldPart(vram, clipTempTC, dp, part, oldType, ld.trans);
                } else {
                    bltFlatLayer(vram, clipTempTC, dp, part, ld, true);
                }
            } else if (flow != nullptr && s.index == act) {
                if (vs.drawProcNew) {
                    bltFlatLayer(vram, *flow, dp, lbox, ld, true);
                } else {
                    bltOldPart(vram, *flow, dp, lbox, oldType, ld.trans);
                }
            } else if (ld.imageTC == nullptr) {
                return;
            } else if (vs.drawProcNew) {
                ld.imageTC->layerBltTo(vram, layerBltAttr(ld), dp, lbox, flow != nullptr);
            } else if (flow != nullptr) {
                ld.imageTC->layerOldBltTo(vram, layerBltAttr(ld), dp, lbox);
            } else {
                ld.oldBltPartTo(vram, part.x, part.y, part.w, part.h);
            }
        },
        [&](const SShownLayer& s, bool clip, SUniformLayer& u) {
            // Only a layer that layerBltTo composes from its own image, through a put that
            // reads nothing but its arguments.
            const CLayerData& ld = *s.ld;
            if (clip || !vs.drawProcNew || ld.ditherEnable || (flow != nullptr && s.index == act))
                return false;
            if (ld.imageTC == nullptr || !ld.imageTC->isEnable()) return true;
            const SLayerBltAttr a = layerBltAttr(ld);
            if (a.trans == 0) return true;
            const SLayerPut p = prepareLayerPut(a, flow != nullptr);
            if (p.fn == nullptr) return true;
            u = SUniformLayer{ld.imageTC.get(), ld.viewPos, p.fn, a.trans};
            return true;
        },
        &canvas);
}

// The transparent composition; flow (nullptr: none) stands in for layer act.
void composeTransparent(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const TMTC* flow,
                        int32_t act, std::span<const sBox> boxes) {
    composeLayers(
        vram, clipTempTC, layers, flow, act, boxes,
        [&](const sBox& part) { fillTransparentWhite(vram, part); },
        [&](const SShownLayer& s, bool clip, const sBox& part) {
            const CLayerData& ld = *s.ld;
            const sPos dp{part.x, part.y};
            if (clip) {
                mixFlatLayer(vram, clipTempTC, ld, dp, part, kViewMixVersion);
            } else if (flow != nullptr && s.index == act) {
                mixFlatLayer(vram, *flow, ld, dp, toLayerBox(ld, part), kViewMixVersion);
            } else {
                ld.mixToEx(vram, dp, toLayerBox(ld, part), kViewMixVersion);
            }
        },
        [](const SShownLayer&, bool, SUniformLayer&) { return false; }, nullptr);
}

}  // namespace

void composeVRAMOnCanvas(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const sBox& box,
                         const SPaperViewState& vs) {
    composeOnCanvas(vram, clipTempTC, layers, nullptr, -1, std::span(&box, 1), vs);
}

void composeVRAMTransparent(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const sBox& box,
                            const SPaperViewState& /*vs*/) {
    composeTransparent(vram, clipTempTC, layers, nullptr, -1, std::span(&box, 1));
}

void composeFlowOnCanvas(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const TMTC& flow,
                         int32_t act, const sBox& box, const SPaperViewState& vs) {
    composeOnCanvas(vram, clipTempTC, layers, &flow, act, std::span(&box, 1), vs);
}

void composeFlowTransparent(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const TMTC& flow,
                            int32_t act, const sBox& box) {
    composeTransparent(vram, clipTempTC, layers, &flow, act, std::span(&box, 1));
}

void composeVRAM(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const sBox& box,
                 const SPaperViewState& vs) {
    composeVRAMBoxes(vram, clipTempTC, layers, std::span(&box, 1), vs);
}

void composeVRAMBoxes(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, std::span<const sBox> boxes,
                      const SPaperViewState& vs) {
    if (vs.bVisCanvasCol) {
        composeOnCanvas(vram, clipTempTC, layers, nullptr, -1, boxes, vs);
    } else {
        composeTransparent(vram, clipTempTC, layers, nullptr, -1, boxes);
    }
}
