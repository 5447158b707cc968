#include "document/view/pendingviewarea.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

bool emptyBox(const sBox& b) {
    return b.w <= 0 || b.h <= 0;
}

// Whether a lies inside b.
bool inside(const sBox& a, const sBox& b) {
    return int64_t(a.x) >= b.x && int64_t(a.y) >= b.y && int64_t(a.x) + a.w <= int64_t(b.x) + b.w &&
           int64_t(a.y) + a.h <= int64_t(b.y) + b.h;
}

bool overlaps(const sBox& a, const sBox& b) {
    return int64_t(a.x) < int64_t(b.x) + b.w && int64_t(b.x) < int64_t(a.x) + a.w &&
           int64_t(a.y) < int64_t(b.y) + b.h && int64_t(b.y) < int64_t(a.y) + a.h;
}

// The parts of e outside cut (they overlap) appended to out: the rows above and below cut at
// e's width, then the columns left and right of cut in the rows they share.
void cutAway(const sBox& e, const sBox& cut, std::vector<sBox>& out) {
    const int64_t ex1 = int64_t(e.x) + e.w, ey1 = int64_t(e.y) + e.h;
    const int64_t cx1 = int64_t(cut.x) + cut.w, cy1 = int64_t(cut.y) + cut.h;
    const int64_t y0 = std::max<int64_t>(e.y, cut.y), y1 = std::min(ey1, cy1);
    if (cut.y > e.y) out.push_back(sBox{e.x, e.y, e.w, int32_t(cut.y - int64_t(e.y))});
    if (cy1 < ey1) out.push_back(sBox{e.x, int32_t(cy1), e.w, int32_t(ey1 - cy1)});
    if (cut.x > e.x)
        out.push_back(sBox{e.x, int32_t(y0), int32_t(cut.x - int64_t(e.x)), int32_t(y1 - y0)});
    if (cx1 < ex1)
        out.push_back(sBox{int32_t(cx1), int32_t(y0), int32_t(ex1 - cx1), int32_t(y1 - y0)});
}

}  // namespace

void CPendingViewArea::add(const sBox& box) {
    if (emptyBox(box)) return;
    if (std::any_of(m_boxes.begin(), m_boxes.end(), [&](const sBox& e) { return inside(box, e); }))
        return;
    std::vector<sBox> kept;
    kept.reserve(m_boxes.size() + 1);
    for (const sBox& e : m_boxes) {
        if (!overlaps(e, box)) {
            kept.push_back(e);
        } else if (!inside(e, box)) {
            cutAway(e, box, kept);
        }
    }
    kept.push_back(box);
    m_boxes = std::move(kept);
}

std::vector<sBox> CPendingViewArea::take() {
    return std::exchange(m_boxes, {});
}
