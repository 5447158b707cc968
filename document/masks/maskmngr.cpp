/*
 * Owns a document's list of selection masks and carries out the commands on it: inserting, moving,
 * replacing, combining, inverting, trimming, scaling and outlining. Commands that replace a mask
 * build the new one completely, put it into the slot and hand the displaced mask back through a
 * reference, so a failure before that step leaves the list as it was and the caller can keep the
 * old mask for undo. Shapes are combined on the paper in 64-bit spans and turned into image
 * offsets afterwards. Position in the list, the index field and curIndex have to agree, which
 * renumberIndex and chkCurIndex restore after a change.
 */
#include "document/masks/maskmngr.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/warningbox.h"
#include "document/host/previewsizes.h"
#include "document/masks/maskspan.h"
#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"
#include "foundation/pixelput.h"
#include "platform/cursor.h"
#include "platform/debugout.h"

namespace {

// Whether a mask can cover s: sides 1..kMaxSide and a corner whose negation fits viewPos.
bool maskable(const SSpan& s) {
    const int64_t m = CBlockImage::kMaxSide;
    // The lower bound is -INT32_MAX and not INT32_MIN because viewPos stores the negated corner,
    // and 2147483648 does not fit an int32_t.
    return s.w() >= 1 && s.h() >= 1 && s.w() <= m && s.h() <= m && s.x0 >= -int64_t(INT32_MAX) &&
           s.x0 <= INT32_MAX && s.y0 >= -int64_t(INT32_MAX) && s.y0 <= INT32_MAX;
}

// An offset between two images as a blit position.  Images have at most kMaxSide pixels a
// side, so an offset beyond the limit overlaps nothing, just as the true one would.
int32_t blitOffset(int64_t v) {
    // 2^28 is an eighth of the int32_t range, which leaves room to add an image side to the
    // clamped offset without overflow.
    constexpr int64_t kFar = int64_t(1) << 28;
    return static_cast<int32_t>(std::clamp(v, -kFar, kFar));
}

// *dst = a when a < *dst.
void mixPixelMin(uint8_t* dst, uint8_t a) {
    if (a < *dst) *dst = a;
}

// The new shape as a mask of its own.
std::unique_ptr<CMaskData> combineNew(int32_t idx, const TChannel& src, const sSize& sz,
                                      const sPos& ofs) {
    // The image starts blank, so whatever the copy below does not cover stays unselected.
    auto md = std::make_unique<CMaskData>(idx, sz.x, sz.y);
    if (!md->hasMask()) return nullptr;
    {
        CBlockImage::COpScope op(*md->maskTC);
        sPos d{0, 0};
        sBox b{0, 0, sz.x, sz.y};
        md->maskTC->copy(src, d, b);
        // Asked after the last image operation, inside the scope, so that one test covers all of
        // them; a half-filled mask is dropped instead of returned.
        if (op.failed()) return nullptr;
    }
    // Set last and taken as given: ofs is already in the form of viewPos, the negated paper
    // corner.
    md->viewPos = ofs;
    return md;
}

// Add (max) and intersect (product, then nothing outside the old mask) on the union of the two.
std::unique_ptr<CMaskData> combineUnion(int32_t idx, const TChannel& src, const sSize& sz,
                                        const SSpan& n, const CMaskData& old, bool intersectOld) {
    const SSpan m = maskSpan(old);
    const SSpan u = unite(n, m);
    // Two small shapes far apart can span more than an image may hold, so the union is checked
    // before its sides are narrowed to 32 bits.
    if (!maskable(u)) return nullptr;
    auto md =
        std::make_unique<CMaskData>(idx, static_cast<int32_t>(u.w()), static_cast<int32_t>(u.h()));
    if (!md->hasMask()) return nullptr;
    CBlockVCH& img = *md->maskTC;
    // Where the old mask lies inside the union. With the new shape on paper columns 0..10 and the
    // old on 6..20, the union is 0..20, the new shape goes to column 0 and the old to column 6.
    const int32_t mx = static_cast<int32_t>(m.x0 - u.x0);
    const int32_t my = static_cast<int32_t>(m.y0 - u.y0);
    {
        CBlockImage::COpScope op(img);
        sPos d{static_cast<int32_t>(n.x0 - u.x0), static_cast<int32_t>(n.y0 - u.y0)};
        sBox b{0, 0, sz.x, sz.y};
        // The new shape goes in first as a plain copy, because the mixing copy after it needs
        // those values as its destination.
        img.copy(src, d, b);
        sPos dm{mx, my};
        sBox bm{0, 0, old.maskTC->width(), old.maskTC->height()};
        img.copyArea(*old.maskTC, dm, bm, intersectOld ? mixPixelMul : mixPixelMax);
        if (intersectOld) {
            // The product was formed just where the old image lies. Parts of the new shape beyond
            // it still hold their copied values and would stay selected without this fill.
            img.fillOutside(sRect{mx, my, mx + old.maskTC->width(), my + old.maskTC->height()}, 0);
        }
        if (op.failed()) return nullptr;
    }
    // The union's corner negated; maskable has made sure that it fits.
    md->viewPos = {static_cast<int32_t>(-u.x0), static_cast<int32_t>(-u.y0)};
    return md;
}

// Subtract on the old mask's own area: min(old, 255 - new).  The old image is only read.
std::unique_ptr<CMaskData> combineSub(int32_t idx, const TChannel& src, const sSize& sz,
                                      const SSpan& n, const CMaskData& old) {
    const SSpan m = maskSpan(old);
    // The result has the old mask's size and place, since taking away can never select a pixel
    // outside it.
    auto md = std::make_unique<CMaskData>(idx, old.maskTC->width(), old.maskTC->height());
    if (!md->hasMask()) return nullptr;
    CBlockVCH& img = *md->maskTC;
    {
        CBlockImage::COpScope op(img);
        sPos d{blitOffset(n.x0 - m.x0), blitOffset(n.y0 - m.y0)};
        sBox b{0, 0, sz.x, sz.y};
        img.copy(src, d, b);
        // The inversion has to come between the two copies. Pixels the new shape leaves at 0
        // become 255, so the minimum keeps the old value there. An old 200 under a new 100 gives
        // min(200, 155) = 155.
        img.FilterXor(255);
        sPos d0{0, 0};
        sBox b0{0, 0, old.maskTC->width(), old.maskTC->height()};
        img.copyArea(*old.maskTC, d0, b0, mixPixelMin);
        if (op.failed()) return nullptr;
    }
    md->viewPos = old.viewPos;
    return md;
}

}  // namespace

