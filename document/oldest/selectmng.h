#pragma once

// The selections of documents of the oldest kind: a fixed table of entries, each a full-size
// 8-bit channel (0 = not selected) with a thumbnail, an outline holder and a disabled flag.
// Shape events draw a rectangle, circle, thick line or polygon into an entry; the new shape
// always replaces what the entry held.  The outline holders never hold an outline.

#include <array>
#include <cstdint>
#include <memory>

#include "base/records.h"
#include "document/masks/antpoints.h"
#include "foundation/channel.h"

class TTC;

// One selection entry.
struct TSelect {
    // The selection, one byte per pixel; nullptr until the entry is allocated.
    std::unique_ptr<TChannel> image;
    // Thumbnail of at most 48 x 48 (one side may be 49); nullptr until allocated.
    std::unique_ptr<TTC> preview;
    // Outline holder.
    std::unique_ptr<TAnts> ants;
    // The entry holds no selection.
    bool disabled = true;
};

// How a new shape is to be combined with the selection.  Every mode replaces it.
enum TBoolMode : uint8_t { BM_EQL, BM_ADD, BM_SUB, BM_XOR, BM_AND };

class TSelectMng {
  public:
    // The number of entries of the table.
    static constexpr int32_t kEntryCount = 32;
    // The longest side of a thumbnail.
    static constexpr int32_t kPreviewSide = 48;

    // Entry 0 allocated width x height, disabled; every entry has an outline holder.
    TSelectMng(int32_t width, int32_t height);
    ~TSelectMng() = default;
    TSelectMng(const TSelectMng&) = delete;
    TSelectMng& operator=(const TSelectMng&) = delete;

    // The size stored; entries 0 .. ActiveSelect get images of the new size (content not
    // kept, all 0), then the active entry is allocated afresh (disabled).
    void Resize(int32_t width, int32_t height);
    // The entry's thumbnail sized to the aspect of width x height (the long side 48, the short
    // one trunc(side x q) + 1 with q = 48 / long side in single precision) and filled with
    // opaque white.  False for an entry outside the table.
    bool ResizeSelectPreview(int32_t index, int32_t width, int32_t height);
    // Does nothing.
    void ClearSelect(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h);
    // A new entry above MaxSelect takes a copy of entry index, then index is disabled and made
    // active.  False, nothing changed, when the table is full or index is not in use.
    bool EventSelectStock(int32_t index);
    // ActiveSelect := index when 0 <= index <= MaxSelect; otherwise nothing.
    void EventSelectActive(int32_t index);

    // ---- shape events: the shape (value 255) replaces the entry's selection, whatever bm;
    // the entry is enabled.  False, nothing changed, for an entry not in use. ----
    // The box between the corners, in any order: x1 <= x < x2, y1 <= y < y2.
    bool EventSelectRect(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         TBoolMode bm);
    // The smooth filled circle of radius r round (x, y).
    bool EventSelectCircle(int32_t index, int32_t x, int32_t y, int32_t r, TBoolMode bm);
    // A straight line of width r.
    bool EventSelectLine(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r,
                         TBoolMode bm);
    // The polygon of num points closed by its first point.
    bool EventSelectPoly(int32_t index, const sPos* p, int32_t num, TBoolMode bm);

    // The whole entry selected and enabled; its thumbnail opaque white.
    bool EventSelectAll(int32_t index);
    // The entry emptied and disabled; its thumbnail opaque white.
    bool EventSelectDisabled(int32_t index);
    // Does nothing.
    void EventSelectMove(int32_t index, int32_t x, int32_t y);

    // The active entry (the table's own, not a copy of its objects).
    const TSelect& Select() const { return m_select[m_activeSelect]; }
    TChannel* SelectImage() const { return m_select[m_activeSelect].image.get(); }
    // The entry's thumbnail; nullptr for an entry outside the table or not allocated.
    TTC* SelectPreview(int32_t index) const;
    TAnts* SelectAnts() const { return m_select[m_activeSelect].ants.get(); }
    // The entry's flag; true for an entry outside the table.
    bool SelectDisabled(int32_t index) const;
    // Whether the active image's byte at (x, y), clamped into the image, is not 0.
    bool SelectOn(int32_t x, int32_t y) const;
    // Always 0.
    uint32_t GetUsedMemory() const { return 0; }

    uint32_t MaxSelect() const { return m_maxSelect; }
    uint32_t ActiveSelect() const { return m_activeSelect; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

  private:
    // Whether index names an allocated entry (0 .. MaxSelect).
    bool inUse(int32_t index) const;
    // The entry gets a new zero image of the stored size, a new outline holder, disabled and a
    // new thumbnail; what it held before is freed.
    void allocSelect(int32_t index);
    // src's image and thumbnail over dst's; dst's flag := src's.
    void copySelect(int32_t src, int32_t dst);
    // The shape replaces the target image, whatever bm.
    static void combineSelect(const TChannel& shape, TChannel& target, TBoolMode bm);
    // The outline taken again; the thumbnail opaque black.
    void refreshSelect(int32_t index);
    // Runs a shape event: draw(work) paints the shape into a zero channel of entry 0's size.
    template <typename Draw>
    bool shapeEvent(int32_t index, TBoolMode bm, Draw draw);

    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_maxSelect = 0;
    uint32_t m_activeSelect = 0;
    std::array<TSelect, kEntryCount> m_select;
};
