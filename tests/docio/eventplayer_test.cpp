#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/runmode.h"
#include "docio/eventfile.h"
#include "document/paperheadless.h"
#include "paint/stroke.h"
#include "tests/docio/player_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char* const kBadPacketText = "イベントパケットが不正です!";

// ---- hand-built streams ----

void putU16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void putU32(Bytes& b, uint32_t v) {
    putU16(b, v & 0xFFFF);
    putU16(b, v >> 16);
}

// A stream put together packet by packet; events counts the committed events.
struct StreamBuilder {
    Bytes bytes;
    uint32_t events = 0;

    StreamBuilder& packet(uint8_t group, uint8_t code, const Bytes& body = {}) {
        bytes.push_back(group);
        bytes.push_back(code);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return *this;
    }
    StreamBuilder& event() {
        ++events;
        return *this;
    }
    // Info record: u32 length, then the bytes.
    StreamBuilder& info(uint8_t code, const Bytes& data) {
        Bytes body;
        putU32(body, uint32_t(data.size()));
        body.insert(body.end(), data.begin(), data.end());
        return packet(1, code, body);
    }
    // The event flags record (0, 12).
    StreamBuilder& eventFlags(uint16_t flags) {
        Bytes body;
        putU16(body, flags);
        return packet(0, 12, body);
    }
    // Paper creation (2, 0): paper and first layer w x h.
    StreamBuilder& create(uint32_t w, uint32_t h) {
        Bytes body;
        for (uint32_t v : {w, h, w, h}) putU32(body, v);
        return packet(2, 0, body).event();
    }
    // Canvas colour (2, 1).
    StreamBuilder& paperColor(uint32_t col) {
        Bytes body;
        putU32(body, col);
        return packet(2, 1, body).event();
    }
    StreamBuilder& end() { return packet(2, 255).event(); }
    // A stroke start of group (code 0: layer and select follow), not yet an event.
    StreamBuilder& strokeStart(uint8_t group, uint16_t layer) {
        Bytes body;
        putU16(body, layer);
        putU16(body, 0);
        return packet(group, 0, body);
    }
    // A point packet of n points along a row (x = first + i, y = 3, pressure 0.5).
    StreamBuilder& points(uint8_t group, uint8_t n, float first) {
        Bytes body;
        for (uint8_t i = 0; i < n; ++i) {
            for (float v : {first + float(i), 3.0f, 0.5f}) {
                uint32_t bits = 0;
                std::memcpy(&bits, &v, 4);
                putU32(body, bits);
            }
        }
        return packet(group, n, body);
    }
    // A stroke of 40 points in three point packets: 16, 16 and the last 8.
    StreamBuilder& stroke40() {
        return strokeStart(80, 0).points(17, 16, 0).points(17, 16, 16).points(18, 8, 32).event();
    }
};

// The recording time 2026-12-19 (Saturday) 17:05:42.250 as the info record (1, 17) holds it.
Bytes recordingTimeBytes() {
    Bytes b;
    for (uint32_t v : {2026u, 12u, 6u, 19u, 17u, 5u, 42u, 250u}) putU16(b, v);
    return b;
}

class EventPlayerTest : public PlayerTest {
  protected:
    void TearDown() override {
        runMode() = savedRunMode;
        PlayerTest::TearDown();
    }
    void load(const StreamBuilder& s) { loadStream(s.bytes, s.events); }
    CEventMngr& playedMngr() { return *played->eventMngr(); }
    uint32_t playPos() { return playedMngr().getPlayTopPos(); }

    const SRunMode savedRunMode = runMode();
};

// ---- texts and properties ----