std::string getMaskAddTypeCaption(int32_t mat) {
    // The ampersand marks the access key in menu text. A value outside the four kinds gives an
    // empty caption.
    switch (mat) {
        case matNew:
            return "選択範囲をコピー(&C)";
        case matAdd:
            return "選択範囲に加える(&A)";
        case matSub:
            return "選択範囲から取り除く(&R)";
        case matAnd:
            return "共通部分に置き換える(&E)";
        default:
            return std::string();
    }
}

// ---- the scaler ---------------------------------------------------------------------------------

CScaleMaskImage::CScaleMaskImage(const CBlockVCH* src, CBlockVCH* dst) : srcImg(src), dstImg(dst) {
    // The sizes are taken once, here; sourceReady and destReady later compare the images with
    // them, so an image that has become smaller is refused.
    srcSize = src != nullptr ? src->getImageSize() : sSize{};
    dstSize = dst != nullptr ? dst->getImageSize() : sSize{};
}

bool CScaleMaskImage::sourceReady() const {
    return srcImg != nullptr && srcImg->isEnable() && srcImg->getImageSize().x >= srcSize.x &&
           srcImg->getImageSize().y >= srcSize.y;
}

bool CScaleMaskImage::destReady() const {
    return dstImg != nullptr && dstImg->isEnable() && dstImg->getImageSize().x >= dstSize.x &&
           dstImg->getImageSize().y >= dstSize.y;
}

uint8_t* CScaleMaskImage::seekSrc(int32_t x, int32_t y) const {
    // Coordinates beyond the border read the nearest edge pixel. The inner max keeps the upper
    // bound from falling below 0, which std::clamp does not allow.
    x = std::clamp(x, 0, std::max(0, srcImg->width() - 1));
    y = std::clamp(y, 0, std::max(0, srcImg->height() - 1));
    const SBlockPack* p = srcImg->getPixelBlock(x, y);
    // The engine only reads through a source address.
    if (p == nullptr) {
        // seekDst hands out the same byte for writing, so it may hold a leftover and is set to 0
        // before it is read as a pixel.
        m_sink = 0;
        return &m_sink;
    }
    // A block that is not committed has no pixel bytes, so its background value stands for all its
    // pixels. The address is good for one byte and must not be stepped along a row.
    if (p->commit) return const_cast<uint8_t*>(srcImg->peekPixelAddr(x, y));
    return const_cast<uint8_t*>(&p->bgCol.B);
}

uint8_t* CScaleMaskImage::seekDst(int32_t x, int32_t y) const {
    uint8_t* p = dstImg->seekPixel(x, y);
    if (p != nullptr) return p;
    // The scaler gets a valid address to write to and runs on; scaleMaskImage turns the flag into
    // a failed result at the end.
    m_failed = true;
    return &m_sink;
}

// ---- list ---------------------------------------------------------------------------------------

CMaskMngr::CMaskMngr(IMaskOwner* obj, int32_t cap) : ownerObj(obj) {
    // The capacity is a hint: it reserves room for at most 1024 masks and does not limit the list.
    if (cap > 0) list.reserve(static_cast<size_t>(std::min(cap, 1024)));
    totalNum = 0;
    // On the empty list index 0 equals the count, so this call appends the first mask, which the
    // next line titles with the number 1. A new manager therefore holds one mask without an image.
    setCurIndex(0);
    setDefaultCaption(0, 1);
    idxAnts = -1;
    curAnts =
        std::make_unique<CAntPoints>(obj != nullptr ? obj->maskAntView() : nullptr, kAntPattern);
}

CMaskMngr::~CMaskMngr() {
    deleteAll();
    curAnts.reset();
}

sSize CMaskMngr::paperSize() const {
    return ownerObj != nullptr ? ownerObj->maskPaperSize() : sSize{};
}

int32_t CMaskMngr::resetTotalNum(int32_t n) {
    // The former value is returned so that a caller can put the counter back later.
    const int32_t old = totalNum;
    totalNum = n;
    return old;
}

