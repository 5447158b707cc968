/*
 * Checks a map from 32-bit keys to 32-bit values twice: directly through the KeyMap class, then
 * through the mapDD functions, which name maps by integer handles. The direct tests cover single
 * operations, a long random run mirrored in a std::map, and walks with bad positions. The handle
 * test takes two maps through creation, use and destruction, reading each outcome from a return
 * code or an output argument. In both forms a walk starts at startPosition and position 0 means
 * there is nothing more to visit.
 */
#include "platform/keymap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

TEST(KeyMap, SetLookupReplaceRemove) {
    platform::KeyMap m;
    uint32_t v = 42;
    EXPECT_FALSE(m.lookup(5, v));
    // A miss leaves the output argument as the caller set it.
    EXPECT_EQ(v, 42u);
    EXPECT_EQ(m.startPosition(), 0u);
    EXPECT_TRUE(m.setAt(5, 50));
    EXPECT_TRUE(m.setAt(0, 7));  // 0 is an ordinary key
    EXPECT_TRUE(m.setAt(5, 51));
    // Three calls but two keys: the second setAt on 5 replaces 50 with 51 and adds no entry.
    EXPECT_EQ(m.count(), 2);
    ASSERT_TRUE(m.lookup(5, v));
    EXPECT_EQ(v, 51u);
    ASSERT_TRUE(m.lookup(0, v));
    EXPECT_EQ(v, 7u);
    EXPECT_TRUE(m.removeKey(5));
    EXPECT_FALSE(m.removeKey(5));
    EXPECT_FALSE(m.lookup(5, v));
    EXPECT_EQ(m.count(), 1);
    m.removeAll();
    EXPECT_EQ(m.count(), 0);
    EXPECT_FALSE(m.lookup(0, v));
    EXPECT_TRUE(m.setAt(3, 4));  // usable again after removeAll
    EXPECT_EQ(m.count(), 1);
}

TEST(KeyMap, AgreesWithAnOrderedMapUnderChurn) {
    // Keys that share low bits or are spaced by powers of two collide in naive tables.
    platform::KeyMap m(10);
    std::map<uint32_t, uint32_t> ref;
    // The fixed seed makes a failing run repeatable.
    std::mt19937 rng(7);
    for (int i = 0; i < 40000; ++i) {
        // About a third of the keys are multiples of 65536, up to 499 << 16, and the rest lie
        // below 3000. The ranges are small against 40000 rounds, so replacements and removals of
        // present keys come up often.
        const uint32_t key = (rng() % 3 == 0) ? uint32_t(rng() % 500) << 16 : rng() % 3000;
        if (rng() % 3 == 0) {
            EXPECT_EQ(m.removeKey(key), ref.erase(key) == 1);
        } else {
            const uint32_t val = rng();
            ASSERT_TRUE(m.setAt(key, val));
            ref[key] = val;
        }
    }
    EXPECT_EQ(m.count(), int32_t(ref.size()));
    for (const auto& [k, val] : ref) {
        uint32_t got = 0;
        ASSERT_TRUE(m.lookup(k, got)) << k;
        EXPECT_EQ(got, val);
    }
    // Walking the positions visits each association exactly once.
    std::map<uint32_t, uint32_t> seen;
    // The loop has no step of its own: nextAssoc moves pos on and sets it to 0 after the last
    // entry.
    for (uint32_t pos = m.startPosition(); pos != 0;) {
        uint32_t k = 0, val = 0;
        ASSERT_TRUE(m.nextAssoc(pos, k, val));
        // emplace reports false for a key already seen, so a repeated visit fails here.
        EXPECT_TRUE(seen.emplace(k, val).second) << k;
    }
    EXPECT_EQ(seen, ref);
}

TEST(KeyMap, BadPositionsAreRefused) {
    platform::KeyMap m;
    m.setAt(1, 2);
    uint32_t k = 9, v = 9;
    for (uint32_t pos : {0u, 100000u, 0xFFFFFFFFu}) {
        uint32_t p = pos;
        EXPECT_FALSE(m.nextAssoc(p, k, v));
        // A refused position is left unchanged.
        EXPECT_EQ(p, pos);
    }
    EXPECT_EQ(k, 9u);
    uint32_t p = m.startPosition();
    ASSERT_TRUE(m.nextAssoc(p, k, v));
    EXPECT_EQ(p, 0u);  // that was the last
    EXPECT_EQ(k, 1u);
    EXPECT_EQ(v, 2u);
}

