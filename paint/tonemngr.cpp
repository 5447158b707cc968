/*
 * Keeps a zoomed working copy of the current pattern and multiplies stroke coverage by it pixel by
 * pixel. Image patterns are copied or scaled into that copy, while screen tones are rebuilt in it
 * from their attributes through the one shared maker. Painting reads the copy and not the list
 * entry, so the copy has to be remade after the current pattern or its zoom changes. The create
 * methods turn drawn dots, channels or tone attributes into patterns, and the append methods hand
 * the result to the base list.
 */
#include "paint/tonemngr.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/appprofile.h"
#include "base/filedialog.h"
#include "base/warningbox.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"
#include "paint/presetsetfile.h"
#include "paint/tonesetfile.h"

namespace {

constexpr const char* cDefaultFile = "default.pts";
constexpr int32_t cWorkSide = 256;

// int(v) when it is a side of 1..10000; 0 otherwise.
int32_t patternSide(float v) {
    // Both tests are negated so that NaN, which fails each comparison, also gives 0. The upper
    // bound lies one past the limit because the cast truncates: 10000.5 passes and becomes 10000.
    if (!(v >= 1) || !(v < float(TMTC::kMaxBmpSide + 1))) return 0;
    return static_cast<int32_t>(v);
}

// The pixel visits a drawn pattern may take: dots times the pixels each covers.  More would
// keep the program busy for seconds (a pitch far below a pixel, discs far wider than the
// work image) and is refused.
constexpr double cMaxDrawnVisits = double(1 << 26);

// Whether the dots of pitch pit and radius r over a side x side work area stay within the
// visits.
bool drawnPatternFits(float pit, float r, int32_t side) {
    if (!std::isfinite(pit) || !std::isfinite(r) || !(pit > 0)) return false;
    // On the 256 pixel work area, pitch 8 gives 256 / 8 + 1 = 33 dots per axis and radius 2 gives
    // discs 6 pixels across, so 33 x 33 x 6 x 6 = 39204 visits. Working in double keeps a tiny
    // pitch from overflowing the product.
    const double perSide = std::floor(side / double(pit)) + 1;
    const double across = std::min(2 * std::fabs(double(r)) + 2, double(side));
    return perSide * perSide * across * across <= cMaxDrawnVisits;
}

// zoom x side div 100, kept within 1..10000.
int32_t zoomedSide(int32_t zoom, int32_t side) {
    // The product is formed in 64 bits because zoom x side may not fit 32. Zoom 50 of side 101
    // gives 50; zoom 1 of side 64 divides to 0 and is raised to 1, so the copy keeps at least one
    // pixel.
    return int32_t(std::clamp<int64_t>(int64_t(zoom) * side / 100, 1, TMTC::kMaxBmpSide));
}

}  // namespace

CToneMngr::CToneMngr() : toneMaker(std::make_unique<CToneMaker>()), patWork(cWorkSide, cWorkSide) {}

CToneMngr::~CToneMngr() = default;

CPat8* CToneMngr::getActiveTone() const {
    return dynamic_cast<CPat8*>(CurPat());
}

CPat8Tone* CToneMngr::getToneObj(int32_t idx) const {
    return dynamic_cast<CPat8Tone*>(getPattern(idx));
}

CPat8* CToneMngr::makeModifiedTone() {
    return dynamic_cast<CPat8*>(makeModifiedPattern());
}

CPatObj* CToneMngr::makeModifiedPattern() {
    const CPat8* cur = getActiveTone();
    if (cur == nullptr) {
        releaseModifiedPattern();
        return nullptr;
    }
    try {
        if (cur->objType == potTone) {
            makeModifiedScreen(static_cast<const CPat8Tone&>(*cur));
        } else {
            makeModifiedImage(*cur);
        }
    } catch (const std::bad_alloc&) {
        // After a failed allocation the copy is dropped, so effectScreenTone finds none and passes
        // the coverage through instead of using a stale or partly made pattern.
        releaseModifiedPattern();
        return nullptr;
    }
    return updateModifiedPatParam();
}