bool CMaskMngr::setDefaultCaption(int32_t idx, int32_t d) {
    CMaskData* md = getMask(idx);
    if (md == nullptr) return false;
    // d is the step of the counter: 1 takes a new number, 0 repeats the present one. The counter
    // stays as it is when idx names no mask, and removing masks does not lower it.
    totalNum = clampToInt32(int64_t(totalNum) + d);
    md->title = "マスク" + std::to_string(totalNum);
    return true;
}

bool CMaskMngr::chkIndex(int32_t idx) const {
    return idx >= 0 && idx < getMaskCount();
}

int32_t CMaskMngr::setCurIndex(int32_t idx) {
    // An index one past the end is a request for a new mask, which gets no title here. When the
    // append fails the selection stays; indexes further out are ignored.
    if (idx == getMaskCount()) {
        try {
            list.push_back(std::make_unique<CMaskData>(idx));
        } catch (const std::bad_alloc&) {
            return curIndex;
        }
    }
    if (chkIndex(idx)) curIndex = idx;
    return curIndex;
}

CMaskData* CMaskMngr::getMask(int32_t idx) const {
    // The list keeps ownership, so the pointer holds until that slot is replaced or removed.
    return chkIndex(idx) ? list[static_cast<size_t>(idx)].get() : nullptr;
}

int32_t CMaskMngr::findLastIndexMaskImage() const {
    for (int32_t i = getMaxIndex(); i >= 0; --i) {
        if (list[static_cast<size_t>(i)]->hasMask()) return i;
    }
    return -1;
}

bool CMaskMngr::hasExtendSize(int32_t idx) const {
    const CMaskData* md = getMask(currentOr(idx));
    if (!::hasMask(md)) return false;
    const sSize p = paperSize();
    // Sizes alone are compared, not the position: a small mask pushed off the paper gives false
    // here, and isOffPaper is the test for that.
    return md->maskTC->width() > p.x || md->maskTC->height() > p.y;
}

uint64_t CMaskMngr::calcMemSize() const {
    uint64_t sum = 0;
    for (const auto& md : list) sum += md->calcMemSize();
    return sum;
}

void CMaskMngr::renumberIndex() {
    for (size_t i = 0; i < list.size(); ++i) list[i]->__setIndex(static_cast<int32_t>(i));
}

void CMaskMngr::chkCurIndex() {
    // After the last mask is gone this gives -1, which getMask answers with nullptr.
    if (curIndex > getMaxIndex()) curIndex = getMaskCount() - 1;
}

// Takes the mask out and nothing more: the caller has to limit curIndex and renumber, as
// removeMask does.
std::unique_ptr<CMaskData> CMaskMngr::removeAt(int32_t idx) {
    if (!chkIndex(idx)) return nullptr;
    auto md = std::move(list[static_cast<size_t>(idx)]);
    list.erase(list.begin() + idx);
    return md;
}

void CMaskMngr::deleteAt(int32_t idx) {
    removeAt(idx);
}

int32_t CMaskMngr::deleteAll() {
    const int32_t n = getMaskCount();
    while (!list.empty()) list.erase(list.begin());
    chkCurIndex();
    return n;
}

