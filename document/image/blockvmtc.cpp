// Construction, block slots, the tracer, pixel access and line transfer of the layer image.

#include "document/image/blockvmtc.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "document/image/blockvmtc_view.h"
#include "foundation/colormath.h"
#include "foundation/geometry.h"
#include "foundation/pixelword.h"

// ---- construction ---------------------------------------------------------------------------

CBlockVMTC::CBlockVMTC(int32_t w, int32_t h) : CBlockImage(w, h, 4, kUnitShift) {
    initColor = sBGRA::fromWord(kInitColor);
    // The tracer can start out empty: new blocks are uncommitted and their fill colour has alpha
    // 0, so traceBlock would refuse them all.
    setRectTracerSize(rectTrace, imageSize);
    if (allocRowTable()) setupBlocks();
}

CBlockVMTC::CBlockVMTC(const CBlockVMTC& src) : CBlockVMTC(src.width(), src.height()) {
    // The delegated constructor has already built the grid; without one there is nothing to copy
    // into.
    if (isEnable()) simpleCopy(src);
}

CBlockVMTC::~CBlockVMTC() {
    // Here, so that the views are detached by this kind's decommitBlock.
    freeAll();
    clearRectTracer(rectTrace);
}

bool CBlockVMTC::Resize(int32_t w, int32_t h) {
    const bool ok = CBlockImage::Resize(w, h);
    // Runs even after a failed resize, so the tracer does not keep rectangles of the discarded
    // grid.
    setupTraceRect();
    return ok && isEnable();
}

// ---- block slots ----------------------------------------------------------------------------

bool CBlockVMTC::isEnable() const {
    return CBlockImage::isEnable() && hasRowTable();
}

bool CBlockVMTC::commitBlock(SBlockPack* pack) {
    return commitViewBlock<TVMTC>(pack, [this](SBlockPack* p, TVMTC* v) {
        if (v != nullptr) {
            v->PixelFill(p->bgCol.word());
        } else {
            // Without a view the memory is still filled, so the block shows its colour.
            fillWords(p->vAddr.get(), p->vLength / 4, p->bgCol.word());
        }
        // Traced on every commit, since a block whose fill has alpha 0 was not covered until now.
        traceBlock(p);
    });
}

bool CBlockVMTC::commitBlockForCopy(SBlockPack* pack) {
    // The pixels stay unset here, so the caller must write the whole block before anything reads
    // it.
    return commitViewBlock<TVMTC>(pack, [this](SBlockPack* p, TVMTC*) { traceBlock(p); });
}

bool CBlockVMTC::decommitBlock(SBlockPack* pack) {
    return decommitViewBlock<TVMTC>(pack);
}

bool CBlockVMTC::initBlock(SBlockPack* pack) {
    // The view is made when first used (view, commitBlock): a block never written costs its
    // pack only.
    pack->bgCol = initColor;
    return true;
}

const int32_t* CBlockVMTC::unitRowTable() {
    // Built once, on the first call. Entry i is the byte offset of row i at 4 bytes per pixel: row
    // 3 starts at 3 x 32 x 4 = 384.
    static const auto table = [] {
        std::array<int32_t, kUnit> t{};
        for (int32_t i = 0; i < kUnit; ++i) t[size_t(i)] = i * kUnit * 4;
        return t;
    }();
    return table.data();
}

