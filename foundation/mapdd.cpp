/*
 * Passes each map operation to the utility library through handle and holds no entries itself.
 * Non-const methods overwrite lastErr, const ones leave it alone, so read LastError before the
 * next non-const call.
 */
#include "foundation/mapdd.h"

#include "platform/keymap.h"

CMapDD::CMapDD(int32_t nBlockSize) {
    handle = 0;
    lastErr = platform::mapDDCreate(handle, nBlockSize);
}

CMapDD::~CMapDD() {
    lastErr = platform::mapDDDestroy(handle);
}

bool CMapDD::isValid() const {
    return platform::mapDDIsValid(handle) == GDLLERR_NOTHING;
}

bool CMapDD::lookup(uint32_t key, uint32_t& val) const {
    // Unlike the calls that return a code, nonzero here means found.
    return platform::mapDDLookup(handle, key, val) != 0;
}

bool CMapDD::setAt(uint32_t key, uint32_t val) {
    lastErr = platform::mapDDSetAt(handle, key, val);
    return lastErr == GDLLERR_NOTHING;
}

bool CMapDD::removeKey(uint32_t key) {
    lastErr = platform::mapDDRemoveKey(handle, key);
    return lastErr == GDLLERR_NOTHING;
}

bool CMapDD::removeAll() {
    lastErr = platform::mapDDRemoveAll(handle);
    return lastErr == GDLLERR_NOTHING;
}

int32_t CMapDD::getCount() {
    int32_t count = 0;
    lastErr = platform::mapDDGetCount(handle, count);
    return lastErr == GDLLERR_NOTHING ? count : 0;
}

uint32_t CMapDD::getStartPosition() const {
    return platform::mapDDGetStartPosition(handle);
}

// Start a walk with pos from getStartPosition and test pos before each call: the last association
// arrives with pos already 0.
bool CMapDD::getNextAssoc(uint32_t& pos, uint32_t& key, uint32_t& val) {
    lastErr = platform::mapDDGetNextAssoc(handle, pos, key, val);
    return lastErr == GDLLERR_NOTHING;
}
