/*
 * Carries out the selection commands on the document in doc and passes back whether each one
 * succeeded. Every method first lets the base class note the call and drops its answer, then runs
 * the free function of the same name. Without a document the call is therefore still noted, but
 * the answer is false.
 */
#include "filters/selectowner.h"

#include "document/drawwindowcmds.h"
#include "filters/colormask.h"
#include "filters/selectext.h"

bool CHeadlessSelectOwner::doSelectDelete(int32_t idx, uint32_t color, bool undo, bool rec) {
    CHeadlessPaperOwner::doSelectDelete(idx, color, undo, rec);
    // The leading :: picks the free function; without it the name would find this member first.
    return doc != nullptr && ::doSelectDelete(*doc, flow, idx, color, undo, rec);
}

bool CHeadlessSelectOwner::doFontDraw(TStroke& strk, const sBox* box, bool trgtMask, bool undo) {
    CHeadlessPaperOwner::doFontDraw(strk, box, trgtMask, undo);
    // The free function takes the flow image by reference, so a missing one has to be refused
    // before it is dereferenced.
    return doc != nullptr && flow != nullptr &&
           ::doFontDraw(*doc, *flow, strk, box, trgtMask, undo);
}

bool CHeadlessSelectOwner::selectExpand(int32_t idx, int32_t midx, bool record, int32_t shape,
                                        int32_t count) {
    CHeadlessPaperOwner::selectExpand(idx, midx, record, shape, count);
    return doc != nullptr && ::selectExpand(*doc, idx, midx, record, shape, count);
}

bool CHeadlessSelectOwner::selectShrink(int32_t idx, int32_t midx, bool record, int32_t shape,
                                        int32_t count) {
    CHeadlessPaperOwner::selectShrink(idx, midx, record, shape, count);
    return doc != nullptr && ::selectShrink(*doc, idx, midx, record, shape, count);
}

bool CHeadlessSelectOwner::replaceMaskByChannel(const TChannel& ch, int32_t idx, bool record,
                                                const SPicCol* cols, const SColorMask& mask,
                                                int32_t midx) {
    CHeadlessPaperOwner::replaceMaskByChannel(ch, idx, record, cols, mask, midx);
    return doc != nullptr && ::replaceMaskByChannel(*doc, ch, idx, record, cols, mask, midx);
}