int32_t CMaskMngr::insertAt(int32_t idx, std::unique_ptr<CMaskData> md) {
    // idx may equal the count, which appends. Masks from idx on move up by one, and the caller
    // renumbers them.
    if (md == nullptr || idx < 0 || idx > getMaskCount()) return -1;
    try {
        list.insert(list.begin() + idx, std::move(md));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return idx;
}

std::unique_ptr<CMaskData> CMaskMngr::replaceAt(int32_t idx, std::unique_ptr<CMaskData> md) {
    if (md == nullptr) return nullptr;
    if (chkIndex(idx)) {
        // After the swap md holds the former mask, so ownership passes to the caller without a
        // moment in which the slot is empty.
        std::swap(list[static_cast<size_t>(idx)], md);
        return md;
    }
    try {
        // An index outside the list appends instead, and there is no former mask to return;
        // callers that mean a replacement check the index first.
        list.push_back(std::move(md));
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

bool CMaskMngr::updatePreview(CMaskData* md) const {
    if (md == nullptr) return false;
    const sSize p = paperSize();
    const int32_t pm = maskPreviewMax();
    // The thumbnail is shaped after the paper and not after the mask, so it fails while the paper
    // has no size.
    return md->makePreview(p.x, p.y, pm, pm);
}

void CMaskMngr::updatePreviewAll() const {
    for (const auto& md : list) updatePreview(md.get());
}

// ---- list commands ------------------------------------------------------------------------------

int32_t CMaskMngr::insertMask(int32_t idx) {
    idx = currentOr(idx);
    try {
        if (insertAt(idx, std::make_unique<CMaskData>(idx)) < 0) return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // The title is looked up by position, so it can be set before the index fields are renumbered.
    setDefaultCaption(idx, 1);
    renumberIndex();
    return idx;
}

int32_t CMaskMngr::insertMask(int32_t idx, std::unique_ptr<CMaskData> md) {
    idx = currentOr(idx);
    if (insertAt(idx, std::move(md)) < 0) return -1;
    renumberIndex();
    return idx;
}

int32_t CMaskMngr::duplicateMask(int32_t idx) {
    idx = currentOr(idx);
    const CMaskData* src = getMask(idx);
    if (src == nullptr) return -1;
    try {
        // The copy takes position idx and the source moves up to idx + 1. The copy has a new
        // unique id, so the two remain distinguishable.
        if (insertAt(idx, std::make_unique<CMaskData>(*src)) < 0) return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    renumberIndex();
    return idx;
}

int32_t CMaskMngr::moveMask(int32_t dst, int32_t src) {
    // dst is the position after the move. With A B C D, moveMask(3, 1) gives A C D B and
    // moveMask(0, 2) gives C A B D. After the erase dst is at most the new count, so inserting
    // there is valid.
    if (!chkIndex(dst) || !chkIndex(src) || dst == src) return -1;
    auto md = std::move(list[static_cast<size_t>(src)]);
    list.erase(list.begin() + src);
    // Erasing never reallocates, so the insertion has the room it needs.
    list.insert(list.begin() + dst, std::move(md));
    renumberIndex();
    return dst;
}

// Empties the slot without closing it: an imageless mask with the same title takes over, and the
// count and curIndex stay. removeMask is the one that shortens the list.
bool CMaskMngr::deleteMask(int32_t idx, std::unique_ptr<CMaskData>& md) {
    CMaskData* old = getMask(idx);
    if (old == nullptr) return false;
    std::unique_ptr<CMaskData> n;
    try {
        // The substitute and its title are ready before the list is touched, so running out of
        // memory changes nothing.
        n = std::make_unique<CMaskData>(idx);
        n->title = old->title;
    } catch (const std::bad_alloc&) {
        return false;
    }
    md = replaceAt(idx, std::move(n));
    renumberIndex();
    return true;
}

bool CMaskMngr::removeMask(int32_t idx, std::unique_ptr<CMaskData>& md) {
    // The last mask cannot be removed, so this command never leaves the list empty.
    if (!chkIndex(idx) || getMaskCount() < 2) return false;
    md = removeAt(idx);
    chkCurIndex();
    renumberIndex();
    return true;
}

bool CMaskMngr::replaceMask(int32_t idx, std::unique_ptr<CMaskData>& md) {
    if (!chkIndex(idx) || md == nullptr) return false;
    // The exchange works in both directions: calling again with the same md brings the former mask
    // back, with its own title and unique id.
    std::swap(list[static_cast<size_t>(idx)], md);
    chkCurIndex();
    renumberIndex();
    return true;
}

bool CMaskMngr::copyMask(int32_t dst, int32_t src, std::unique_ptr<CMaskData>& md) {
    if (!chkIndex(dst) || !chkIndex(src)) return false;
    try {
        // The copy is complete before the slot is replaced, so dst equal to src works too and
        // leaves the original in md.
        auto c = std::make_unique<CMaskData>(*list[static_cast<size_t>(src)]);
        md = replaceAt(dst, std::move(c));
    } catch (const std::bad_alloc&) {
        return false;
    }
    renumberIndex();
    return true;
}

bool CMaskMngr::getMaskRect(const CMaskData* md, sRect& r) const {
    if (md == nullptr) return false;
    // r is filled before the tests, so the caller has the rectangle even when the result is false
    // for a mask that is off the paper.
    md->getMaskRect(r);
    if (!md->hasMask()) return false;
    const SSpan s = maskSpan(*md);
    const sSize p = paperSize();
    // True when the first and the last pixel both lie on the paper. x1 is exclusive: on a paper
    // 100 wide, columns 0..100 end at pixel 99 and pass, while 1..101 end at pixel 100 and fail.
    return s.x0 >= 0 && s.y0 >= 0 && s.x0 < p.x && s.y0 < p.y && s.x1 - 1 >= 0 && s.y1 - 1 >= 0 &&
           s.x1 - 1 < p.x && s.y1 - 1 < p.y;
}

int32_t CMaskMngr::findMaxRect(sRect& ar) const {
    int32_t n = 0;
    for (const auto& md : list) {
        if (!md->hasMask()) continue;
        sRect r;
        md->getMaskRect(r);
        // ar is extended from what the caller put in it and is not cleared here; with a result of
        // 0 it is unchanged.
        extendRectToBox(ar, r);
        ++n;
    }
    return n;
}

// ---- making and combining -----------------------------------------------------------------------

std::unique_ptr<CMaskData> CMaskMngr::createMask(int32_t idx, const TChannel& src, const sSize& sz,
                                                 const sPos& ofs, eMaskAddType mat) const {
    if (!src.isEnable() || sz.x <= 0 || sz.y <= 0) return nullptr;
    if (sz.x > CBlockImage::kMaxSide || sz.y > CBlockImage::kMaxSide) return nullptr;
    // The new shape on the paper.
    const SSpan n = viewSpan(ofs, sz.x, sz.y);
    // A null result is fine here: matNew ignores the old mask and matAdd falls back to the shape
    // alone, while matAnd and matSub then have nothing to work on and leave md null.
    const CMaskData* old = getMask(idx);
    std::unique_ptr<CMaskData> md;
    try {
        switch (mat) {
            case matNew:
                md = combineNew(idx, src, sz, ofs);
                break;
            case matAdd:
                // Adding to nothing gives the shape itself.
                md = ::hasMask(old) ? combineUnion(idx, src, sz, n, *old, false)
                                    : combineNew(idx, src, sz, ofs);
                break;
            case matAnd:
                if (::hasMask(old)) md = combineUnion(idx, src, sz, n, *old, true);
                break;
            case matSub:
                if (::hasMask(old)) md = combineSub(idx, src, sz, n, *old);
                break;
            default:
                break;
        }
        if (md == nullptr) return nullptr;
        md->maskTC->shrinkMemory();
        // Comes after the combination because the thumbnail depends on the final viewPos. The mask
        // returned has no title; callers that replace a mask copy the old one.
        updatePreview(md.get());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return md;
}

std::unique_ptr<CMaskData> CMaskMngr::createNewMask(int32_t idx, const TChannel& src,
                                                    const sSize& sz, const sPos& ofs) const {
    return createMask(idx, src, sz, ofs, matNew);
}

std::unique_ptr<CMaskData> CMaskMngr::createAddMask(int32_t idx, const TChannel& src,
                                                    const sSize& sz, const sPos& ofs) const {
    return createMask(idx, src, sz, ofs, matAdd);
}

std::unique_ptr<CMaskData> CMaskMngr::createSubMask(int32_t idx, const TChannel& src,
                                                    const sSize& sz, const sPos& ofs) const {
    return createMask(idx, src, sz, ofs, matSub);
}

std::unique_ptr<CMaskData> CMaskMngr::createAndMask(int32_t idx, const TChannel& src,
                                                    const sSize& sz, const sPos& ofs) const {
    return createMask(idx, src, sz, ofs, matAnd);
}

bool CMaskMngr::insertMask(int32_t idx, const TChannel& src, const sSize& sz, const sPos& ofs,
                           eMaskAddType mat) {
    auto md = createMask(idx, src, sz, ofs, mat);
    if (md == nullptr) return false;
    // The mask at idx is combined with but not replaced: the result goes in front of it, and the
    // old one moves to idx + 1.
    if (insertAt(idx, std::move(md)) < 0) return false;
    renumberIndex();
    return true;
}

bool CMaskMngr::replaceMask(int32_t idx, const TChannel& src, const sSize& sz, const sPos& ofs,
                            std::unique_ptr<CMaskData>& mask, eMaskAddType mat) {
    if (!chkIndex(idx)) return false;
    auto md = createMask(idx, src, sz, ofs, mat);
    if (md == nullptr) return false;
    // Read before the replacement, since afterwards the slot holds the new, untitled mask.
    md->title = list[static_cast<size_t>(idx)]->title;
    mask = replaceAt(idx, std::move(md));
    renumberIndex();
    // A union can stick out of the paper, so it is trimmed. The intermediate union is dropped
    // inside this call, and the caller's mask still holds the one from before the addition.
    if (mat == matAdd) shrinkSize(idx);
    return true;
}

bool CMaskMngr::bindMask(int32_t dst, int32_t src, std::unique_ptr<CMaskData>& md,
                         eMaskAddType mat) {
    const CMaskData* s = getMask(src);
    CMaskData* d = getMask(dst);
    if (!::hasMask(s) || d == nullptr) return false;
    // Unknown kinds must be stopped here, because the path for an empty target below would
    // otherwise treat them as a copy.
    if (mat != matNew && mat != matAdd && mat != matSub && mat != matAnd) return false;
    if (mat != matNew && d->hasMask()) {
        std::unique_ptr<CMaskData> nm;
        try {
            // createMask takes its shape as a flat channel, so the source's blocks are spread out
            // at 0, 0 and its place on the paper travels separately in viewPos.
            TChannel ch(s->maskTC->width(), s->maskTC->height());
            if (!ch.isEnable()) return false;
            s->maskTC->copyTo(ch, 0, 0, false);
            nm = createMask(dst, ch, s->maskTC->getImageSize(), s->viewPos, mat);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (nm == nullptr) return false;
        nm->title = d->title;
        md = replaceAt(dst, std::move(nm));
        renumberIndex();
        return true;
    }
    // Nothing can be taken from or shared with an empty target. What remains is matNew, or matAdd
    // onto nothing, and both amount to a copy of the source.
    if (mat == matSub || mat == matAnd) return false;
    // Saved by value, because copyMask moves the target out of the list and gives the copy the
    // source's title.
    const std::string title = d->title;
    if (!copyMask(dst, src, md)) return false;
    list[static_cast<size_t>(dst)]->title = title;
    return true;
}

bool CMaskMngr::invertMask(int32_t idx) {
    CMaskData* md = getMask(idx);
    if (!::hasMask(md)) return false;
    // XOR with 255 is 255 - v, so 30 becomes 225 and a second call restores it. That is why no old
    // mask is handed out.
    const bool ok = md->maskTC->FilterXor(255);
    md->maskTC->shrinkMemory();
    return ok;
}

bool CMaskMngr::invertMaskEx(int32_t idx, std::unique_ptr<CMaskData>& omd) {
    CMaskData* md = getMask(idx);
    if (!::hasMask(md)) return false;
    const SSpan m = maskSpan(*md);
    const SSpan p = paperSpan(paperSize());
    // A mask that covers the paper inverts in place; any other would leave the paper outside it
    // unselected.
    if (p.empty() || (m.x0 <= p.x0 && m.y0 <= p.y0 && m.x1 >= p.x1 && m.y1 >= p.y1))
        return invertMask(idx);
    std::unique_ptr<CMaskData> nmd;
    // The mask is first enlarged to hold the paper as well. The added area is 0 and turns to 255
    // in the inversion, so the paper around the old mask becomes selected.
    if (!makeExtendMask(*md, nmd)) return false;
    {
        CBlockImage::COpScope op(*nmd->maskTC);
        nmd->maskTC->FilterXor(255);
        if (op.failed()) return false;
    }
    nmd->maskTC->shrinkMemory();
    // omd is set on this path alone. After an inversion in place it is unchanged, and the caller
    // undoes that by inverting again.
    omd = replaceAt(idx, std::move(nmd));
    renumberIndex();
    return true;
}

bool CMaskMngr::makeExtendMask(const CMaskData& md, std::unique_ptr<CMaskData>& nmd) const {
    if (!md.hasMask()) return false;
    // Each failure past the image test warns the user through this one exit; nmd is assigned at
    // the very end and so stays untouched.
    auto fail = [] {
        showWarningMsg("makeExtendMask: exception!");
        return false;
    };
    try {
        const SSpan m = maskSpan(md);
        const SSpan u = unite(paperSpan(paperSize()), m);
        if (!maskable(u)) return fail();
        auto n = std::make_unique<CMaskData>(md.index, static_cast<int32_t>(u.w()),
                                             static_cast<int32_t>(u.h()));
        if (!n->hasMask()) return fail();
        {
            CBlockImage::COpScope op(*n->maskTC);
            // The mask keeps its place: on a paper starting at column 0, a mask starting at paper
            // column 20 is copied to column 20 of the union, and one starting at -20 to column 0.
            n->maskTC->copyArea(*md.maskTC, static_cast<int32_t>(m.x0 - u.x0),
                                static_cast<int32_t>(m.y0 - u.y0));
            if (op.failed()) return fail();
        }
        n->maskTC->shrinkMemory();
        n->viewPos = {static_cast<int32_t>(-u.x0), static_cast<int32_t>(-u.y0)};
        n->title = md.title;
        nmd = std::move(n);
        return true;
    } catch (const std::bad_alloc&) {
        return fail();
    }
}

std::unique_ptr<CMaskData> CMaskMngr::makeCutMask(const CMaskData& old) const {
    const sSize p = paperSize();
    if (p.x <= 0 || p.y <= 0) return nullptr;
    // The new image is the paper itself, so its viewPos stays 0, 0 and its pixels are paper
    // points.
    auto n = std::make_unique<CMaskData>(old.index, p.x, p.y);
    if (!n->hasMask()) return nullptr;
    const SSpan ov = intersect(maskSpan(old), paperSpan(p));
    if (!ov.empty()) {
        CBlockImage::COpScope op(*n->maskTC);
        sPos d{static_cast<int32_t>(ov.x0), static_cast<int32_t>(ov.y0)};
        // The same area in the old image: with viewPos.X 30 the mask starts at paper column -30,
        // so paper column 0 is read from image column 30.
        sBox b{static_cast<int32_t>(ov.x0 + old.viewPos.X),
               static_cast<int32_t>(ov.y0 + old.viewPos.Y), static_cast<int32_t>(ov.w()),
               static_cast<int32_t>(ov.h())};
        n->maskTC->copyArea(*old.maskTC, d, b);
        if (op.failed()) return nullptr;
    }
    n->maskTC->shrinkMemory();
    n->title = old.title;
    updatePreview(n.get());
    return n;
}

std::unique_ptr<CMaskData> CMaskMngr::makeShrunkMask(const CMaskData& old) const {
    sRect f;
    // old must have an image, which shrinkSize checks through isOffPaper. No non-zero pixel means
    // there is nothing to fit around.
    if (!old.maskTC->findRect(f)) return nullptr;
    const sSize p = paperSize();
    const int64_t ex = int64_t(f.x0) - old.viewPos.X;
    const int64_t ey = int64_t(f.y0) - old.viewPos.Y;
    // At least as large as the paper, but larger when the content needs it, so no selected pixel
    // is lost. Content 150 x 30 on a 100 x 80 paper gives an image of 150 x 80.
    const int64_t w = std::max<int64_t>(p.x, f.x1 - f.x0);
    const int64_t h = std::max<int64_t>(p.y, f.y1 - f.y0);
    const SSpan s{ex, ey, ex + w, ey + h};
    if (!maskable(s)) return nullptr;
    auto n =
        std::make_unique<CMaskData>(old.index, static_cast<int32_t>(w), static_cast<int32_t>(h));
    if (!n->hasMask()) return nullptr;
    {
        // The old image's corner lies at -f.x0, -f.y0 in the new one.
        CBlockImage::COpScope op(*n->maskTC);
        n->maskTC->copyArea(*old.maskTC, -f.x0, -f.y0);
        if (op.failed()) return nullptr;
    }
    n->maskTC->shrinkMemory();
    n->viewPos = {static_cast<int32_t>(-ex), static_cast<int32_t>(-ey)};
    n->title = old.title;
    updatePreview(n.get());
    return n;
}

bool CMaskMngr::isOffPaper(const CMaskData* md) const {
    sRect r;
    // getMaskRect is also false without an image, so the image is tested first to keep an empty
    // mask from counting as off the paper.
    return ::hasMask(md) && !getMaskRect(md, r);
}

bool CMaskMngr::replaceByMade(int32_t idx, std::unique_ptr<CMaskData>& md,
                              std::unique_ptr<CMaskData> (CMaskMngr::*make)(const CMaskData&)
                                  const) {
    std::unique_ptr<CMaskData> n;
    try {
        // idx must name an existing mask; both callers have found that out through isOffPaper. The
        // maker may throw, and the list is unchanged at that point.
        n = (this->*make)(*getMask(idx));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (n == nullptr) return false;
    // No renumbering is needed because the makers give the new mask the old one's index.
    md = replaceAt(idx, std::move(n));
    return true;
}

bool CMaskMngr::cutOutside(int32_t idx, std::unique_ptr<CMaskData>& md) {
    if (!isOffPaper(getMask(idx))) return false;
    return replaceByMade(idx, md, &CMaskMngr::makeCutMask);
}

bool CMaskMngr::cutOutside(int32_t idx) {
    std::unique_ptr<CMaskData> md;
    return cutOutside(idx, md);
}

bool CMaskMngr::shrinkSize(int32_t idx, std::unique_ptr<CMaskData>& md) {
    const CMaskData* old = getMask(idx);
    if (!isOffPaper(old)) return false;
    sRect f;
    // A mask without selected pixels has no content to fit, so it becomes a blank one of the
    // paper's size.
    if (!old->maskTC->findRect(f)) return cutOutside(idx, md);
    return replaceByMade(idx, md, &CMaskMngr::makeShrunkMask);
}

bool CMaskMngr::shrinkSize(int32_t idx) {
    std::unique_ptr<CMaskData> md;
    return shrinkSize(idx, md);
}

// ---- marching ants ------------------------------------------------------------------------------

bool CMaskMngr::hasAnts() const {
    return curAnts != nullptr && curAnts->hasPoint();
}

bool CMaskMngr::createAnts(const sSize& sz, int32_t idx) {
    if (curAnts == nullptr) return false;
    idx = currentOr(idx);
    const CMaskData* md = getMask(idx);
    if (!::hasMask(md) || sz.x <= 0 || sz.y <= 0 || sz.x > CBlockImage::kMaxSide ||
        sz.y > CBlockImage::kMaxSide) {
        deleteAnts();
        return false;
    }
    bool ok = false;
    try {
        TChannel ch(sz.x, sz.y);
        // The channel stands for the paper from 0, 0, so the mask goes in at its negated viewPos.
        // Parts beyond sz are cut off, and the outline closes along that border.
        if (!ch.isEnable() || !md->maskTC->copyTo(ch, blitOffset(-int64_t(md->viewPos.X)),
                                                  blitOffset(-int64_t(md->viewPos.Y)), false)) {
            deleteAnts();
            return false;
        }
        ok = curAnts->findEdge(ch, false);
    } catch (const std::bad_alloc&) {
        deleteAnts();
        return false;
    }
    // findEdge also gives false for an image with nothing selected, since its first scan then adds
    // no point, and no mask is recorded as outlined.
    idxAnts = ok ? idx : -1;
    return ok;
}

bool CMaskMngr::createAntsEx(int32_t idx) {
    if (curAnts == nullptr) return false;
    idx = currentOr(idx);
    const CMaskData* md = getMask(idx);
    if (!::hasMask(md)) {
        deleteAnts();
        return false;
    }
    bool ok = false;
    try {
        // Here the channel has the mask's own size, so parts of the outline off the paper are
        // traced too.
        TChannel ch(md->maskTC->width(), md->maskTC->height());
        if (!ch.isEnable() || !md->maskTC->copyTo(ch, 0, 0, false)) {
            deleteAnts();
            return false;
        }
        ok = curAnts->findEdge(ch, false);
    } catch (const std::bad_alloc&) {
        deleteAnts();
        return false;
    }
    // The points are in image coordinates and need this shift to reach the paper. It must follow
    // findEdge, which resets the offset to 0, 0.
    curAnts->setViewOffset(negatedPos(md->viewPos.X, md->viewPos.Y));
    idxAnts = ok ? idx : -1;
    return ok;
}

bool CMaskMngr::deleteAnts() {
    if (curAnts == nullptr) return false;
    // Asked before the lists are rewound, since the result says whether an outline was there.
    // curAnts itself stays for the next trace.
    const bool had = curAnts->hasPoint();
    curAnts->rewindLists();
    idxAnts = -1;
    return had;
}

void CMaskMngr::setAntsOfs(const TPoint& ofs) {
    // Moves the existing outline without tracing the mask again.
    if (curAnts != nullptr) curAnts->setViewOffset(ofs);
}

void CMaskMngr::getAntsOfs(TPoint& ofs) const {
    if (curAnts != nullptr) ofs = curAnts->ViewOffset();
}

bool CMaskMngr::showAnts(IAntDC* dc, const sSize& sz) {
    if (!hasAnts()) return false;
    return curAnts->showAnts(dc, sBox{0, 0, sz.x, sz.y});
}

bool CMaskMngr::walkAnts() {
    if (!hasAnts()) return false;
    // Advances the pattern and draws nothing; the step becomes visible at the next showAnts.
    curAnts->nextPattern();
    return true;
}

// ---- scaling ------------------------------------------------------------------------------------

std::unique_ptr<CMaskData> CMaskMngr::makeResizeMask(int32_t idx, const sSize& size,
                                                     int32_t kind) const {
    if (kind != 1 && kind != 2) return nullptr;
    const CMaskData* old = getMask(idx);
    if (old == nullptr) return nullptr;
    try {
        // An imageless mask succeeds with a titled empty one, because null means failure to the
        // callers and would stop the scaling of the whole list.
        if (!old->hasMask()) {
            auto n = std::make_unique<CMaskData>(idx);
            n->title = old->title;
            return n;
        }
        const sSize p = paperSize();
        if (p.x <= 0 || p.y <= 0 || size.x <= 0 || size.y <= 0) return nullptr;
        // The ratio of new to old paper in 16.16 fixed point: 500 from 1000 is 32768, and a mask
        // 301 wide becomes (32768 x 301) >> 16 = 150.
        const int64_t rx = fixDivF(size.x, p.x);
        const int64_t ry = fixDivF(size.y, p.y);
        // A mask never shrinks to nothing: a side of at least one pixel stays.
        const int64_t w = std::max<int64_t>(1, (rx * old->maskTC->width()) >> 16);
        const int64_t h = std::max<int64_t>(1, (ry * old->maskTC->height()) >> 16);
        if (w > CBlockImage::kMaxSide || h > CBlockImage::kMaxSide) return nullptr;
        auto n = std::make_unique<CMaskData>(idx, static_cast<int32_t>(w), static_cast<int32_t>(h));
        if (!n->hasMask()) return nullptr;
        const bool ok = kind == 1 ? old->maskTC->FilterSmallenHQ(*n->maskTC)
                                  : scaleMaskImage(*old->maskTC, *n->maskTC);
        if (!ok) return nullptr;
        // Arithmetic shifts: a negative position scales toward minus infinity.
        n->viewPos = {clampToInt32((rx * old->viewPos.X) >> 16),
                      clampToInt32((ry * old->viewPos.Y) >> 16)};
        n->title = old->title;
        // Uses the new size directly, because paperSize() still gives the paper that the ratio was
        // divided by.
        n->makePreview(size.x, size.y);
        return n;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<CMaskData> CMaskMngr::makeResizeMaskOld(int32_t idx, const sSize& size) const {
    return makeResizeMask(idx, size, 1);
}

std::unique_ptr<CMaskData> CMaskMngr::makeResizeMaskHQ(int32_t idx, const sSize& size) const {
    return makeResizeMask(idx, size, 2);
}

bool CMaskMngr::changeResolution(const sSize& size, int32_t kind) {
    // Every scaled mask is made before any is put in, so a failure leaves the list whole.
    std::vector<std::unique_ptr<CMaskData>> scaled;
    try {
        scaled.reserve(list.size());
        for (int32_t i = 0; i < getMaskCount(); ++i) {
            auto n = makeResizeMask(i, size, kind);
            if (n == nullptr) return false;
            scaled.push_back(std::move(n));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The count is unchanged and each mask was made with its position as index, so curIndex stays
    // valid and no renumbering is needed. The old masks are freed on return.
    list.swap(scaled);
    return true;
}

bool CMaskMngr::moveMasks(const sPos& pos) {
    if (list.empty()) return false;
    for (auto& md : list) {
        // The mask lies at the negated viewPos, so moving it by pos means subtracting: from
        // viewPos.X 10, paper column -10, a move of 30 gives -20, paper column 20.
        md->viewPos = {clampToInt32(int64_t(md->viewPos.X) - pos.X),
                       clampToInt32(int64_t(md->viewPos.Y) - pos.Y)};
    }
    return true;
}

bool CMaskMngr::changeResolutionOld(const sSize& size) {
    return changeResolution(size, 1);
}

bool CMaskMngr::changeResolutionHQ(const sSize& size) {
    return changeResolution(size, 2);
}

std::unique_ptr<CMaskMngr> CMaskMngr::makeZoomMask(const sSize& size, int32_t kind) const {
    platform::WaitCursorScope wait;
    try {
        auto nl = std::make_unique<CMaskMngr>(ownerObj, 16);
        // The constructor has put in a first mask, which would end up behind the scaled ones and
        // make the count differ.
        nl->deleteAll();
        for (int32_t i = 0; i < getMaskCount(); ++i) {
            auto n = makeResizeMask(i, size, kind);
            if (n == nullptr || nl->insertAt(i, std::move(n)) < 0) {
                debugOut("makeZoomMask: Exception!");
                return nullptr;
            }
        }
        // Assigned directly because setCurIndex could append a mask; chkCurIndex then limits the
        // value to the new list.
        nl->curIndex = curIndex;
        nl->chkCurIndex();
        // The captions go on counting where this list's did.
        nl->totalNum = totalNum;
        return nl;
    } catch (const std::bad_alloc&) {
        debugOut("makeZoomMask: Exception!");
        return nullptr;
    }
}

std::unique_ptr<CMaskMngr> CMaskMngr::makeZoomMaskOld(const sSize& size) const {
    return makeZoomMask(size, 1);
}

std::unique_ptr<CMaskMngr> CMaskMngr::makeZoomMaskHQ(const sSize& size) const {
    return makeZoomMask(size, 2);
}

bool CMaskMngr::scaleMaskImage(const CBlockVCH& src, CBlockVCH& dst) {
    // The same image cannot be both sides: the scaler would read pixels it has already
    // overwritten.
    if (!src.isEnable() || !dst.isEnable() || &src == &dst) return false;
    CScaleMaskImage sc(&src, &dst);
    bool ok = false;
    {
        CBlockImage::COpScope op(dst);
        ok = sc.scale(sBox{0, 0, src.width(), src.height()}, sBox{0, 0, dst.width(), dst.height()});
        // Both flags are needed besides the scaler's own result: op reports on the destination
        // image, and sc on pixels that went to its sink.
        ok = ok && !op.failed() && !sc.failed();
    }
    dst.shrinkMemory();
    return ok;
}
