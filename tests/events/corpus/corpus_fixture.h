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
#include "document/layerdata.h"
#include "document/maskdata.h"
#include "document/maskmngr.h"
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

    static std::vector<uint8_t> composed(TPaper& d) {
        d.UpdateVRAM(false, true);
        return pixelBytes(*d.m_vram);
    }
    static std::vector<LayerSnap> layersOf(const TPaper& d) {
        std::vector<LayerSnap> v = snapLayers(d);
        for (LayerSnap& s : v) s.id = 0;
        return v;
    }
    // Everything of the document that a replay must give back.
    static void expectSameDocument(TPaper& a, TPaper& b) {
        EXPECT_EQ(a.m_paperSize.x, b.m_paperSize.x);
        EXPECT_EQ(a.m_paperSize.y, b.m_paperSize.y);
        EXPECT_EQ(a.getPaperColor(), b.getPaperColor());
        EXPECT_EQ(a.getLayerCount(), b.getLayerCount());
        const std::vector<LayerSnap> la = layersOf(a), lb = layersOf(b);
        for (size_t i = 0; i < la.size() && i < lb.size(); ++i)
            EXPECT_TRUE(la[i] == lb[i]) << "layer " << i << " (" << la[i].title << ")";
        EXPECT_EQ(a.getMaskCount(), b.getMaskCount());
        const std::vector<MaskSnap> ma = snapMasks(a), mb = snapMasks(b);
        for (size_t i = 0; i < ma.size() && i < mb.size(); ++i)
            EXPECT_TRUE(ma[i] == mb[i]) << "mask " << i;
        EXPECT_EQ(a.ActiveLayer(), b.ActiveLayer());
        EXPECT_EQ(a.getActiveMaskIndex(), b.getActiveMaskIndex());
        EXPECT_TRUE(composed(a) == composed(b)) << "composed view";
    }

    std::filesystem::path dir;
};
