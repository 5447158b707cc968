/*
 * Builds colour ramps from an array of slots, turns slot widths into positions, and evaluates,
 * edits, copies, streams and draws the result. Slots go in first; refresh then derives left and
 * rate from the widths, finds the first and last enabled stop and prepares the table that getColor
 * searches. An edit that moves a position drops that table, and findStop scans the slots until a
 * refresh rebuilds it. Growth and replacement fill a new array completely before it takes the old
 * one's place. The gradient object adds attributes and an id drawn from a shared atomic counter.
 */
#include "paint/gradobj.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "foundation/fixedpoint.h"
#include "foundation/parallel.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

namespace {

// Integer sums and differences of positions wrap round as 32-bit values, so that any slot
// record (a file's included) gives a defined result.
int32_t wrapAdd(int32_t a, int32_t b) {
    // Unsigned addition is modulo 2^32, where signed overflow would be undefined: 0x7FFFFFFF plus
    // 1 becomes the most negative value.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// c0 + floor((c1 - c0) x a / 65536), the product a 32-bit value, only the low byte of the
// shifted product added to c0.
uint8_t lerpByte(uint8_t c0, uint8_t c1, int32_t a) {
    const int32_t diff = int32_t(c1) - int32_t(c0);
    // For a from 0 to 65536 the product stays within 255 x 65536, so the wrap can matter only
    // outside that range.
    const int32_t prod =
        static_cast<int32_t>(static_cast<uint32_t>(diff) * static_cast<uint32_t>(a));
    // The shift rounds a negative product down, not towards zero: 10 to 9 at half way gives 10 +
    // (-32768 >> 16) = 9, and 9 to 10 gives 9 + 0 = 9.
    return static_cast<uint8_t>(c0 + (prod >> 16));
}

sRGBA lerpColor(sRGBA c0, sRGBA c1, int32_t a) {
    return {lerpByte(c0.R, c1.R, a), lerpByte(c0.G, c1.G, a), lerpByte(c0.B, c1.B, a),
            lerpByte(c0.A, c1.A, a)};
}

std::atomic<int32_t> g_nextGradID{1};

int32_t takeGradID() {
    // fetch_add returns the value before the step, so the first id is 1 and two threads taking ids
    // at once get different ones.
    return g_nextGradID.fetch_add(1);
}

}  // namespace

void initGradAttr(SGradAttr& attr) {
    attr = SGradAttr{};
}

// ---- slot routines ------------------------------------------------------------------------

void initSlot(sCRSlot& slot, int32_t index) {
    slot = sCRSlot{};
    slot.union_ = 1;
    slot.opaque = 255;
    slot.id = index;
    slot.col = {0, 0, 0, cSlotKindOwn};
}

void initSlotColor(sCRSlot& slot, sRGBA col, int32_t width, uint8_t opaque) {
    slot.enable = 1;
    slot.used = 1;
    slot.col = col;
    slot.opaque = opaque;
    slot.width = width;
    slot.left = 0;
    slot.rate = 0;
}

bool isSlotEnabled(const sCRSlot& slot) {
    return slot.enable != 0 && slot.used != 0;
}

sRGBA slotColorWithOpacity(const sCRSlot& slot) {
    return {slot.col.R, slot.col.G, slot.col.B, slot.opaque};
}

uint8_t getSlotOpaque(const sCRSlot& slot) {
    return slot.opaque;
}

void setSlotOpaque(sCRSlot& slot, uint8_t opaque) {
    slot.opaque = opaque;
}

void setSlotColorRec(sCRSlot& slot, sRGBA c, bool trans) {
    slot.col = {c.R, c.G, c.B, cSlotKindOwn};
    slot.opaque = trans ? c.A : 255;
}

// ---- the ramp: storage --------------------------------------------------------------------

CColorSlotGroup::CColorSlotGroup(int32_t gr) : growNum(std::max(gr, 4)) {
    // Without memory the ramp starts with no capacity; setColor tries again.
    freshArray(m_slotList, growNum);
}

bool CColorSlotGroup::freshArray(SDynArray& a, int32_t count) const {
    if (count <= 0 || count >= kMaxSlots) return false;
    // Rounds up to whole growth steps: count 5 with growNum 4 gives 2 steps, 8 slots. The cap then
    // holds the array to 2729 slots where a whole step would pass the limit.
    const int64_t steps = (int64_t(count) + growNum - 1) / growNum;
    const int32_t cap = int32_t(std::min<int64_t>(steps * growNum, kMaxSlots - 1));
    if (!allocDynArray(a, cCRSlotBytes, cap)) return false;
    sCRSlot* s = a.items<sCRSlot>();
    // Spare slots are fresh too, so a setColor that skips indices leaves disabled slots in the
    // gap, which findNext and findPrev pass over.
    for (int32_t i = 0; i < cap; ++i) initSlot(s[i], i);
    return true;
}

bool CColorSlotGroup::grow(int32_t count) {
    if (count <= capacity()) return true;
    SDynArray fresh;
    if (!freshArray(fresh, count)) return false;
    // After a failed allocation there is no old array to copy from.
    if (capacity() > 0) {
        std::memcpy(fresh.data(), m_slotList.data(), size_t(capacity()) * cCRSlotBytes);
    }
    m_slotList = std::move(fresh);
    return true;
}

bool CColorSlotGroup::reset(int32_t gr) {
    if (gr > 0) growNum = std::max(gr, 4);
    // Unlike grow, this gives up the old array before asking for a new one; with the indices back
    // at -1, a failure still leaves a consistent empty ramp that setColor can fill.
    freeDynArray(m_slotList);
    slotMaxIdx = -1;
    widthSum = 0;
    topIdx = -1;
    endIdx = -1;
    enbNum = 0;
    name = "untitled";
    m_searchValid = false;
    return freshArray(m_slotList, growNum);
}

bool CColorSlotGroup::setColor(int32_t idx, const sCRSlot& slot) {
    // The 64-bit test comes first, so idx + 1 cannot overflow by the time grow gets it.
    if (idx < 0 || int64_t(idx) + 1 >= kMaxSlots || !grow(idx + 1)) return false;
    *slotAt(idx) = slot;
    slotMaxIdx = std::max(slotMaxIdx, idx);
    // The counts and end indices keep their old values here, so a refresh is due after the last
    // setColor.
    m_searchValid = false;
    return true;
}

bool CColorSlotGroup::setColor(int32_t idx, sRGBA c, int32_t w, uint8_t a) {
    sCRSlot s;
    initSlot(s, idx);
    initSlotColor(s, c, w, a);
    return setColor(idx, s);
}

bool CColorSlotGroup::setColors(sRGBA f, sRGBA b) {
    if (slotMaxIdx <= 0) return false;
    for (int32_t i = 0; i <= slotMaxIdx; ++i) {
        sRGBA& c = slotAt(i)->col;
        // The kind byte is written back, so a later call with other colours finds the same stops
        // again.
        if (c.A == cSlotKindFore) c = {f.R, f.G, f.B, c.A};
        if (c.A == cSlotKindBack) c = {b.R, b.G, b.B, c.A};
    }
    refresh();
    return true;
}

int32_t CColorSlotGroup::findNext(int32_t idx) const {
    if (idx < 0 || idx > slotMaxIdx) return -1;
    // The search starts beside idx, which itself need not be enabled; that is why refresh tests
    // slot 0 on its own.
    for (int32_t i = idx + 1; i <= slotMaxIdx; ++i) {
        if (isSlotEnabled(*slotAt(i))) return i;
    }
    return -1;
}

int32_t CColorSlotGroup::findPrev(int32_t idx) const {
    if (idx < 0 || idx > slotMaxIdx) return -1;
    for (int32_t i = idx - 1; i >= 0; --i) {
        if (isSlotEnabled(*slotAt(i))) return i;
    }
    return -1;
}

const sCRSlot* CColorSlotGroup::getSlot(int32_t idx) const {
    if (idx < 0 || idx > slotMaxIdx) return nullptr;
    // The pointer leads into the ramp's own array and holds only until that array is replaced by
    // growth, reset or new slots. slots() and getSlotImage lend the same storage.
    return slotAt(idx);
}

bool CColorSlotGroup::getSlotImage(const sCRSlot*& ptr, int32_t& len) const {
    if (slotMaxIdx < 0) {
        ptr = nullptr;
        len = 0;
        return false;
    }
    ptr = slotAt(0);
    // At most 2729 x 24 = 65496 bytes, so the product fits easily.
    len = (slotMaxIdx + 1) * int32_t(cCRSlotBytes);
    return true;
}

std::span<const sCRSlot> CColorSlotGroup::slots() const {
    if (slotMaxIdx < 0) return {};
    return {slotAt(0), size_t(slotMaxIdx) + 1};
}

// ---- the ramp: positions ------------------------------------------------------------------

bool CColorSlotGroup::refresh() {
    // Cleared first, so that every early return below leaves enbNum 0 and isRefreshed answers
    // false.
    enbNum = 0;
    widthSum = 0;
    m_searchValid = false;
    topIdx = slotMaxIdx < 0 ? -1 : (isSlotEnabled(*slotAt(0)) ? 0 : findNext(0));
    endIdx = -1;
    for (int32_t i = slotMaxIdx; i >= 0 && endIdx < 0; --i) {
        if (isSlotEnabled(*slotAt(i))) endIdx = i;
    }
    if (topIdx < 0 || endIdx < 0) return false;
    // A lone stop has no distance to a next one, so the ramp gets the nominal length FIX_ONE.
    if (topIdx == endIdx) {
        enbNum = 1;
        widthSum = FIX_ONE;
        slotAt(0)->left = 0;
        slotAt(0)->rate = FIX_ONE;
        buildSearch();
        return true;
    }
    // The sum is kept wide: widths from a file must not wrap round to a small positive sum.
    int64_t sum = 0;
    int32_t count = 1;  // the end stop
    // A width reaches from a stop to the next enabled one, so the end stop's own width is left out
    // of the sum.
    for (int32_t i = topIdx; i >= 0 && i < endIdx; i = findNext(i)) {
        sum += slotAt(i)->width;
        ++count;
    }
    if (sum <= 0 || sum > INT32_MAX) return false;
    widthSum = int32_t(sum);
    int32_t total = 0;
    for (int32_t i = topIdx; i >= 0 && i < endIdx; i = findNext(i)) {
        // Widths 0x8000 and 0x18000 before the end stop sum to 0x20000: the rates become 0x4000
        // and 0xC000, the lefts 0 and 0x4000.
        sCRSlot& s = *slotAt(i);
        s.left = total;
        s.rate = fixDivF(s.width, widthSum);
        total = wrapAdd(total, s.rate);
    }
    // Set outright instead of from total, because rounded rates need not add up to exactly
    // FIX_ONE.
    slotAt(endIdx)->left = FIX_ONE;
    slotAt(endIdx)->rate = 0;
    enbNum = count;
    buildSearch();
    return true;
}

void CColorSlotGroup::buildSearch() {
    m_searchValid = false;
    // Each entry covers the stretch from slot i to slot i + 1, so the last stop has none. Slots
    // are taken from 0 without passing over disabled ones, which is why an evaluated ramp must be
    // packed.
    const int32_t last = std::min(enbNum - 2, slotMaxIdx - 1);
    try {
        m_searchEnds.clear();
        int64_t running = INT64_MIN;
        for (int32_t i = 0; i <= last; ++i) {
            // A negative width can put an end below the one before, while a binary search needs
            // rising values. Ends 0x5000, 0x3000, 0x10000 are kept as 0x5000, 0x5000, 0x10000;
            // position 0x4000 still finds stop 0 and 0x6000 stop 2.
            running = std::max(running, int64_t(slotAt(i)->left) + slotAt(i)->rate);
            m_searchEnds.push_back(running);
        }
    } catch (const std::bad_alloc&) {
        return;  // getColor searches stop by stop instead
    }
    m_searchValid = true;
}

int32_t CColorSlotGroup::findStop(int32_t n) const {
    const int32_t last = std::min(enbNum - 2, slotMaxIdx - 1);
    // The size is compared as well, since enbNum and slotMaxIdx are public and can change without
    // clearing the flag.
    if (m_searchValid && int64_t(m_searchEnds.size()) == int64_t(last) + 1) {
        // The first running maximum >= n stands where the first end >= n does.
        const auto it = std::lower_bound(m_searchEnds.begin(), m_searchEnds.end(), int64_t(n));
        return it == m_searchEnds.end() ? -1 : int32_t(it - m_searchEnds.begin());
    }
    for (int32_t i = 0; i <= last; ++i) {
        if (int64_t(slotAt(i)->left) + slotAt(i)->rate >= n) return i;
    }
    return -1;
}

sRGBA CColorSlotGroup::getColor(int32_t n) const {
    if (slotMaxIdx < 0) return {};
    // A ramp never refreshed, or whose refresh failed, has enbNum 0 and answers with slot 0
    // whatever n is.
    if (enbNum < 2 || n <= 0) return slotColorWithOpacity(*slotAt(0));
    const int32_t end = endIdx >= 0 && endIdx <= slotMaxIdx ? endIdx : slotMaxIdx;
    if (n >= FIX_ONE) return slotColorWithOpacity(*slotAt(end));
    const int32_t i = findStop(n);
    // Rounded rates can end a little short of FIX_ONE; positions in that remainder take the end
    // colour.
    if (i < 0) return slotColorWithOpacity(*slotAt(end));
    const sCRSlot& s0 = *slotAt(i);
    // The share of the stretch already passed: left 0x4000, rate 0xC000 and n 0xA000 give 0x6000 /
    // 0xC000 = 0x8000, half way. In a refreshed ramp without negative widths a stop of rate 0 is
    // not reached here: the stop before it ends at the same place and is found first, and in slot
    // 0 its end 0 lies below n.
    const int32_t a = fixDivF(wrapSub(n, s0.left), s0.rate);
    return lerpColor(slotColorWithOpacity(s0), slotColorWithOpacity(*slotAt(i + 1)), a);
}

std::unique_ptr<CColorSlotGroup> CColorSlotGroup::makePacked() {
    // This updates the source ramp too, and turns away one without a usable width sum before
    // anything is copied.
    if (!refresh()) return nullptr;
    try {
        std::vector<sCRSlot> enabled;
        for (const sCRSlot& s : slots()) {
            // Stops are copied whole, so their ids need not match their new indices.
            if (isSlotEnabled(s)) enabled.push_back(s);
        }
        auto p = std::make_unique<CColorSlotGroup>(growNum);
        if (!p->replaceSlots(enabled)) return nullptr;
        p->name = name;
        if (!p->refresh()) return nullptr;
        return p;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CColorSlotGroup::compare(const CColorSlotGroup* obj) const {
    if (obj == nullptr || !isRefreshed() || !obj->isRefreshed()) return false;
    if (slotMaxIdx != obj->slotMaxIdx) return false;
    const std::span<const sCRSlot> a = slots(), b = obj->slots();
    // With only the start of b given, std::equal reads as many slots from b as a has; the equal
    // slotMaxIdx above makes that valid. Ids count in the comparison, names do not.
    return std::equal(a.begin(), a.end(), b.begin());
}

bool CColorSlotGroup::isRefreshed() const {
    return enbNum > 0 && topIdx >= 0 && topIdx <= slotMaxIdx && endIdx >= 0 && endIdx <= slotMaxIdx;
}

bool CColorSlotGroup::isPacked() const {
    if (!isRefreshed()) return false;
    for (int32_t i = 0; i <= slotMaxIdx; ++i) {
        if (!isSlotEnabled(*slotAt(i))) return false;
    }
    return true;
}

// ---- the ramp: one stop -------------------------------------------------------------------

int32_t CColorSlotGroup::getWidth(int32_t idx) const {
    return inStops(idx) ? slotAt(idx)->width : 0;
}

int32_t CColorSlotGroup::getLeft(int32_t idx) const {
    return inStops(idx) ? slotAt(idx)->left : 0;
}

void CColorSlotGroup::setWidth(int32_t idx, int32_t w) {
    // The search table stays valid: it rests on left and rate, which take up the new width only at
    // the next refresh.
    if (inStops(idx)) slotAt(idx)->width = w;
}

void CColorSlotGroup::setLeft(int32_t idx, int32_t fx) {
    if (!inStops(idx)) return;
    slotAt(idx)->left = fx;
    m_searchValid = false;
}

sRGBA CColorSlotGroup::getSlotColor(int32_t idx) const {
    return inStops(idx) ? slotColorWithOpacity(*slotAt(idx)) : sRGBA{};
}

void CColorSlotGroup::setSlotColor(int32_t idx, sRGBA c, bool trans) {
    if (inStops(idx)) setSlotColorRec(*slotAt(idx), c, trans);
}

void CColorSlotGroup::changeLeft(int32_t idx, int32_t fx) {
    const int32_t prev = findPrev(idx);
    const int32_t next = findNext(idx);
    if (prev < 0 || next < 0) return;
    sCRSlot& p = *slotAt(prev);
    sCRSlot& s = *slotAt(idx);
    const int64_t before = int64_t(p.width) + s.width;
    s.left = fx;
    // Both widths are measured from the new left, so it is set first. With neighbours at 0 and
    // 0x10000, fx 0x4000 gives widths 0x4000 and 0xC000.
    p.width = wrapSub(s.left, p.left);
    s.width = wrapSub(slotAt(next)->left, s.left);
    m_searchValid = false;
    if (int64_t(p.width) + s.width != before) refresh();
}

int32_t CColorSlotGroup::getPrevIdx_Pos(int32_t fx) const {
    for (int32_t i = topIdx; i >= 0 && i <= slotMaxIdx; i = findNext(i)) {
        // With stops at 0, 0x8000 and 0x10000, fx 0xC000 halts at index 2 and gives 1; fx 0x8000
        // halts at index 1 and gives 0, so a stop exactly at fx is not its own predecessor.
        if (slotAt(i)->left >= fx) return std::max(i - 1, 0);
    }
    return topIdx;
}

int32_t CColorSlotGroup::getNextIdx_Pos(int32_t fx) const {
    for (int32_t i = topIdx; i >= 0 && i <= slotMaxIdx; i = findNext(i)) {
        if (slotAt(i)->left >= fx) return i;
    }
    return endIdx;
}

int32_t CColorSlotGroup::getNearIdx_Pos(int32_t fx) const {
    const int32_t p = getPrevIdx_Pos(fx);
    const int32_t q = findNext(p);
    // With those stops, fx 0xC000 lies 0x4000 from both index 1 and index 2, and 2 is returned.
    if (q >= 0 && int64_t(fx) - getLeft(p) >= int64_t(getLeft(q)) - fx) return q;
    return p;
}

bool CColorSlotGroup::getIdxRange(int32_t from_fx, int32_t to_fx, int32_t& from_idx,
                                  int32_t& to_idx) const {
    from_idx = -1;
    to_idx = -1;
    for (int32_t i = 0; i <= slotMaxIdx; ++i) {
        const sCRSlot& s = *slotAt(i);
        if (!isSlotEnabled(s) || s.left < from_fx || s.left > to_fx) continue;
        if (from_idx < 0) from_idx = i;
        to_idx = i;
    }
    return from_idx >= 0;
}

bool CColorSlotGroup::InsertSlot(int32_t idx, int32_t fx, sRGBA c, bool trans) {
    // slotMaxIdx + 2 is the present slot count plus one; growing before anything moves keeps a
    // refusal free of side effects.
    if (!inStops(idx) || idx > slotMaxIdx || !grow(slotMaxIdx + 2)) return false;
    // The ranges overlap, hence memmove: with slotMaxIdx 2 and idx 1, slots 1 and 2 move to 2 and
    // 3.
    std::memmove(slotAt(idx + 1), slotAt(idx), size_t(slotMaxIdx - idx + 1) * cCRSlotBytes);
    ++slotMaxIdx;
    sCRSlot& s = *slotAt(idx);
    initSlot(s, idx);
    // The stop starts enabled with width 0, and changeLeft gives it its real one. At topIdx no
    // enabled stop precedes it, so changeLeft does nothing and fx has no effect.
    initSlotColor(s, s.col, 0, 255);
    setSlotColorRec(s, c, trans);
    ++endIdx;  // the last stop moved up with the others
    m_searchValid = false;
    changeLeft(idx, fx);
    refresh();
    return true;
}

bool CColorSlotGroup::DeleteSlot(int32_t idx) {
    if (idx <= topIdx || idx >= endIdx || endIdx > slotMaxIdx) return false;
    // Done before the move, while idx + 1 is still the following stop. With lefts 0, 0x4000 and
    // 0x10000, deleting slot 1 gives slot 0 the width 0x10000.
    slotAt(idx - 1)->width = wrapSub(slotAt(idx + 1)->left, slotAt(idx - 1)->left);
    std::memmove(slotAt(idx), slotAt(idx + 1), size_t(slotMaxIdx - idx) * cCRSlotBytes);
    // The vacated slot becomes fresh, so no old stop reappears when slotMaxIdx later grows past
    // it.
    initSlot(*slotAt(slotMaxIdx), slotMaxIdx);
    --slotMaxIdx;
    refresh();
    return true;
}

bool CColorSlotGroup::CopyAll(CColorSlotGroup* dst) const {
    if (dst == nullptr || !isPacked()) return false;
    if (dst == this) return true;
    if (!dst->replaceSlots(slots())) return false;
    dst->name = name;
    dst->refresh();
    return true;
}

bool CColorSlotGroup::replaceSlots(std::span<const sCRSlot> src) {
    if (src.size() >= size_t(kMaxSlots)) return false;
    const int32_t n = int32_t(src.size());
    SDynArray fresh;
    // freshArray refuses a count of 0, so at least one growth step is requested; an empty src thus
    // gives an empty ramp with capacity.
    if (!freshArray(fresh, std::max(n, growNum))) return false;
    // Copying before the old array is released lets src lie in this very ramp.
    if (n > 0) std::memcpy(fresh.data(), src.data(), src.size_bytes());
    m_slotList = std::move(fresh);
    slotMaxIdx = n - 1;
    m_searchValid = false;
    return true;
}

bool CColorSlotGroup::assignSlots(std::span<const sCRSlot> src) {
    if (!replaceSlots(src)) return false;
    refresh();
    return true;
}

// ---- the ramp: streams and drawing --------------------------------------------------------

void CColorSlotGroup::writeSlots(ByteWriter& w) const {
    for (const sCRSlot& s : slots()) putRecord(w, s);
}

bool CColorSlotGroup::readSlots(ByteReader& r, size_t bytes) {
    if (bytes > r.remaining()) {
        r.skip(bytes);  // marks the reader failed
        return false;
    }
    const size_t n = bytes / cCRSlotBytes;
    if (n >= size_t(kMaxSlots)) {
        // The bytes are passed over even though they are refused, so the reader stands behind the
        // records.
        r.skip(bytes);
        return false;
    }
    std::vector<sCRSlot> read(n);
    // The length was checked above, so the records are known to be there; 50 bytes hold two, and
    // the last 2 bytes are skipped.
    for (sCRSlot& s : read) getRecord(r, s);
    r.skip(bytes - n * cCRSlotBytes);
    return assignSlots(read);
}

bool CColorSlotGroup::drawPreview(TMTC& tc, sBox box) const {
    if (!tc.isEnable() || !tc.clipping(box)) return false;
    // Column b takes position b / (w - 1) of the ramp (b x 65536 over (w - 1) x 65536, the
    // same quotient); a box one column wide takes position 0.
    std::vector<uint32_t> row;
    try {
        row.resize(size_t(box.w));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t b = 0; b < box.w; ++b) {
        // A box 5 wide takes positions 0, 0x4000, 0x8000, 0xC000 and 0x10000, so the last column
        // shows the end stop exactly.
        row[size_t(b)] = swapRB(getColor(box.w > 1 ? fixDivF(b, box.w - 1) : 0).word());
    }
    // All lines of the box are alike, so the bands share the finished row, only read it, and write
    // separate lines.
    parallelFor(box.y, box.y + box.h, rowGrain(box.w), [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            uint8_t* p = tc.seek(box.x, y);
            for (int32_t b = 0; b < box.w; ++b) storeWord(p + 4 * size_t(b), row[size_t(b)]);
        }
    });
    return true;
}

// ---- the gradient object ------------------------------------------------------------------

CGradObj::CGradObj() : Fid(takeGradID()), crsg(std::make_unique<CColorSlotGroup>(16)) {}

CGradObj::CGradObj(const CGradObj& src) : CGradObj() {
    // The delegated constructor has already made an id and a ramp to copy into. The result is
    // dropped: a source that is not packed yields its attributes with an empty ramp.
    copy(src);
}

CGradObj::CGradObj(sRGBA c0, sRGBA c1, const std::string& name) : CGradObj() {
    crsg->setName(name);
    crsg->setColor(0, c0, FIX_ONE, 255);
    // As the end stop, c1 adds nothing to the width sum, which is FIX_ONE; c0 lands at 0 and c1 at
    // FIX_ONE.
    crsg->setColor(1, c1, FIX_ONE, 255);
    crsg->refresh();
}

void CGradObj::setDefaultName(int32_t idx) {
    crsg->setName("untitled" + std::to_string(idx));
}

bool CGradObj::refresh() {
    return crsg != nullptr && crsg->refresh();
}

void CGradObj::copyGradAttr(const SGradAttr& a) {
    attr = a;
    if (attr.gradRepCnt <= 0) attr.gradRepCnt = 1;
}

bool CGradObj::copy(const CGradObj& src) {
    // The attributes are taken over even when the ramp's copy then fails.
    copyGradAttr(src.attr);
    return src.crsg != nullptr && src.crsg->CopyAll(crsg.get());
}

int32_t CGradObj::setNewID() {
    const int32_t old = Fid;
    Fid = takeGradID();
    return old;
}

bool CGradObj::switchEnbGradAttr(bool sw) {
    const bool old = attr.enbAttr;
    attr.enbAttr = sw;
    return old;
}
