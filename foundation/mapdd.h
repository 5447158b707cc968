#pragma once

// A map from 32-bit keys to 32-bit values held by the utility library and addressed through
// its handle (the event recorder keeps two, from tone and pen-tip identifiers to stream
// positions).  The code of the last library call that reports one is kept in LastError.

#include <cstdint>

#include "platform/gdllerr.h"

class CMapDD {
  public:
    // handle 0, then the library's map of the block size; lastErr = the library's result
    // (GDLLERR_PARAM for a block size below 1, the handle then staying 0).
    explicit CMapDD(int32_t nBlockSize = 10);
    // lastErr = the result of destroying the map; the object is freed.
    ~CMapDD();

    CMapDD(const CMapDD&) = delete;
    CMapDD& operator=(const CMapDD&) = delete;

    // Whether the library answers the map as usable.
    bool isValid() const;
    // True, val set, when key is in the map; otherwise false, val untouched.  lastErr
    // untouched.
    bool lookup(uint32_t key, uint32_t& val) const;
    // Insert or replace; lastErr = result; true when 0.
    bool setAt(uint32_t key, uint32_t val);
    // lastErr = result; true when 0 (a missing key gives GDLLERR_NO_DATA).
    bool removeKey(uint32_t key);
    bool removeAll();
    // The number of associations; lastErr = result; 0 when the call failed.
    int32_t getCount();
    // The position of the first association (0 when there is none); lastErr untouched.
    uint32_t getStartPosition() const;
    // The association at pos: key and val set, pos moved on (0 after the last); lastErr =
    // result; true when 0.
    bool getNextAssoc(uint32_t& pos, uint32_t& key, uint32_t& val);

    GDllErr LastError() const { return lastErr; }

    uint32_t handle = 0;
    GDllErr lastErr = GDLLERR_NOTHING;
};
