// Drawing the ants: every traced point is converted to the window, and each one inside the
// clip box becomes a dash of about one zoomed pixel along its boundary, turned with the view.

#include <cmath>
#include <cstdlib>
#include <limits>

#include "document/masks/antpoints.h"
#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"

namespace {

bool fitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

uint32_t CAntPoints::antColor(int32_t x, int32_t y) const {
    const uint32_t k = (uint32_t(x) + uint32_t(y)) & 7;
    return (curMask >> (7 - k)) & 1 ? kBlack : kWhite;
}

bool CAntPoints::showAnts(IAntDC* dc, const sBox& box) {
    if (!hasPoint() || dc == nullptr || ownerDW == nullptr) return false;
    dstDC = dc;
    clipBox = box;
    scale = floatToFix(ownerDW->GetZoomScale());
    curSin = floatToFix(ownerDW->viewSin());
    curCos = floatToFix(ownerDW->viewCos());
    drawMirrored = ownerDW->viewReversed();

    drawList(*xonList, true, false);
    drawList(*yonList, true, true);
    drawList(*xoffList, false, false);
    drawList(*yoffList, false, true);

    // The context belongs to the caller's drawing; keep no pointer to it afterwards.
    dstDC = nullptr;
    return true;
}

void CAntPoints::drawList(const CPointList& list, bool on, bool columns) {
    const int32_t nBlocks = list.getBlockCount();
    for (int32_t i = 0; i < nBlocks; ++i) {
        const TPoint* blk = list.getTable(i);
        const int32_t n = list.getTableCount(i);
        for (int32_t j = 0; j < n; ++j) {
            TPoint p = blk[j];
            ownerDW->convToViewPos(p);
            plotAnt(p, on, columns);
        }
    }
}

void CAntPoints::plotAnt(const TPoint& p, bool on, bool columns) {
    // 64 bits throughout, so window positions near the ends of the 32-bit range cannot wrap.
    int64_t qx = int64_t(p.X) + viewOfs.X;
    int64_t qy = int64_t(p.Y) + viewOfs.Y;
    if (!fitsInt32(qx) || !fitsInt32(qy) ||
        !boxContains(clipBox, static_cast<int32_t>(qx), static_cast<int32_t>(qy)))
        return;

    // The point after a run lies one pixel past the selection: draw the pixel before it when
    // zoomed in, the one after it when zoomed out.  The clip test is not repeated.
    if (!on) {
        const int32_t d = scale >= FIX_ONE ? -1 : 1;
        if (columns)
            qy += d;
        else
            qx += d;
    }

    // Along the boundary: a row boundary runs down the column, a column boundary along the row.
    int64_t dx = columns ? curCos : curSin;
    const int64_t dy = columns ? -int64_t(curSin) : int64_t(curCos);
    if (drawMirrored) dx = -dx;

    // One dot per zoomed pixel: the zoom plus 0.625, rounded down, at least one.
    const uint32_t dots = scale < FIX_ONE ? 1u : (uint32_t(scale) + 0xA000u) >> 16;

    int64_t ax = qx * 65536;
    int64_t ay = qy * 65536;
    for (uint32_t i = 0; i < dots; ++i) {
        if (fitsInt32(qx) && fitsInt32(qy)) {
            const int32_t x = static_cast<int32_t>(qx);
            const int32_t y = static_cast<int32_t>(qy);
            dstDC->SetPixel(x, y, antColor(x, y));
        }
        ax += dx;
        ay += dy;
        // Divided with truncation toward zero, as the dash always was.
        qx = (ax + 0x6000) / 65536;
        qy = (ay + 0x6000) / 65536;
    }
}

// ---- TAnts ----

void TAnts::GetRegion(const TChannel& channel) {
    (void)channel;
}

void TAnts::SetPosition(int32_t ofsx, int32_t ofsy, float rot, float mul) {
    m_ofsx = ofsx;
    m_ofsy = ofsy;
    m_rot = rot;
    m_mul = mul;
}

void TAnts::rotatePoint(sFPos& p) const {
    const double c = std::cos(double(m_rot));
    const double s = std::sin(double(m_rot));
    const double u = double(m_mul) * p.x;
    const double v = double(m_mul) * p.y;
    p.x = static_cast<float>(c * u - s * v);
    p.y = static_cast<float>(s * u + c * v);
}

void TAnts::drawEdgeLine(IAntDC& dc, const sPos& a, const sPos& b) {
    const bool flat = std::llabs(int64_t(a.Y) - b.Y) < std::llabs(int64_t(a.X) - b.X);
    const sPos a2 =
        flat ? sPos{a.X, int32_t(uint32_t(a.Y) + 1)} : sPos{int32_t(uint32_t(a.X) + 1), a.Y};
    const sPos b2 =
        flat ? sPos{b.X, int32_t(uint32_t(b.Y) + 1)} : sPos{int32_t(uint32_t(b.X) + 1), b.Y};
    const struct {
        uint32_t colour;
        sPos from, to;
    } lines[] = {{CAntPoints::kBlack, a, b}, {CAntPoints::kWhite, a2, b2}};
    for (const auto& ln : lines) {
        const AntPenHandle pen = dc.CreatePen(1, ln.colour);
        if (pen == 0) continue;
        const AntPenHandle old = dc.SelectObject(pen);
        dc.MoveToEx(ln.from.X, ln.from.Y);
        dc.LineTo(ln.to.X, ln.to.Y);
        dc.SelectObject(old);
        dc.DeleteObject(pen);
    }
}

void TAnts::PutRegion(IAntDC* dc, uint32_t cn) {
    if (dc == nullptr || m_bufnum <= 0) return;
    int64_t n = m_bufnum;
    if (n > int64_t(m_antbuf.size())) n = int64_t(m_antbuf.size());
    if (n > kMaxEntries) n = kMaxEntries;
    if (n == 0) return;

    // trunc of a float product, saturated where it would not fit.
    auto truncMul = [this](int32_t v) { return int64_t(saturateToInt32(double(v) * m_mul)); };
    const int64_t whole = saturateToInt32(double(m_mul));
    const int64_t dots = whole < 0 ? 0 : whole + 1;
    const auto colourOf = [cn](int64_t i, int64_t t) {
        const uint32_t sum = uint32_t(i) + uint32_t(t) + cn;
        return sum % 5 <= 2 ? CAntPoints::kWhite : CAntPoints::kBlack;
    };

    // Pass 1: the row boundaries, vertical dashes.
    const float hx = float(m_limitx) / 2.0f;
    const float hy = float(m_limity) / 2.0f;
    for (int64_t k = 0; k < n; ++k) {
        const TAntsBuf& e = m_antbuf[size_t(k)];
        if (!e.ifRow) continue;
        if (m_rot != 0) {
            sFPos a{float(double(e.x) - hx), float(double(e.y) - hy)};
            sFPos b{float(double(e.x) - hx), float(double(e.y) - hy + 1.0)};
            rotatePoint(a);
            rotatePoint(b);
            const sPos ia{saturateToInt32(double(a.x) + hx), saturateToInt32(double(a.y) + hy)};
            const sPos ib{saturateToInt32(double(b.x) + hx), saturateToInt32(double(b.y) + hy)};
            drawEdgeLine(*dc, ia, ib);
            continue;
        }
        const int64_t ty = truncMul(e.y);
        const int64_t x = truncMul(e.x) + m_ofsx - (e.x == m_limitx ? 1 : 0);
        for (int64_t i = 0; i < dots; ++i)
            dc->SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(ty + m_ofsy + i),
                         colourOf(i, ty));
    }

    // Pass 2: the column boundaries, horizontal dashes; only in an unturned view.
    if (m_rot != 0) return;
    for (int64_t k = 0; k < n; ++k) {
        const TAntsBuf& e = m_antbuf[size_t(k)];
        if (e.ifRow) continue;
        const int64_t tx = truncMul(e.x);
        const int64_t y = truncMul(e.y) + m_ofsy - (e.y == m_limity ? 1 : 0);
        for (int64_t i = 0; i < dots; ++i)
            dc->SetPixel(static_cast<int32_t>(tx + m_ofsx + i), static_cast<int32_t>(y),
                         colourOf(i, tx));
    }
}
