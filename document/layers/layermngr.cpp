// The layer list itself: captions, access, adding, removing and moving layers, visibility,
// thumbnails and memory.  Groups and clipping groups are in layermngr_group.cpp, merging and
// the undo entry points in layermngr_merge.cpp.

#include "document/layers/layermngr.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/warningbox.h"
#include "document/host/previewsizes.h"

// Keeps the layers in one owning vector whose order is the stacking order, and mirrors each
// position in the layer's own index. insertAt, deleteAt and popAt change just the vector;
// insertLayer, deleteLayer and removeAt build on them and then correct curIndex and call
// renumberIndex, so whoever uses the low-level steps directly must do both. An index is good only
// until the list changes, while a uniqueID, looked up by findLayer, stays with its layer through
// moves.
const char* const kMsgBadLayerIndex = "不正なレイヤインデックスです!";
const char* const kMsgLayerInitFailed = "レイヤの初期化に失敗しました!";
const char* const kMsgLayerAddFailed = "レイヤの追加に失敗しました!";
const char* const kMsgLayerMoveFailed = "レイヤ移動に失敗しました！";
const char* const kMsgLayerBindResize =
    "レイヤのサイズ変更失敗により、レイヤ結合ができませんでした！";
const char* const kMsgUndoFailed = "アンドゥに失敗しました!\rすべてのアンドゥはクリアされます!";
const char* const kDefaultLayerCaption = "レイヤ";

CLayerMngr::CLayerMngr(int32_t limit) {
    const int32_t pm = layerPreviewMax();
    prevSize = sSize{pm, pm};
    try {
        // A negative limit is raised to 0 first, since the cast to size_t would turn it into a
        // huge request. The value is not kept: canAddLayer tests limitNum, which stays at
        // kLayerLimit.
        m_layers.reserve(static_cast<size_t>(std::clamp(limit, 0, kLayerLimit)));
    } catch (const std::bad_alloc&) {
        // The capacity is a hint only; the list grows when layers arrive.
    }
}

CLayerMngr::~CLayerMngr() {
    deleteAll();
}

void CLayerMngr::setPaperSize(int32_t w, int32_t h) {
    wholeSize = sSize{w, h};
}

// ---- captions ----

std::string CLayerMngr::makeDefaultCaption(int32_t d) const {
    // The sum is made in 64 bits, so totalNum 2147483647 with d 1 reads 2147483648 instead of
    // overflowing.
    return std::string(kDefaultLayerCaption) + std::to_string(int64_t(totalNum) + d);
}

std::string CLayerMngr::getNextCaption() const {
    return makeDefaultCaption(1);
}

// The index is checked before the counter moves, so a bad one uses up no number. With totalNum 4
// and d 1 the counter becomes 5 and the title ends in 5, the same caption getNextCaption announced
// beforehand.
bool CLayerMngr::setDefaultCaption(int32_t idx, int32_t d) {
    CLayerData* ld = getLayer(idx);
    if (ld == nullptr) return false;
    // The counter wraps as a 32-bit value would rather than overflow.
    totalNum = static_cast<int32_t>(static_cast<uint32_t>(totalNum) + static_cast<uint32_t>(d));
    ld->title = makeDefaultCaption(0);
    return true;
}

bool CLayerMngr::copyCaption(int32_t dst, int32_t src) {
    CLayerData* d = getLayer(dst);
    const CLayerData* s = getLayer(src);
    if (d == nullptr || s == nullptr) return false;
    d->title = s->title;
    return true;
}

int32_t CLayerMngr::resetTotalNum(int32_t v) {
    return std::exchange(totalNum, v);
}

// ---- indices and access ----

CLayerData* CLayerMngr::getLayer(int32_t idx) const {
    return chkIndex(idx) ? m_layers[static_cast<size_t>(idx)].get() : nullptr;
}

int32_t CLayerMngr::setCurIndex(int32_t idx) {
    if (chkIndex(idx)) curIndex = idx;
    return curIndex;
}

// Corrects the upper end alone: with five layers and curIndex 4, deleting one gives 3, and an
// emptied list gives -1. It does not follow a layer: when one below the current layer goes,
// curIndex keeps its number and so names the next layer up.
void CLayerMngr::chkCurIndex() {
    if (curIndex >= getLayerCount()) curIndex = getLayerCount() - 1;
}

void CLayerMngr::renumberIndex() {
    for (size_t i = 0; i < m_layers.size(); ++i) m_layers[i]->__setIndex(static_cast<int32_t>(i));
}