TVMTC* CBlockVMTC::makeView(const SBlockPack* pack) {
    try {
        // The views share one row table, so the cast must not be used to write through it.
        pack->obj = std::make_unique<TVMTC>(const_cast<SBlockPack*>(pack),
                                            const_cast<int32_t*>(unitRowTable()));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return static_cast<TVMTC*>(pack->obj.get());
}

uint64_t CBlockVMTC::getBookkeepingBytes() const {
    return getGridBytes() + uint64_t(getViewCount()) * sizeof(TVMTC);
}

int32_t CBlockVMTC::shrinkMemory() {
    const int32_t n = CBlockImage::shrinkMemory();
    // A released block whose fill has alpha 0 no longer counts as content; rebuilding lets the
    // rectangles shrink.
    setupTraceRect();
    return n;
}

// ---- tracer ---------------------------------------------------------------------------------

bool CBlockVMTC::traceBlock(const SBlockPack* pack) {
    // A committed block counts even if all its pixels are transparent, because only the flag and
    // the fill colour are looked at.
    if (pack == nullptr || (!pack->commit && pack->bgCol.A == 0)) return false;
    addTracerRect(rectTrace, boxToRect(pack->box));
    return true;
}

int32_t CBlockVMTC::setupTraceRect() {
    setRectTracerSize(rectTrace, imageSize);
    for (const SBlockPack& p : blkArray) traceBlock(&p);
    return rectTrace.cnt;
}

// Works on a copy, so dpos and box stay untouched on failure. Box (10, 10, 50, 50) against a
// rectangle from (32, 0) to (64, 64) becomes (32, 10, 28, 50), and dpos moves by (22, 0).
bool CBlockVMTC::intersectTraceRect(int32_t idx, sPos& dpos, sBox& box) const {
    if (idx < 0 || idx >= rectTrace.cnt) return false;
    sRect r = boxToRect(box);
    if (!clipRect(r, rectTrace.rects[idx])) return false;
    // The shifts are taken before box is overwritten, as they need its old corner.
    dpos.X += r.x0 - box.x;
    dpos.Y += r.y0 - box.y;
    box = rectToBox(r);
    return true;
}

bool CBlockVMTC::filterAreaRetrace(sBox& box, uintptr_t v0, uintptr_t v1, fptrBlkFlt fnFlt) {
    const bool ok = filterArea(box, v0, v1, fnFlt);
    // Done whatever the result, since a walk that fails may already have changed some blocks.
    setupTraceRect();
    return ok;
}

bool CBlockVMTC::effectAreaFromRetrace(const CDibCore* src, sPos& dstPos, sBox& srcBox,
                                       uintptr_t v0, uintptr_t v1, fptrBlkEfctFrom fnEffectFrom) {
    const bool ok = effectAreaFrom(src, dstPos, srcBox, v0, v1, fnEffectFrom);
    setupTraceRect();
    return ok;
}

bool CBlockVMTC::effectAreaRetrace(const CBlockImage* src, sPos& dstPos, sBox& srcBox, uintptr_t v0,
                                   uintptr_t v1, fptrBlkEfct fnEffect) {
    const bool ok = effectArea(src, dstPos, srcBox, v0, v1, fnEffect);
    setupTraceRect();
    return ok;
}

bool CBlockVMTC::simpleCopy(const CBlockImage& src) {
    const bool ok = CBlockImage::simpleCopy(src);
    setupTraceRect();
    return ok;
}

bool CBlockVMTC::simpleCopy(const CBlockImage& src, sPos& dpos, sBox& box) {
    const bool ok = CBlockImage::simpleCopy(src, dpos, box);
    setupTraceRect();
    return ok;
}

// ---- pixel access ---------------------------------------------------------------------------

psBGRA CBlockVMTC::seekPixelNC(int32_t x, int32_t y) {
    // A refused commit gives nullptr here, never an address into missing memory.
    return reinterpret_cast<psBGRA>(seekImagePixel(x, y));
}

psBGRA CBlockVMTC::seekPixel(int32_t x, int32_t y) {
    return reinterpret_cast<psBGRA>(seekClampedPixel(x, y));
}

uint32_t CBlockVMTC::getColor(int32_t x, int32_t y) const {
    return peekColor(x, y);
}

uint32_t CBlockVMTC::PixelGet(int32_t x, int32_t y) const {
    return peekClampedColor(x, y);
}

uint32_t CBlockVMTC::getColor2(int32_t x, int32_t y) const {
    // Tested first because getColor would give 0 outside the grid, and in the part of an edge
    // block beyond the image it would not give initColor.
    if (!inBounds(x, y, imageSize.x, imageSize.y)) return initColor.word();
    return getColor(x, y);
}

uint8_t CBlockVMTC::PixelGetY(int32_t x, int32_t y) const {
    const SBlockPack* p = getPixelBlock(x, y);
    if (p == nullptr) return 0;
    // Answered from the fill colour, so no view has to be made for a block without memory.
    if (!p->commit) return static_cast<uint8_t>(calcGray(p->bgCol));
    const TVMTC* v = view(p);
    // A view that could not be made still leaves the pixel readable through getColor.
    if (v == nullptr) return static_cast<uint8_t>(calcGray(sBGRA::fromWord(getColor(x, y))));
    return v->PixelGetY(x & kUnitMask, y & kUnitMask);
}

bool CBlockVMTC::setPixel(int32_t x, int32_t y, uint32_t col) {
    // The block is committed even when col equals its fill colour; shrinkMemory can give such a
    // block back later.
    psBGRA a = seekPixelNC(x, y);
    if (a == nullptr) return false;
    *a = sBGRA::fromWord(col);
    return true;
}

// ---- line transfer --------------------------------------------------------------------------

int32_t CBlockVMTC::copyLine(int32_t x, int32_t y, int32_t ch, const uint8_t* src, int32_t len) {
    if (ch < 0 || ch > 3 || src == nullptr) return 0;
    return writeRowRuns(x, y, len, [&](uint8_t* d, int32_t done, int32_t run) {
        // d is the first pixel of the run and done the bytes already used, so src is indexed from
        // the start of the line, not of the run.
        for (int32_t i = 0; i < run; ++i) d[4 * i + ch] = src[done + i];
    });
}

int32_t CBlockVMTC::getLine(int32_t x, int32_t y, int32_t ch, uint8_t* dst, int32_t len) const {
    if (ch < 0 || ch > 3 || dst == nullptr) return 0;
    return readRowRuns(x, y, len,
                       [&](const uint8_t* s, const SBlockPack& p, int32_t done, int32_t run) {
                           if (s != nullptr) {
                               for (int32_t i = 0; i < run; ++i) dst[done + i] = s[4 * i + ch];
                           } else {
                               // A null s means an uncommitted block, whose pixels all share the
                               // fill colour. Channel 0 is the low byte: for 0x00FFFFFF it gives
                               // 255, while channel 3 gives 0.
                               const uint8_t v = static_cast<uint8_t>(p.bgCol.word() >> (8 * ch));
                               std::memset(dst + done, v, static_cast<size_t>(run));
                           }
                       });
}

int32_t CBlockVMTC::copyLine1(int32_t x, int32_t y, const uint8_t* src, int32_t blen) {
    if (!isEnable() || src == nullptr || blen <= 0) return 0;
    if (!inBounds(x, y, imageSize.x, imageSize.y)) return 0;
    const int32_t x0 = x & ~7;
    // Limits the bytes to those that hold pixels of this row. With width 20 and x 13, x0 is 8 and
    // the row has 27 / 8 = 3 bytes, of which 3 - 1 = 2 remain.
    const int32_t n = std::min(blen, (imageSize.x + 7) / 8 - x0 / 8);
    // One operation around all the runs, so blocks without memory are warned about once, not per
    // block.
    COpScope op(*this);
    int32_t done = 0;
    while (done < n) {
        const int32_t px = x0 + 8 * done;
        // Four bytes (32 pixels) per block; the first run ends at the next block border.
        const int32_t run = std::min((kUnit - (px & kUnitMask)) / 8, n - done);
        uint8_t* d = seekPixelAddr(px, y, true);
        // Ends with a short count; the runs before this one stay written.
        if (d == nullptr) break;
        for (int32_t k = 0; k < run; ++k) {
            const uint8_t bits = src[done + k];
            for (int32_t b = 0; b < 8; ++b) {
                const int32_t i = 8 * k + b;
                // The last byte may carry padding bits: with width 20, the byte at pixel 16 writes
                // only four pixels.
                if (px + i >= imageSize.x) break;
                const uint8_t v = (bits & (0x80 >> b)) ? 0 : 255;
                // Only bytes 0 to 2 are set, which leaves the alpha in byte 3 as it was.
                uint8_t* q = d + 4 * i;
                q[0] = v;
                q[1] = v;
                q[2] = v;
            }
        }
        // Counts source bytes, so a partly used last byte counts as a whole one.
        done += run;
    }
    return done;
}
