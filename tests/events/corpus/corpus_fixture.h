#pragma once

// The event corpus's tests: each editing run recorded on a document, saved in each event file
// kind the writer makes and as a layered image file, and the files loaded and played into new
// documents, which must be the recorded one bit for bit.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "docio/eventfile.h"
#include "docio/eventplayer.h"
#include "docio/headlessplay.h"
#include "docio/layeredfile.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "events/eventcode.h"
#include "events/eventmngr.h"
#include "tests/docio/player_fill_fixture.h"
#include "tests/document/paper_fixture.h"
#include "tests/document/paper_layerevents_fixture.h"
#include "tests/events/corpus/corpus_runs.h"

// One way of keeping a recorded stream in an event file.
struct SEventFileKind {
    const char* ext;
    int32_t version;
    bool packed;
    bool thumbnail;
};

// The kinds the writer makes: each extension with a version of its range, both chunk forms.
inline const std::vector<SEventFileKind>& eventFileKinds() {
    static const std::vector<SEventFileKind> v = {
        {".pe5", 49, true, true},  {".pe5", 49, false, false}, {".pve", 48, true, true},
        {".dl4", 32, true, false}, {".dl4", 40, false, true},  {".dl3", 16, true, true},
        {".pes", 15, false, true}, {".pe4", 0, true, false},
    };
    return v;
}

// The event kinds of the packets of a stream from its start to its committed end.
inline std::vector<TEventCode> streamEventCodes(const CEventMngr& m) {
    std::vector<TEventCode> out;
    for (const rectest::Packet& p : rectest::walkPackets(m, 0, m.getTopEventPos())) {
        const TEventCode c = eventCodeFromHeader(p.group, p.code);
        if (c != ecNop) out.push_back(c);
    }
    return out;
}

// Everything of a document that a replay or an undo must give back.
struct SDocState {
    sSize paper;
    uint32_t paperColor = 0;
    std::vector<LayerSnap> layers;
    std::vector<MaskSnap> masks;
    int32_t active = 0;
    int32_t activeMask = 0;
    std::vector<uint8_t> composed;
};

class CorpusTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("pv_corpus_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        PaperTest::TearDown();
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }

    // The run recorded on d; every command of it done.
    static void record(const corpus::SRun& run, SCorpusDoc& d) {
        EXPECT_TRUE(run.edit(d)) << run.name;
        EXPECT_EQ(d.refused, std::vector<int>{}) << run.name << ": the commands that refused";
    }

    // The window of d playing with the player's pen state and renderers, the document at paint
    // level 5, as the document window makes it once playing.  The played document's own
    // main-window pen differs from the recording one's: playback paints with the pen state
    // the stream sets, never with the user's.
    static void beginPlaying(CEventPlayer& p, SCorpusDoc& d) {
        d.pen.SetDrawColor(0xFF10F020u);
        d.pen.SetPenWidth(11);
        d.pen.setOpaque(0.3f);
        ASSERT_TRUE(beginHeadlessPlay(d.owner, *d.doc, p));
    }
    // Steps until the end or an error (at most limit steps); the last step's answer.
    static eEvPlayStat playToEnd(CEventPlayer& p, int limit = 200000) {
        eEvPlayStat r = epsError;
        for (int i = 0; i < limit; ++i) {
            r = p.playEventSingle();
            if (r == epsEnd || r == epsError) break;
        }
        return r;
    }
    // The event file at path played into d from its start to its end.
    static void playFile(const std::string& path, SCorpusDoc& d) {
        CEventPlayer p(*d.doc);
        ASSERT_EQ(p.startPlaying(path), ersOK) << path;
        beginPlaying(p, d);
        EXPECT_EQ(playToEnd(p), epsEnd) << path;
    }

    // The recorded document saved as the event file name and played twice: by its window,
    // which gives the recorded document, and into noted, whose window has no document to
    // change, so that its selection commands, deletes and texts fail (the play may stop at an
    // error).
    void playWithAndWithoutTheWindow(SCorpusDoc& rec, const std::string& name,
                                     SCorpusDoc& noted) const {
        const std::string file = at(name);
        ASSERT_TRUE(saveEventFile(file, *rec.doc, false, -1, -1, true));
        SCorpusDoc played;
        playFile(file, played);
        expectSameDocument(*rec.doc, *played.doc);
        noted.owner.doc = nullptr;
        CEventPlayer p(*noted.doc);
        ASSERT_EQ(p.startPlaying(file), ersOK) << file;
        beginPlaying(p, noted);
        playToEnd(p);
    }

    // The events a loaded document carries (a layered image file's) played into d from their
    // start to their end.
    static void playLoadedEvents(const TPaper& loaded, SCorpusDoc& d) {
        const CEventMngr& m = *loaded.eventMngr();
        std::vector<uint8_t> bytes(m.getTopEventPos());
        ASSERT_EQ(m.readChunked(0, bytes.data(), uint32_t(bytes.size())), bytes.size());
        CEventMngr& to = *d.doc->eventMngr();
        ASSERT_TRUE(to.restart());
        ASSERT_EQ(to.writeDataEx(bytes.data(), uint32_t(bytes.size())), bytes.size());
        ASSERT_TRUE(to.setupPlayPos(uint32_t(bytes.size()), m.EventCount()));
        CEventPlayer p(*d.doc);
        ASSERT_EQ(p.startLoaded(), ersOK);
        beginPlaying(p, d);
        EXPECT_EQ(playToEnd(p), epsEnd);
    }

    static std::vector<uint8_t> composed(TPaper& d) {
        d.UpdateVRAM(false, true);
        return pixelBytes(*d.viewImage());
    }
    static std::vector<LayerSnap> layersOf(const TPaper& d) {
        std::vector<LayerSnap> v = snapLayers(d);
        for (LayerSnap& s : v) s.id = 0;
        return v;
    }
    // Everything of a document that a replay must give back.
    static SDocState stateOf(TPaper& d) {
        return {d.paperSize(),   d.getPaperColor(),      layersOf(d), snapMasks(d),
                d.ActiveLayer(), d.getActiveMaskIndex(), composed(d)};
    }
    // The two states are the same; the first difference of each part is named.
    static void expectSameState(const SDocState& a, const SDocState& b) {
        EXPECT_EQ(a.paper.x, b.paper.x);
        EXPECT_EQ(a.paper.y, b.paper.y);
        EXPECT_EQ(a.paperColor, b.paperColor);
        EXPECT_EQ(a.layers.size(), b.layers.size()) << "layer count";
        for (size_t i = 0; i < a.layers.size() && i < b.layers.size(); ++i)
            EXPECT_TRUE(a.layers[i] == b.layers[i])
                << "layer " << i << " (" << a.layers[i].title << ")"
                << layerDifference(a.layers[i], b.layers[i]);
        EXPECT_EQ(a.masks.size(), b.masks.size()) << "mask count";
        for (size_t i = 0; i < a.masks.size() && i < b.masks.size(); ++i)
            EXPECT_TRUE(a.masks[i] == b.masks[i])
                << "mask " << i << maskDifference(a.masks[i], b.masks[i]);
        EXPECT_EQ(a.active, b.active) << "active layer";
        EXPECT_EQ(a.activeMask, b.activeMask) << "active mask";
        EXPECT_TRUE(a.composed == b.composed) << "composed view";
    }
    // " name x/y" added to out when x and y differ.
    static void noteField(std::string& out, const char* name, int64_t x, int64_t y) {
        if (x != y)
            out += std::string(" ") + name + " " + std::to_string(x) + "/" + std::to_string(y);
    }
    // What differs between two snapshots of a layer, for the message of a failure.
    static std::string layerDifference(const LayerSnap& a, const LayerSnap& b) {
        std::string out;
        const auto field = [&out](const char* name, int64_t x, int64_t y) {
            noteField(out, name, x, y);
        };
        if (a.title != b.title) out += " title";
        field("mode", a.mode, b.mode);
        field("trans", a.trans, b.trans);
        field("visible", a.visible, b.visible);
        field("protected", a.prot, b.prot);
        field("level", a.level, b.level);
        field("clip", a.clip, b.clip);
        field("dither on", a.ditherOn, b.ditherOn);
        field("dither", a.dither, b.dither);
        field("view x", a.viewX, b.viewX);
        field("view y", a.viewY, b.viewY);
        field("view w", a.viewW, b.viewW);
        field("view h", a.viewH, b.viewH);
        field("w", a.w, b.w);
        field("h", a.h, b.h);
        if (a.w == b.w && a.h == b.h && a.pixels != b.pixels) {
            size_t i = 0;
            while (a.pixels[i] == b.pixels[i]) ++i;
            out += " pixel (" + std::to_string(i % size_t(a.w)) + ", " +
                   std::to_string(i / size_t(a.w)) + ")";
        }
        return out;
    }
    // What differs between two snapshots of a mask.
    static std::string maskDifference(const MaskSnap& a, const MaskSnap& b) {
        std::string out;
        if (a.title != b.title) out += " title";
        noteField(out, "view x", a.viewX, b.viewX);
        noteField(out, "view y", a.viewY, b.viewY);
        noteField(out, "w", a.w, b.w);
        noteField(out, "h", a.h, b.h);
        if (a.w == b.w && a.h == b.h && a.pixels != b.pixels) out += " pixels";
        return out;
    }
    static void expectSameDocument(TPaper& a, TPaper& b) {
        expectSameState(stateOf(a), stateOf(b));
    }

    std::filesystem::path dir;
};
