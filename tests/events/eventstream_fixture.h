#pragma once

// Byte builders for packets and a fixture that writes raw events into a store of the event
// stream: a CEventStream, or the CEventMngr that owns one.  The store has 16-byte segments, so
// that packets cross segment boundaries all the time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "base/warningbox.h"
#include "base/warninglog.h"
#include "events/eventmngr.h"
#include "events/eventstream.h"

namespace streamtest {

using Bytes = std::vector<uint8_t>;

// The bytes of one packet: header, then body.
inline Bytes packet(uint8_t group, uint8_t code, const Bytes& body = {}) {
    Bytes b(2 + body.size());
    b[0] = group;
    b[1] = code;
    std::copy(body.begin(), body.end(), b.begin() + 2);
    return b;
}

inline Bytes pattern(size_t n, uint8_t seed = 3) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + seed);
    return b;
}

inline Bytes u16le(uint16_t v) {
    return {uint8_t(v), uint8_t(v >> 8)};
}

// An event-flags record (0, 12).
inline Bytes evFlags(uint16_t flags) {
    return packet(0, 12, u16le(flags));
}

// A tone object record (0, 36) without an image: 160 bytes of body, the serial first.
inline Bytes toneObj(uint32_t serial) {
    ByteWriter b;
    b.u32(serial);
    b.zeros(156);
    return packet(0, 36, b.data());
}

// A pen shape object record of generation 4 (0, 44) without an image: 40 bytes of body, the
// serial first.
inline Bytes penShapeObj(uint32_t serial) {
    ByteWriter b;
    b.u32(serial);
    b.zeros(36);
    return packet(0, 44, b.data());
}

// A texture image record (0, 128): the 22-byte head, then the 2 bytes it announces.
inline Bytes textureImage() {
    ByteWriter b;
    b.zeros(12);
    b.u32(2);
    b.zeros(6);
    b.u16(0);
    return packet(0, 128, b.data());
}

// A sink that notes every status record it is told of and refuses the code refuse.
class NoteStatus : public IEvStatusDrop {
  public:
    struct Note {
        uint8_t code;
        uint32_t bodyPos;
        bool operator==(const Note&) const = default;
    };
    bool dropStatus(uint8_t code, uint32_t bodyPos) override {
        notes.push_back({code, bodyPos});
        return code != refuse;
    }
    std::vector<Note> notes;
    int refuse = -1;
};

// The stores of the fixture, with unit-byte segments and nothing reserved.  A stream tells
// sink of the status records it takes out; the manager is its own stream's sink.
inline CEventStream newStore(CEventStream*, uint32_t unit, NoteStatus* sink) {
    return CEventStream(0, unit, sink);
}
inline CEventMngr newStore(CEventMngr*, uint32_t unit, NoteStatus*) {
    return CEventMngr(nullptr, 0, unit);
}

template <class Store>
class StreamFixture : public testing::Test {
  protected:
    static constexpr uint32_t kUnit = 16;

    void SetUp() override {
        ASSERT_TRUE(m.changeBufSize(8, 8));
        ASSERT_TRUE(m.restart());
        previous = setWarningPresenter(&warnings);
    }
    void TearDown() override { setWarningPresenter(previous); }

    // Appends raw bytes at the stream end.
    void put(const Bytes& b) { ASSERT_EQ(m.writeDataEx(b.data(), uint32_t(b.size())), b.size()); }
    // One committed event made of the given packets.
    void event(const std::vector<Bytes>& packets) {
        for (const Bytes& p : packets) put(p);
        ASSERT_TRUE(m.commitEvent());
    }
    // A 6-byte event: one paper-colour packet (2, 1).
    void event6(uint8_t tag = 0) { event({packet(2, 1, {tag, 0, 0, 0})}); }

    // After a 6-byte event, an event of the flags record and bad: neither undo nor removal can
    // take it out, and the stream end and the event count stay.
    void expectLastEventStays(const Bytes& bad) {
        event6();
        event({evFlags(1), bad});
        const uint32_t end = m.getCurLength();
        EXPECT_FALSE(m.undoEvent());
        EXPECT_EQ(m.getCurLength(), end);
        EXPECT_EQ(m.EventCount(), 2u);
        EXPECT_FALSE(m.removeLastEvent());
        EXPECT_EQ(m.getCurLength(), end);
        EXPECT_EQ(m.getUndoCnt(), 2);
    }

    Bytes readBack(uint32_t pos, uint32_t len) {
        Bytes b(len);
        EXPECT_EQ(m.readChunked(pos, b.data(), len), len);
        return b;
    }

    NoteStatus sink;
    Store m = newStore(static_cast<Store*>(nullptr), kUnit, &sink);
    CWarningLog warnings;
    IWarningPresenter* previous = nullptr;
};

}  // namespace streamtest