int32_t CLayerMngr::index2id(int32_t idx) const {
    const CLayerData* ld = getLayer(idx);
    return ld != nullptr ? ld->uniqueID : -1;
}

int32_t CLayerMngr::findLayer(int32_t id) const {
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i]->uniqueID == id) return static_cast<int32_t>(i);
    }
    return -1;
}

bool CLayerMngr::findLayer(int32_t id, int32_t& idx, CLayerData*& ld) const {
    idx = findLayer(id);
    // A failed search leaves idx at -1, which getLayer turns into nullptr, so one test of ld
    // covers both.
    ld = getLayer(idx);
    return ld != nullptr;
}

bool CLayerMngr::clampCount(int32_t idx, int32_t& cnt) const {
    if (!chkIndex(idx) || cnt <= 0) return false;
    // A valid idx leaves at least one layer, so cnt stays positive. With 5 layers, idx 3 and cnt
    // 10 give 2. Callers may then form idx + cnt without overflow.
    cnt = std::min(cnt, getLayerCount() - idx);
    return true;
}

// ---- adding, removing, moving ----

int32_t CLayerMngr::insertLayer(int32_t idx, int32_t w, int32_t h, TLayerMode lm, bool undo,
                                int32_t trans, bool vis) {
    if (idx < 0) {
        showWarningMsg(kMsgBadLayerIndex);
        return -1;
    }
    // Callers test canAddLayer first; a file or a recorded event may not have, and the limit
    // holds whoever asks.
    if (!canAddLayer()) {
        showWarningMsg(kMsgLayerAddFailed);
        return -1;
    }
    std::unique_ptr<CLayerData> ld;
    try {
        // The layer is built complete, image included, before the list is touched. On a failure
        // here the unique_ptr frees it and the list is unchanged.
        ld = std::make_unique<CLayerData>(idx, undo);
        if (!ld->createLayer(w, h, lm)) {
            showWarningMsg(kMsgLayerInitFailed);
            return -1;
        }
        // insertAt moves ld away on success, so the attributes below are set through this plain
        // pointer; the list owns the layer by then.
        CLayerData* p = ld.get();
        const int32_t pos = insertAt(idx, std::move(ld));
        if (pos < 0) {
            showWarningMsg(kMsgLayerAddFailed);
            return -1;
        }
        p->trans = static_cast<uint8_t>(std::clamp(trans, 0, 255));
        p->visible = vis;
        p->viewSize = wholeSize;
        // A layer inserted under a clipping layer joins that clipping group.
        p->underLyrClip = isClippingOfUpperLayer(pos);
        if (curIndex < 0) curIndex = 0;
        // The new layer was constructed with idx, which may not be its place: idx 9 in a list of 3
        // is appended at 3. The layers above an insertion have also moved up by one.
        renumberIndex();
        return pos;
    } catch (const std::bad_alloc&) {
        showWarningMsg(kMsgLayerAddFailed);
        return -1;
    }
}

int32_t CLayerMngr::addLayer(int32_t w, int32_t h, TLayerMode lm, bool undo, int32_t trans,
                             bool vis) {
    return insertLayer(getLayerCount(), w, h, lm, undo, trans, vis);
}

int32_t CLayerMngr::addLayerAt(int32_t idx, int32_t w, int32_t h, TLayerMode lm, bool undo,
                               int32_t trans, bool vis) {
    return insertLayer(idx, w, h, lm, undo, trans, vis);
}

int32_t CLayerMngr::insertLayer(int32_t idx, std::unique_ptr<CLayerData>&& ld) {
    // insertAt would append for a negative index as it does for one past the end, so the negative
    // case has to be refused here.
    if (idx < 0) {
        showWarningMsg(kMsgBadLayerIndex);
        return -1;
    }
    const int32_t pos = insertAt(idx, std::move(ld));
    if (pos < 0) return -1;
    chkCurIndex();
    renumberIndex();
    return pos;
}

