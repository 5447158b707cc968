// The batch render of an event stream of the oldest edition: played headless to its end, the
// outputs and a locked ".yhe" copy written; a locked stream ends the render with 11.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "events/eventcode.h"
#include "events/eventpacket.h"
#include "events/legacyevent.h"
#include "platform/imagedecode.h"
#include "shell/batchrender.h"
#include "tests/document/oldstream_bytes.h"
#include "tests/shell/render_fixture.h"

namespace {

using Stream = OldStream;

// A 6 x 4 paper whose first layer is filled with (0x20, 0x40, 0x80), then 50 activations of
// layer 0 (so that the stream is long enough to be written locked), then the end code:
// 53 packets.
Stream fillStream() {
    Stream s;
    w16(s, EP_EDIT_CREATE);
    w16(s, 6);
    w16(s, 4);
    w16(s, EP_LAYER_FILL);
    w8(s, 0);
    w8(s, 0x20);
    w8(s, 0x40);
    w8(s, 0x80);
    for (int i = 0; i < 50; ++i) {
        w16(s, EP_LAYER_ACTIVE);
        w8(s, 0);
    }
    w16(s, EP_END);
    return s;
}

class OldStreamRenderTest : public RenderTest {
  protected:
    std::string writeStream(const std::string& name, const Stream& s) {
        std::filesystem::create_directories(dir / "in");
        const std::string path = (dir / "in" / name).string();
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(s.data()), std::streamsize(s.size()));
        return path;
    }
    // The stream saved locked through the packet itself.
    std::string writeLocked(const std::string& name) {
        TEventPacket packet;
        TEventChecker check;
        bool protect = true;
        const Stream s = fillStream();
        EXPECT_TRUE(packet.LoadFromMemory(std::span<const uint8_t>(s), check, protect));
        EXPECT_FALSE(protect);
        std::filesystem::create_directories(dir / "in");
        const std::string path = (dir / "in" / name).string();
        EXPECT_TRUE(packet.SaveToFile(path, true, 7));
        return path;
    }
    SCommandLine job(const std::string& file) const {
        SCommandLine j;
        j.files.push_back(file);
        j.outputFolder = dir.string();
        j.callerWindow = 77;
        return j;
    }
};

TEST(OldEventFileName, OnlyTheOldestStreamInAnyCase) {
    const struct {
        const char* path;
        bool old;
    } cases[] = {{"a.yhe", true}, {"b/c.YHE", true}, {"a.pve", false}, {"yhe", false}};
    for (const auto& c : cases) EXPECT_EQ(isOldEventFileName(c.path), c.old) << c.path;
}

TEST_F(OldStreamRenderTest, AStreamRendersItsPngAndALockedCopyAndReports8) {
    const std::string file = writeStream("fill.yhe", fillStream());
    setModes(true, false);
    SCommandLine j = job(file);
    j.outputPng = 1;
    expectRender(j, 8, {"fill.png", "fill.yhe", "in"});

    platform::DecodedImage png;
    ASSERT_EQ(platform::pngGetImage(at("fill.png"), png), GDLLERR_NOTHING);
    ASSERT_EQ(png.info.biWidth, 6);
    ASSERT_EQ(png.info.biHeight, 4);
    // The filled first layer multiplied over the white canvas keeps its colour everywhere.
    for (size_t i = 0; i < 6 * 4; ++i) {
        SCOPED_TRACE(i);
        const uint8_t* p = png.bits.data() + i * 4;
        EXPECT_EQ(p[0], 0x80);
        EXPECT_EQ(p[1], 0x40);
        EXPECT_EQ(p[2], 0x20);
    }

    // The copy is the same stream with the sixteen lock marks: it loads as protected.
    TEventPacket copy;
    TEventChecker check;
    bool protect = false;
    ASSERT_TRUE(copy.LoadFromFile(at("fill.yhe"), check, protect));
    EXPECT_TRUE(protect);
    EXPECT_EQ(check.m_maxX, 6);
    EXPECT_EQ(check.m_maxY, 4);
    EXPECT_EQ(std::filesystem::file_size(at("fill.yhe")), fillStream().size() + 16 * 2);
}

TEST_F(OldStreamRenderTest, TheCountTextHoldsEachKindOfCodeThatWasPlayed) {
    const std::string file = writeStream("count.yhe", fillStream());
    setModes(true, false);
    SCommandLine j = job(file);
    j.outputText = 1;
    expectRender(j, 8, {"count.txt", "count.yhe", "in"});
    // One paper creation, one fill and 50 activations, in the order of their kinds.
    std::vector<std::pair<TEventCode, int>> counts = {{eventCodeFromWord(EP_EDIT_CREATE), 1},
                                                      {eventCodeFromWord(EP_LAYER_FILL), 1},
                                                      {eventCodeFromWord(EP_LAYER_ACTIVE), 50}};
    std::sort(counts.begin(), counts.end());
    std::vector<uint8_t> want;
    for (const auto& [code, n] : counts) {
        ASSERT_NE(code, ecNop);
        const std::vector<uint8_t> line =
            utf16le(std::string(getEventKey(code)) + "\t" + std::to_string(n) + "\r\n");
        want.insert(want.end(), line.begin(), line.end());
    }
    std::ifstream in(at("count.txt"), std::ios::binary);
    const std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    EXPECT_EQ(got, want);
}

TEST_F(OldStreamRenderTest, ALockedStreamEndsWith11AndThePrtMarker) {
    const std::string file = writeLocked("locked.yhe");
    setModes(true, false);
    SCommandLine j = job(file);
    j.outputPng = 1;
    expectRender(j, 11, {"in", "locked.prt"});
}

TEST_F(OldStreamRenderTest, ABrokenOrMissingStreamEndsWith10AndTheBadMarker) {
    Stream truncated = fillStream();
    truncated.pop_back();  // the end code cut in half
    const struct {
        std::string file;
        const char* marker;
    } cases[] = {
        {writeStream("cut.yhe", truncated), "cut.bad"},
        {at("missing.yhe"), "missing.bad"},
    };
    setModes(true, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CHeadlessRenderReporter rep;
        SCommandLine j = job(c.file);
        EXPECT_EQ(runBatchRender(j, rep, tick), 10);
        EXPECT_TRUE(std::filesystem::exists(dir / c.marker));
        EXPECT_EQ(rep.posts, (std::vector<CHeadlessRenderReporter::Post>{{77, 10}}));
    }
}

}  // namespace