TEST(MapHandles, LifecycleAndErrors) {
    uint32_t h = 123;
    EXPECT_EQ(platform::mapDDCreate(h, 0), GDLLERR_PARAM);
    // A failed create overwrites the 123 with 0, which is never a valid handle.
    EXPECT_EQ(h, 0u);
    ASSERT_EQ(platform::mapDDCreate(h, 10), GDLLERR_NOTHING);
    EXPECT_NE(h, 0u);
    uint32_t h2 = 0;
    ASSERT_EQ(platform::mapDDCreate(h2, 10), GDLLERR_NOTHING);
    EXPECT_NE(h2, h);
    EXPECT_EQ(platform::mapDDIsValid(h), GDLLERR_NOTHING);

    EXPECT_EQ(platform::mapDDSetAt(h, 10, 100), GDLLERR_NOTHING);
    EXPECT_EQ(platform::mapDDSetAt(h, 11, 110), GDLLERR_NOTHING);
    EXPECT_EQ(platform::mapDDSetAt(h2, 10, 999), GDLLERR_NOTHING);  // maps are separate
    uint32_t v = 5;
    // Lookup answers nonzero for found and 0 for a miss, unlike its neighbours, where
    // GDLLERR_NOTHING is success.
    EXPECT_NE(platform::mapDDLookup(h, 10, v), 0u);
    EXPECT_EQ(v, 100u);
    v = 5;
    EXPECT_EQ(platform::mapDDLookup(h, 12, v), 0u);
    EXPECT_EQ(v, 5u);
    int32_t count = -1;
    EXPECT_EQ(platform::mapDDGetCount(h, count), GDLLERR_NOTHING);
    EXPECT_EQ(count, 2);

    std::set<uint32_t> keys;
    uint32_t pos = platform::mapDDGetStartPosition(h);
    while (pos != 0) {
        uint32_t k = 0, val = 0;
        ASSERT_EQ(platform::mapDDGetNextAssoc(h, pos, k, val), GDLLERR_NOTHING);
        // Holds for both pairs, 10 to 100 and 11 to 110, so the walk order does not matter.
        EXPECT_EQ(val, k * 10);
        keys.insert(k);
    }
    EXPECT_EQ(keys, (std::set<uint32_t>{10, 11}));
    uint32_t bad = 0, k = 0;
    EXPECT_EQ(platform::mapDDGetNextAssoc(h, bad, k, v), GDLLERR_PARAM);

    EXPECT_EQ(platform::mapDDRemoveKey(h, 10), GDLLERR_NOTHING);
    EXPECT_EQ(platform::mapDDRemoveKey(h, 10), GDLLERR_NO_DATA);
    EXPECT_EQ(platform::mapDDRemoveAll(h), GDLLERR_NOTHING);
    EXPECT_EQ(platform::mapDDGetCount(h, count), GDLLERR_NOTHING);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(platform::mapDDGetStartPosition(h), 0u);

    EXPECT_EQ(platform::mapDDDestroy(h), GDLLERR_NOTHING);
    // A destroyed handle names nothing any more.
    EXPECT_EQ(platform::mapDDIsValid(h), GDLLERR_HANDLE);
    EXPECT_EQ(platform::mapDDDestroy(h), GDLLERR_HANDLE);
    EXPECT_EQ(platform::mapDDSetAt(h, 1, 1), GDLLERR_HANDLE);
    EXPECT_EQ(platform::mapDDRemoveKey(h, 1), GDLLERR_HANDLE);
    EXPECT_EQ(platform::mapDDRemoveAll(h), GDLLERR_HANDLE);
    // Starting from 7 shows that a failed count writes 0, whereas a failed lookup leaves v alone.
    count = 7;
    EXPECT_EQ(platform::mapDDGetCount(h, count), GDLLERR_HANDLE);
    EXPECT_EQ(count, 0);
    v = 5;
    EXPECT_EQ(platform::mapDDLookup(h, 11, v), 0u);
    EXPECT_EQ(v, 5u);
    EXPECT_EQ(platform::mapDDGetStartPosition(h), 0u);
    pos = 1;
    EXPECT_EQ(platform::mapDDGetNextAssoc(h, pos, k, v), GDLLERR_HANDLE);
    EXPECT_EQ(platform::mapDDIsValid(0), GDLLERR_HANDLE);

    // The other map is untouched.
    EXPECT_NE(platform::mapDDLookup(h2, 10, v), 0u);
    EXPECT_EQ(v, 999u);
    EXPECT_EQ(platform::mapDDDestroy(h2), GDLLERR_NOTHING);
}
