#pragma once

// Plain-value stand-ins for the document and the painting engine that the recorder reads, a
// warning catcher, and a walker that splits the recorded stream into packets by the body
// length table.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "events/eventbodylen.h"
#include "events/eventmngr.h"
#include "shell/warningbox.h"

namespace rectest {

using Bytes = std::vector<uint8_t>;

class FakePen : public IEvPenState {
  public:
    int32_t drawLayer = 0;
    bool drawShape = false;
    uint32_t getDrawColor() const override { return 0x00112233; }
    uint32_t getBgColor() const override { return 0x00FFFFFF; }
    uint8_t getDrawMode() const override { return 0; }
    float getOpaque() const override { return 1.0f; }
    bool getPenIfSize() const override { return true; }
    bool getPenIfTrans() const override { return false; }
    bool getPenIfEdge() const override { return false; }
    float getPenWidth() const override { return 4.0f; }
    float getPenMin() const override { return 1.0f; }
    float getPenEffect() const override { return 0; }
    float getPenEnv() const override { return 0; }
    float getPenSpeed() const override { return 0; }
    float getPenGamma() const override { return 1.0f; }
    float getPenSpacing() const override { return 0.1f; }
    uint8_t getAirMapKind() const override { return 0; }
    bool getUseTone() const override { return false; }
    bool getUseGradation() const override { return false; }
    int32_t getDrawLayer() const override { return drawLayer; }
    bool getDrawShape() const override { return drawShape; }
};

class FakeRender : public IEvPenRender {
  public:
    void getGradeParam(SGradeMapParam& p) const override { p = SGradeMapParam{}; }
    void getPenColor(SPenColor& p) const override { p = SPenColor{}; }
    void getPenParam(SPenParam& p) const override { p = SPenParam{}; }
    void getPenAttr(SPenAttr& a) const override { a = SPenAttr{}; }
    void getRenderAttr(SPenRenderAttr& a) const override { a = SPenRenderAttr{}; }
};

class FakeTone : public IEvToneMngr {
  public:
    const IEvTonePattern* getCurPat() const override { return nullptr; }
};

class FakeGrad : public IEvGradMngr {
  public:
    bool getModGrad(std::vector<sCRSlot>& slots, SGradAttr& attr) const override {
        sCRSlot s;
        s.enable = 1;
        slots.assign(2, s);
        attr = SGradAttr{};
        return true;
    }
};

class FakePaper : public IEvPaperState {
  public:
    ePaintLevel level = PAINT_LEVEL_pV5;
    int32_t layer = 0;
    int32_t mask = 0;
    uint32_t canvas = 0x00FFFFFF;
    uint32_t getCanvasColor() const override { return canvas; }
    bool getVisCanvasCol() const override { return true; }
    bool getVisBGPat() const override { return false; }
    bool getEnbMask() const override { return false; }
    void getGradationFX(TPoint& p0, TPoint& p1) const override {
        p0 = TPoint{};
        p1 = TPoint{};
    }
    void getGradType(SGradAttr& a) const override { a = SGradAttr{}; }
    int32_t ActiveLayer() const override { return layer; }
    int32_t getActiveMaskIndex() const override { return mask; }
    const IEvPenShapeObj* GetActivePenShapeObj() const override { return nullptr; }
    ePaintLevel getActPaintLevel() const override { return level; }
    bool switchPaintLevel(ePaintLevel l) override {
        level = l;
        return true;
    }
    bool getStrokeParam(SStrokeParam& p) const override {
        p = SStrokeParam{};
        return level == PAINT_LEVEL_pV4 || level == PAINT_LEVEL_pV5;
    }
};

class FakeLayers : public IEvDocLayers {
  public:
    sSize size{640, 480};
    SEvLayerAttr attr;
    int32_t count = 4;
    bool getLayerSize(int32_t idx, sSize& s) const override {
        if (idx < 0 || idx >= count) return false;
        s = size;
        return true;
    }
    bool getLayerAttr(int32_t idx, SEvLayerAttr& a) const override {
        if (idx < 0 || idx >= count) return false;
        a = attr;
        return true;
    }
};

class CaptureWarnings : public IWarningPresenter {
  public:
    void presentWarning(const std::string& text, TWindowHandle*, const std::string&) override {
        texts.push_back(text);
    }
    std::vector<std::string> texts;
};

struct Packet {
    uint8_t group = 0;
    uint8_t code = 0;
    uint32_t pos = 0;  // of the header
    Bytes body;
};

// The packets in from .. to, each split off by its kind's body length; a packet whose length
// cannot be had or that runs past to fails the test.
inline std::vector<Packet> walkPackets(const CEventMngr& m, uint32_t from, uint32_t to) {
    std::vector<Packet> out;
    uint32_t p = from;
    while (p < to) {
        uint8_t h[2];
        EXPECT_EQ(m.readChunked(p, h, 2), 2u);
        const int64_t len = m.getBodyLength(SEventHdr{h[0], h[1]}, p + 2);
        EXPECT_GE(len, 0) << "packet (" << int(h[0]) << ", " << int(h[1]) << ") at " << p;
        if (len < 0 || uint64_t(p) + 2 + uint64_t(len) > to) {
            ADD_FAILURE() << "packet runs past the range at " << p;
            break;
        }
        Packet pk;
        pk.group = h[0];
        pk.code = h[1];
        pk.pos = p;
        pk.body.resize(size_t(len));
        if (len > 0) {
            EXPECT_EQ(m.readChunked(p + 2, pk.body.data(), uint32_t(len)), uint32_t(len));
        }
        out.push_back(std::move(pk));
        p = uint32_t(p + 2 + len);
    }
    return out;
}

// The packets of groups other than 0 (status) and 1 (info).
inline std::vector<Packet> eventPackets(const std::vector<Packet>& all) {
    std::vector<Packet> out;
    for (const Packet& p : all)
        if (p.group != 0 && p.group != 1) out.push_back(p);
    return out;
}

inline bool hasPacket(const std::vector<Packet>& all, uint8_t group, uint8_t code) {
    for (const Packet& p : all)
        if (p.group == group && p.code == code) return true;
    return false;
}

// Little-endian byte building for expected bodies.
struct B {
    Bytes b;
    B& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    B& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    B& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    B& i32(int32_t v) { return u32(uint32_t(v)); }
    B& f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u32(u);
    }
    B& zeros(size_t n) {
        b.insert(b.end(), n, uint8_t(0));
        return *this;
    }
    B& raw(const Bytes& r) {
        b.insert(b.end(), r.begin(), r.end());
        return *this;
    }
    operator Bytes() const { return b; }
};

// A manager recording with every source a fake; 64 KB segments unless the test gives another
// size.
class RecorderTest : public testing::Test {
  protected:
    explicit RecorderTest(uint32_t unit = 65536) : m(nullptr, 1048576, unit) {}

    void SetUp() override {
        previous = setWarningPresenter(&warnings);
        m.setPaintSources(&paper, &pen, &render4, &render5, &tone, &grad);
        m.setDocLayers(&layers);
        ASSERT_TRUE(m.startRecording(&pen, &tone, 16, 16));
    }
    void TearDown() override { setWarningPresenter(previous); }

    // The packets written since mark.
    std::vector<Packet> since(uint32_t mark) const {
        return walkPackets(m, mark, m.getCurLength());
    }

    CEventMngr m;
    FakePaper paper;
    FakePen pen;
    FakeRender render4, render5;
    FakeTone tone;
    FakeGrad grad;
    FakeLayers layers;
    CaptureWarnings warnings;
    IWarningPresenter* previous = nullptr;
};

}  // namespace rectest
