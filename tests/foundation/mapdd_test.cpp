/*
 * Exercises CMapDD, a map from 32-bit keys to 32-bit values that is reached through a handle,
 * together with the error code its calls leave in LastError. The tests build their own maps and
 * share none. Within a test the order of calls matters, because LastError describes the latest
 * call that reports, so a call slipped in before a check can change what is being checked.
 */
#include "foundation/mapdd.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/keymap.h"

TEST(CMapDD, SetLookupReplaceRemove) {
    CMapDD map(10);
    EXPECT_EQ(map.LastError(), GDLLERR_NOTHING);
    EXPECT_NE(map.handle, 0u);
    EXPECT_TRUE(map.isValid());
    EXPECT_EQ(map.getCount(), 0);

    EXPECT_TRUE(map.setAt(7, 700));
    EXPECT_TRUE(map.setAt(0, 1));  // key 0 is an ordinary key
    // The largest 32-bit key is stored as well, so neither end of the key range is reserved as a
    // marker.
    EXPECT_TRUE(map.setAt(0xFFFFFFFF, 2));
    EXPECT_EQ(map.getCount(), 3);
    uint32_t v = 0;
    EXPECT_TRUE(map.lookup(7, v));
    EXPECT_EQ(v, 700u);
    EXPECT_TRUE(map.lookup(0, v));
    EXPECT_EQ(v, 1u);
    // Replacing keeps the count.
    EXPECT_TRUE(map.setAt(7, 701));
    EXPECT_EQ(map.getCount(), 3);
    EXPECT_TRUE(map.lookup(7, v));
    EXPECT_EQ(v, 701u);

    EXPECT_TRUE(map.removeKey(7));
    EXPECT_EQ(map.LastError(), GDLLERR_NOTHING);
    // The preset 55 shows that a failed lookup leaves the output argument alone.
    v = 55;
    EXPECT_FALSE(map.lookup(7, v));
    EXPECT_EQ(v, 55u);
    EXPECT_EQ(map.getCount(), 2);

    EXPECT_TRUE(map.removeAll());
    EXPECT_EQ(map.getCount(), 0);
    EXPECT_FALSE(map.lookup(0, v));
    EXPECT_EQ(map.getStartPosition(), 0u);
}

TEST(CMapDD, LastErrorFollowsTheCallsThatReportOne) {
    CMapDD map(4);
    ASSERT_TRUE(map.setAt(1, 10));
    // Removing a missing key fails and says why.
    EXPECT_FALSE(map.removeKey(99));
    EXPECT_EQ(map.LastError(), GDLLERR_NO_DATA);
    // lookup and getStartPosition leave it as it was, found or not.
    uint32_t v = 0;
    EXPECT_FALSE(map.lookup(99, v));
    EXPECT_EQ(map.LastError(), GDLLERR_NO_DATA);
    EXPECT_TRUE(map.lookup(1, v));
    EXPECT_EQ(map.LastError(), GDLLERR_NO_DATA);
    EXPECT_NE(map.getStartPosition(), 0u);
    EXPECT_EQ(map.LastError(), GDLLERR_NO_DATA);
    // getCount reports.
    EXPECT_EQ(map.getCount(), 1);
    EXPECT_EQ(map.LastError(), GDLLERR_NOTHING);
    // A position that names nothing.
    uint32_t pos = 0xDEAD, key = 0;
    EXPECT_FALSE(map.getNextAssoc(pos, key, v));
    EXPECT_EQ(map.LastError(), GDLLERR_PARAM);
}

TEST(CMapDD, WalkingVisitsEveryAssociationOnce) {
    CMapDD map(2);  // a small first table, so the map grows on the way
    std::map<uint32_t, uint32_t> want;
    for (uint32_t i = 0; i < 50; ++i) {
        // The multiplier is odd, so multiplying modulo 2^32 never maps two values of i to one key;
        // i = 2 wraps to 1013904226.
        const uint32_t k = i * 2654435761u;
        want[k] = i;
        ASSERT_TRUE(map.setAt(k, i));
    }
    EXPECT_EQ(map.getCount(), 50);
    std::map<uint32_t, uint32_t> seen;
    uint32_t pos = map.getStartPosition();
    while (pos != 0) {
        uint32_t k = 0, v = 0;
        // getNextAssoc moves pos forward through the reference, and 0 ends the loop; a failed step
        // must abort the test, since pos might then never reach 0.
        ASSERT_TRUE(map.getNextAssoc(pos, k, v));
        EXPECT_TRUE(seen.emplace(k, v).second) << "key " << k << " twice";
        ASSERT_LE(seen.size(), 50u);
    }
    EXPECT_EQ(seen, want);
}

TEST(CMapDD, AMapThatCouldNotBeMade) {
    CMapDD map(0);
    EXPECT_EQ(map.LastError(), GDLLERR_PARAM);
    EXPECT_EQ(map.handle, 0u);
    EXPECT_FALSE(map.isValid());
    EXPECT_FALSE(map.setAt(1, 2));
    EXPECT_EQ(map.LastError(), GDLLERR_HANDLE);
    uint32_t v = 9;
    EXPECT_FALSE(map.lookup(1, v));
    EXPECT_EQ(v, 9u);
    // A count of 0 is also what an empty map gives, so only LastError tells the two apart.
    EXPECT_EQ(map.getCount(), 0);
    EXPECT_EQ(map.LastError(), GDLLERR_HANDLE);
    EXPECT_FALSE(map.removeAll());
    EXPECT_EQ(map.getStartPosition(), 0u);
}

TEST(CMapDD, MapsAreSeparate) {
    CMapDD a(10), b(10);
    EXPECT_NE(a.handle, b.handle);
    ASSERT_TRUE(a.setAt(5, 50));
    uint32_t v = 0;
    EXPECT_FALSE(b.lookup(5, v));
    EXPECT_EQ(b.getCount(), 0);
    // Destroying the object destroys the library's map: its handle names nothing any more.
    uint32_t h = 0;
    {
        CMapDD gone(10);
        // The handle is copied out because gone cannot be read after its scope ends.
        h = gone.handle;
        ASSERT_TRUE(gone.isValid());
    }
    EXPECT_EQ(platform::mapDDIsValid(h), GDLLERR_HANDLE);
}
