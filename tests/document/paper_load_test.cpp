// The ".yhb" image files of the oldest edition: the header and the run decoder on their own,
// then whole files loaded into a document, and damaged or hostile files refused before the
// document changes.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/oldest/yhbfile.h"
#include "events/legacyevent.h"
#include "foundation/fixedmemstream.h"
#include "foundation/tmtc.h"
#include "paper_fixture.h"
#include "yhb_fixture.h"

namespace {

using yhbfix::Bytes;

// Pixel bytes (red, green, blue) of the 32-bit value red x 65536 + green x 256 + blue.
void px(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 16));
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// The image a block of runs decodes to, fed in pieces of at most piece bytes.
std::vector<uint32_t> decode(const Bytes& data, int32_t w, int32_t h, size_t piece) {
    TMTC img(w, h);
    img.fillAll(0xEEEEEEEEu);
    CYhbRunDecoder dec(img, w, h);
    for (size_t i = 0; i < data.size(); i += piece)
        dec.feed(std::span<const uint8_t>(data.data() + i, std::min(piece, data.size() - i)));
    std::vector<uint32_t> out;
    for (int32_t y = h - 1; y >= 0; --y)  // bottom row first, as the file
        for (int32_t x = 0; x < w; ++x) out.push_back(img.getColor(x, y));
    return out;
}

TEST(YhbRuns, CountBytesRepeatOrCarryLiterals) {
    const uint32_t kUntouched = 0xEEEEEEEEu;
    struct Case {
        const char* name;
        Bytes data;
        size_t expectWritten;  // pixels written, all of value 0x010203 + their literal index
        bool repeated;
    };
    Bytes run124{124};
    px(run124, 0x010203);
    Bytes lit125{125};
    for (uint32_t i = 0; i < 130; ++i) px(lit125, 0x010203 + i);
    Bytes none255{255, 0, 0, 0};  // 255: no literal; the next count 0 repeats its pixel 0 times
    const Case cases[] = {{"run124", run124, 124, true},
                          {"literal125", lit125, 130, false},
                          {"count255", none255, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const size_t piece : {size_t(1), size_t(2), size_t(1000)}) {
            const std::vector<uint32_t> got = decode(c.data, 20, 10, piece);
            for (size_t i = 0; i < got.size(); ++i) {
                const uint32_t want = i >= c.expectWritten ? kUntouched
                                      : c.repeated         ? 0x010203u
                                                           : 0x010203u + uint32_t(i);
                ASSERT_EQ(got[i], want) << "pixel " << i << ", piece " << piece;
            }
        }
    }
}

TEST(YhbRuns, NeverWritesPastTheImageAndStopsWhenFull) {
    TMTC img(5, 2);
    CYhbRunDecoder dec(img, 5, 2);
    Bytes run{124};
    px(run, 0xABCDEF);
    EXPECT_FALSE(dec.feed(run));
    EXPECT_EQ(dec.written(), 10);
    EXPECT_TRUE(dec.full());
    EXPECT_EQ(img.getColor(4, 0), 0x00ABCDEFu);
    EXPECT_FALSE(dec.feed(run));
    EXPECT_EQ(dec.written(), 10);
}