int32_t CLayerMngr::insertAt(int32_t idx, std::unique_ptr<CLayerData>&& ld) {
    if (ld == nullptr || !canAddLayer()) return -1;
    try {
        // Room first, so the insertion itself cannot fail half-way and ld is taken only when
        // the layer is in.
        m_layers.reserve(m_layers.size() + 1);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const int32_t pos = chkIndex(idx) ? idx : getLayerCount();
    m_layers.insert(m_layers.begin() + pos, std::move(ld));
    return pos;
}

bool CLayerMngr::deleteLayer(int32_t idx) {
    if (!deleteAt(idx)) return false;
    chkCurIndex();
    renumberIndex();
    return true;
}

bool CLayerMngr::deleteAt(int32_t idx) {
    if (!chkIndex(idx)) return false;
    m_layers.erase(m_layers.begin() + idx);
    return true;
}

int32_t CLayerMngr::deleteAll() {
    const int32_t n = getLayerCount();
    // Freed from the bottom up, as the layers were removed one by one.
    for (auto& ld : m_layers) ld.reset();
    m_layers.clear();
    chkCurIndex();
    return n;
}

std::unique_ptr<CLayerData> CLayerMngr::popAt(int32_t idx) {
    if (!chkIndex(idx)) return nullptr;
    std::unique_ptr<CLayerData> ld = std::move(m_layers[static_cast<size_t>(idx)]);
    // The slot holds an empty pointer by now, so erasing it frees no layer. The layers above still
    // carry their old index until renumberIndex runs; removeAt does that.
    m_layers.erase(m_layers.begin() + idx);
    return ld;
}

std::unique_ptr<CLayerData> CLayerMngr::removeAt(int32_t idx) {
    std::unique_ptr<CLayerData> ld = popAt(idx);
    chkCurIndex();
    renumberIndex();
    return ld;
}

// The count does not change, so curIndex stays in range and now means the new layer. Lookups by id
// follow the object: findLayer finds ld's uniqueID here and no longer the old layer's.
std::unique_ptr<CLayerData> CLayerMngr::__replaceLayerData(int32_t idx,
                                                           std::unique_ptr<CLayerData>&& ld) {
    if (!chkIndex(idx) || ld == nullptr) return nullptr;
    std::unique_ptr<CLayerData> old = std::move(m_layers[static_cast<size_t>(idx)]);
    m_layers[static_cast<size_t>(idx)] = std::move(ld);
    renumberIndex();
    return old;
}

// Ownership is exchanged along with the pointers, so nothing is copied and neither count changes.
// With renum false the layer given to mngr keeps its index from this list until mngr is
// renumbered.
bool CLayerMngr::swapLayer(int32_t idx0, CLayerMngr& mngr, int32_t idx1, bool renum) {
    if (!chkIndex(idx0) || !mngr.chkIndex(idx1)) return false;
    std::swap(m_layers[static_cast<size_t>(idx0)], mngr.m_layers[static_cast<size_t>(idx1)]);
    renumberIndex();
    if (renum) mngr.renumberIndex();
    return true;
}

bool CLayerMngr::copyLayer(int32_t dst, int32_t src) {
    CLayerData* d = getLayer(dst);
    const CLayerData* s = getLayer(src);
    if (d == nullptr || s == nullptr) return false;
    return d->copy(*s);
}

// Moving src 1 to dst 3 in A B C D E rotates B C D into C D B and gives A C D B E, with the layer
// at exactly dst. curIndex is left alone, so a caller that wants the moved layer current must set
// it from the result.
int32_t CLayerMngr::moveLayer(int32_t dst, int32_t src) {
    if (dst == src || !chkIndex(src)) return -1;
    dst = std::clamp(dst, 0, getMaxIndex());
    // Taking src out and inserting it at dst of the shorter list is one rotation.
    auto first = m_layers.begin();
    if (src < dst) {
        std::rotate(first + src, first + src + 1, first + dst + 1);
    } else if (dst < src) {
        std::rotate(first + dst, first + src, first + src + 1);
    }
    renumberIndex();
    return dst;
}

// Only a whole group may move: cnt must be the head plus all its members, or the levels left
// behind would lose their head. dst is a gap in the list as it stands, so count means the top. For
// src 2 and cnt 3, dst 2 to 5 is refused.
bool CLayerMngr::canMoveLayers(int32_t dst, int32_t src, int32_t cnt, bool mk) {
    if (!chkIndex(src) || dst < 0 || dst > getLayerCount()) return false;
    const int32_t members = countGroupMember(src, mk);
    if (members < 0 || cnt != members + 1) return false;
    // Inside the group or right above it, the group would stay where it is.
    return dst < src || dst > src + cnt;
}

int32_t CLayerMngr::moveLayers(int32_t dst, int32_t src, int32_t cnt) {
    if (!canMoveLayers(dst, src, cnt, true)) return -1;
    try {
        // canMoveLayers has just rebuilt the array with mk true, so it can be read here without
        // another rebuild.
        const uint8_t* lv = groupLevels(false);
        if (lv == nullptr) return -1;
        int32_t g = 0;
        if (dst > 0) {
            g = lv[dst - 1];
            // Right above a group head the group becomes that head's first member.
            if (membersOf(lv, dst - 1) > 0) ++g;
        }
        // One shift for the whole group keeps its inner nesting. A head of level 3 placed above a
        // memberless layer of level 1 gets delta -2, and its members of level 4 become 2. This has
        // to happen before the rotation, while src + k still addresses the group.
        const int32_t delta = g - int32_t(lv[src]);
        for (int32_t k = 0; k < cnt; ++k) m_layers[size_t(src + k)]->addGroupLevel(delta);
        auto first = m_layers.begin();
        int32_t result;
        if (src < dst) {
            std::rotate(first + src, first + src + cnt, first + dst);
            // dst counted the group's own layers below it, so they are subtracted. In A B C D E F,
            // src 1, cnt 2 and dst 5 give A D E B C F: the group starts at 3 and sits below F,
            // which was at 5.
            result = dst - cnt;
        } else {
            std::rotate(first + dst, first + src, first + src + cnt);
            result = dst;
        }
        renumberIndex();
        return result;
    } catch (const std::bad_alloc&) {
        showWarningMsg(kMsgLayerMoveFailed);
        return -1;
    }
}

// ---- visibility ----

int32_t CLayerMngr::getVisibleCount() const {
    return static_cast<int32_t>(std::count_if(m_layers.begin(), m_layers.end(),
                                              [](const auto& ld) { return ld->visible; }));
}

int32_t CLayerMngr::getFirstVisIndex() const {
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i]->visible) return static_cast<int32_t>(i);
    }
    return -1;
}

