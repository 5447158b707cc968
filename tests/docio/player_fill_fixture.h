#pragma once

// Two documents of the same paper for the tests of the fill, selection, image and alpha
// players: the recording one (`paper`) and the played one (`played`), each with a pen of the
// same colour, the played one's window playing.  Until whole events are stepped, the recorded
// stream is played packet by packet: the packets of groups 6, 10, 12 and 13 through their
// players, every other packet (status, paper) skipped by its length.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "paint/stroke.h"
#include "tests/docio/player_fixture.h"
#include "tests/events/recorder_fakes.h"

// Everything of a mask that playback must give back.
struct MaskSnap {
    std::string title;
    int32_t viewX = 0;
    int32_t viewY = 0;
    int32_t w = 0;
    int32_t h = 0;
    std::vector<uint8_t> pixels;
    bool operator==(const MaskSnap&) const = default;
};

inline std::vector<MaskSnap> snapMasks(const TPaper& doc) {
    std::vector<MaskSnap> out;
    for (int32_t i = 0; i < doc.maskMngr()->getMaskCount(); ++i) {
        const CMaskData& md = *doc.maskMngr()->getMask(i);
        MaskSnap s{md.title, md.viewPos.X, md.viewPos.Y, 0, 0, {}};
        if (md.hasMask()) {
            s.w = md.maskTC->width();
            s.h = md.maskTC->height();
            for (int32_t y = 0; y < s.h; ++y)
                for (int32_t x = 0; x < s.w; ++x) s.pixels.push_back(md.maskTC->getColor(x, y));
        }
        out.push_back(s);
    }
    return out;
}

// The answer of one played packet.
struct PlayedPacket {
    uint8_t group = 0;
    uint8_t code = 0;
    bool ok = false;
    bool operator==(const PlayedPacket&) const = default;
};

class PlayGroupsTest : public PlayerTest {
  protected:
    static constexpr int32_t kW = 32;
    static constexpr int32_t kH = 24;
    static constexpr uint32_t kPen = 0x00336699u;

    void SetUp() override {
        PlayerTest::SetUp();
        app.penState = &pen;
        app2.penState = &pen2;
        pen.SetDrawColor(kPen);
        pen2.SetDrawColor(kPen);
        ASSERT_TRUE(paper->EventEditCreate("d", flow.get(), kW, kH, 0, false, false));
        ASSERT_TRUE(played->EventEditCreate("d", flow2.get(), kW, kH, 0, false, false));
        paper->eventMngr()->setPaintSources(paper.get(), &pen, &render4, &render5, nullptr, &grad);
        owner2.playing = true;
    }
    void TearDown() override {
        app.penState = nullptr;
        app2.penState = nullptr;
        PlayerTest::TearDown();
    }

    // The packets from the play position to the end: the status and info records and the
    // packets of groups 6, 10, 12 and 13 played through the player's dispatch, every other
    // packet skipped by its length; the answers of the packets of the four groups, up to the
    // first packet that fails (which is answered too).
    std::vector<PlayedPacket> playOwnPackets() {
        std::vector<PlayedPacket> out;
        CEventMngr& m = *played->eventMngr();
        while (m.getPlayTopPos() < m.getCurLength()) {
            const uint32_t pos = m.getPlayTopPos();
            uint8_t head[2];
            if (m.readAt(pos, head, 2) != 2) break;
            const uint8_t g = head[0];
            if (g == 0 || g == 1 || g == 6 || g == 10 || g == 12 || g == 13) {
                SEventHdr hdr;
                const bool ok = player->playPacket(hdr);
                if (g > 1 || !ok) out.push_back({hdr.group, hdr.code, ok});
                if (!ok) break;
                continue;
            }
            m.setPlayTopPos(pos + 2);
            std::vector<uint8_t> skipped;
            if (!player->readPacketBody(SEventHdr{g, head[1]}, skipped)) break;
        }
        return out;
    }
    // The bytes of count events loaded into the played document behind a player whose play
    // objects are made (starting over an empty stream makes them; starting the stream itself
    // would stop at the paper's creation, whose player is not there yet).
    void loadPrimed(const std::vector<uint8_t>& bytes, uint32_t count) {
        loadStream({}, 0);
        player->startLoaded();
        CEventMngr& m = *played->eventMngr();
        if (!bytes.empty()) {
            ASSERT_EQ(m.writeDataEx(bytes.data(), uint32_t(bytes.size())), bytes.size());
        }
        ASSERT_TRUE(m.setupPlayPos(uint32_t(bytes.size()), count));
    }
    // The recording document's events loaded into the played one and played; the answers.
    std::vector<PlayedPacket> playRecorded() {
        const CEventMngr& from = *paper->eventMngr();
        std::vector<uint8_t> bytes(from.getTopEventPos());
        if (!bytes.empty()) {
            EXPECT_EQ(from.readChunked(0, bytes.data(), uint32_t(bytes.size())), bytes.size());
        }
        loadPrimed(bytes, from.EventCount());
        return playOwnPackets();
    }
    // A hand-built stream of one packet (group, code, body) played; its answer.
    bool playOne(uint8_t group, uint8_t code, const rectest::Bytes& body) {
        std::vector<uint8_t> bytes{group, code};
        bytes.insert(bytes.end(), body.begin(), body.end());
        loadPrimed(bytes, 1);
        const std::vector<PlayedPacket> p = playOwnPackets();
        return p.size() == 1 && p[0].ok;
    }
    // Each (code, body) of group played alone fails, the play position left behind its
    // header.
    struct BadPacket {
        uint8_t code;
        rectest::Bytes body;
    };
    void expectEachFails(uint8_t group, const std::vector<BadPacket>& bad) {
        for (const BadPacket& b : bad) {
            EXPECT_FALSE(playOne(group, b.code, b.body)) << int(b.code);
            EXPECT_EQ(played->eventMngr()->getPlayTopPos(), 2u) << int(b.code);
        }
    }
    // Layers, masks, the active layer and mask and the mask switches are the same.
    void expectSameDocuments() {
        expectSameLayers();
        EXPECT_EQ(snapMasks(*played), snapMasks(*paper));
        EXPECT_EQ(played->ActiveLayer(), paper->ActiveLayer());
        EXPECT_EQ(played->getActiveMaskIndex(), paper->getActiveMaskIndex());
        EXPECT_EQ(played->getVisMask(), paper->getVisMask());
        EXPECT_EQ(played->getEnbMask(), paper->getEnbMask());
    }

    TStroke pen{2};
    TStroke pen2{2};
    rectest::FakeRender render4, render5;
    rectest::FakeGrad grad;
};

// A command done through the recording document and the packets its playback answers.
struct PlayCase {
    const char* name;
    std::function<bool(TPaper&, TFlowImage*)> command;
    std::vector<PlayedPacket> played;
};

class PlayCaseTest : public PlayGroupsTest, public ::testing::WithParamInterface<PlayCase> {
  protected:
    // The command recorded, played into the second document, both documents the same.
    void expectPlaysAsRecorded() {
        ASSERT_TRUE(GetParam().command(*paper, flow.get()));
        EXPECT_EQ(playRecorded(), GetParam().played);
        expectSameDocuments();
    }
};

// A case's name as a test name: what is not a letter or a digit becomes '_'.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}
