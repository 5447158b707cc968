#pragma once

// A map from 32-bit keys to 32-bit values, and the handle interface through which the
// program's map class uses it: maps are created and addressed by a non-zero 32-bit handle.
//
// Positions walk the associations in an unspecified order: the start position names the first
// one (0 for an empty map) and each step answers the association at the position and moves it
// on (0 after the last).  Changing the map invalidates positions.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdllerr.h"

namespace platform {

// Open addressing with linear probing; removal shifts the following entries back, so no
// tombstones build up.
class KeyMap {
  public:
    // blockSize: the number of entries the first table holds; values below 1 count as 10.
    explicit KeyMap(int32_t blockSize = 10) : m_blockSize(blockSize > 0 ? blockSize : 10) {}

    // Insert or replace; false only when the table cannot grow.
    bool setAt(uint32_t key, uint32_t value);
    bool lookup(uint32_t key, uint32_t& value) const;
    // False when the key is not there.
    bool removeKey(uint32_t key);
    void removeAll();
    int32_t count() const { return int32_t(m_count); }
    uint32_t startPosition() const;
    // The association at pos and the next position; false (nothing changed) for a position
    // that names no association.
    bool nextAssoc(uint32_t& pos, uint32_t& key, uint32_t& value) const;

  private:
    struct Slot {
        uint32_t key = 0;
        uint32_t value = 0;
        bool used = false;
    };
    size_t home(uint32_t key) const;
    // Index of key's slot, or of the empty slot where it would go.
    size_t find(uint32_t key) const;
    uint32_t positionFrom(size_t index) const;
    bool grow();

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    int m_bits = 0;
    int32_t m_blockSize;
};

// ---- the handle interface ----

// handle receives a new map's handle (0 on failure).  GDLLERR_PARAM for a block size below 1.
GDllErr mapDDCreate(uint32_t& handle, int32_t blockSize);
// These answer GDLLERR_HANDLE for a handle that names no map.
GDllErr mapDDDestroy(uint32_t handle);
GDllErr mapDDIsValid(uint32_t handle);  // GDLLERR_NOTHING when the map is usable
GDllErr mapDDRemoveAll(uint32_t handle);
// Non-zero when found, value set; 0 (value untouched) otherwise or for a bad handle.
uint32_t mapDDLookup(uint32_t handle, uint32_t key, uint32_t& value);
GDllErr mapDDSetAt(uint32_t handle, uint32_t key, uint32_t value);  // GDLLERR_NO_MEMORY
GDllErr mapDDRemoveKey(uint32_t handle, uint32_t key);   // GDLLERR_NO_DATA: key not there
GDllErr mapDDGetCount(uint32_t handle, int32_t& count);  // count 0 on failure
uint32_t mapDDGetStartPosition(uint32_t handle);         // 0: empty map or bad handle
// GDLLERR_PARAM for a position that names no association.
GDllErr mapDDGetNextAssoc(uint32_t handle, uint32_t& pos, uint32_t& key, uint32_t& value);

}  // namespace platform
