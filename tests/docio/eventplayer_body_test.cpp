#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/docio/player_fixture.h"

namespace {

using PlayerBodyTest = PlayerTest;

// A body is read whole at the play position, which then stands behind it; a body running past
// the stream's end is refused and nothing moves.
TEST_F(PlayerBodyTest, BodiesAreReadWholeOrNotAtAll) {
    loadStream({1, 2, 3, 4, 5}, 1);
    std::vector<uint8_t> body;
    ASSERT_TRUE(player->readBody(body, 2));
    EXPECT_EQ(body, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(played->eventMngr()->getPlayTopPos(), 2u);
    EXPECT_FALSE(player->readBody(body, 4));
    EXPECT_EQ(played->eventMngr()->getPlayTopPos(), 2u);
    ASSERT_TRUE(player->readBody(body, 3));
    EXPECT_EQ(body, (std::vector<uint8_t>{3, 4, 5}));
    EXPECT_EQ(played->eventMngr()->getPlayTopPos(), 5u);
}

// The recorded stream goes over to the played document byte for byte.
TEST_F(PlayerBodyTest, TheRecordedStreamLoadsIntoThePlayedDocument) {
    ASSERT_TRUE(paper->EventEditCreate("t", flow.get(), 16, 8, 0, false, false));
    finishRecording();
    loadRecordedStream();
    EXPECT_EQ(played->eventMngr()->EventCount(), paper->eventMngr()->EventCount());
    EXPECT_EQ(played->eventMngr()->getTopEventPos(), paper->eventMngr()->getTopEventPos());
}

}  // namespace
