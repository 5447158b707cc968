/*
 * Keeps the selection table of a document of the oldest kind. A shape event paints its shape into
 * a scratch channel the size of entry 0's image, copies that over the target entry, then refreshes
 * the entry's outline holder and thumbnail and enables it. Entries 0 to m_maxSelect are in use
 * without gaps, and events on an entry outside that range do nothing. Stocking an entry puts a
 * copy at the top of the table and empties the original. The image size comes from m_width and
 * m_height, so these must be set before an entry is allocated.
 */
#include "document/oldest/selectmng.h"

#include <algorithm>
#include <cmath>

#include "foundation/ttc.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// v clamped into 0 .. limit.
int32_t clampSide(int32_t v, int32_t limit) {
    // A negative limit is raised to 0 first, because std::clamp requires the lower bound not to
    // exceed the upper one.
    return std::clamp(v, 0, std::max(limit, 0));
}

}  // namespace

TSelectMng::TSelectMng(int32_t width, int32_t height) : m_width(width), m_height(height) {
    // Entries above 0 keep these holders until they are stocked; allocSelect replaces the one of
    // entry 0 on the next line.
    for (TSelect& s : m_select) s.ants = std::make_unique<TAnts>();
    allocSelect(0);
    ClearSelect(0, 0, 0, height, width);
}

void TSelectMng::Resize(int32_t width, int32_t height) {
    m_width = width;
    m_height = height;
    for (uint32_t i = 0; i <= m_activeSelect; ++i) {
        if (m_select[i].image != nullptr) m_select[i].image->Resize(width, height);
    }
    const auto active = static_cast<int32_t>(m_activeSelect);
    // allocSelect makes new objects for the active entry, so pointers taken earlier from
    // SelectImage, SelectPreview or SelectAnts for it are dangling from here on.
    allocSelect(active);
    ClearSelect(active, 0, 0, width, height);
}

bool TSelectMng::ResizeSelectPreview(int32_t index, int32_t width, int32_t height) {
    if (index < 0 || index >= kEntryCount) return false;
    TSelect& s = m_select[index];
    // The thumbnail is made on demand, so this also works for a table entry that is not in use
    // yet.
    if (s.preview == nullptr) s.preview = std::make_unique<TTC>(true);
    // A side below 1 counts as 1, so the quotient stays finite.
    const int32_t w = std::max(width, 1);
    const int32_t h = std::max(height, 1);
    int32_t pw = kPreviewSide;
    int32_t ph = kPreviewSide;
    // The quotient is rounded to single precision, the product taken in double and truncated.
    if (h < w) {
        // For 200 x 100, q is 48 / 200 in single precision, a little under 0.24; 100 x q is then
        // just under 24, truncates to 23, and the added 1 gives 24. The 1 also keeps a very thin
        // image visible: 10000 x 1 gives 0 + 1.
        const float q = static_cast<float>(kPreviewSide) / static_cast<float>(w);
        ph = static_cast<int32_t>(std::trunc(static_cast<double>(h) * static_cast<double>(q))) + 1;
    } else {
        // Square images come here too. 48 x 48 gives q = 1 and pw = 48 + 1 = 49, which is how a
        // side can exceed kPreviewSide by one.
        const float q = static_cast<float>(kPreviewSide) / static_cast<float>(h);
        pw = static_cast<int32_t>(std::trunc(static_cast<double>(w) * static_cast<double>(q))) + 1;
    }
    if (!s.preview->Resize(pw, ph)) return false;
    s.preview->PixelFill(kOpaqueWhite);
    return true;
}

void TSelectMng::ClearSelect(int32_t, int32_t, int32_t, int32_t, int32_t) {}

bool TSelectMng::EventSelectStock(int32_t index) {
    if (!inUse(index)) return false;
    // The table is full: there is no free entry above MaxSelect.
    if (m_maxSelect + 1 >= static_cast<uint32_t>(kEntryCount)) return false;
    // With only entry 0 in use the copy goes to entry 1; with m_maxSelect at 31 the test above has
    // already refused.
    const auto dst = static_cast<int32_t>(m_maxSelect + 1);
    allocSelect(dst);
    m_maxSelect += 1;
    // The copy has to be taken before EventSelectDisabled zeroes the source image. It also takes
    // over the source's disabled flag, so stocking an empty entry gives a disabled copy.
    copySelect(index, dst);
    EventSelectDisabled(index);
    m_activeSelect = static_cast<uint32_t>(index);
    return true;
}

void TSelectMng::EventSelectActive(int32_t index) {
    if (inUse(index)) m_activeSelect = static_cast<uint32_t>(index);
}

template <typename Draw>
bool TSelectMng::shapeEvent(int32_t index, TBoolMode bm, Draw draw) {
    if (!inUse(index) || m_select[0].image == nullptr) return false;
    TSelect& s = m_select[index];
    if (s.image == nullptr) return false;
    TChannel work(m_select[0].image->size());
    // combineSelect copies the whole scratch channel, so each byte the shape does not touch must
    // be 0 here or it would end up selected.
    work.PixelFill(0);
    draw(work);
    combineSelect(work, *s.image, bm);
    refreshSelect(index);
    // The flag is cleared last; the early returns above leave the entry as it was.
    s.disabled = false;
    return true;
}