void CToneMngr::makeModifiedImage(const CPat8& cur) {
    const sSize sz{zoomedSide(cur.zoom, cur.size.x), zoomedSide(cur.zoom, cur.size.y)};
    std::unique_ptr<CPatObj>& mod = modifiedPattern();
    // The existing copy is reused only if it is an image pattern of exactly the zoomed size. The
    // objType test matters because a screen tone is a CPat8 too.
    if (!mod || mod->objType == potTone || mod->size.x != sz.x || mod->size.y != sz.y)
        mod = std::make_unique<CPat8>(sz.x, sz.y, CPatObj::cFlagAlpha);
    auto& dst = static_cast<CPat8&>(*mod);
    const TChannel* src = cur.channel();
    if (src == nullptr || !src->isEnable() || !dst.channel()->isEnable()) return;
    if (cur.zoom == 100) {
        dst.copy(cur);
    } else {
        CScaleImageCH scaler(src, dst.channel());
        scaler.scale(sBox{0, 0, src->m_dwWidth, src->m_dwHeight}, sBox{0, 0, sz.x, sz.y});
    }
    dst.setEnable(true);
}

void CToneMngr::makeModifiedScreen(const CPat8Tone& cur) {
    std::unique_ptr<CPatObj>& mod = modifiedPattern();
    if (!mod || mod->objType != potTone) mod = std::make_unique<CPat8Tone>();
    SToneAttr attr = cur.toneAttr;
    // The cell size is dpi / line, so scaling the dpi scales the dots: 600 dpi at 60 lines is a
    // cell of 10 pixels, and zoom 50 makes it 300 / 60 = 5. The change is made on a local copy,
    // which leaves the list entry's attributes alone.
    if (cur.zoom != 100) attr.dpi = attr.dpi * float(cur.zoom) / 100.0f;
    static_cast<CPat8Tone&>(*mod).build(&attr, toneMaker.get(), true, nullptr);
}

CPatObj* CToneMngr::updateModifiedPatParam() {
    CPatObj* mod = CPatMngrBase::updateModifiedPatParam();
    const CPat8* cur = getActiveTone();
    // Either pointer may be null here, when there is no working copy or no current pattern.
    if (auto* m = dynamic_cast<CPat8*>(mod); m != nullptr && cur != nullptr) m->Fnega = cur->Fnega;
    return mod;
}

uint32_t CToneMngr::effectScreenTone(int32_t x, int32_t y, uint32_t a) const {
    const CPatObj* mod = CurModPat();
    if (mod == nullptr) return a;
    const TPoint& o = OfsPos();
    // The offset is added in unsigned arithmetic, where overflow wraps; the same sum in signed
    // integers would be undefined at the ends of the range.
    const uint32_t v =
        mod->getValue(int32_t(uint32_t(x) + uint32_t(o.X)), int32_t(uint32_t(y) + uint32_t(o.Y)));
    // Divides by 255 without a division: a = v = 128 gives 16384 x 32897 >> 23 = 64, and a = v =
    // 255 gives 255. The largest product still fits 32 unsigned bits, which is why a is masked to
    // its low byte first.
    return ((a & 0xFF) * v * 32897u) >> 23;
}

