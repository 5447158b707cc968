/*
 * Writes three parameter structs through a ByteWriter one field at a time, so that order and width
 * come from these calls and not from the compiler's padding. Reserved fields are written too.
 */
#include "events/fltobj.h"

void writePicCol(ByteWriter& w, const SPicCol& c) {
    w.u32(c.col.word());
    w.boolean(c.sign);
    w.u8(c.range);
    w.u16(c.resv2);
}

void writeColorMask(ByteWriter& w, const SColorMask& m) {
    w.i32(m.cnt);
    w.boolean(m.isVRAM);
    w.u8(m.resv0);
    w.u16(m.resv1);
    w.i32(m.mode);
    w.u32(m.resv2);
    w.u32(m.resv3);
}

void writeFltFloorParam(ByteWriter& w, const SFltFloorParam& p) {
    // x and z go out as integers but y as a float, so these calls are not interchangeable.
    w.i32(p.x);
    w.f32(p.y);
    w.i32(p.z);
    w.f32(p.head);
    w.f32(p.pitch);
    w.f32(p.bank);
    w.i32(p.eye2scr);
    w.i32(p.skyheight);
    w.i32(p.alpha);
    w.u32(p.farcol.word());
    w.boolean(p.useOrgPic);
    w.boolean(p.clear);
    w.u8(p.texEnbFlag);
    w.u8(p.texTypeFlag);
    w.boolean(p.drawfar);
    w.u8(p.version);
    w.u8(p.maxfar);
    w.u16(p.tex0w);
    w.u16(p.tex0h);
    w.u16(p.tex1w);
    w.u16(p.tex1h);
    w.u32(p.resv3);
    w.u32(p.resv4);
}
