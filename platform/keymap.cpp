/*
 * Maps 32-bit keys to 32-bit values in an open-addressed hash table with linear probing, and
 * offers such maps to callers through numeric handles. The handle functions find the map in one
 * process-wide registry and work on it while holding the registry's mutex. Within a map, setting,
 * looking up and removing all rest on the same probe, which needs an allocated table with at least
 * one free slot.
 */
#include "platform/keymap.h"

#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace platform {

// ---- KeyMap ----

size_t KeyMap::home(uint32_t key) const {
    // Fibonacci hashing spreads consecutive identifiers over the table.
    return size_t((key * 2654435769u) >> (32 - m_bits));
}

// Returns the slot holding key, or the free slot where it would go. The table must not be empty:
// the mask would wrap and home would shift by 32, which is undefined.
size_t KeyMap::find(uint32_t key) const {
    const size_t mask = m_slots.size() - 1;
    size_t i = home(key);
    while (m_slots[i].used && m_slots[i].key != key) i = (i + 1) & mask;
    return i;
}

bool KeyMap::grow() {
    // The first table holds the block size the map was created with (within reason).
    int bits = m_bits + 1;
    // Block size 100 wants 100 * 4 / 3 + 1 = 134 slots, so bits rises from 4 to 8, giving 256.
    // Later calls just double the table.
    if (m_bits == 0) {
        const size_t want = size_t(m_blockSize < 4096 ? m_blockSize : 4096) * 4 / 3 + 1;
        bits = 4;
        while ((size_t(1) << bits) < want) ++bits;
    }
    if (bits > 31) return false;
    std::vector<Slot> old;
    try {
        old.swap(m_slots);
        m_slots.resize(size_t(1) << bits);
    } catch (const std::bad_alloc&) {
        // The old table goes back while m_bits is still unchanged, so the entries stay reachable.
        m_slots.swap(old);
        return false;
    }
    // Must be set before the reinsertion, since home computes slots from it.
    m_bits = bits;
    for (const Slot& s : old) {
        if (s.used) m_slots[find(s.key)] = s;
    }
    return true;
}

// With 16 slots, 12 entries fit; at 12, the next call doubles the table, even if it only
// overwrites a key. If growing fails, existing keys can still be changed.
bool KeyMap::setAt(uint32_t key, uint32_t value) {
    // Keep the table at most three quarters full.
    if ((m_count + 1) * 4 > m_slots.size() * 3 && !grow()) {
        if (m_slots.empty()) return false;
        const size_t i = find(key);
        if (!m_slots[i].used) return false;  // no room for a new key
        m_slots[i].value = value;
        return true;
    }
    Slot& s = m_slots[find(key)];
    if (!s.used) {
        s.used = true;
        s.key = key;
        ++m_count;
    }
    s.value = value;
    return true;
}

bool KeyMap::lookup(uint32_t key, uint32_t& value) const {
    if (m_count == 0) return false;
    const Slot& s = m_slots[find(key)];
    if (!s.used) return false;
    value = s.value;
    return true;
}

bool KeyMap::removeKey(uint32_t key) {
    if (m_count == 0) return false;
    const size_t mask = m_slots.size() - 1;
    size_t hole = find(key);
    if (!m_slots[hole].used) return false;
    m_slots[hole] = Slot{};
    --m_count;
    // Move back every following entry of the run whose home does not lie between the hole
    // and its slot, so lookups never meet a gap before their key.
    for (size_t j = (hole + 1) & mask; m_slots[j].used; j = (j + 1) & mask) {
        const size_t h = home(m_slots[j].key);
        // The second form handles a run that wraps past the table's end. With 16 slots, hole 14
        // and j 1, an entry with home 15 stays, but one with home 14 moves into the hole.
        const bool stays = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
        if (stays) continue;
        m_slots[hole] = m_slots[j];
        m_slots[j] = Slot{};
        hole = j;
    }
    return true;
}

void KeyMap::removeAll() {
    m_slots = std::vector<Slot>{};
    m_count = 0;
    // Zero bits make the next setAt size the table from the block size again.
    m_bits = 0;
}

// Positions are slot index plus one, leaving 0 to mean the end.
uint32_t KeyMap::positionFrom(size_t index) const {
    for (size_t i = index; i < m_slots.size(); ++i) {
        if (m_slots[i].used) return uint32_t(i + 1);
    }
    return 0;
}

uint32_t KeyMap::startPosition() const {
    return positionFrom(0);
}