TEST(YhbHeader, MagicAndSidesChecked) {
    struct Case {
        const char* name;
        std::string magic;
        int32_t w, h;
        size_t cut;  // bytes kept (0: all)
        eYhbResult want;
    };
    const Case cases[] = {
        {"ok", "YHB2", 10000, 1, 0, yhbOK},         {"magic", "YHB1", 3, 2, 0, yhbBadMagic},
        {"zero", "YHB2", 0, 2, 0, yhbBadSize},      {"wide", "YHB2", 10001, 2, 0, yhbBadSize},
        {"negative", "YHB2", 3, -1, 0, yhbBadSize}, {"short", "YHB2", 3, 2, 34, yhbShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        yhbfix::File f;
        f.magic = c.magic;
        f.width = c.w;
        f.height = c.h;
        f.storage = 1;
        Bytes b = yhbfix::build(f);
        if (c.cut != 0) b.resize(c.cut);
        SYhbHeader h;
        EXPECT_EQ(parseYhbHeader(b, h), c.want);
    }
}

// Keeps what the document hands over and answers as told.
class FakeEvents : public ILegacyEventPacket {
  public:
    bool LoadFromMemory(std::span<const uint8_t> bytes, TEventChecker& check,
                        bool& protect) override {
        got.assign(bytes.begin(), bytes.end());
        check.m_criticalEvent = 1;
        protect = protectFlag;
        return parses;
    }
    void AddModeProcedure() override { ++addMode; }
    void EventClear() override { ++cleared; }
    bool parses = true;
    bool protectFlag = false;
    Bytes got;
    int addMode = 0;
    int cleared = 0;
};

class PaperLoadTest : public PaperTest {
  protected:
    bool load(const Bytes& b, ILegacyEventPacket* ev = nullptr) {
        Bytes copy = b;
        CFixedMemStream s(copy.data(), int64_t(copy.size()));
        return paper->loadYhb(flow.get(), s, "古い.yhb", ev);
    }
    // Two layers of 3 x 2: a standard one with six literal pixels, a hidden multiply one of
    // one run; layer 1 active; a five-byte event part.
    static yhbfix::File sample() {
        yhbfix::File f;
        f.canvas = 0x00C0B0A0;
        f.active = 1;
        yhbfix::Layer a;
        a.opacity = 200;
        a.data = {255 - 6};
        for (uint32_t i = 0; i < 6; ++i) px(a.data, 0x100000 * (i + 1) + 0x0203);
        yhbfix::Layer b;
        b.mode = 0;  // LM_MUL
        b.visible = 0;
        b.data = {6};
        px(b.data, 0x0A0B0C);
        f.layers = {a, b};
        f.events = {1, 2, 3, 4, 5};
        return f;
    }
    void expectUnchanged() {
        EXPECT_EQ(paper->getLayerCount(), 0);
        EXPECT_FALSE(paper->isReady());
        EXPECT_EQ(paper->paperSize().x, 0);
    }
};

TEST_F(PaperLoadTest, LoadsLayersBottomRowFirst) {
    FakeEvents ev;
    ev.protectFlag = true;
    ASSERT_TRUE(load(yhbfix::build(sample()), &ev));
    EXPECT_TRUE(paper->isReady());
    EXPECT_EQ(paper->fileName(), "古い.yhb");
    EXPECT_EQ(paper->paperSize().x, 3);
    EXPECT_EQ(paper->paperSize().y, 2);
    EXPECT_EQ(paper->getCanvasColor(), 0x00C0B0A0u);
    ASSERT_EQ(paper->getLayerCount(), 2);
    const CLayerData& a = layer(0);
    EXPECT_EQ(a.mode, LM_STD);
    EXPECT_EQ(a.trans, 200);
    EXPECT_TRUE(a.visible);
    EXPECT_EQ(a.title, "レイヤ1");
    // Pixels 0..2 are the bottom row, 3..5 the top one; alpha 0.
    EXPECT_EQ(a.imageTC->getColor(0, 1), 0x00100203u);
    EXPECT_EQ(a.imageTC->getColor(2, 1), 0x00300203u);
    EXPECT_EQ(a.imageTC->getColor(0, 0), 0x00400203u);
    EXPECT_EQ(a.imageTC->getColor(2, 0), 0x00600203u);
    const CLayerData& b = layer(1);
    EXPECT_EQ(b.mode, LM_MUL);
    EXPECT_FALSE(b.visible);
    EXPECT_EQ(b.title, "レイヤ2");
    // A multiply layer keeps its mask in the alpha: made 255.
    EXPECT_EQ(b.imageTC->getColor(1, 0), 0xFF0A0B0Cu);
    EXPECT_EQ(paper->ActiveLayer(), 1);
    EXPECT_EQ(ev.got, Bytes({1, 2, 3, 4, 5}));
    EXPECT_EQ(ev.addMode, 1);
    EXPECT_TRUE(paper->lockedMode());
    EXPECT_FALSE(paper->state().m_noEventAddMode);
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(PaperLoadTest, BrokenEventPartKeepsTheImage) {
    FakeEvents ev;
    ev.parses = false;
    ASSERT_TRUE(load(yhbfix::build(sample()), &ev));
    EXPECT_EQ(paper->getLayerCount(), 2);
    EXPECT_EQ(ev.cleared, 1);
    EXPECT_EQ(ev.addMode, 0);
    EXPECT_TRUE(paper->state().m_noEventAddMode);
    EXPECT_FALSE(paper->lockedMode());
    EXPECT_EQ(warnings.last, "イベントデータ部が壊れています! イベント出力は無効です...");
}

TEST_F(PaperLoadTest, OtherStorageKindMakesAnEmptyPaper) {
    yhbfix::File f = sample();
    f.storage = 1;
    f.width = 40;
    f.height = 30;
    f.noEventAdd = 1;
    f.layers.clear();
    f.maxLayer = 5;
    f.events.clear();
    EXPECT_FALSE(load(yhbfix::build(f)));
    EXPECT_TRUE(paper->isReady());
    EXPECT_EQ(paper->paperSize().x, 40);
    ASSERT_EQ(paper->getLayerCount(), 1);
    EXPECT_EQ(layer(0).imageTC->width(), 40);
    EXPECT_TRUE(paper->state().m_noEventAddMode);
}

TEST_F(PaperLoadTest, AShortPixelBlockLeavesTheRestOfItsLayerEmpty) {
    yhbfix::File f = sample();
    // The second layer, standard, holds only the two bottom-left pixels of its six.
    f.layers[1].mode = 3;
    f.layers[1].data = {2};
    px(f.layers[1].data, 0x0A0B0C);
    ASSERT_TRUE(load(yhbfix::build(f)));
    const CLayerData& b = layer(1);
    EXPECT_EQ(b.imageTC->getColor(0, 1), 0x000A0B0Cu);
    EXPECT_EQ(b.imageTC->getColor(1, 1), 0x000A0B0Cu);
    // Not what the first layer left in the work image (0x300203, 0x400203, 0x600203).
    EXPECT_EQ(b.imageTC->getColor(2, 1), 0u);
    EXPECT_EQ(b.imageTC->getColor(0, 0), 0u);
    EXPECT_EQ(b.imageTC->getColor(2, 0), 0u);
}

TEST_F(PaperLoadTest, DamagedOrHostileFilesChangeNothing) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool warned;
    };
    const Bytes good = yhbfix::build(sample());
    std::vector<Case> cases;
    cases.push_back({"empty", {}, false});
    cases.push_back({"header cut", Bytes(good.begin(), good.begin() + 34), false});
    cases.push_back({"record cut", Bytes(good.begin(), good.begin() + 40), false});
    cases.push_back({"pixels cut", Bytes(good.begin(), good.begin() + 50), false});
    yhbfix::File f = sample();
    f.magic = "YHB3";
    cases.push_back({"magic", yhbfix::build(f), true});
    f = sample();
    f.width = 10001;
    cases.push_back({"side", yhbfix::build(f), true});
    f = sample();
    f.height = 0;
    cases.push_back({"no rows", yhbfix::build(f), true});
    f = sample();
    f.maxLayer = 255;  // 256 layers announced, two present
    cases.push_back({"layers missing", yhbfix::build(f), false});
    f = sample();
    f.maxLayer = 2;  // a third record announced but missing
    f.events.clear();
    cases.push_back({"missing layer", yhbfix::build(f), false});
    f = sample();
    f.eventLength = 0x7FFFFFFF;
    cases.push_back({"event length", yhbfix::build(f), false});
    // A mode byte past the 22 layer modes, in the first record and in the last one.
    f = sample();
    f.layers[0].mode = 22;
    cases.push_back({"first mode", yhbfix::build(f), false});
    f = sample();
    f.layers[1].mode = 0x80;
    cases.push_back({"last mode", yhbfix::build(f), false});
    Bytes longRun = good;
    // The second layer's length (at 35 + 11 + 19 + 7) made larger than the file.
    longRun[35 + 11 + 19 + 7] = 0xFF;
    longRun[35 + 11 + 19 + 8] = 0xFF;
    cases.push_back({"layer length", longRun, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = warnings.count;
        EXPECT_FALSE(load(c.bytes));
        expectUnchanged();
        EXPECT_EQ(warnings.count - before, c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_EQ(warnings.last, "未知の形式です！");
        }
    }
}

TEST_F(PaperLoadTest, FromAFileAndTheEntriesThatAreNotThere) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("paper_load_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "a.yhb").string();
    EXPECT_FALSE(paper->LoadFromFile2(flow.get(), path, nullptr));
    expectUnchanged();
    {
        const Bytes b = yhbfix::build(sample());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    EXPECT_TRUE(paper->LoadFromFile2(flow.get(), path, nullptr));
    EXPECT_EQ(paper->getLayerCount(), 2);
    EXPECT_EQ(paper->fileName(), path);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);

    EXPECT_FALSE(paper->LoadFromFile(flow.get(), path));
    EXPECT_EQ(warnings.last, "not implemented!");
    EXPECT_FALSE(paper->SaveToFile2(path, 2, nullptr));
    EXPECT_EQ(warnings.count, 2);
}

}  // namespace
