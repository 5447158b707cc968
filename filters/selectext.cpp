/*
 * Grows or shrinks a selection by running a maximum or minimum filter with an octagonal
 * neighbourhood over the mask's grey values. A command asks for a count, settles the mask index
 * and limits the count, then computes the new image in a separate channel, and only after that
 * succeeds is the mask replaced and the event offered for recording. Only a box around the
 * selection is filtered: widened by the count for growing, the bare bounding box for shrinking.
 * The offset computed with the image must travel with it, since growing may shift the pixels
 * inside the channel.
 */
#include "filters/selectext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "document/paperowner.h"
#include "events/eventmngr.h"
#include "filters/maskreplace.h"
#include "foundation/blockimage.h"
#include "foundation/channel.h"
#include "platform/cursor.h"

// Floor after adding one half sends 2.5 to 3 and -2.5 to -2, so halves go up for negative values
// too.
int32_t roundSelExtValue(double value) {
    return int32_t(std::floor(value + 0.5));
}

// For n = 5, b is 3: columns 0 to 3 reach 5 rows up and down, column 4 reaches 4 and column 5
// reaches 3. Inside |dx| <= n the answer never falls below b, so morphRows need only keep the
// half-heights b to n.
int32_t octagonHalfHeight(int32_t n, int32_t dx) {
    const int32_t ax = dx < 0 ? -dx : dx;
    if (n < 1 || ax > n) return -1;
    const int32_t b = (n + 1) / 2;
    return std::min(n, n + b - ax);
}

namespace {

// For each row y, cur starts as the row itself and takes in rows y - k and y + k as k grows, so
// each half-height builds on the one before. Those from b up are kept in cols, which must hold n -
// b + 1 rows of w bytes. Each output pixel then combines one kept value per column dx, so the work
// grows with w x h x n.
template <bool Erode>
void morphRows(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t n,
               std::vector<uint8_t>& cols) {
    const auto op = [](uint8_t a, uint8_t b) { return Erode ? std::min(a, b) : std::max(a, b); };
    const size_t sw = size_t(w);
    const int32_t b = (n + 1) / 2;
    // Column extremes over rows y - k .. y + k, for the half-heights k = b .. n in use.
    auto slot = [&](int32_t k) { return cols.data() + size_t(k - b) * sw; };
    std::vector<uint8_t> cur(sw);
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(cur.data(), src + size_t(y) * sw, sw);
        for (int32_t k = 1; k <= n; ++k) {
            const int32_t top = y - k;
            const int32_t bot = y + k;
            if (Erode && (top < 0 || bot >= h)) {
                // A row beyond the image counts 0: every larger half-height gives 0 too.
                std::fill(cur.begin(), cur.end(), uint8_t(0));
            } else {
                // When dilating, a row beyond the image is simply skipped: its zeros could not
                // raise a maximum.
                if (top >= 0) {
                    const uint8_t* s = src + size_t(top) * sw;
                    for (size_t x = 0; x < sw; ++x) cur[x] = op(cur[x], s[x]);
                }
                if (bot < h) {
                    const uint8_t* s = src + size_t(bot) * sw;
                    for (size_t x = 0; x < sw; ++x) cur[x] = op(cur[x], s[x]);
                }
            }
            if (k >= b) std::memcpy(slot(k), cur.data(), sw);
        }
        uint8_t* out = dst + size_t(y) * sw;
        // The start value is the neutral one of the operation, 255 for a minimum and 0 for a
        // maximum, so the first column combined replaces it.
        std::fill(out, out + sw, uint8_t(Erode ? 255 : 0));
        for (int32_t dx = -n; dx <= n; ++dx) {
            const uint8_t* v = slot(octagonHalfHeight(n, dx));
            // The range keeps x + dx inside the row: with w = 10 and dx = -2, x runs from 2 to 9.
            // When |dx| exceeds w, x0 passes w or x1 turns negative, which is why the fills below
            // limit both.
            const int32_t x0 = std::max(0, -dx);
            const int32_t x1 = std::min(w, w - dx);
            for (int32_t x = x0; x < x1; ++x) out[x] = op(out[x], v[x + dx]);
            if (Erode) {
                // Columns beyond the image count 0.
                std::fill(out, out + std::min(x0, w), uint8_t(0));
                std::fill(out + std::max(x1, 0), out + sw, uint8_t(0));
            }
        }
    }
}