bool CLayerMngr::makeVisBackup(std::vector<uint8_t>& ptr, bool /*bk*/) const {
    if (m_layers.empty()) return false;
    try {
        // Filled in a local vector and moved out at the end, so ptr keeps its old content when
        // memory runs out.
        std::vector<uint8_t> v(m_layers.size());
        for (size_t i = 0; i < m_layers.size(); ++i) v[i] = m_layers[i]->visible ? 1 : 0;
        ptr = std::move(v);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CLayerMngr::visFlip() {
    for (auto& ld : m_layers) ld->visible = !ld->visible;
}

void CLayerMngr::visAll(bool vis) {
    for (auto& ld : m_layers) ld->visible = vis;
}

bool CLayerMngr::visOnly(int32_t idx) {
    if (!chkIndex(idx)) return false;
    for (size_t i = 0; i < m_layers.size(); ++i) m_layers[i]->visible = int32_t(i) == idx;
    return true;
}

int32_t CLayerMngr::changeVis(int32_t idx, int32_t cnt, bool vis) {
    if (!clampCount(idx, cnt)) return 0;
    for (int32_t i = idx; i < idx + cnt; ++i) m_layers[size_t(i)]->visible = vis;
    return cnt;
}

// ---- thumbnails ----

int32_t CLayerMngr::updatePreviewAll() {
    for (auto& ld : m_layers) ld->updatePreview();
    return getLayerCount();
}

// setPreviewSize just stores the size; existing thumbnails take it when this is called for their
// layer.
bool CLayerMngr::resizeLayerPreview(int32_t idx) {
    return resizeLayerPreview(idx, prevSize.x, prevSize.y);
}

bool CLayerMngr::resizeLayerPreview(int32_t idx, int32_t w, int32_t h) {
    CLayerData* ld = getLayer(idx);
    return ld != nullptr && ld->resizePreview(w, h);
}

// ---- memory and the layers' own undo ----

bool CLayerMngr::hasUndoMngr() const {
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [](const auto& ld) { return ld->hasUndo(); });
}

// Frees the managers themselves, not just their records: each layer's pushes then answer false and
// its share in calcUndoMemSize is 0.
void CLayerMngr::freeUndoMngrAll() {
    for (auto& ld : m_layers) ld->freeUndo();
}

uint64_t CLayerMngr::calcUndoMemSize() const {
    uint64_t sum = 0;
    for (const auto& ld : m_layers) sum += ld->calcUndoMemSize();
    return sum;
}

uint64_t CLayerMngr::calcMemSize() const {
    uint64_t sum = 0;
    for (const auto& ld : m_layers) sum += ld->calcMemSize();
    return sum;
}
