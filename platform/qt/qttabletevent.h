#pragma once

// The toolkit's tablet events as the tablet's messages: a press, move or release is a packet
// at the event's screen position (with its fraction), a proximity event the pen entering or
// leaving the tablet's proximity.

#include "platform/tabletmessage.h"

class QTabletEvent;

namespace platform {

// The message of the event; an event of another kind gives a message that is not the
// tablet's.  A release without the tip held has pressure 0; the eraser end reads as the pen
// turned over.
TTabletMessage tabletMessageOf(const QTabletEvent& e);

}  // namespace platform
