#pragma once

// Two headless documents for the playback tests: the recording document of PaperTest
// (`paper`, `flow`) and a second, empty one (`played`, `flow2`) that a stream is played into.
// The recorded stream goes over as a loaded stream would (the bytes of its committed events,
// the play position at 0); a hand-built stream can be loaded the same way.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "docio/eventplayer.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "document/pen/flowimage.h"
#include "events/eventmngr.h"
#include "tests/document/paper_fixture.h"
#include "tests/document/paper_layerevents_fixture.h"

class PlayerTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        played = std::make_unique<TPaper>(&owner2, &app2);
        flow2 = std::make_unique<TFlowImage>(played.get());
        owner2.flow = flow2.get();
    }
    void TearDown() override {
        player.reset();
        owner2.flow = nullptr;
        flow2.reset();
        played.reset();
        PaperTest::TearDown();
    }

    // Ends the recording document's stream with its closing event, as saving does.
    void finishRecording() { ASSERT_TRUE(paper->eventMngr()->pushEventFin()); }

    // The committed events of the recording document, loaded into the played document.
    void loadRecordedStream() {
        const CEventMngr& from = *paper->eventMngr();
        std::vector<uint8_t> bytes(from.getTopEventPos());
        if (!bytes.empty()) {
            ASSERT_EQ(from.readChunked(0, bytes.data(), uint32_t(bytes.size())), bytes.size());
        }
        loadStream(bytes, from.EventCount());
    }
    // A stream of count events loaded into the played document; the player made for it.
    void loadStream(const std::vector<uint8_t>& bytes, uint32_t count) {
        CEventMngr& to = *played->eventMngr();
        ASSERT_TRUE(to.restart());
        if (!bytes.empty()) {
            ASSERT_EQ(to.writeDataEx(bytes.data(), uint32_t(bytes.size())), bytes.size());
        }
        ASSERT_TRUE(to.setupPlayPos(uint32_t(bytes.size()), count));
        player = std::make_unique<CEventPlayer>(*played);
    }

    // Plays steps until the end or an error; the last step's answer.  At most limit steps.
    eEvPlayStat playToEnd(int limit = 100000) {
        eEvPlayStat r = epsError;
        for (int i = 0; i < limit; ++i) {
            r = player->playEventSingle();
            if (r == epsEnd || r == epsError) break;
        }
        return r;
    }

    // The layers of both documents are the same, ids apart (each document numbers its own).
    static std::vector<LayerSnap> withoutIds(std::vector<LayerSnap> v) {
        for (LayerSnap& s : v) s.id = 0;
        return v;
    }
    void expectSameLayers() {
        EXPECT_EQ(withoutIds(snapLayers(*played)), withoutIds(snapLayers(*paper)));
    }

    CHeadlessPaperOwner owner2;
    CHeadlessMainWindow app2;
    std::unique_ptr<TPaper> played;
    std::unique_ptr<TFlowImage> flow2;
    std::unique_ptr<CEventPlayer> player;
};