TEST_F(EventPlayerTest, EachStartResultHasItsText) {
    struct Case {
        eEvStartStat stat;
        const char* text;
    };
    const Case cases[] = {
        {ersOK, "イベントファイル再生を開始します"},
        {ersErrOther, "何らかのエラーによりイベント再生の開始に失敗しました!"},
        {ersErrFile, "ファイルエラーによりイベント再生の開始に失敗しました!"},
        {ersErrQuery, "パケットチェックエラーによりイベント再生の開始に失敗しました!"},
        {ersErrVersion, "バージョンエラーによりイベント再生の開始に失敗しました!"},
        {ersErrProtected, "保護エラーによりイベント再生の開始に失敗しました!"},
    };
    for (const Case& c : cases) {
        std::string text = "stale";
        CEventPlayer::getStartStatusText(c.stat, text);
        EXPECT_EQ(text, c.text) << int(c.stat);
    }
}

// The extension follows the version's band: .pes below 16, .dl3 16-31, .dl4 32-47, .pve from 48.
TEST_F(EventPlayerTest, TheFileVersionNamesItsExtension) {
    struct Case {
        uint8_t version;
        const char* ext;
    };
    const Case cases[] = {{0, ".pes"},  {15, ".pes"}, {16, ".dl3"}, {31, ".dl3"}, {32, ".dl4"},
                          {47, ".dl4"}, {48, ".pve"}, {49, ".pve"}, {255, ".pve"}};
    load(StreamBuilder{});
    for (const Case& c : cases) {
        playedMngr().setFileVersion(c.version);
        std::string ext;
        EXPECT_EQ(player->getPlayFileVersion(ext), c.version);
        EXPECT_EQ(ext, c.ext) << int(c.version);
    }
}

TEST_F(EventPlayerTest, AStreamWithoutEventsHasNoProgress) {
    load(StreamBuilder{});
    EXPECT_EQ(player->getPlayProgress(), 0.0f);
}

// Without a played application record the version is the 2.00 of the oldest streams.
TEST_F(EventPlayerTest, WithoutAnApplicationRecordTheVersionIs200) {
    load(StreamBuilder{}.end());
    EXPECT_EQ(player->getAppVersion(), 200);
}

TEST_F(EventPlayerTest, TheChangedFlagOfThePlayPenIsSetAndAnswersThePreviousValue) {
    load(StreamBuilder{}.end());
    EXPECT_FALSE(player->isStrokeChanged());  // no play pen before a start
    player->startLoaded();
    ASSERT_NE(player->getPlayStroke(), nullptr);
    player->getPlayStroke()->SetChanged(false);
    EXPECT_FALSE(player->setStrokeChanged(true));
    EXPECT_TRUE(player->isStrokeChanged());
    EXPECT_TRUE(player->setStrokeChanged(false));
    EXPECT_FALSE(player->isStrokeChanged());
}

TEST_F(EventPlayerTest, PauseAndWaitAreTheDriversFlags) {
    load(StreamBuilder{}.end());
    player->setPlayWait(true);
    EXPECT_TRUE(player->isPlayWait());
    player->setPlayPause(true);
    EXPECT_TRUE(playedMngr().isEnbStat(enbPlayPause));
    EXPECT_FALSE(player->isPlayPaused());  // not playing
    player->setPlayWait(false);
    player->setPlayPause(false);
    EXPECT_FALSE(player->isPlayWait());
    EXPECT_FALSE(playedMngr().isEnbStat(enbPlayPause));
}

// Starting forgets the tone objects and pen shapes an earlier stream handed over.
TEST_F(EventPlayerTest, StartingEmptiesTheMapsOfReceivedObjects) {
    load(StreamBuilder{}.end());
    ASSERT_TRUE(playedMngr().getMapToneObj().setAt(7, 1));
    ASSERT_TRUE(playedMngr().getMapPenShapeObj().setAt(9, 2));
    player->startLoaded();
    EXPECT_EQ(playedMngr().getMapToneObj().getCount(), 0);
    EXPECT_EQ(playedMngr().getMapPenShapeObj().getCount(), 0);
}

