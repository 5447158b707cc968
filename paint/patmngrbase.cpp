/*
 * Keeps a list of owned patterns, the current one among them, and a separate working copy that a
 * derived class builds in makeModifiedPattern. curPat points at an object in items and patIdx is
 * its index, so code that changes the list or the selection has to move both together and then
 * refresh the working copy. notify runs the handler on the spot, inside the call that made the
 * change.
 */
#include "paint/patmngrbase.h"

#include <algorithm>
#include <new>

CPatMngrBase::~CPatMngrBase() {
    FOnChange = nullptr;
    curPat = nullptr;
    items.clear();
    modPat.reset();
}

bool CPatMngrBase::hasCurPat() const {
    return !items.empty() && isValidIndex(patIdx);
}

int32_t CPatMngrBase::reset() {
    const int32_t n = Count();
    curPat = nullptr;
    patIdx = -1;
    items.clear();
    // Freed here instead of through releaseModifiedPattern, which would notify a second time.
    modPat.reset();
    notify();
    return n;
}

void CPatMngrBase::releaseModifiedPattern() {
    modPat.reset();
    notify();
}

CPatObj* CPatMngrBase::updateModifiedPatParam() {
    if (!modPat) return nullptr;
    if (curPat != nullptr) {
        modPat->setName(curPat->Fname);
        modPat->ofs = curPat->ofs;
    }
    modPat->zoom = 100;
    notify();
    return modPat.get();
}

CPatObj* CPatMngrBase::getPattern(int32_t idx) const {
    return isValidIndex(idx) ? items[size_t(idx)].get() : nullptr;
}

bool CPatMngrBase::changeName(int32_t idx, const std::string& str) {
    CPatObj* pat = getPattern(idx);
    if (pat == nullptr) return false;
    pat->setName(str);
    if (idx == patIdx && modPat) modPat->setName(str);
    SetModified(true);
    return true;
}

int32_t CPatMngrBase::setCurPat(int32_t n) {
    if (items.empty()) {
        curPat = nullptr;
        patIdx = -1;
        releaseModifiedPattern();
        return -1;
    }
    patIdx = std::clamp(n, 0, Count() - 1);
    curPat = items[size_t(patIdx)].get();
    makeModifiedPattern();
    return patIdx;
}

int32_t CPatMngrBase::appendPattern(std::unique_ptr<CPatObj> pat) {
    if (!pat) return -1;
    try {
        // Growing the vector moves the owning pointers, not the patterns, so curPat stays valid.
        items.push_back(std::move(pat));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    SetModified(true);
    return Count() - 1;
}

bool CPatMngrBase::deletePattern(int32_t idx) {
    if (!isValidIndex(idx)) return false;
    const bool wasCurrent = idx == patIdx;
    if (wasCurrent) curPat = nullptr;
    items.erase(items.begin() + idx);
    if (wasCurrent) {
        // Deleting index 2 of three selects 1; deleting the sole pattern passes -1, which
        // setCurPat's empty branch handles.
        setCurPat(std::min(idx, Count() - 1));
    } else if (idx < patIdx) {
        // The current object has moved down one place, so its index follows.
        setCurPat(patIdx - 1);
    }
    SetModified(true);
    return true;
}

void CPatMngrBase::SetModified(bool value) {
    FModified = value;
    notify();
}

void CPatMngrBase::SetLastPath(const std::string& value) {
    if (value == FLastPath) return;
    FLastPath = value;
    notify();
}

void CPatMngrBase::notify() {
    if (FOnChange) FOnChange(*this);
}
