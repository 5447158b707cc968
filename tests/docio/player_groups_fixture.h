#pragma once

// The paper, layer and group players' tests: a recorded document of three layers, the stream
// played packet by packet into the second document, a pixel pattern put into both documents
// at the same point of the stream, and single hand-built packets.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/bytebuffer.h"
#include "docio/eventplayer.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "tests/docio/player_fixture.h"

class GroupPlayerTest : public PlayerTest {
  protected:
    static constexpr int32_t kW = 24;
    static constexpr int32_t kH = 16;

    // Recorded: a kW x kH paper, a smaller half-transparent red layer above the first and a
    // paper-sized multiply layer on top, which is active.
    void recordSetup() {
        ASSERT_TRUE(paper->EventEditCreate("t", flow.get(), kW, kH, 0, false, false));
        ASSERT_TRUE(paper->eventLayerAddEx(flow.get(), 1, 20, 12, LM_STD, 200, 0x80FF0000u, "a",
                                           true, true));
        ASSERT_TRUE(paper->eventLayerAdd(flow.get(), 2, kW, kH, LM_MUL, 255, true, true));
        ASSERT_EQ(paper->getLayerCount(), 3);
    }

    // A pattern that differs from pixel to pixel and from layer to layer, put into every layer
    // of doc outside the stream.
    static void seed(TPaper& doc, TFlowImage* f) {
        for (int32_t i = 0; i < doc.getLayerCount(); ++i) {
            CBlockVMTC& img = *doc.getLayerData(i)->imageTC;
            for (int32_t y = 0; y < img.height(); y += 3)
                for (int32_t x = 0; x < img.width(); x += 2) {
                    const uint32_t c = 0x40000000u * uint32_t(1 + (x + y + i) % 3) |
                                       uint32_t(x * 10) << 16 | uint32_t(y * 15) << 8 |
                                       uint32_t(i * 80);
                    ASSERT_TRUE(img.setPixel(x, y, c));
                }
        }
        doc.RefreshFlow(f, doc.ActiveLayer(), false);
    }

    // The smaller layer's rectangle selected outside the stream as the current mask.
    static void select(TPaper& doc, TFlowImage* f) {
        ASSERT_TRUE(doc.eventSelectAll(f, 1, false));
        ASSERT_TRUE(doc.hasActiveMaskImage());
    }

    // The packet at the play position: its head read, then played by its group's player.
    // Status and info records are stepped over.
    bool playOnePacket() {
        CEventMngr& m = *played->eventMngr();
        const uint32_t pos = m.getPlayTopPos();
        uint8_t h[2] = {0, 0};
        if (m.readChunked(pos, h, 2) != 2) return false;
        m.setPlayTopPos(pos + 2);
        const SEventHdr hdr{h[0], h[1]};
        std::vector<uint8_t> body;
        switch (hdr.group) {
            case 0:
            case 1:
                return player->readPacketBody(hdr, body);
            case 2:
                return player->playPaper(hdr.code);
            case 4:
                return player->playLayer(hdr.code);
            case 5:
                return player->playLayerGroup(hdr.code);
            default:
                ADD_FAILURE() << "packet of group " << int(hdr.group);
                return false;
        }
    }
    // Every packet up to the stream position end.
    void playTo(uint32_t end) {
        while (played->eventMngr()->getPlayTopPos() < end) {
            const uint32_t at = played->eventMngr()->getPlayTopPos();
            ASSERT_TRUE(playOnePacket()) << "packet at " << at;
        }
    }

    // The setup recorded and the pattern put in, then command recorded; the stream played into
    // the second document as its window plays it, event by event, with the pattern put in at
    // the same point.  The documents are then compared.
    // With withSelection the pattern comes with a selection, the current mask.
    void recordAndPlay(const std::function<void(TPaper&, TFlowImage*)>& command,
                       bool withSelection = false) {
        recordSetup();
        const uint32_t mark = paper->eventMngr()->getTopEventPos();
        seed(*paper, flow.get());
        if (withSelection) select(*paper, flow.get());
        command(*paper, flow.get());
        finishRecording();
        loadRecordedStream();
        ASSERT_EQ(player->startLoaded(), ersOK);
        while (playPos() < mark) ASSERT_EQ(player->playEventSingle(), epsContinue);
        ASSERT_EQ(playPos(), mark);
        seed(*played, flow2.get());
        if (withSelection) select(*played, flow2.get());
        ASSERT_EQ(playToEnd(), epsEnd);
        expectSameDocuments();
    }