// Starting forgets the status records cached before: without an application record in the
// stream the version is 200 again.
TEST_F(EventPlayerTest, StartingForgetsTheCachedStatusRecords) {
    load(StreamBuilder{}.end());
    for (eEvEnbF f : {enbAppStat, enbPaperColor, enbTrgtObj, enbPen5StrokeParam})
        playedMngr().setEnbStat(f, true);
    player->startLoaded();
    for (eEvEnbF f : {enbAppStat, enbPaperColor, enbTrgtObj, enbPen5StrokeParam})
        EXPECT_FALSE(playedMngr().isEnbStat(f)) << int(f);
    EXPECT_EQ(player->getAppVersion(), 200);
}

// Recording resumes only behind a stream whose end was played.
TEST_F(EventPlayerTest, RecordingDoesNotResumeBeforeTheEnd) {
    load(StreamBuilder{}.create(16, 8).end());
    EXPECT_FALSE(player->resumeRecording());
    EXPECT_EQ(playedMngr().Status(), esNothing);
    EXPECT_EQ(playedMngr().EventCount(), 2u);
    player->startLoaded();
    EXPECT_FALSE(player->resumeRecording());
    EXPECT_EQ(playedMngr().Status(), esPlaying);
    EXPECT_EQ(playedMngr().EventCount(), 2u);
}

// ---- packets ----

// A group without a player fails its packet; a stream's end answers false with nothing moved.
TEST_F(EventPlayerTest, APacketOfAnUnknownGroupFails) {
    for (uint8_t g : {3, 7, 8, 9, 11, 14, 15, 19, 25, 36, 37, 39, 47, 50, 79, 82, 255}) {
        load(StreamBuilder{}.packet(g, 0, {0, 0, 0, 0}).event());
        SEventHdr hdr;
        EXPECT_FALSE(player->playPacket(hdr)) << int(g);
        EXPECT_EQ(hdr.group, g);
        EXPECT_EQ(hdr.code, 0);
    }
    for (const Bytes& tail : {Bytes{}, Bytes{2}}) {
        loadStream(tail, 0);
        SEventHdr hdr{9, 9};
        EXPECT_FALSE(player->playPacket(hdr));
        EXPECT_EQ(playPos(), 0u);
        EXPECT_EQ(hdr.group, 9);
    }
}

// Info records are passed over by their length; (1, 17) of 16 bytes is the recording time.
TEST_F(EventPlayerTest, InfoRecordsArePassedOverAndTheRecordingTimeKept) {
    const Bytes time = recordingTimeBytes();
    struct Case {
        uint8_t code;
        Bytes data;
        bool timeKept;
    };
    const Case cases[] = {
        {17, time, true},
        {17, Bytes(time.begin(), time.begin() + 12), false},  // not 16 bytes: passed over
        {16, time, false},
        {5, {1, 2, 3}, false},
        {5, {}, false},
    };
    for (const Case& c : cases) {
        load(StreamBuilder{}.info(c.code, c.data).end());
        SEventHdr hdr;
        ASSERT_TRUE(player->playPacket(hdr)) << int(c.code);
        EXPECT_EQ(hdr.group, 1);
        EXPECT_EQ(playPos(), 2 + 4 + c.data.size());
        const SEvSystemTime& t = player->getInfoSysTime();
        EXPECT_EQ(t.wYear, c.timeKept ? 2026 : 0) << int(c.code);
        if (c.timeKept) {
            EXPECT_EQ(t.wMonth, 12);
            EXPECT_EQ(t.wDayOfWeek, 6);
            EXPECT_EQ(t.wDay, 19);
            EXPECT_EQ(t.wHour, 17);
            EXPECT_EQ(t.wMinute, 5);
            EXPECT_EQ(t.wSecond, 42);
            EXPECT_EQ(t.wMilliseconds, 250);
        }
    }
}

// An info record whose length runs past the stream fails; the position stays behind its head.
TEST_F(EventPlayerTest, AnInfoRecordRunningPastTheStreamFails) {
    for (uint32_t len : {4u, 1000u, 0xFFFFFFFFu}) {
        StreamBuilder s;
        Bytes body;
        putU32(body, len);
        body.insert(body.end(), {1, 2, 3});
        load(s.packet(1, 17, body).event());
        SEventHdr hdr;
        EXPECT_FALSE(player->playPacket(hdr)) << len;
        EXPECT_EQ(playPos(), 2u);
        EXPECT_EQ(player->getInfoSysTime().wYear, 0);
    }
}

