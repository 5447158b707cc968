/*
 * Ties three filter records to their fixed stream sizes at compile time and passes their reads and
 * writes to the shared field-list helpers.
 */
#include "events/eventfltrecords.h"

static_assert(cRecordBytes<SPicCol> == cPicColBytes);
static_assert(cRecordBytes<SColorMask> == cColorMaskBytes);
static_assert(cRecordBytes<SFltFloorParam> == cFltFloorParamBytes);

void writePicCol(ByteWriter& w, const SPicCol& c) {
    putRecord(w, c);
}

bool readPicCol(ByteReader& r, SPicCol& c) {
    return getRecord(r, c);
}

void writeColorMask(ByteWriter& w, const SColorMask& m) {
    putRecord(w, m);
}

bool readColorMask(ByteReader& r, SColorMask& m) {
    return getRecord(r, m);
}

void writeFltFloorParam(ByteWriter& w, const SFltFloorParam& p) {
    putRecord(w, p);
}

bool readFltFloorParam(ByteReader& r, SFltFloorParam& p) {
    return getRecord(r, p);
}

bool hasTexture0(const SFltFloorParam& p) {
    // With texEnbFlag 3 and texTypeFlag 2, 3 & 2 & 1 is 0 and the answer is false, while
    // hasTexture1 gets 2 and answers true.
    return (p.texEnbFlag & p.texTypeFlag & 1) != 0;
}

bool hasTexture1(const SFltFloorParam& p) {
    return (p.texEnbFlag & p.texTypeFlag & 2) != 0;
}
