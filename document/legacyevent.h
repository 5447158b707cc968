#pragma once

// The event stream of the oldest edition as a document file carries it: the document hands the
// stream's bytes, unparsed, to whoever keeps the legacy events of the window, and tells it what
// to do after reading them.

#include <cstdint>
#include <span>

class ILegacyEventPacket {
  public:
    virtual ~ILegacyEventPacket() = default;
    // Parses the stream; check and protect receive its check and protect flags.  False when
    // the bytes are no valid stream.
    virtual bool LoadFromMemory(std::span<const uint8_t> bytes, bool& check, bool& protect) = 0;
    // New events are appended to the loaded ones from now on.
    virtual void AddModeProcedure() = 0;
    // Drops every event.
    virtual void EventClear() = 0;
};
