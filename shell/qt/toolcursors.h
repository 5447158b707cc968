#pragma once

// The program's own cursors, drawn here: each a 32 x 32 crosshair around its hot spot at the
// centre (15, 15), outlined in white for any background, with the first letter of its tool in
// the top-right corner and the marks of its variant (plus, minus, and) in the bottom-right.

#include <QCursor>
#include <cstdint>

namespace platform {
class QtCursorHost;
}

// The cursor of slot (the crosshair alone for a slot without a name).
QCursor makeToolCursor(int32_t slot);
// Every named slot's cursor registered in the host.
void registerToolCursors(platform::QtCursorHost& host);
