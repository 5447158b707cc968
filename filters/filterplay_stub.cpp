// Not yet: every play routine answers false until its filter is wired to the engine.

#include "filters/filterplay.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

bool playFilterBlur(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                    bool protect, bool current) {
    return false;
}

// Takes the same parameters as playFilterBlur, and neither protect nor current has an effect on
// the answer.
bool playFilterBlurStrong(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                          bool push, bool protect, bool current) {
    return false;
}

// Has no current flag, unlike playFilterBlur, so the two cannot be called through the same pointer
// type.
bool playFilterBlurOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       bool protect) {
    return false;
}

bool playFilterBlurStrongOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                             bool push, bool protect) {
    return false;
}

// The answer does not depend on push or protect, and idx is not checked against anything.
bool playFilterSharp4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                      bool protect) {
    return false;
}

bool playFilterSharpStrong4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                            bool push, bool protect) {
    return false;
}

// Takes no protect flag, so a caller has no way to pass the protection here.
bool playEditDens2AColor(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                         bool push) {
    return false;
}

bool playFilterFindEdge(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                        bool push) {
    return false;
}

bool playFilterSolarization(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                            bool push) {
    return false;
}

// The backup is taken by non-const reference, so a caller must supply an object even though it
// comes back unchanged.
bool playFilterNega(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push) {
    return false;
}

// The flips and the half turn share one parameter list with playFilterNega, and in each the image
// keeps its orientation.
bool playFilterFlipLR(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push) {
    return false;
}

bool playFilterFlipTB(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push) {
    return false;
}

bool playFilterRot180(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push) {
    return false;
}

bool playFilterMono(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push) {
    return false;
}

// The byte b2 stands where the routine in filterplay_slots2.cpp has a 16-bit angle, so the two are
// separate overloads. With both declared, the type of that argument decides: a uint8_t leads here,
// an int16_t to the other one.
bool playFilterBlurMove4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         bool protect, uint8_t b0, uint8_t b1, uint8_t b2, LDATA d1) {
    return false;
}

// Has the same name and parameter types as the routine in filterplay_slots2.cpp, and unnamed
// parameters make no difference to that. One program can hold only one of the two definitions. The
// same goes for the other routines here that share a full signature with one in the slot files.
bool playFilterSharpCustom4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                            bool push, LDATA d0) {
    return false;
}

bool playFilterMosaic4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       bool protect, LDATA d0) {
    return false;
}

bool playFilterPoster4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       LDATA d0) {
    return false;
}

// The record is taken by reference and never read, so its contents have no influence on the
// result.
bool playFilterMonotone(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const sFltObj2& rec) {
    return false;
}

bool playFilterPolarOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        bool protect, uint8_t b0) {
    return false;
}

// d0 and b1 are dropped here; no slot is packed from them.
bool playFilterRotateOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         bool protect, LDATA d0, uint8_t b1) {
    return false;
}

// Takes a slot and a flag in addition to the parameters of playEditDens2AColor, and the answer is
// false for either value of the flag.
bool playEditDens2A(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                    LDATA d0, bool flag) {
    return false;
}

bool playFilterBlurZoom(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const sFltObj2& rec) {
    return false;
}

bool playFilterGauss(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     const sFltObj2& rec) {
    return false;
}

bool playFilterTwist(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     const sFltObj2& rec) {
    return false;
}

// kind is not looked at, so 0, 1 and 2 give false just like an unknown kind.
bool playFilterWave(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                    int32_t kind, const sFltObj2& rec) {
    return false;
}

bool playFilterMedian4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       const sFltObj2& rec) {
    return false;
}

bool playFilterRotate4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       bool protect, LDATA d0, uint8_t b1) {
    return false;
}

bool playFilterPolar(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     bool protect, uint8_t b0) {
    return false;
}

// The three slots are taken by value and dropped, so no record is built.
bool playFilterColorBalance(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                            bool push, LDATA d0, LDATA d1, LDATA d2) {
    return false;
}

bool playFilterNoise4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                      LDATA d0, bool d1, LDATA d2) {
    return false;
}

bool playFilterHalftone(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        LDATA d0, LDATA d1, LDATA d2, LDATA d3) {
    return false;
}

bool playFilterEmboss4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       LDATA d0, LDATA d1, LDATA d2) {
    return false;
}

bool playFilterZoomOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       bool protect, LDATA d0, LDATA d1, uint8_t b1) {
    return false;
}

// None of the three flags, protect, f0 and f1, is looked at.
bool playFilterDifuse(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                      bool protect, LDATA d0, LDATA d1, LDATA d2, bool f0, bool f1) {
    return false;
}

bool playFilterHLS4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                    LDATA d0, LDATA d1, LDATA d2, bool f0, bool f1) {
    return false;
}

bool playFilterContrast4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         LDATA d0, LDATA d1, bool f0) {
    return false;
}

// Like the other routines that take a finished record, this one neither copies it nor keeps a
// pointer to it, so the caller may discard it at once.
bool playFilterCloud(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     const sFltObj4& rec) {
    return false;
}

bool playFilterPlasma(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                      const sFltObj4& rec) {
    return false;
}

bool playFilterTile(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                    const sFltObj4& rec) {
    return false;
}

bool playFilterZoom4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     bool protect, LDATA d0, LDATA d1, uint8_t b1) {
    return false;
}

// The five slots and the flag are never gathered into a six-slot record here.
bool playFilterLevels4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       LDATA d0, LDATA d1, LDATA d2, LDATA d3, LDATA d4, bool f0) {
    return false;
}

bool playFilterRock(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                    const sFltObj6& rec) {
    return false;
}

// Needs two objects from the caller, a head and a light, where the slot routines need one record.
// Both are const and remain as they were.
bool playFilterLighting(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const SEvFilterComplex& head, const SFltLight& light) {
    return false;
}

// Shares the head type with playFilterLighting but takes a kernel as its second object; neither is
// examined, so even an empty kernel gives the same answer.
bool playFilterCustom55(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const SEvFilterComplex& head, const SFltCustom& kernel) {
    return false;
}

// The colour group and the attributes are passed by reference and not examined, and reverse makes
// no difference.
bool playFilterGradateMap(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                          bool push, bool protect, bool reverse, const CColorSlotGroup& crsg,
                          const SGradAttr& attr) {
    return false;
}

// The record is not checked in any way, so a floor without textures and one with both give the
// same false.
bool playFilterFloor(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     const SFltFloor& rec) {
    return false;
}
