#pragma once

// The event stream of the oldest edition as a document file carries it: the document hands the
// stream's bytes, unparsed, to whoever keeps the legacy events of the window, and tells it what
// to do after reading them.  TEventPacket (events/eventpacket.h) is the keeper.

#include <cstdint>
#include <span>

// What validating a stream finds out about it.
struct TEventChecker {
    int32_t m_maxX = 0;  // the largest paper width the stream creates or resizes to
    int32_t m_maxY = 0;  // the largest paper height
    // The packets (lock marks and the end mark included) other than strokes, layer
    // activation, visibility, opacity and blend-mode changes, visibility toggles and undo
    // discards.
    int32_t m_criticalEvent = 0;
};

class ILegacyEventPacket {
  public:
    virtual ~ILegacyEventPacket() = default;
    // Parses the stream; check receives what the validation found, protect whether the stream
    // carries the lock marks.  False when the bytes are no valid stream.
    virtual bool LoadFromMemory(std::span<const uint8_t> bytes, TEventChecker& check,
                                bool& protect) = 0;
    // New events are appended to the loaded ones from now on.
    virtual void AddModeProcedure() = 0;
    // Drops every event.
    virtual void EventClear() = 0;
};