// The mask image's box (parts outside the image reading 0) grown (shrunk) by n into out.
bool morphMaskBox(const CBlockVCH& img, const sBox& box, int32_t n, bool erode,
                  std::vector<uint8_t>& out) {
    try {
        std::vector<uint8_t> work(size_t(box.w) * size_t(box.h), 0);
        const int32_t cx0 = std::max(0, box.x);
        const int32_t cx1 = std::min(img.width(), box.x + box.w);
        // Rows and columns of the box outside the image are never read and keep the zeros work was
        // filled with. A box wholly to one side of the image makes cx1 <= cx0 and copies nothing.
        for (int32_t j = 0; j < box.h && cx1 > cx0; ++j) {
            const int32_t my = box.y + j;
            if (my < 0 || my >= img.height()) continue;
            img.getLine(cx0, my, work.data() + size_t(j) * size_t(box.w) + size_t(cx0 - box.x),
                        cx1 - cx0);
        }
        out.assign(work.size(), 0);
        return morphOctagon(work.data(), out.data(), box.w, box.h, n, erode);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// A plain w x h buffer written into ch at (dx, dy).
void writeBox(TChannel& ch, int32_t dx, int32_t dy, int32_t w, int32_t h,
              const std::vector<uint8_t>& buf) {
    for (int32_t j = 0; j < h; ++j)
        std::memcpy(ch.seek(dx, dy + j), buf.data() + size_t(j) * size_t(w), size_t(w));
}

// Where a box of side len starting at p lands in a result of side total.
int32_t placeBox(int32_t p, int32_t len, int32_t total) {
    // Moves the box no further than needed to fit. In a total of 100, a box of 18 at -3 lands at
    // 0, and one at 85 lands at 82 because it would end at 103. The caller must make total at
    // least len, or the second case turns negative.
    if (p < 0) return 0;
    if (int64_t(p) + len > total) return total - len;
    return p;
}

// The bounding box of the selection of a mask that holds one.
bool selectionBox(const CMaskData* mask, int32_t count, sRect& r) {
    // The mask is tested first, so maskTC is not touched for a mask that holds nothing.
    return ::hasMask(mask) && count > 0 && mask->maskTC->findRect(r);
}

}  // namespace

// src and dst must not overlap: row y of dst is written while later rows still read row y of src.
bool morphOctagon(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t n, bool erode) {
    if (src == nullptr || dst == nullptr || w <= 0 || h <= 0 || n < 1) return false;
    try {
        const int32_t b = (n + 1) / 2;
        std::vector<uint8_t> cols(size_t(n - b + 1) * size_t(w));
        if (erode)
            morphRows<true>(src, dst, w, h, n, cols);
        else
            morphRows<false>(src, dst, w, h, n, cols);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool dilateMask(TChannel& result, const CMaskData* mask, int32_t count, sPos& ofs, int32_t shape) {
    (void)shape;
    sRect r;
    if (!selectionBox(mask, count, r)) return false;
    // Summed in 64 bits so that a huge count cannot overflow before the side limit is checked;
    // after it the narrowing to int32_t is exact.
    const int64_t ww = int64_t(r.x1 - r.x0) + 2 * int64_t(count);
    const int64_t wh = int64_t(r.y1 - r.y0) + 2 * int64_t(count);
    if (ww > CBlockImage::kMaxSide || wh > CBlockImage::kMaxSide) return false;
    const sBox box{r.x0 - count, r.y0 - count, int32_t(ww), int32_t(wh)};
    const CBlockVCH& img = *mask->maskTC;
    std::vector<uint8_t> grown;
    if (!morphMaskBox(img, box, count, false, grown)) return false;
    // The result is at least as large as the old image and widens only when the grown box does not
    // fit into it.
    const int32_t rw = std::max(img.width(), box.w);
    const int32_t rh = std::max(img.height(), box.h);
    if (!result.Resize(rw, rh)) return false;
    const int32_t px = placeBox(box.x, box.w, rw);
    const int32_t py = placeBox(box.y, box.h, rh);
    writeBox(result, px, py, box.w, box.h, grown);
    // Corrects the view position by the distance the box was moved. A selection starting at column
    // 2 and grown by 5 has its box at -3; placed at 0, everything sits 3 columns further right, so
    // X rises by 3.
    ofs = {mask->viewPos.X + (px - box.x), mask->viewPos.Y + (py - box.y)};
    return true;
}

bool erodeMask(TChannel& result, const CMaskData* mask, int32_t count, sPos& ofs, int32_t shape) {
    (void)shape;
    sRect r;
    if (!selectionBox(mask, count, r)) return false;
    // No margin is needed here: a minimum cannot exceed the pixel's own value, so nothing appears
    // outside the selection's box, and what lies beyond it counts as 0 either way.
    const sBox box{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    // Past the box's longer side everything is gone already.
    const int32_t n = std::min(count, std::max(box.w, box.h));
    const CBlockVCH& img = *mask->maskTC;
    std::vector<uint8_t> shrunk;
    if (!morphMaskBox(img, box, n, true, shrunk)) return false;
    if (!result.Resize(img.width(), img.height())) return false;
    writeBox(result, box.x, box.y, box.w, box.h, shrunk);
    ofs = mask->viewPos;
    return true;
}

bool applySelExtMask(TPaper& doc, const TChannel& ch, int32_t idx, bool record, const sPos& ofs,
                     int32_t shape, int32_t count, int32_t midx, uint8_t code) {
    // Shape fills the high 16 bits and count the low 16: shape 1 with count 5 gives 65541. The
    // casts to unsigned keep the shift clear of the sign bit.
    const int32_t value =
        int32_t(((uint32_t(shape) & 0xFFFFu) << 16) | (uint32_t(count) & 0xFFFFu));
    return replaceMaskRecorded(doc, ch, ch.FPSZ(), ofs, idx, midx, record, [&] {
        if (doc.eventMngr()) doc.eventMngr()->pushEventSelectCmdData2(idx, midx, value, 0, code);
    });
}

namespace {

using FnMorphMask = bool (*)(TChannel&, const CMaskData*, int32_t, sPos&, int32_t);

bool runSelExt(TPaper& doc, int32_t idx, int32_t midx, bool record, int32_t shape, int32_t count,
               FnMorphMask morph, uint8_t code) {
    // Resolved before anything else, so the mask read, the mask replaced and the index in the
    // event are the same one.
    if (midx < 0) midx = doc.getActiveMaskIndex();
    if (count <= 0) return false;
    // A recorded count may reach 65535: beyond the paper's longer side nothing more is gained.
    const int32_t side = std::max({doc.paperSize().x, doc.paperSize().y, 1});
    // The event gets this limited count, not the one asked for.
    count = std::min(count, side);
    platform::WaitCursorScope wait;
    TChannel ch;
    sPos ofs;
    if (!morph(ch, doc.getMaskData(midx), count, ofs, shape)) return false;
    return applySelExtMask(doc, ch, idx, record, ofs, shape, count, midx, code);
}

}  // namespace

bool selectExpand(TPaper& doc, int32_t idx, int32_t midx, bool record, int32_t shape,
                  int32_t count) {
    return runSelExt(doc, idx, midx, record, shape, count, dilateMask, cSelExpandCode);
}

bool selectShrink(TPaper& doc, int32_t idx, int32_t midx, bool record, int32_t shape,
                  int32_t count) {
    return runSelExt(doc, idx, midx, record, shape, count, erodeMask, cSelShrinkCode);
}

namespace {

bool execSelExt(TPaper& doc, int32_t idx, int32_t midx, const FnAskSelExtCount& ask,
                const char* title, bool (*run)(TPaper&, int32_t, int32_t, bool, int32_t, int32_t)) {
    IPaperOwner* dw = doc.ownerDrawWindow();
    if (dw == nullptr || !dw->canAcceptEditCmd(true, false, true)) return false;
    int32_t count = 1;
    // An empty ask function counts as a cancelled dialog; either way the document is left
    // untouched.
    if (!ask || !ask(count, title)) return false;
    return doc.guardedEdit([&] { return run(doc, idx, midx, true, 0, count); });
}

}  // namespace

bool execSelectExpand(TPaper& doc, int32_t idx, int32_t midx, const FnAskSelExtCount& ask) {
    return execSelExt(doc, idx, midx, ask, cSelExpandTitle, selectExpand);
}

bool execSelectShrink(TPaper& doc, int32_t idx, int32_t midx, const FnAskSelExtCount& ask) {
    return execSelExt(doc, idx, midx, ask, cSelShrinkTitle, selectShrink);
}
