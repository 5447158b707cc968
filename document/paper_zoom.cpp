// The zoom ladder of the document's view, the conversions between paper and window
// coordinates, and the window caption.

#include <cmath>
#include <cstdint>
#include <string>

#include "base/appprofile.h"
#include "document/paper.h"
#include "foundation/geometry.h"

// Keeps the view's zoom as a fraction, steps it along a ladder of fixed values, and uses the same
// fraction to scale points between paper and window. GetViewCenter, CursorCorrection and
// convToViewPos each have two paths: an unturned view works from scroll position and paper offset,
// a turned one from a pivot with sine and cosine. They only read m_view, so a new zoom counts from
// the next call. The caption is built separately, from m_state.
const TFraction kZoomSteps[kZoomStepCount] = {
    {1, 16}, {1, 12}, {1, 8}, {1, 6}, {1, 4}, {1, 3}, {1, 2},  {2, 3},  {1, 1},
    {3, 2},  {2, 1},  {3, 1}, {4, 1}, {6, 1}, {8, 1}, {12, 1}, {16, 1},
};

namespace {

// Both limits equal the end steps of the ladder and are exact as singles; change a limit and its
// end step together.
constexpr float kZoomMin = 0.0625f;
constexpr float kZoomMax = 16.0f;

// A step's value as a single, times 10000 (exact in double).
double stepTimes10000(const TFraction& step) {
    return double(fractionToFloat(step)) * 10000.0;
}

const char* const kTagNetwork = "ネットワーク";
const char* const kTagLocked = "保護";

}  // namespace

// Cross-multiplies instead of dividing, which needs a positive denominator. The table must ascend,
// so that the first step to pass is the nearest: from 5/4, 15000 * 4 = 60000 exceeds 50000 and
// gives 3/2.
TFraction zoomStepUp(const TFraction& f) {
    const int64_t target = int64_t(f.Numerator) * 10000;
    for (const TFraction& step : kZoomSteps) {
        // Rounding down keeps a step from passing as larger than itself: at 1/3, 3333 * 3 = 9999
        // is not above 10000, so the search goes on to 1/2.
        const int64_t q = static_cast<int64_t>(std::floor(stepTimes10000(step)));
        if (q * f.Denominator > target) return step;
    }
    return kZoomSteps[kZoomStepCount - 1];
}

TFraction zoomStepDown(const TFraction& f) {
    const int64_t target = int64_t(f.Numerator) * 10000;
    for (int32_t i = kZoomStepCount - 1; i >= 0; --i) {
        // Rounded up for the mirrored reason: at 1/3, 3334 * 3 = 10002 is not below 10000, so 1/4
        // is taken.
        const int64_t q = static_cast<int64_t>(std::ceil(stepTimes10000(kZoomSteps[i])));
        if (q * f.Denominator < target) return kZoomSteps[i];
    }
    return kZoomSteps[0];
}

// ---- zoom ----

float TPaper::GetZoomScale() const {
    return fractionToFloat(m_view.FDisplayFraction);
}

float TPaper::SetZoomFraction(int32_t Numerator, int32_t Denominator) {
    // Stored first because GetZoomScale reads it back. Out of range, the end step replaces it
    // (1/20 becomes 1/16); a value between two steps, such as 5/4, stays.
    m_view.FDisplayFraction = {Numerator, Denominator};
    const float v = GetZoomScale();
    if (v < kZoomMin) {
        m_view.FDisplayFraction = kZoomSteps[0];
        return kZoomMin;
    }
    if (v > kZoomMax) {
        m_view.FDisplayFraction = kZoomSteps[kZoomStepCount - 1];
        return kZoomMax;
    }
    return v;
}

bool TPaper::CanZoomIn() const {
    return GetZoomScale() < kZoomMax;
}

bool TPaper::CanZoomOut() const {
    return GetZoomScale() > kZoomMin;
}

void TPaper::ZoomIn() {
    if (CanZoomIn()) m_view.FDisplayFraction = zoomStepUp(m_view.FDisplayFraction);
}

void TPaper::ZoomOut() {
    if (CanZoomOut()) m_view.FDisplayFraction = zoomStepDown(m_view.FDisplayFraction);
}

void TPaper::ZoomReset() {
    m_view.FDisplayFraction = {1, 1};
}

// ---- coordinates ----

