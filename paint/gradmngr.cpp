/*
 * Manages an owned list of gradients, the selection within it, and the loading of gradient sets.
 * The selection is held as an index, a raw pointer into the list and a separate working copy;
 * setCurGrad updates all three together, so removals route through it. Gradients without
 * attributes of their own carry the common ones, which SetCommonAttr hands out and then stores in
 * the application settings. A load fills the list first, then selects, recolours, spreads the
 * common attributes and settles the modified flag.
 */
#include "paint/gradmngr.h"

#include <algorithm>
#include <new>

#include "base/appprofile.h"
#include "base/filedialog.h"
#include "base/warningbox.h"
#include "foundation/helpers.h"
#include "paint/gradsetfile.h"

namespace {

constexpr const char* cSpecialName = "** 2色固定 **";
constexpr const char* cSetKind = "グラデーション集";
constexpr const char* cDefaultFile = "default.pgs";

// The common attributes kept in the settings, each clamped into its enumeration.
SGradAttr profileAttr() {
    const CAppProfile& p = AppProfile();
    SGradAttr a;
    a.enbAttr = false;
    a.gradType = eGradType(std::clamp<int32_t>(p.gradType, 0, gtMaxNum - 1));
    a.gradMap = eGradMap(std::clamp<int32_t>(p.gradMap, 0, gmMaxNum - 1));
    a.gradRep = eGradRep(std::clamp<int32_t>(p.gradRep, 0, grMaxNum - 1));
    a.gradRepCnt = p.gradRepCnt;
    return a;
}

// R, G, B of a settings colour with the kind byte of a slot.
sRGBA stopColor(sBGRA c, uint8_t kind) {
    return sRGBA{c.R, c.G, c.B, kind};
}

// One built-in stop: colour of its own and width.
struct SBuiltinStop {
    uint8_t r, g, b;
    int32_t width;
};

}  // namespace

CGradMngr::CGradMngr(bool sp) {
    // The special gradient goes in first. Once it exists, it holds the common attributes in place
    // of comAttr, and SetCommonAttr leaves comAttr alone.
    useSpecialIndex(sp);
    SetCommonAttr(profileAttr());
}

CGradMngr::~CGradMngr() {
    FOnChange = nullptr;
    curGrad = nullptr;
    items.clear();
    modGrad.reset();
}

// Calls no handler and leaves the modified flag, the last path and comAttr as they were.
int32_t CGradMngr::reset() {
    const int32_t n = Count();
    curGrad = nullptr;
    items.clear();
    gradIdx = -1;
    specialIdx = -1;
    modGrad.reset();
    return n;
}

void CGradMngr::notify() {
    if (FOnChange) FOnChange(*this);
}

bool CGradMngr::useSpecialIndex(bool sw) {
    if (!sw) {
        if (hasSpecialGrad()) removeAt(specialIdx);
        specialIdx = -1;
        return true;
    }
    if (hasSpecialGrad()) return true;
    auto grad = std::make_unique<CGradObj>(sRGBA{0, 0, 0, cSlotKindFore},
                                           sRGBA{255, 255, 255, cSlotKindOwn}, cSpecialName);
    grad->copyGradAttr(profileAttr());
    // Inserting moves only the owning pointers, not the gradients, so curGrad stays valid and just
    // the indices need correcting.
    items.insert(items.begin(), std::move(grad));
    specialIdx = 0;
    // The current gradient stays the same object, one place further on.
    if (gradIdx >= 0) ++gradIdx;
    return true;
}

CGradObj* CGradMngr::getGrad(int32_t idx) const {
    return isValidIndex(idx) ? items[size_t(idx)].get() : nullptr;
}

int32_t CGradMngr::setCurGrad(int32_t n) {
    if (items.empty()) {
        curGrad = nullptr;
        modGrad.reset();
        gradIdx = -1;
        return -1;
    }
    // Out-of-range requests select the nearer end: -1 picks the first gradient. The empty list was
    // handled above, so the upper bound is at least 0.
    gradIdx = std::clamp(n, 0, Count() - 1);
    curGrad = items[size_t(gradIdx)].get();
    // The working copy is rebuilt before the handler runs, so a listener sees the new selection
    // and its copy together. Any changes made only to the working copy are lost here.
    makeModifiedGrad();
    notify();
    return gradIdx;
}

int32_t CGradMngr::appendGrad(std::unique_ptr<CGradObj> grad) {
    if (!grad) return -1;
    try {
        items.push_back(std::move(grad));
    } catch (const std::bad_alloc&) {
        // When the list cannot grow, grad is still owned by the parameter and is freed on return.
        return -1;
    }
    // The new gradient is not selected; this call also notifies the handler.
    SetModified(true);
    return Count() - 1;
}

