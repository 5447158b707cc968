// Layer groups and clipping groups of the layer list, both computed from per-layer values: the
// group level (0..250) and the clip-to-below flag.

#include <algorithm>

#include "document/layers/layermngr.h"

namespace {

uint8_t clampLevel(int32_t v) {
    return static_cast<uint8_t>(std::clamp(v, 0, kMaxGroupLevel));
}

}  // namespace

// ---- layer groups ----

bool CLayerMngr::makeGroupAry(SDynArray& array) const {
    const int32_t n = getLayerCount();
    if (!allocDynArray(array, 1, n)) return false;
    uint8_t* p = array.data();
    for (int32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(m_layers[size_t(i)]->groupLevel);
    return true;
}

bool CLayerMngr::initGroupAry(bool mk) {
    return groupLevels(mk) != nullptr;
}

// With mk false the last snapshot is reused, which spares a rebuild within a chain of calls. Only
// its element size and count are checked, so after levels change or layers move while the count
// stays the same, the caller must pass mk true.
const uint8_t* CLayerMngr::groupLevels(bool mk) {
    if (mk && !makeGroupAry(groupAry)) return nullptr;
    // An array made for another number of layers is stale; reading it would run past its end.
    if (groupAry.data() == nullptr || groupAry.size != 1 || groupAry.num != getLayerCount())
        return nullptr;
    return groupAry.data();
}

// A group is the unbroken run of deeper layers right above its head. With levels 0, 1, 2, 1, 0 the
// run from index 0 stops at index 4 and gives 3.
int32_t CLayerMngr::membersOf(const uint8_t* lv, int32_t idx) const {
    const int32_t n = getLayerCount();
    int32_t j = idx + 1;
    while (j < n && lv[j] > lv[idx]) ++j;
    return j - idx - 1;
}

// Equal levels are siblings and are passed over: with levels 0, 1, 2, 1 index 3 yields 0. A level
// 0 layer yields -1, as no byte is lower.
int32_t CLayerMngr::parentOf(const uint8_t* lv, int32_t idx) const {
    for (int32_t j = idx - 1; j >= 0; --j) {
        if (lv[j] < lv[idx]) return j;
    }
    return -1;
}

int32_t CLayerMngr::getMaxGroupLevel() {
    const uint8_t* lv = groupLevels(true);
    if (lv == nullptr) return -1;
    return *std::max_element(lv, lv + getLayerCount());
}

int32_t CLayerMngr::countGroupMember(int32_t idx, bool mk) {
    const uint8_t* lv = groupLevels(mk);
    if (lv == nullptr || !chkIndex(idx)) return -1;
    return membersOf(lv, idx);
}

int32_t CLayerMngr::findGroupParent(int32_t idx, int32_t* lvlmax, bool mk) {
    const uint8_t* lv = groupLevels(mk);
    if (lv == nullptr || !chkIndex(idx)) return -1;
    const int32_t p = parentOf(lv, idx);
    // Deepest level from just above the parent up to idx itself: 3 for levels 0, 1, 3, 1 and idx
    // 3. Without a parent the caller's value stays as it was.
    if (p >= 0 && lvlmax != nullptr) *lvlmax = *std::max_element(lv + p + 1, lv + idx + 1);
    return p;
}

bool CLayerMngr::canGroupIn(int32_t idx, bool mk) {
    const uint8_t* lv = groupLevels(mk);
    if (lv == nullptr || !chkIndex(idx) || idx == 0) return false;
    // One level deeper must still fit.
    if (*std::max_element(lv, lv + getLayerCount()) >= 249) return false;
    // Refuses a layer already deeper than the one right below it. With levels 0, 1 index 1 would
    // reach level 2 with no head at level 1; with 0, 1, 1 index 2 may go in and becomes a member
    // of index 1.
    if (parentOf(lv, idx) >= 0 && lv[idx - 1] < lv[idx]) return false;
    return true;
}

bool CLayerMngr::canGroupOut(int32_t idx, bool mk) {
    const uint8_t* lv = groupLevels(mk);
    if (lv == nullptr || !chkIndex(idx) || idx == 0) return false;
    return lv[idx] > 0;
}

bool CLayerMngr::doGroup(int32_t idx, bool _in, bool mk) {
    const bool allowed = _in ? canGroupIn(idx, mk) : canGroupOut(idx, true);
    if (!allowed) return false;
    // The check has just left a matching array, so no rebuild is needed. Members move with their
    // head and keep their depth below it: grouping in index 1 of levels 0, 0, 1 gives 0, 1, 2.
    const int32_t members = countGroupMember(idx, false);
    if (members < 0) return false;
    const int32_t cnt = members + 1;
    return modifyGroup(idx, cnt, _in ? 1 : -1, false) == cnt;
}

bool CLayerMngr::changeGroupLevel(const uint8_t* tbl, int32_t tblNum, int32_t idx, int32_t cnt) {
    if (tbl == nullptr || !clampCount(idx, cnt)) return false;
    // A table shorter than the list (an undo record of an older list) covers only its layers.
    cnt = std::min(cnt, tblNum - idx);
    // The table is indexed by layer position, not from idx: 5 entries, idx 3 and cnt 4 leave 2
    // layers to set. An idx at or past the table's end leaves none.
    if (cnt <= 0) return false;
    for (int32_t i = idx; i < idx + cnt; ++i) m_layers[size_t(i)]->setGroupLevel(tbl[i]);
    return true;
}

bool CLayerMngr::changeGroupLevel(const std::vector<uint8_t>& tbl, int32_t idx, int32_t cnt) {
    if (tbl.empty()) return false;
    const int32_t n = static_cast<int32_t>(std::min<size_t>(tbl.size(), size_t(kLayerLimit)));
    return changeGroupLevel(tbl.data(), n, idx, cnt);
}

bool CLayerMngr::changeGroupLevel(const SDynArray& tbl, int32_t idx, int32_t cnt) {
    if (tbl.data() == nullptr || tbl.size != 1) return false;
    return changeGroupLevel(tbl.data(), tbl.num, idx, cnt);
}

int32_t CLayerMngr::modifyGroup(int32_t idx, int32_t cnt, int32_t d, bool mk) {
    if (groupLevels(mk) == nullptr || !clampCount(idx, cnt)) return 0;
    // The array is changed first and then serves as the table for the layers, so a later call with
    // mk false reads the new levels.
    uint8_t* lv = groupAry.data();
    // Kept within 0..250: a byte sum would wrap a level below 0 round to 255 and up.
    for (int32_t i = idx; i < idx + cnt; ++i) lv[i] = clampLevel(int32_t(lv[i]) + d);
    return changeGroupLevel(groupAry, idx, cnt) ? cnt : 0;
}

int32_t CLayerMngr::findGroupVisibleParent(int32_t idx, bool mk) {
    // Only the first step honours mk; the climb reuses that array. Each parent has a lower index,
    // so the climb must end.
    int32_t p = findGroupParent(idx, nullptr, mk);
    while (p >= 0 && !m_layers[size_t(p)]->visible) p = findGroupParent(p, nullptr, false);
    return p;
}

// True only when the parents lead to a level 0 head and all of them are visible; idx's own
// visibility is not looked at. A layer without a parent gives false.
bool CLayerMngr::isTopParentVis(int32_t idx, bool mk) {
    int32_t p = findGroupParent(idx, nullptr, mk);
    while (p >= 0) {
        const CLayerData& ld = *m_layers[size_t(p)];
        if (!ld.visible) return false;
        if (groupAry.data()[p] == 0) return true;
        p = findGroupParent(p, nullptr, false);
    }
    return false;
}

bool CLayerMngr::canBindBelow(int32_t idx) {
    if (idx < 1 || idx > getMaxIndex()) return false;
    const uint8_t* lv = groupLevels(true);
    if (lv == nullptr || membersOf(lv, idx) != 0) return false;
    // The layer below must be a sibling or the direct head: levels 1, 1 and 0, 1 pass, 2, 1 and 0,
    // 2 do not.
    return lv[idx - 1] == lv[idx] || int32_t(lv[idx - 1]) == int32_t(lv[idx]) - 1;
}

// ---- clipping groups ----

int32_t CLayerMngr::countClipMember(int32_t idx) const {
    if (!chkIndex(idx) || m_layers[size_t(idx)]->underLyrClip) return 0;
    int32_t j = idx + 1;
    while (j < getLayerCount() && m_layers[size_t(j)]->underLyrClip) ++j;
    return j - idx - 1;
}

// The result 0 can also mean that no unclipped layer was found, so a caller that needs a real base
// must test that layer's flag, as isClippingGroup does.
int32_t CLayerMngr::getClipParent(int32_t idx) const {
    for (int32_t j = std::min(idx, getMaxIndex()); j >= 0; --j) {
        if (!m_layers[size_t(j)]->underLyrClip) return j;
    }
    return 0;
}

bool CLayerMngr::isUnderLayerClip(int32_t idx) const {
    const CLayerData* ld = getLayer(idx);
    return ld != nullptr && ld->underLyrClip;
}

bool CLayerMngr::isClippingOfUpperLayer(int32_t idx) const {
    // idx -1 asks about the bottom layer; compared before adding so idx + 1 cannot overflow.
    if (idx < -1 || idx >= getMaxIndex()) return false;
    return m_layers[size_t(idx + 1)]->underLyrClip;
}

bool CLayerMngr::isClippingGroup(int32_t idx) const {
    if (!chkIndex(idx)) return false;
    const int32_t base = getClipParent(idx);
    if (m_layers[size_t(base)]->underLyrClip) return false;
    return isClippingOfUpperLayer(base);
}

bool CLayerMngr::releaseClipGroup(int32_t idx) {
    if (!chkIndex(idx)) return false;
    const int32_t base = getClipParent(idx);
    int32_t n = 0;
    for (int32_t j = base + 1; j < getLayerCount() && m_layers[size_t(j)]->underLyrClip; ++j) {
        m_layers[size_t(j)]->underLyrClip = false;
        ++n;
    }
    return n > 0;
}