void TPaper::GetViewCenter(int32_t cw, int32_t ch, int32_t& mx, int32_t& my) const {
    if (isViewTurned()) {
        mx = saturateToInt32(m_view.m_vrX);
        my = saturateToInt32(m_view.m_vrY);
        return;
    }
    const int64_t n = m_view.FDisplayFraction.Numerator, q = m_view.FDisplayFraction.Denominator;
    if (n == 0 || q == 0) {
        // Not a zoom the ladder or SetZoomFraction makes: the factor as a single.
        const double s = GetZoomScale();
        const auto centre = [s](int32_t c, int32_t d, int32_t v) {
            double a = double(c / 2) / s;
            a = d <= 0 ? a + v : a - double(d) / s;
            return saturateToInt32(a);
        };
        mx = centre(cw, m_view.m_dx, m_view.m_vx);
        my = centre(ch, m_view.m_dy, m_view.m_vy);
        return;
    }
    // (c div 2) / s worked on the fraction n / q itself and truncated toward zero: the single
    // of a third is a little off, and 400 / 0.33333334 would truncate to 1199.  The sums stay
    // below 2^63: |c div 2| <= 2^30, |c div 2 - d| < 2^32 and every term is at most 2^31.
    const auto centre = [n, q](int32_t c, int32_t d, int32_t v) {
        const int64_t half = c / 2;
        // A positive d is the paper's offset inside the window, and v then plays no part. With c =
        // 800 at 2/1, d = 100 gives 300 / 2 = 150, while d = 0 and v = 30 give 460 / 2 = 230.
        const int64_t over = d <= 0 ? half * q + int64_t(v) * n : (half - d) * q;
        return clampToInt32(over / n);
    };
    mx = centre(cw, m_view.m_dx, m_view.m_vx);
    my = centre(ch, m_view.m_dy, m_view.m_vy);
}

void TPaper::CursorCorrection(int32_t clw, int32_t clh, float& mx, float& my) const {
    const double r =
        fractionToFloat({m_view.FDisplayFraction.Denominator, m_view.FDisplayFraction.Numerator});
    if (isViewTurned()) {
        double b = r * (double(mx) - double(clw / 2));
        // Mirrored before the turn here but after it in convToViewPos, because the inverse has to
        // undo the steps in reverse order.
        if (m_view.bVisReverse) b = -b;
        const double a = r * (double(my) - double(clh / 2));
        const double s = m_view.m_sin, c = m_view.m_cos;
        mx = static_cast<float>(m_view.m_vrX + c * b - s * a);
        my = static_cast<float>(m_view.m_vrY + s * b + c * a);
        return;
    }
    // The halves measure from pixel centres: at 4/1 without offsets, window pixels 0 to 3 give
    // -0.375 to 0.375, all around paper pixel 0.
    mx = static_cast<float>(r * (double(mx) - m_view.m_dx + 0.5) + m_view.m_vx - 0.5);
    my = static_cast<float>(r * (double(my) - m_view.m_dy + 0.5) + m_view.m_vy - 0.5);
}

void TPaper::convToViewPos(sFPos& pos) const {
    const double s = GetZoomScale();
    if (!isViewTurned()) {
        pos.x = static_cast<float>(s * (double(pos.x) - m_view.m_vx) + m_view.m_dx);
        pos.y = static_cast<float>(s * (double(pos.y) - m_view.m_vy) + m_view.m_dy);
        return;
    }
    const sSize cl = m_ownerDW != nullptr ? m_ownerDW->clnSize() : sSize{0, 0};
    const double e = static_cast<float>(double(pos.x) - m_view.m_vrX - 0.5);
    const double c = static_cast<float>(double(pos.y) - m_view.m_vrY - 0.5);
    const double sn = m_view.m_sin, cs = m_view.m_cos;
    const double along = m_view.bVisReverse ? -cs * e - sn * c : cs * e + sn * c;
    pos.x = static_cast<float>(s * along + (cl.x / 2) + 0.5);
    pos.y = static_cast<float>((cl.y / 2) + s * (-sn * e + cs * c) + 0.5);
}

void TPaper::convToViewPos(sPos& pos) const {
    sFPos f{static_cast<float>(pos.X), static_cast<float>(pos.Y)};
    convToViewPos(f);
    // The 0.01 lifts a result that single precision left just under a whole pixel, such as
    // 299.99997, before it becomes an integer.
    pos.X = saturateToInt32(double(f.x) + 0.01);
    pos.Y = saturateToInt32(double(f.y) + 0.01);
}

void TPaper::rotPos(sFPos& pos) const {
    rotPos(pos, sFPos{pos});
}

void TPaper::rotPos(sFPos& dst, const sFPos& src) const {
    const double s = m_view.m_sin, c = m_view.m_cos, x = src.x, y = src.y;
    dst.x = static_cast<float>(c * x - s * y);
    dst.y = static_cast<float>(s * x + c * y);
}

void TPaper::rotPosAdd(sFPos& dst, const sFPos& src, const sFPos& ofs) const {
    // The turned point goes to a local first, so dst may be the same object as ofs without losing
    // the offset.
    sFPos r;
    rotPos(r, src);
    dst.x = r.x + ofs.x;
    dst.y = r.y + ofs.y;
}

// ---- caption ----

std::string TPaper::GetCaption() const {
    std::string tags;
    if (m_state.m_paperMode == PM_NETWORK) {
        tags += kTagNetwork;
        tags += " ";
    }
    if (m_state.m_lockedMode) tags += kTagLocked;
    std::string name = m_state.m_filename;
    if (!AppProfile().titleFullpath) {
        const size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name.erase(0, slash + 1);
    }
    if (tags.empty()) return name;
    return name + "( " + tags + " )";
}