// ---- stepping before a start ----

TEST_F(EventPlayerTest, APausedPlayerWaitsAndMovesNothing) {
    load(StreamBuilder{}.create(16, 8).end());
    player->setPlayPause(true);
    EXPECT_EQ(player->playEventSingle(), epsWait);
    EXPECT_EQ(player->playEventSingle(), epsWait);
    EXPECT_EQ(playPos(), 0u);
    EXPECT_EQ(playedMngr().PlayCount(), 0u);
}

// Only a playing manager plays: before a start nothing is read.
TEST_F(EventPlayerTest, NothingPlaysBeforeAStart) {
    load(StreamBuilder{}.info(5, {1}).end());
    SEventHdr hdr;
    EXPECT_FALSE(player->playStatusPackets(hdr));
    EXPECT_EQ(player->playNextEvent(hdr), epsError);
    EXPECT_EQ(player->playEventSingle(), epsError);
    EXPECT_EQ(playPos(), 0u);
    EXPECT_EQ(playedMngr().PlayCount(), 0u);
    EXPECT_EQ(player->playStrokeToEnd(), epsContinue);  // no stroke in progress
}

// ---- starting ----

// The walk over the stream for its protect flag fails on an empty stream and on a packet of
// no known kind: outside render mode the player says so.
TEST_F(EventPlayerTest, AStreamThatCannotBeWalkedDoesNotStart) {
    const Bytes streams[] = {Bytes{}, Bytes{3, 0, 0, 0}, Bytes{2, 0, 1}};
    for (bool render : {false, true}) {
        runMode().renderMode = render;
        for (const Bytes& b : streams) {
            loadStream(b, b.empty() ? 0 : 1);
            warnings.texts.clear();
            EXPECT_EQ(player->startLoaded(), ersErrQuery) << b.size();
            const bool told = !warnings.texts.empty() && warnings.texts.back() == kBadPacketText;
            EXPECT_EQ(told, !render) << b.size();
            EXPECT_FALSE(player->isPlaying());
        }
    }
}

