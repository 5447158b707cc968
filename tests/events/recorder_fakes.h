#pragma once

// Plain-value stand-ins for the document and the painting engine that the recorder reads, a
// warning catcher, and a walker that splits the recorded stream into packets by the body
// length table.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/warningbox.h"
#include "base/warninglog.h"
#include "events/eventbodylen.h"
#include "events/eventmngr.h"
#include "tests/events/paintstate_fakes.h"

namespace rectest {

using Bytes = std::vector<uint8_t>;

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

// Every source the recorder reads, each a fake.
struct RecorderSources {
    // Makes them the manager's sources.
    void attach(CEventMngr& m) {
        m.setPaintSources(&paper, &pen, &render4, &render5, &tone, &grad);
        m.setDocLayers(&layers);
    }

    FakePaper paper;
    FakePen pen;
    FakeRender render4, render5;
    FakeTone tone;
    FakeGrad grad;
    FakeLayers layers;
};

// A recording time that never changes: 2024-02-29 (a Thursday) 13:45:07.089.
inline SEvSystemTime fixedRecordingTime() {
    SEvSystemTime t;
    t.wYear = 2024;
    t.wMonth = 2;
    t.wDayOfWeek = 4;
    t.wDay = 29;
    t.wHour = 13;
    t.wMinute = 45;
    t.wSecond = 7;
    t.wMilliseconds = 89;
    return t;
}

// A manager recording with every source a fake; 64 KB segments unless the test gives another
// size.
class RecorderTest : public testing::Test, protected RecorderSources {
  protected:
    explicit RecorderTest(uint32_t unit = 65536) : m(nullptr, 1048576, unit) {}

    void SetUp() override {
        previous = setWarningPresenter(&warnings);
        attach(m);
        ASSERT_TRUE(m.startRecording(&pen, &tone, 16, 16));
    }
    void TearDown() override { setWarningPresenter(previous); }

    // The packets written since mark.
    std::vector<Packet> since(uint32_t mark) const {
        return walkPackets(m, mark, m.getCurLength());
    }

    CEventMngr m;
    CWarningLog warnings;
    IWarningPresenter* previous = nullptr;
};

}  // namespace rectest
