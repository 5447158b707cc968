#include "document/view/zoomcachestore.h"

#include <algorithm>
#include <memory>

#include "foundation/geometry.h"
#include "foundation/imagereduce.h"
#include "foundation/tmtc.h"

namespace {

// Past this many noted boxes that some level has not taken, the boxes are joined.
constexpr size_t kPendingCap = 4096;

bool coversWhole(const sBox& b, const sSize& paper) {
    return b.x <= 0 && b.y <= 0 && int64_t(b.x) + b.w >= paper.x && int64_t(b.y) + b.h >= paper.y;
}

}  // namespace

CZoomCacheStore::CZoomCacheStore() {
    for (std::unique_ptr<TMTC>& l : m_levels) l = std::make_unique<TMTC>();
}

bool CZoomCacheStore::resize(int32_t w, int32_t h) {
    m_paper = sSize{w, h};
    bool ok = true;
    for (int32_t i = 0; i < kZoomCacheCount; ++i) {
        SLevelState& s = m_state[i];
        const sSize size = zoomCacheLevelSize(w, h, i);
        if (size.x == s.size.x && size.y == s.size.y) continue;
        s.size = size;
        // A new block reads as 0; the boxes noted before belong to the old size.
        m_levels[size_t(i)]->Resize(0, 0);
        s.made = false;
        s.base = EBase::Zero;
        s.applied = m_pending.size();
        ok = size.x >= 0 && size.y >= 0 && ok;
    }
    compact();
    return ok;
}

void CZoomCacheStore::clear() {
    m_pending.clear();
    for (int32_t i = 0; i < kZoomCacheCount; ++i) {
        SLevelState& s = m_state[i];
        // A level with no pixels stays so: white is what it is made with.
        if (s.size.x > 0 && s.size.y > 0) s.base = EBase::White;
        s.made = false;
        s.applied = 0;
        m_levels[size_t(i)]->Resize(0, 0);
    }
}

void CZoomCacheStore::note(const sBox& srcBox, bool transparent, uint32_t backColor,
                           const TMTC& src) {
    if (!transparent && coversWhole(srcBox, m_paper)) {
        // Every pixel of every level is carried afresh: nothing before it counts.  (An
        // alpha-weighted pixel of alpha 0 keeps its colour, so not when transparent.)
        m_pending.clear();
        for (SLevelState& s : m_state) s.applied = 0;
    }
    m_pending.push_back(SNoted{srcBox, transparent, backColor});
    if (m_pending.size() <= kPendingCap) return;
    // The levels a view reads take their boxes now, one by one; the others take them joined.
    for (int32_t i = 0; i < kZoomCacheCount; ++i) {
        if (m_state[i].made) carryPending(i, src);
    }
    compact();
}

bool CZoomCacheStore::made(int32_t i) const {
    return i >= 0 && i < kZoomCacheCount && m_state[i].made;
}

const TMTC* CZoomCacheStore::level(int32_t i, const TMTC& src) {
    if (i < 0 || i >= kZoomCacheCount) return nullptr;
    bringUp(i, src);
    return m_levels[size_t(i)].get();
}

TZoomCacheList& CZoomCacheStore::levels(int32_t levelInUse, const TMTC& src) {
    if (levelInUse >= 0 && levelInUse < kZoomCacheCount) bringUp(levelInUse, src);
    return m_levels;
}

void CZoomCacheStore::bringUp(int32_t i, const TMTC& src) {
    carryPending(i, src);
    compact();
}

void CZoomCacheStore::carryPending(int32_t i, const TMTC& src) {
    SLevelState& s = m_state[i];
    if (s.made && s.applied == m_pending.size()) return;
    if (i >= 2) carryPending(i - 2, src);
    TMTC& img = *m_levels[size_t(i)];
    if (!s.made) {
        s.made = true;
        if (!img.Resize(s.size.x, s.size.y)) return;
        if (s.base == EBase::White && img.isEnable()) img.fillAll(0xFFFFFFFF);
    }
    for (size_t k = s.applied; k < m_pending.size(); ++k) carry(i, m_pending[k], src);
    s.applied = m_pending.size();
}

void CZoomCacheStore::carry(int32_t i, const SNoted& n, const TMTC& src) {
    TMTC& dst = *m_levels[size_t(i)];
    const sBox b = zoomCacheBox(n.box, i);
    if (i == 0) {
        twoThirdsTMTC(dst, src, b, n.transparent, n.backColor);
    } else if (i == 1) {
        halveTMTC(dst, src, b, n.transparent, n.backColor);
    } else {
        halveTMTC(dst, *m_levels[size_t(i - 2)], b, n.transparent, n.backColor);
    }
}

void CZoomCacheStore::compact() {
    size_t low = m_pending.size();
    for (const SLevelState& s : m_state) low = std::min(low, s.applied);
    if (low > 0) {
        m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(low));
        for (SLevelState& s : m_state) s.applied -= low;
    }
    if (m_pending.size() <= kPendingCap) return;
    // Only levels not made are behind: each pair of neighbouring boxes noted under the same
    // view state becomes the box holding both (boxes noted one after another lie close).
    std::vector<SNoted> joined;
    joined.reserve(m_pending.size() / 2 + 1);
    for (size_t k = 0; k < m_pending.size(); ++k) {
        const SNoted& n = m_pending[k];
        if (k % 2 == 1 && joined.back().transparent == n.transparent &&
            joined.back().backColor == n.backColor) {
            unionBox(joined.back().box, n.box);
        } else {
            joined.push_back(n);
        }
    }
    m_pending = std::move(joined);
    for (SLevelState& s : m_state) s.applied = s.made ? m_pending.size() : 0;
}