// With entries in slots 2 and 5, pos runs 3, 6, 0. Adding or removing keys during a walk can move
// entries, so some may be missed or repeated.
bool KeyMap::nextAssoc(uint32_t& pos, uint32_t& key, uint32_t& value) const {
    if (pos == 0 || pos > m_slots.size() || !m_slots[pos - 1].used) return false;
    const Slot& s = m_slots[pos - 1];
    key = s.key;
    value = s.value;
    pos = positionFrom(pos);
    return true;
}

// ---- handles ----

namespace {

// The maps live here, as they would inside the library, until they are destroyed.
struct MapRegistry {
    std::mutex lock;
    std::unordered_map<uint32_t, std::unique_ptr<KeyMap>> maps;
    uint32_t next = 1;
};

MapRegistry& registry() {
    static MapRegistry r;
    return r;
}

// Runs f on the map of handle under the lock; GDLLERR_HANDLE when there is none.
template <typename F>
GDllErr withMap(uint32_t handle, F f) {
    MapRegistry& r = registry();
    // Held while f runs; f must not call a handle function, as the mutex is not recursive.
    std::lock_guard<std::mutex> g(r.lock);
    const auto it = r.maps.find(handle);
    if (it == r.maps.end()) return GDLLERR_HANDLE;
    return f(*it->second);
}

}  // namespace

GDllErr mapDDCreate(uint32_t& handle, int32_t blockSize) {
    handle = 0;
    if (blockSize < 1) return GDLLERR_PARAM;
    MapRegistry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    try {
        auto map = std::make_unique<KeyMap>(blockSize);
        // Handles are not reused soon after a map is destroyed; 0 is never one.
        while (r.next == 0 || r.maps.count(r.next) != 0) ++r.next;
        // Taken before emplace: if that throws, the number is skipped and handle stays 0.
        const uint32_t h = r.next++;
        r.maps.emplace(h, std::move(map));
        handle = h;
    } catch (const std::bad_alloc&) {
        return GDLLERR_NO_MEMORY;
    }
    return GDLLERR_NOTHING;
}

GDllErr mapDDDestroy(uint32_t handle) {
    MapRegistry& r = registry();
    // Declared before the guard, so the map is freed after the mutex is released.
    std::unique_ptr<KeyMap> doomed;
    std::lock_guard<std::mutex> g(r.lock);
    const auto it = r.maps.find(handle);
    if (it == r.maps.end()) return GDLLERR_HANDLE;
    doomed = std::move(it->second);
    r.maps.erase(it);
    return GDLLERR_NOTHING;
}

GDllErr mapDDIsValid(uint32_t handle) {
    return withMap(handle, [](KeyMap&) { return GDLLERR_NOTHING; });
}

GDllErr mapDDRemoveAll(uint32_t handle) {
    return withMap(handle, [](KeyMap& m) {
        m.removeAll();
        return GDLLERR_NOTHING;
    });
}

// Returns 0 for an unknown handle as well as for a missing key.
uint32_t mapDDLookup(uint32_t handle, uint32_t key, uint32_t& value) {
    uint32_t found = 0;
    withMap(handle, [&](KeyMap& m) {
        found = m.lookup(key, value) ? 1 : 0;
        return GDLLERR_NOTHING;
    });
    return found;
}

GDllErr mapDDSetAt(uint32_t handle, uint32_t key, uint32_t value) {
    return withMap(handle, [&](KeyMap& m) {
        return m.setAt(key, value) ? GDLLERR_NOTHING : GDLLERR_NO_MEMORY;
    });
}

GDllErr mapDDRemoveKey(uint32_t handle, uint32_t key) {
    return withMap(handle,
                   [&](KeyMap& m) { return m.removeKey(key) ? GDLLERR_NOTHING : GDLLERR_NO_DATA; });
}

GDllErr mapDDGetCount(uint32_t handle, int32_t& count) {
    count = 0;
    return withMap(handle, [&](KeyMap& m) {
        count = m.count();
        return GDLLERR_NOTHING;
    });
}

uint32_t mapDDGetStartPosition(uint32_t handle) {
    uint32_t pos = 0;
    withMap(handle, [&](KeyMap& m) {
        pos = m.startPosition();
        return GDLLERR_NOTHING;
    });
    return pos;
}

// The lock covers one step, not the whole walk. The last entry still succeeds and sets pos to 0;
// calling again with 0 gives GDLLERR_PARAM.
GDllErr mapDDGetNextAssoc(uint32_t handle, uint32_t& pos, uint32_t& key, uint32_t& value) {
    return withMap(handle, [&](KeyMap& m) {
        return m.nextAssoc(pos, key, value) ? GDLLERR_NOTHING : GDLLERR_PARAM;
    });
}

}  // namespace platform
