#include "events/layeredimagefile.h"

void writeKlyHeader(ByteWriter& w, const SKlyHeader& h) {
    w.i32(h.index);
    w.u16(h.flags);
    w.u8(h.mode);
    w.u8(h.trans);
    for (const sSize& s : {h.blkSize, h.repSize, h.imgSize}) {
        w.i32(s.x);
        w.i32(s.y);
    }
    w.i32(h.viewPos.X);
    w.i32(h.viewPos.Y);
    w.i32(h.viewSize.x);
    w.i32(h.viewSize.y);
    w.u32(h.bgCol);
    w.u16(h.nameLength);
    w.u16(h.version);
    w.u8(h.dither);
    w.u8(h.groupLevel);
    w.u8(h.underLyrClip);
    w.u8(h.resv1);
    w.i32(h.dizSeed);
    w.i32(h.resv2);
    w.i32(h.resv3);
}
