// Complex records (the layer structure) and mask records: the entry points the manager
// dispatches to.  The per-command builders and handlers of these records are not in place yet;
// until they are, a push makes no record (false) and a record of these kinds is not applied
// (false; the dispatcher then drops it).

#include "document/undomngrex.h"

bool CUndoMngrEx::makeComplexUndo(CUndoObj& /*obj*/, udCmdName /*cn*/, int32_t /*n0*/,
                                  int32_t /*n1*/, int32_t /*n2*/, int32_t /*n3*/) {
    // Builds the record from the push and ends with pushRecord (addUndo, cleanUndoLimit,
    // cleanRedoAll).
    return false;
}

bool CUndoMngrEx::makeMaskUndo(CUndoObj& /*obj*/, udCmdName /*cn*/, int32_t /*n0*/, int32_t /*n1*/,
                               int32_t /*n2*/, int32_t /*n3*/) {
    // Builds the record from the push and ends with addUndo and cleanRedoAll only.
    return false;
}

bool CUndoMngrEx::applyComplex(CUndoData& /*rec*/, bool /*toRedo*/, int32_t& /*idx*/, sBox& /*box*/,
                               bool& keep) {
    keep = false;
    return false;
}

bool CUndoMngrEx::applyMask(CUndoData& /*rec*/, bool /*toRedo*/, int32_t& /*idx*/, sBox& /*box*/,
                            bool& keep) {
    keep = false;
    return false;
}
