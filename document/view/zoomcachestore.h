#pragma once

// The document's zoom caches, made and refreshed only when a view reads them.  A changed box
// of the composed image is noted, not carried; a level is brought up to date when it is read:
// the level it is halved from first, then the noted boxes in the order they came, each as
// updateZoomCache carries it into that level (with the view state it was noted under).  A
// level that nothing reads holds no pixels.  The levels read hold what the eager carrying of
// every box gives, each box taken from the composed image as it is when the level is read.

#include <cstdint>
#include <vector>

#include "base/records.h"
#include "document/view/zoomcache.h"

class TMTC;

class CZoomCacheStore {
  public:
    CZoomCacheStore();

    // The levels sized for a w x h paper; a level whose size changes drops its pixels and its
    // noted boxes (as a fresh image it reads as 0 until a box reaches it).
    bool resize(int32_t w, int32_t h);
    // Every level as filled with 0xFFFFFFFF, with no box noted.
    void clear();
    // The box of the composed image src noted for every level; transparent and backColor are
    // the view state it is carried under (alpha-weighted when the canvas is hidden, the
    // padding).  Past a cap of waiting boxes, the levels made take theirs from src now.
    void note(const sBox& srcBox, bool transparent, uint32_t backColor, const TMTC& src);
    // Level i (0..7) brought up to date from src, the composed image; nullptr outside.
    const TMTC* level(int32_t i, const TMTC& src);
    // The levels as they stand (those not read hold no pixels), for the view routines; level
    // levelInUse (when 0..7) brought up to date from src first.
    TZoomCacheList& levels(int32_t levelInUse, const TMTC& src);
    // Whether level i holds pixels.
    bool made(int32_t i) const;
    // The boxes noted and not yet carried into every level.
    size_t pendingCount() const { return m_pending.size(); }

  private:
    struct SNoted {
        sBox box;
        bool transparent;
        uint32_t backColor;
    };
    enum class EBase : uint8_t { Zero, White };
    struct SLevelState {
        sSize size{0, 0};
        EBase base = EBase::Zero;
        bool made = false;
        // The noted boxes before this index are in the level.
        size_t applied = 0;
    };

    void bringUp(int32_t i, const TMTC& src);
    // The noted boxes carried into level i (made first) and the levels it is halved from.
    void carryPending(int32_t i, const TMTC& src);
    void carry(int32_t i, const SNoted& n, const TMTC& src);
    // The boxes every level holds dropped; past the cap (only levels not made behind), the
    // rest joined pairwise.
    void compact();

    TZoomCacheList m_levels;
    SLevelState m_state[kZoomCacheCount];
    std::vector<SNoted> m_pending;
    sSize m_paper{0, 0};
};