std::unique_ptr<CPat8> CToneMngr::createPattern(float w, float h, float pit, float r) {
    const int32_t pw = patternSide(w);
    const int32_t ph = patternSide(h);
    if (pw == 0 || ph == 0 || !drawnPatternFits(pit, r, cWorkSide)) return nullptr;
    try {
        auto pat = std::make_unique<CPat8>(pw, ph, CPatObj::cFlagAlpha);
        if (!pat->channel()->isEnable()) return nullptr;
        // The work channel is shared by successive calls, so dots of the previous pattern must be
        // cleared before drawing.
        patWork.PixelFill(0);
        const float first = pit * kPatSqrt2 / 2;
        patWork.drawPattern(first, first, w, h, pit, pit, r);
        pat->copyImage(patWork);
        pat->setEnable(true);
        return pat;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int32_t CToneMngr::appendPattern(float w, float h, float pit, float r) {
    // The unique_ptr argument selects the base class overload, which the using declaration in the
    // class keeps visible beside the ones declared here.
    return appendPattern(createPattern(w, h, pit, r));
}

std::unique_ptr<CPat8> CToneMngr::createPattern(const TChannel& ch, int32_t zoom, const sPos* ofs) {
    if (!ch.isEnable()) return nullptr;
    try {
        auto pat = std::make_unique<CPat8>(ch.m_dwWidth, ch.m_dwHeight, CPatObj::cFlagAlpha);
        if (!pat->channel()->isEnable()) return nullptr;
        pat->copyImage(ch);
        pat->setEnable(true);
        pat->zoom = clampPatternZoom(zoom);
        if (ofs != nullptr) pat->ofs = *ofs;
        return pat;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int32_t CToneMngr::appendPattern(const TChannel& ch, int32_t zoom, const sPos* ofs) {
    return appendPattern(createPattern(ch, zoom, ofs));
}

std::unique_ptr<CPat8Tone> CToneMngr::createTone(const SToneAttr* attr, bool mk,
                                                 const TChannel* ch) {
    if (attr == nullptr) return nullptr;
    try {
        auto tone = std::make_unique<CPat8Tone>();
        if (!tone->build(attr, toneMaker.get(), mk, ch)) return nullptr;
        tone->setName(attr->name);
        return tone;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int32_t CToneMngr::appendTone(const SToneAttr* attr, bool mk, const TChannel* ch) {
    return appendPattern(createTone(attr, mk, ch));
}

int32_t CToneMngr::duplicateTone(int32_t idx) {
    const CPatObj* src = getPattern(idx);
    if (src == nullptr) return -1;
    try {
        // The screen tone is tested first because it also passes the CPat8 cast; in the other
        // order it would be copied as a plain image pattern and lose its attributes.
        if (const auto* tone = dynamic_cast<const CPat8Tone*>(src))
            return appendPattern(std::make_unique<CPat8Tone>(*tone));
        if (const auto* pat = dynamic_cast<const CPat8*>(src))
            return appendPattern(std::make_unique<CPat8>(*pat));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return -1;
}

bool CToneMngr::changeToneAttr(int32_t idx, const SToneAttr* attr, bool newid) {
    CPat8Tone* tone = getToneObj(idx);
    if (tone == nullptr || attr == nullptr) return false;
    try {
        if (!tone->build(attr, toneMaker.get(), true, nullptr)) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Name, id and modified mark are touched only once the build has succeeded.
    tone->setName(attr->name);
    if (newid) tone->setNewID();
    SetModified(true);
    return true;
}

bool CToneMngr::makeDefault() {
    if (!createTestTones()) return false;
    if (!isValidIndex(CurIndex())) setCurPat(0);
    return true;
}

bool CToneMngr::createTestTones() {
    // 64 is a multiple of both pitches, so whole periods of the dot grid fit each side. At pitch 8
    // the centres run from about 5.66 to 61.66.
    return appendPattern(64, 64, 8, 2) >= 0 && appendPattern(64, 64, 16, 3) >= 0;
}

bool CToneMngr::load(bool append) {
    return loadThroughDialog(ofScreenTonesR, LastPath(),
                             [&](const std::string& path) { return load(path, append); });
}

bool CToneMngr::load(const std::string& path, bool append) {
    const int32_t code = loadToneSet(path, *this, append);
    if (code != cGsOK) showWarningMsg(setLoadFailedText(kToneSetKind, code));
    return code == cGsOK;
}

bool CToneMngr::loadDefault(bool make) {
    CAppProfile& p = AppProfile();
    // The search order lives in loadDefaultSet; this list supplies the steps as callbacks: load a
    // file in place of the present patterns, make the built-in ones, and clear the last path.
    return loadDefaultSet(
        p.toneFile, p.tonePath, cDefaultFile, make,
        [this](const std::string& f) { return load(f, false); }, [this] { return makeDefault(); },
        [this] { SetLastPath(std::string()); });
}
