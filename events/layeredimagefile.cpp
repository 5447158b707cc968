/*
 * Writes and reads the layer head through its single field list, so both directions share one
 * layout.
 */
#include "events/layeredimagefile.h"

static_assert(cRecordBytes<SKlyHeader> == cKlyHeaderBytes);

void writeKlyHeader(ByteWriter& w, const SKlyHeader& h) {
    putRecord(w, h);
}

bool readKlyHeader(ByteReader& r, SKlyHeader& h) {
    return getRecord(r, h);
}