bool TSelectMng::EventSelectRect(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                 TBoolMode bm) {
    return shapeEvent(index, bm, [&](TChannel& work) {
        // Corners clamped into the channel first: the box is clipped to it anyway, and the
        // sides then cannot overflow.
        const int32_t ax = clampSide(std::min(x1, x2), work.m_dwWidth);
        const int32_t bx = clampSide(std::max(x1, x2), work.m_dwWidth);
        const int32_t ay = clampSide(std::min(y1, y2), work.m_dwHeight);
        const int32_t by = clampSide(std::max(y1, y2), work.m_dwHeight);
        // In a channel 100 wide, corners at x = 120 and x = -5 give ax = 0, bx = 100 and a width
        // of 100. Equal corners, or two beyond the same edge, give a box of width 0.
        work.fillBox(sBox{ax, ay, bx - ax, by - ay}, 255);
    });
}

bool TSelectMng::EventSelectCircle(int32_t index, int32_t x, int32_t y, int32_t r, TBoolMode bm) {
    return shapeEvent(index, bm, [&](TChannel& work) {
        work.pv11_DrawCircle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(r),
                             255, 1.0f, true, true);
    });
}

bool TSelectMng::EventSelectLine(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                 int32_t r, TBoolMode bm) {
    return shapeEvent(index, bm, [&](TChannel& work) {
        work.DrawNLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                       static_cast<float>(y2), static_cast<float>(r), 255);
    });
}

bool TSelectMng::EventSelectPoly(int32_t index, const sPos* p, int32_t num, TBoolMode bm) {
    return shapeEvent(index, bm, [&](TChannel& work) { work.DrawPolygon(p, num); });
}

bool TSelectMng::EventSelectAll(int32_t index) {
    if (!inUse(index)) return false;
    TSelect& s = m_select[index];
    if (s.image != nullptr) {
        s.image->PixelFill(255);
        s.ants->GetRegion(*s.image);
    }
    // The thumbnail is white for a full entry and for an emptied one alike; only the disabled flag
    // tells the two apart.
    if (s.preview != nullptr) s.preview->PixelFill(kOpaqueWhite);
    s.disabled = false;
    return true;
}

bool TSelectMng::EventSelectDisabled(int32_t index) {
    if (!inUse(index)) return false;
    TSelect& s = m_select[index];
    s.disabled = true;
    if (s.image != nullptr) s.image->PixelFill(0);
    if (s.preview != nullptr) s.preview->PixelFill(kOpaqueWhite);
    return true;
}

void TSelectMng::EventSelectMove(int32_t, int32_t, int32_t) {}

TTC* TSelectMng::SelectPreview(int32_t index) const {
    if (index < 0 || index >= kEntryCount) return nullptr;
    return m_select[index].preview.get();
}

bool TSelectMng::SelectDisabled(int32_t index) const {
    if (index < 0 || index >= kEntryCount) return true;
    return m_select[index].disabled;
}

bool TSelectMng::SelectOn(int32_t x, int32_t y) const {
    // The disabled flag is not consulted: disabling an entry zeroes its image, so the byte itself
    // gives the answer.
    const TChannel* img = SelectImage();
    return img != nullptr && img->PixelGet(x, y) != 0;
}

bool TSelectMng::inUse(int32_t index) const {
    return index >= 0 && static_cast<uint32_t>(index) <= m_maxSelect;
}

// The index is not checked here; callers pass 0, the active entry or a new entry they have already
// tested against the table size.
void TSelectMng::allocSelect(int32_t index) {
    TSelect& s = m_select[index];
    s.image = std::make_unique<TChannel>();
    s.image->Resize(m_width, m_height);
    s.ants = std::make_unique<TAnts>();
    s.disabled = true;
    s.preview = std::make_unique<TTC>(true);
    ResizeSelectPreview(index, m_width, m_height);
}

void TSelectMng::copySelect(int32_t src, int32_t dst) {
    const TSelect& from = m_select[src];
    TSelect& to = m_select[dst];
    if (from.image != nullptr && to.image != nullptr) from.image->Blt(to.image.get(), 0, 0);
    if (from.preview != nullptr && to.preview != nullptr)
        from.preview->bltEx(*to.preview, 0, 0, 255);
    // The outline is taken from the destination, so it must follow the image copy above.
    if (to.image != nullptr) to.ants->GetRegion(*to.image);
    to.disabled = from.disabled;
}

void TSelectMng::combineSelect(const TChannel& shape, TChannel& target, TBoolMode) {
    shape.Blt(&target, 0, 0);
}

void TSelectMng::refreshSelect(int32_t index) {
    TSelect& s = m_select[index];
    if (s.image != nullptr) s.ants->GetRegion(*s.image);
    // A solid black thumbnail stands for a drawn shape; the shape itself is not scaled into it.
    if (s.preview != nullptr) s.preview->PixelFill(kOpaqueBlack);
}