int32_t CGradMngr::appendGrad(sRGBA c0, sRGBA c1) {
    try {
        return appendGrad(std::make_unique<CGradObj>(c0, c1, std::string()));
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

bool CGradMngr::deleteGrad(int32_t idx) {
    if (!isValidIndex(idx)) return false;
    removeAt(idx);
    SetModified(true);
    return true;
}

void CGradMngr::removeAt(int32_t idx) {
    const bool wasCurrent = idx == gradIdx;
    // Cleared before the erase frees the object, so curGrad never dangles.
    if (wasCurrent) curGrad = nullptr;
    items.erase(items.begin() + idx);
    // The special gradient is only ever at index 0, so a removal in front of it cannot happen and
    // its index never needs shifting.
    if (idx == specialIdx) specialIdx = -1;
    if (wasCurrent) {
        // The successor slides into idx; after deleting the last of three, min(2, 1) selects index
        // 1. Removing the sole entry passes -1 and takes the empty-list branch, which drops the
        // working copy too.
        setCurGrad(std::min(idx, Count() - 1));
    } else if (idx < gradIdx) {
        // The same object is reselected one place lower. Going through setCurGrad also rebuilds
        // the working copy and notifies.
        setCurGrad(gradIdx - 1);
    }
}

int32_t CGradMngr::duplicateGrad(int32_t idx) {
    const CGradObj* src = getGrad(idx);
    if (!src) return -1;
    try {
        return appendGrad(std::make_unique<CGradObj>(*src));
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

CGradObj* CGradMngr::makeModifiedGrad() {
    if (!modGrad) modGrad = std::make_unique<CGradObj>();
    // Without a current gradient an existing working copy keeps its old content.
    if (curGrad) modGrad->copy(*curGrad);
    return modGrad.get();
}

bool CGradMngr::setColors(sRGBA fore, sRGBA back) {
    if (items.empty()) return false;
    // Recolouring does not count as an edit of the set: neither the modified flag nor the handler
    // is touched.
    for (const auto& g : items) g->crsg->setColors(fore, back);
    makeModifiedGrad();
    return true;
}

SGradAttr CGradMngr::GetCommonAttr() const {
    const CGradObj* sp = getSpecialGrad();
    return sp ? sp->attr : comAttr;
}

void CGradMngr::SetCommonAttr(const SGradAttr& attr) {
    if (!hasSpecialGrad()) comAttr = attr;
    SGradAttr shared = attr;
    // The receiving gradients must stay marked as having no attributes of their own; otherwise the
    // loop would skip them the next time the common attributes change.
    shared.enbAttr = false;
    for (const auto& g : items) {
        if (!g->attr.enbAttr) g->copyGradAttr(shared);
    }
    // This has to follow the loop, because with a special gradient saveProfile reads the
    // attributes back from that gradient.
    saveProfile();
}

void CGradMngr::saveProfile() const {
    const SGradAttr a = GetCommonAttr();
    CAppProfile& p = AppProfile();
    p.gradType = a.gradType;
    p.gradMap = a.gradMap;
    p.gradRep = a.gradRep;
    p.gradRepCnt = a.gradRepCnt;
}

bool CGradMngr::changeGradAttr(int32_t idx, const SGradAttr& attr, bool newid) {
    CGradObj* g = getGrad(idx);
    if (!g) return false;
    g->copyGradAttr(attr);
    if (newid) g->setNewID();
    // Tested after the copy, so the new attributes decide. Common attributes live in the settings,
    // so a change to them leaves the set unmodified.
    if (g->attr.enbAttr) SetModified(true);
    return true;
}

bool CGradMngr::changeModGradAttr(const SGradAttr& attr, bool newid) {
    if (!modGrad) return false;
    modGrad->copyGradAttr(attr);
    if (newid) modGrad->setNewID();
    return true;
}

bool CGradMngr::changeGradCrsg(int32_t idx, const CColorSlotGroup& crsg, bool newid) {
    CGradObj* g = getGrad(idx);
    if (!g) return false;
    const bool ok = crsg.CopyAll(g->crsg.get());
    if (newid) g->setNewID();
    SetModified(true);
    return ok;
}

void CGradMngr::SetModified(bool value) {
    FModified = value;
    notify();
}

void CGradMngr::SetLastPath(const std::string& value) {
    if (value == FLastPath) return;
    FLastPath = value;
    notify();
}

// ---- files ----

bool CGradMngr::load(bool append) {
    return loadThroughDialog(ofGradientsR, FLastPath,
                             [&](const std::string& path) { return load(path, append); });
}

bool CGradMngr::load(const std::string& path, bool append) {
    const int32_t code = loadGradSet(path, *this, append);
    if (code != cGsOK) showWarningMsg(setLoadFailedText(cSetKind, code));
    return code == cGsOK;
}

bool CGradMngr::loadDefault(bool make) {
    CAppProfile& p = AppProfile();
    // The search order is left to loadDefaultSet; the callbacks supply the gradient side: a
    // replacing load, the built-in set, and forgetting the last path.
    return loadDefaultSet(
        p.gradFile, p.gradPath, cDefaultFile, make,
        [this](const std::string& f) { return load(f, false); }, [this] { return makeDefault(); },
        [this] { SetLastPath(std::string()); });
}

bool CGradMngr::makeDefault() {
    if (!createTestGrad()) return false;
    // An existing selection is kept, since the built-in gradients are appended behind it.
    if (!isValidIndex(gradIdx)) setCurGrad(0);
    return true;
}

bool CGradMngr::createTestGrad() {
    // In each row the widths before the last stop add up to 0x10000. In the fourth, 21845 + 0 +
    // 21845 + 0 + 21846 = 65536, which is why one third is a unit larger.
    static const std::vector<SBuiltinStop> kBuiltin[4] = {
        {{0, 0, 0, 0x10000}, {255, 255, 255, 0x10000}},
        {{0, 0, 0, 0x10000}, {255, 255, 0, 0x10000}},
        {{0, 0, 255, 0x8000}, {0, 255, 0, 0x8000}, {255, 0, 0, 0x10000}},
        {{0, 0, 255, 21845},
         {0, 0, 255, 0},
         {0, 255, 0, 21845},
         {0, 255, 0, 0},
         {255, 0, 0, 21846},
         {255, 0, 0, 0x10000}},
    };
    try {
        for (int32_t k = 0; k < 4; ++k) {
            auto grad = std::make_unique<CGradObj>();
            grad->setDefaultName(k + 1);
            int32_t i = 0;
            for (const SBuiltinStop& s : kBuiltin[k]) {
                if (!grad->crsg->setColor(i++, sRGBA{s.r, s.g, s.b, cSlotKindOwn}, s.width, 255))
                    return false;
            }
            grad->refresh();
            // Gradients appended before a failure stay in the list.
            if (appendGrad(std::move(grad)) < 0) return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int32_t loadGradSet(const std::string& path, CGradMngr& mngr, bool append) {
    const CAppProfile& p = AppProfile();
    const sRGBA fg = stopColor(p.colorFG, cSlotKindFore);
    const sRGBA bg = stopColor(p.colorBG, cSlotKindBack);
    return loadSetInto<SGradSetHeader, CGradObj>(
        path, cSetKind, append, readGradSetHeader, readGradChunks,
        [&](const SGradSetHeader& head) {
            mngr.reset();
            // Version 1 sets get an extra foreground-to-background gradient at index 0, ahead of
            // those read from the file.
            if (head.version == 1) mngr.appendGrad(fg, bg);
        },
        [&](std::unique_ptr<CGradObj> g) { return mngr.appendGrad(std::move(g)); },
        [&](const SGradSetHeader& head) {
            if (!append) {
                const bool first =
                    head.version >= 2 || (head.flags & SGradSetHeader::cFlagOpenFirst) != 0;
                // The added front gradient shifts the stored index by one: a version 1 file
                // storing 2, without the open-first flag, selects index 3. A stored -1 selects the
                // added gradient itself, and the clamp covers files that yield fewer gradients
                // than the index expects.
                mngr.setCurGrad(first ? 0 : std::clamp(head.storedIdx + 1, 0, mngr.Count() - 1));
                mngr.SetLastPath(path);
            } else if (!mngr.hasCurGrad()) {
                // The list never ends a load without a current gradient.
                mngr.setCurGrad(0);
            }
            // The stops tied to foreground and background take the present settings colours,
            // whatever the file held.
            mngr.setColors(fg, bg);
            // Not a no-op: setting the common attributes to their own value copies them into the
            // newly loaded gradients that have none of their own.
            mngr.SetCommonAttr(mngr.GetCommonAttr());
            // Must come last, as every appendGrad raises the flag. A replaced list matches its
            // file and ends unmodified; an appended one ends modified.
            mngr.SetModified(append);
        });
}