// A protected stream is refused by a batch render only; the viewer and the window play it,
// locked.
TEST_F(EventPlayerTest, AProtectedStreamIsRefusedByTheRenderOnly) {
    struct Case {
        bool render, viewer, refused;
    };
    const Case cases[] = {
        {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        runMode().renderMode = c.render;
        runMode().viewerMode = c.viewer;
        played->setLockedMode(false);
        load(StreamBuilder{}.eventFlags(0x8000).create(16, 8).end());
        const eEvStartStat r = player->startLoaded();
        if (c.refused) {
            EXPECT_EQ(r, ersErrProtected);
            EXPECT_FALSE(player->isPlaying());
            EXPECT_FALSE(played->lockedMode());
        } else {
            EXPECT_NE(r, ersErrProtected) << c.render << c.viewer;
            EXPECT_TRUE(playedMngr().isProtected());
            EXPECT_TRUE(played->lockedMode());
        }
    }
}

TEST_F(EventPlayerTest, AnUnprotectedStreamLeavesTheDocumentUnlocked) {
    played->setLockedMode(true);
    load(StreamBuilder{}.eventFlags(0x0001).create(16, 8).end());
    EXPECT_NE(player->startLoaded(), ersErrQuery);
    EXPECT_FALSE(playedMngr().isProtected());
    EXPECT_FALSE(played->lockedMode());
}

// The leading records play before the first event is judged: a stream that begins with
// another event than a paper creation does not start.
TEST_F(EventPlayerTest, AStreamWhoseFirstEventIsNoPaperCreationDoesNotStart) {
    load(StreamBuilder{}.info(17, recordingTimeBytes()).paperColor(0xFF0000).end());
    EXPECT_EQ(player->startLoaded(), ersErrOther);
    EXPECT_EQ(player->getInfoSysTime().wYear, 2026);
    EXPECT_FALSE(playedMngr().isEnbStat(enbPlaying));
    EXPECT_EQ(playedMngr().PlayCount(), 0u);
}

// ---- event files ----

// A folder of its own for the files of one test, removed afterwards.
class EventPlayerFileTest : public EventPlayerTest {
  protected:
    void SetUp() override {
        EventPlayerTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("eventplayer_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        player = std::make_unique<CEventPlayer>(*played);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        EventPlayerTest::TearDown();
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    void writeFile(const std::string& p, const Bytes& b) {
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    Bytes readFile(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir;
};

TEST_F(EventPlayerFileTest, AnEventFileThatCannotBeReadDoesNotStart) {
    writeFile(path("junk.pve"), {'J', 'U', 'N', 'K', 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    for (const std::string& p : {path("none.pve"), path("junk.pve")}) {
        EXPECT_EQ(player->startPlaying(p), ersErrFile) << p;
        EXPECT_FALSE(player->isPlaying());
    }
}

// The file of a recorded document, saved as the export command does, plays into another
// document and gives the same document.
TEST_F(EventPlayerFileTest, ASavedEventFilePlaysBack) {
    ASSERT_TRUE(paper->EventEditCreate("t", flow.get(), 16, 8, 0, false, false));
    paper->EventEditPC(0x336699, true);
    const std::string p = path("doc.pve");
    ASSERT_TRUE(saveEventFile(p, *paper, true, -1, -1, true));
    ASSERT_EQ(player->startPlaying(p), ersOK);
    EXPECT_EQ(playToEnd(), epsEnd);
    expectSameLayers();
    EXPECT_EQ(played->getPaperColor(), 0x336699u);
}

// A plain event chunk (no thumbnail) stating the stream version 50, one above the newest.
TEST_F(EventPlayerFileTest, AnEventFileOfANewerVersionDoesNotStart) {
    ASSERT_TRUE(paper->EventEditCreate("t", flow.get(), 16, 8, 0, false, false));
    const std::string p = path("new.pve");
    ASSERT_TRUE(saveEventFile(p, *paper, false, -1, -1, false));
    Bytes b = readFile(p);
    ASSERT_GE(b.size(), 40u);
    ASSERT_EQ(b[16], 49);  // the version, u16 at offset 16 of the chunk head
    b[16] = 50;
    writeFile(p, b);
    EXPECT_EQ(player->startPlaying(p), ersErrVersion);
    EXPECT_FALSE(player->isPlaying());
}

// ---- recorded streams: paper creations, status records and strokes ----

// Creation, then the end: one step plays the end, which stops the playing; the progress is
// that of the committed events and recording goes on behind the played events.
TEST_F(EventPlayerTest, TheEndPacketEndsPlayingAndRecordingResumes) {
    load(StreamBuilder{}.create(16, 8).end());
    ASSERT_EQ(player->startLoaded(), ersOK);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(playedMngr().isEnbStat(enbPlaying));
    // As if the stream had handed over a tone object and a canvas colour record.
    ASSERT_TRUE(playedMngr().getMapToneObj().setAt(7, 0));
    playedMngr().setEnbStat(enbPaperColor, true);
    EXPECT_EQ(playedMngr().PlayCount(), 1u);
    EXPECT_EQ(player->getPlayProgress(), 50.0f);  // 1 x 100 / 2
    EXPECT_EQ(player->playEventSingle(), epsEnd);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->getPlayProgress(), 100.0f);
    EXPECT_EQ(player->LastPlayEventHdr().group, 2);
    EXPECT_EQ(player->LastPlayEventHdr().code, 255);
    // The end packet is out again: only the creation (2 + 16 bytes) is left, recording.
    EXPECT_EQ(playedMngr().Status(), esRecording);
    EXPECT_TRUE(playedMngr().isLoaded());
    EXPECT_EQ(playedMngr().EventCount(), 1u);
    EXPECT_EQ(playedMngr().getTopEventPos(), 18u);
    // Recording writes its records anew but no object the stream holds already.
    EXPECT_FALSE(playedMngr().isEnbStat(enbPaperColor));
    uint32_t where = 0;
    EXPECT_TRUE(playedMngr().getMapToneObj().lookup(7, where));
    // Playing is over.
    EXPECT_EQ(player->playEventSingle(), epsError);
    EXPECT_EQ(playedMngr().EventCount(), 1u);
}

TEST_F(EventPlayerTest, AStreamWithoutItsEndPacketFailsAtItsEnd) {
    load(StreamBuilder{}.create(16, 8).paperColor(0x00FF00));
    ASSERT_EQ(player->startLoaded(), ersOK);
    EXPECT_EQ(player->playEventSingle(), epsContinue);
    EXPECT_EQ(playedMngr().PlayCount(), 2u);
    EXPECT_EQ(player->getPlayProgress(), 100.0f);
    EXPECT_EQ(player->playEventSingle(), epsError);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(EventPlayerTest, APausedPlayerWaitsInTheMiddleOfAStream) {
    load(StreamBuilder{}.create(16, 8).paperColor(0x00FF00).end());
    ASSERT_EQ(player->startLoaded(), ersOK);
    const uint32_t pos = playPos();
    player->setPlayPause(true);
    EXPECT_TRUE(player->isPlayPaused());
    EXPECT_EQ(player->playEventSingle(), epsWait);
    EXPECT_EQ(playPos(), pos);
    EXPECT_EQ(playedMngr().PlayCount(), 1u);
    player->setPlayPause(false);
    EXPECT_EQ(player->playEventSingle(), epsContinue);
    EXPECT_EQ(playedMngr().PlayCount(), 2u);
}

// A recorded document played into another one and edited there; the whole stream, played
// into a third document, gives the same document again.
TEST_F(EventPlayerTest, EditsAfterAPlaybackAreRecordedBehindThePlayedStream) {
    ASSERT_TRUE(paper->EventEditCreate("t", flow.get(), 16, 8, 0, false, false));
    paper->EventEditPC(0x336699, true);
    finishRecording();
    loadRecordedStream();
    ASSERT_EQ(player->startLoaded(), ersOK);
    ASSERT_EQ(playToEnd(), epsEnd);
    expectSameLayers();
    EXPECT_EQ(played->getPaperColor(), paper->getPaperColor());
    EXPECT_EQ(playedMngr().Status(), esRecording);
    EXPECT_EQ(playedMngr().EventCount(), paper->eventMngr()->EventCount() - 1);

    // Edited after the playback; the recording document, whose stream is closed, takes the same
    // edit without recording it.
    played->EventEditPC(0x123456, true);
    paper->EventEditPC(0x123456, true);
    ASSERT_TRUE(playedMngr().pushEventFin());
    EXPECT_EQ(playedMngr().EventCount(), paper->eventMngr()->EventCount() + 1);

    CHeadlessPaperOwner owner3;
    CHeadlessMainWindow app3;
    TPaper third(&owner3, &app3);
    TFlowImage flow3(&third);
    owner3.flow = &flow3;
    CEventMngr& to = *third.eventMngr();
    const CEventMngr& from = playedMngr();
    Bytes bytes(from.getTopEventPos());
    ASSERT_EQ(from.readChunked(0, bytes.data(), uint32_t(bytes.size())), bytes.size());
    ASSERT_TRUE(to.restart());
    ASSERT_EQ(to.writeDataEx(bytes.data(), uint32_t(bytes.size())), bytes.size());
    ASSERT_TRUE(to.setupPlayPos(uint32_t(bytes.size()), from.EventCount()));
    {
        CEventPlayer third_player(third);
        ASSERT_EQ(third_player.startLoaded(), ersOK);
        eEvPlayStat r = epsContinue;
        for (int i = 0; i < 100 && r == epsContinue; ++i) r = third_player.playEventSingle();
        EXPECT_EQ(r, epsEnd);
    }
    EXPECT_EQ(withoutIds(snapLayers(third)), withoutIds(snapLayers(*paper)));
    EXPECT_EQ(third.getPaperColor(), 0x123456u);
    owner3.flow = nullptr;
}

// The application record of a recorded stream gives the version of the recording program,
// this one's 5.05: 5 x 100 + 5.
TEST_F(EventPlayerTest, TheRecordedApplicationRecordGivesTheVersion) {
    ASSERT_TRUE(paper->EventEditCreate("t", flow.get(), 16, 8, 0, false, false));
    finishRecording();
    loadRecordedStream();
    ASSERT_EQ(player->startLoaded(), ersOK);
    EXPECT_EQ(player->getAppVersion(), 505);
}

// ---- with the stroke players as well ----

// Without wait a whole stroke is one step; two events, the creation and the stroke, are played.
TEST_F(EventPlayerTest, AStrokeWithoutWaitIsOneStep) {
    load(StreamBuilder{}.create(48, 8).stroke40().end());
    ASSERT_EQ(player->startLoaded(), ersOK);
    EXPECT_EQ(player->playEventSingle(), epsContinue);
    EXPECT_FALSE(playedMngr().isEnbStat(enbPlayStroke));
    EXPECT_EQ(playedMngr().PlayCount(), 2u);
    EXPECT_EQ(player->LastPlayEventHdr().group, 18);
    EXPECT_EQ(player->LastPlayEventHdr().code, 8);
    EXPECT_EQ(player->playEventSingle(), epsEnd);
    EXPECT_EQ(player->getPlayProgress(), 100.0f);
}

// With wait every step draws one point: the first step plays the start and the first point,
// the 40th the last point, which ends the stroke and closes its event.
TEST_F(EventPlayerTest, AStrokeWithWaitTakesOneStepPerPoint) {
    load(StreamBuilder{}.create(48, 8).stroke40().end());
    ASSERT_EQ(player->startLoaded(), ersOK);
    player->setPlayWait(true);
    for (int step = 1; step <= 39; ++step) {
        ASSERT_EQ(player->playEventSingle(), epsContinue) << step;
        EXPECT_TRUE(playedMngr().isEnbStat(enbPlayStroke)) << step;
        EXPECT_EQ(playedMngr().PlayCount(), 1u) << step;
    }
    EXPECT_EQ(player->playEventSingle(), epsContinue);
    EXPECT_FALSE(playedMngr().isEnbStat(enbPlayStroke));
    EXPECT_EQ(playedMngr().PlayCount(), 2u);
    EXPECT_EQ(player->playEventSingle(), epsEnd);
}

// With wait, a stroke whose only point packet is (18, 1) ends in its first step.
TEST_F(EventPlayerTest, ASinglePointStrokeWithWaitEndsInOneStep) {
    load(StreamBuilder{}.create(16, 8).strokeStart(80, 0).points(18, 1, 2).event().end());
    ASSERT_EQ(player->startLoaded(), ersOK);
    player->setPlayWait(true);
    EXPECT_EQ(player->playEventSingle(), epsContinue);
    EXPECT_FALSE(playedMngr().isEnbStat(enbPlayStroke));
    EXPECT_EQ(playedMngr().PlayCount(), 2u);
    EXPECT_EQ(player->playEventSingle(), epsEnd);
}

// A paused player moves nothing in the middle of a stroke either.
TEST_F(EventPlayerTest, APausedPlayerWaitsInTheMiddleOfAStroke) {
    load(StreamBuilder{}.create(48, 8).stroke40().end());
    ASSERT_EQ(player->startLoaded(), ersOK);
    player->setPlayWait(true);
    ASSERT_EQ(player->playEventSingle(), epsContinue);
    const uint32_t pos = playPos();
    player->setPlayPause(true);
    EXPECT_EQ(player->playEventSingle(), epsWait);
    EXPECT_EQ(playPos(), pos);
    EXPECT_TRUE(playedMngr().isEnbStat(enbPlayStroke));
    player->setPlayPause(false);
    // The rest of the stroke at once: 39 points left.
    EXPECT_EQ(player->playStrokeToEnd(), epsContinue);
    EXPECT_FALSE(playedMngr().isEnbStat(enbPlayStroke));
    EXPECT_EQ(playedMngr().PlayCount(), 2u);
}

// A stroke without its last point packet is ended by the next event's packet; both events
// close in the same step.
TEST_F(EventPlayerTest, AStrokeIsEndedByAPacketOfAnotherGroup) {
    StreamBuilder s;
    s.create(16, 8).strokeStart(80, 0).points(17, 3, 1).event().paperColor(0x00FF00).end();
    load(s);
    ASSERT_EQ(player->startLoaded(), ersOK);
    EXPECT_EQ(player->playEventSingle(), epsContinue);
    EXPECT_FALSE(playedMngr().isEnbStat(enbPlayStroke));
    EXPECT_EQ(playedMngr().PlayCount(), 3u);
    EXPECT_EQ(played->getPaperColor(), 0x00FF00u);
    EXPECT_EQ(player->playEventSingle(), epsEnd);
}

// Drawn point by point, a stroke without its last point packet is ended by the end packet,
// whose event closes in the same step; recording then goes on behind the stroke.
TEST_F(EventPlayerTest, AStrokeStepMeetingTheEndPacketEndsPlaying) {
    load(StreamBuilder{}.create(16, 8).strokeStart(80, 0).points(17, 2, 1).event().end());
    ASSERT_EQ(player->startLoaded(), ersOK);
    player->setPlayWait(true);
    EXPECT_EQ(player->playEventSingle(), epsContinue);  // start and the first point
    EXPECT_EQ(player->playEventSingle(), epsContinue);  // the second point
    EXPECT_TRUE(playedMngr().isEnbStat(enbPlayStroke));
    EXPECT_EQ(player->playEventSingle(), epsEnd);
    EXPECT_FALSE(playedMngr().isEnbStat(enbPlayStroke));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(playedMngr().Status(), esRecording);
    EXPECT_EQ(playedMngr().EventCount(), 2u);
    EXPECT_EQ(player->getPlayProgress(), 100.0f);
}

// Point packets without a start packet begin a stroke with the previous stroke's version.
TEST_F(EventPlayerTest, PointsWithoutAStartDrawWithThePreviousVersion) {
    StreamBuilder s;
    s.create(16, 8).strokeStart(48, 0).points(18, 2, 1).event();
    s.points(17, 2, 4).points(18, 2, 6).event().end();
    load(s);
    ASSERT_EQ(player->startLoaded(), ersOK);
    player->setPlayWait(true);
    EXPECT_EQ(player->playEventSingle(), epsContinue);
    EXPECT_EQ(player->playEventSingle(), epsContinue);
    EXPECT_EQ(playedMngr().PlayCount(), 2u);
    // The first point of the stroke without a start.
    EXPECT_EQ(player->playEventSingle(), epsContinue);
    EXPECT_TRUE(playedMngr().isEnbStat(enbPlayStroke));
    EXPECT_EQ(player->getPlayStroke()->m_versionID, 4);
    EXPECT_EQ(player->playStrokeToEnd(), epsContinue);
    EXPECT_EQ(playedMngr().PlayCount(), 3u);
    EXPECT_EQ(player->playEventSingle(), epsEnd);
}

// (18, 0) holds no point: the step fails.
TEST_F(EventPlayerTest, APointPacketWithoutPointsFails) {
    load(StreamBuilder{}.create(16, 8).strokeStart(80, 0).packet(18, 0).event().end());
    ASSERT_EQ(player->startLoaded(), ersOK);
    EXPECT_EQ(player->playEventSingle(), epsError);
}

}  // namespace