    void expectSameDocuments() {
        expectSameLayers();
        EXPECT_EQ(sidesOf(played->paperSize()), sidesOf(paper->paperSize()));
        EXPECT_EQ(played->paperDPI(), paper->paperDPI());
        EXPECT_EQ(played->getPaperColor(), paper->getPaperColor());
        EXPECT_EQ(played->getVisCanvasCol(), paper->getVisCanvasCol());
        EXPECT_EQ(played->ActiveLayer(), paper->ActiveLayer());
        EXPECT_EQ(played->getMaskCount(), paper->getMaskCount());
        EXPECT_EQ(ditherOf(*played), ditherOf(*paper));
        EXPECT_EQ(maskPlaces(*played), maskPlaces(*paper));
    }
    // The paper rectangle of every mask, four values each.
    static std::vector<int32_t> maskPlaces(const TPaper& doc) {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < doc.getMaskCount(); ++i) {
            sRect r;
            doc.getMaskData(i)->getMaskRect(r);
            v.insert(v.end(), {r.x0, r.y0, r.x1, r.y1});
        }
        return v;
    }
    // The dither switch, kind and seed of every layer, three values each.
    static std::vector<uint32_t> ditherOf(const TPaper& doc) {
        std::vector<uint32_t> v;
        for (int32_t i = 0; i < doc.getLayerCount(); ++i) {
            const CLayerData& ld = *doc.getLayerData(i);
            v.insert(v.end(), {uint32_t(ld.ditherEnable), ld.dither, uint32_t(ld.dizRand.val)});
        }
        return v;
    }

    // One packet (group, code) with body loaded as the whole stream, the play position on its
    // body.
    void loadPacket(uint8_t group, uint8_t code, const ByteWriter& body) {
        std::vector<uint8_t> bytes{group, code};
        bytes.insert(bytes.end(), body.data().begin(), body.data().end());
        loadStream(bytes, 1);
        played->eventMngr()->setPlayTopPos(2);
    }
    // The packet (group, code) with body, played on the document as it stands, fails and
    // leaves every layer as it was.
    void expectRefused(uint8_t group, uint8_t code, const ByteWriter& body) {
        const std::vector<LayerSnap> before = snapLayers(*played);
        loadPacket(group, code, body);
        played->eventMngr()->setPlayTopPos(0);
        EXPECT_FALSE(playOnePacket());
        EXPECT_EQ(snapLayers(*played), before);
    }
    // A new, empty played document in place of the old one (its player gone too).
    void renewPlayed() {
        player.reset();
        owner2.flow = nullptr;
        flow2.reset();
        played = std::make_unique<TPaper>(&owner2, &app2);
        flow2 = std::make_unique<TFlowImage>(played.get());
        owner2.flow = flow2.get();
    }
    // The played document made as the recorded setup leaves it (the pattern put in), the play
    // position then at the stream's end.
    void playSetup() {
        recordSetup();
        seed(*paper, flow.get());
        loadRecordedStream();
        playTo(played->eventMngr()->getCurLength());
        seed(*played, flow2.get());
    }
    // The two sides of a size, comparable.
    static std::pair<int32_t, int32_t> sidesOf(const sSize& s) { return {s.x, s.y}; }
    uint32_t playPos() const { return played->eventMngr()->getPlayTopPos(); }
};

// A command done through the recording document (false: it refused), one row of a table of
// commands played back.
struct PlayerCommand {
    const char* name;
    std::function<bool(TPaper&, TFlowImage*)> run;
};

inline std::ostream& operator<<(std::ostream& os, const PlayerCommand& c) {
    return os << c.name;
}

// The rows of a table of commands, each recorded after the setup and played back.
class CommandPlaybackTest : public GroupPlayerTest,
                            public ::testing::WithParamInterface<PlayerCommand> {
  public:
    // The test names of the rows.
    static std::string rowName(const ::testing::TestParamInfo<PlayerCommand>& info) {
        return info.param.name;
    }

  protected:
    // The command recorded and played; the two documents then the same, bit for bit.
    void playCommand(bool withSelection = false) {
        recordAndPlay([](TPaper& p, TFlowImage* f) { ASSERT_TRUE(GetParam().run(p, f)); },
                      withSelection);
    }
};
