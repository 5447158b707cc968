/*
 * Shows the tone manager's active tone to the event writers as a pattern object. The view holds no
 * copy: each getter asks for the active tone again and falls back to a default when there is none.
 * The tone must therefore stay the same while one record is being formed from several getters.
 */
#include "events/tonemngrview.h"

#include <cstring>

namespace {

// Gives null both for a null pattern and for one that is not a CPat8Tone, so callers need a single
// test.
const CPat8Tone* asTone(const CPat8* pat) {
    return dynamic_cast<const CPat8Tone*>(pat);
}

}  // namespace

uint32_t CEvTonePatternView::getId() const {
    const CPat8* pat = mngr.getActiveTone();
    return pat != nullptr ? uint32_t(pat->Fid) : 0;
}

uint8_t CEvTonePatternView::getObjType() const {
    const CPat8* pat = mngr.getActiveTone();
    return pat != nullptr ? uint8_t(pat->objType) : uint8_t(potStd);
}

TPoint CEvTonePatternView::getOfs() const {
    const CPat8* pat = mngr.getActiveTone();
    return pat != nullptr ? pat->ofs : TPoint{};
}

int32_t CEvTonePatternView::getZoom() const {
    const CPat8* pat = mngr.getActiveTone();
    return pat != nullptr ? pat->zoom : 100;
}

std::string CEvTonePatternView::getName() const {
    const CPat8* pat = mngr.getActiveTone();
    return pat != nullptr ? pat->Fname : std::string();
}

bool CEvTonePatternView::isNegative() const {
    const CPat8* pat = mngr.getActiveTone();
    return pat != nullptr && pat->Fnega;
}

bool CEvTonePatternView::getImage(SEvByteImage& img) const {
    const CPat8* pat = mngr.getActiveTone();
    const TChannel* ch = pat != nullptr ? pat->channel() : nullptr;
    if (ch == nullptr || !ch->isEnable()) return false;
    img.width = ch->m_dwWidth;
    img.height = ch->m_dwHeight;
    // Rows are copied one by one into a gapless buffer, so a 10 by 4 image yields exactly 40
    // bytes, the count packImage insists on.
    img.pixels.resize(size_t(img.width) * size_t(img.height));
    for (int32_t y = 0; y < img.height; ++y)
        std::memcpy(&img.pixels[size_t(y) * size_t(img.width)], ch->seek(0, y), size_t(img.width));
    return true;
}

SToneAttr CEvTonePatternView::getToneAttr() const {
    if (const CPat8Tone* tone = asTone(mngr.getActiveTone())) return tone->toneAttr;
    SToneAttr attr;
    initToneAttr(attr);
    return attr;
}

float CEvTonePatternView::getToneD() const {
    const CPat8Tone* tone = asTone(mngr.getActiveTone());
    return tone != nullptr && tone->maker() != nullptr ? tone->maker()->d : 0.0f;
}

const IEvTonePattern* CEvToneMngrView::getCurPat() const {
    return mngr.getActiveTone() != nullptr ? &pattern : nullptr;
}
