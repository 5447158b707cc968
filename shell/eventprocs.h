#pragma once

// The handler records of the document window's tool groups: one per operation class of the
// tool sub-kinds (foundation/toolkinds.h), each a set of routines the window calls for mouse,
// key, glyph, execute and end events, an empty entry skipped by the caller; a further record
// takes no input at all.  The temporary tools the held modifier keys give and the tools of the
// middle button are here too, as pure lookups.

#include <cstdint>

#include "base/records.h"
#include "foundation/toolkinds.h"

class CDrawWindowCore;

namespace platform {
class DeviceContext;
}

// The mouse buttons of a press or release.
enum TMouseButton : uint8_t { mbtLeft, mbtRight, mbtMiddle };

// The shift-state bit of a double click, beside SHIFT_BIT_* of foundation/helpers.h.
inline constexpr int32_t SHIFT_BIT_DOUBLE = 64;

using FnMouseProc = void (*)(CDrawWindowCore& w, int32_t shift, const sPos& pt);
using FnKeyProc = void (*)(CDrawWindowCore& w, int32_t vk, uint32_t keyData);
using FnShowProc = void (*)(CDrawWindowCore& w, platform::DeviceContext* dc);
using FnExeProc = bool (*)(CDrawWindowCore& w, const sPos& a, const sPos& b);
// pt: the point in client pixels, or nullptr for none.
using FnEndProc = void (*)(CDrawWindowCore& w, const sPos* pt);

struct SEventProcs {
    FnMouseProc onLDown = nullptr;
    FnMouseProc onLHold = nullptr;
    FnMouseProc onLUp = nullptr;
    FnMouseProc onLDblClk = nullptr;
    FnMouseProc onRDown = nullptr;
    FnMouseProc onRHold = nullptr;
    FnMouseProc onRUp = nullptr;
    FnMouseProc onRDblClk = nullptr;
    FnMouseProc onMouseMove = nullptr;
    FnKeyProc onKeyDown = nullptr;
    FnShowProc showProc = nullptr;
    FnExeProc exeProc = nullptr;
    FnEndProc forceEnd = nullptr;
};

// The record of operation class cls (0..9); the empty record for any other value.
const SEventProcs& eventProcsOfClass(uint8_t cls);
// The record with every entry empty: the window takes no input.
const SEventProcs& emptyEventProcs();

// The tool the middle button runs for the setting's function 0..10 (hand, rotation, pen size,
// layer move, gradient, filled rectangle, filled lasso, seed fill, rectangle selection, lasso
// selection, magic wand); the hand for a value outside.
TToolSubKind middleButtonTool(int32_t func);

// What the temporary-tool rules look at.
struct STempToolQuery {
    TToolSubKind current = tskDrawLocus;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool space = false;
    // The old scheme of shortcuts.
    bool oldScheme = false;
    // The document has a selection.
    bool hasSelection = false;
    // A free transform is pending.
    bool freeTransform = false;
    // The caller asks for the selection move and the cursor is over the selection (a
    // selection, neither Shift nor the subtract key held, the mask under the cursor above 0).
    bool overSelection = false;
};

// The temporary tool the held keys give, by the first rule that holds; tskNone for none.
TToolSubKind temporaryToolOf(const STempToolQuery& q);

// The auto scroll's step on both axes for a client position: none inside the client area of
// w x h less 16 pixels on each side, else on each axis 4 x clamp(inner - position, -16, 16),
// inner being the position clamped into that box.
sPos autoScrollStep(const sPos& pos, int32_t w, int32_t h);
