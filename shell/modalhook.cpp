/*
 * Decides what becomes of one input event during the font window's modal loop, and packs a canvas
 * point into one message parameter. fontWindowAction leaves the modal window's own events to
 * modalWindowAction. Neither keeps state between events.
 */
#include "shell/modalhook.h"

namespace {

EModalAction modalWindowAction(const SModalEvent& e) {
    if (e.kind == EModalEventKind::Close) return EModalAction::CancelModal;
    if (e.kind == EModalEventKind::KeyDown && e.ctrl && e.focusIsEdit) {
        switch (e.key) {
            case 'C':
                return EModalAction::Copy;
            case 'V':
                return EModalAction::Paste;
            case 'X':
                return EModalAction::Cut;
            default:
                break;
        }
    }
    return EModalAction::Dispatch;
}

}  // namespace

EModalAction fontWindowAction(const SModalEvent& e) {
    if (e.kind == EModalEventKind::Activation) return EModalAction::Consume;
    if (e.kind == EModalEventKind::Paint) return EModalAction::Dispatch;
    if (e.receiver == EModalReceiver::ModalWindow) return modalWindowAction(e);
    if (e.dropDownOpen) return EModalAction::Dispatch;
    if (e.kind == EModalEventKind::LeftButtonDown && e.receiver == EModalReceiver::TargetWindow)
        return EModalAction::CanvasClick;
    if (e.kind == EModalEventKind::KeyDown && e.key == kModalKeyTab)
        return EModalAction::KeyRouting;
    return EModalAction::Consume;
}

int64_t packCanvasPoint(const sPos& p) {
    // Each coordinate becomes unsigned 32-bit first, or a negative x would spread its sign over
    // y's half: x = -1 and y = 2 give 0x2FFFFFFFF.
    return int64_t(uint64_t(uint32_t(p.Y)) << 32 | uint64_t(uint32_t(p.X)));
}

sPos unpackCanvasPoint(int64_t packed) {
    const auto u = uint64_t(packed);
    return sPos{int32_t(uint32_t(u & 0xFFFFFFFFu)), int32_t(uint32_t(u >> 32))};
}
