// Value records: an attribute of a layer (or the canvas colour of the document) before and
// after a change.  Undo and redo apply the same record, which swaps the two values each time.

#include <new>
#include <utility>

#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "document/undo/undomngrex.h"
#include "document/undo/undopaper.h"

namespace {

// A range test, so it relies on the enum order: the canvas colour comes first and the clipping
// switch last. A command added between them passes here but also needs a case in both switches
// below: pushValue refuses an unknown one, while applyValue would swap its values and change
// nothing on the layer.
bool isValueCmd(udCmdName cn) {
    return cn >= udcnValuePaperColor && cn <= udcnValueLayerClipping;
}

int32_t flag(bool b) {
    return b ? 1 : 0;
}

}  // namespace

// Refuses the two commands whose data does not fit this form: the canvas colour needs the
// document, and a name needs strings.
bool CUndoMngrEx::pushUndo(CLayerData* ld, int32_t val1, int32_t val2, udCmdName cn) {
    if (cn == udcnValuePaperColor || cn == udcnValueLayerName) return false;
    return pushValue(ld, nullptr, cn, val1, val2, nullptr);
}

bool CUndoMngrEx::pushUndo(IUndoPaper* paper, int32_t val1, int32_t val2, udCmdName cn) {
    if (cn != udcnValuePaperColor) return false;
    return pushValue(nullptr, paper, cn, val1, val2, nullptr);
}

bool CUndoMngrEx::pushUndo(CLayerData* ld, const std::string& oldName, const std::string& newName,
                           udCmdName cn) {
    if (cn != udcnValueLayerName) return false;
    const std::string names[2] = {oldName, newName};
    return pushValue(ld, nullptr, cn, 0, 0, names);
}

// For the swapped commands the old value is read from the layer or document here and val1 is the
// new one, so the push must come before the change. Afterwards, val0 would already hold the new
// value and undo would do nothing.
bool CUndoMngrEx::pushValue(CLayerData* ld, IUndoPaper* paper, udCmdName cn, LDATA val1, LDATA val2,
                            const std::string* names) {
    if (!isUndoEnable() || !isValueCmd(cn)) return false;
    if (cn == udcnValuePaperColor) {
        if (paper == nullptr) return false;
        // The record belongs to the active layer (there may be none).
        ld = paper->getUndoActiveLayer();
    } else if (ld == nullptr) {
        return false;
    }
    // With no active layer, a canvas colour record carries -1 as both layer id and layer index.
    const int32_t id = ld != nullptr ? ld->uniqueID : -1;
    try {
        checkFailHook();
        auto rec = std::make_unique<CUndoData>(id);
        LDATA val0;
        LDATA val3;
        switch (cn) {
            case udcnValuePaperColor:
                val0 = int32_t(paper->getPaperColor());
                break;
            case udcnValueLayerTrans:
            case udcnValueLayerGroupTrans:
                val0 = int32_t(ld->trans);
                break;
            case udcnValueLayerDither:
                // Switch and strength share one value, the switch in byte 0 and the strength in
                // byte 1, so a single swap exchanges both. val1 must come packed the same way.
                val0 = LDATA::fromBytes(uint8_t(flag(ld->ditherEnable)), ld->dither, 0, 0);
                break;
            case udcnValueLayerMode:
                val0 = int32_t(ld->mode);
                break;
            case udcnValueLayerVisible:
                val0 = flag(ld->visible);
                break;
            case udcnValueLayerPos:
                // Kept for the record only; val1, val2 carry the old position.
                val0 = ld->index;
                break;
            case udcnValueLayerSelectPos: {
                // Each word keeps 16 bits: an id of 70000 is stored as 4464. That is why the full
                // mask id and index also go into dataID0 and dataID1.
                val0 = LDATA::fromWords(uint16_t(ld->index), uint16_t(ld->uniqueID));
                const CMaskMngr* mm =
                    ownerPaper != nullptr ? ownerPaper->getUndoMaskMngr() : nullptr;
                const int32_t midx = mm != nullptr ? mm->curIndex : -1;
                const CMaskData* md = mm != nullptr ? mm->getMask(midx) : nullptr;
                val3 = LDATA::fromWords(uint16_t(midx), uint16_t(md ? md->uniqueID : -1));
                // The whole ids, compared on undo.
                rec->dataID0 = md != nullptr ? md->uniqueID : -1;
                rec->dataID1 = midx;
                break;
            }
            case udcnValueLayerName:
                val0 = 0;
                val1 = 0;
                break;
            case udcnValueLayerMaskProtected:
                val0 = flag(ld->maskProtected);
                break;
            case udcnValueLayerClipping:
                val0 = flag(ld->getUnderLyrClip()) & 0x7F;
                break;
            default:
                return false;
        }
        if (cn == udcnValueLayerName) {
            rec->setValue(id, cn, val0, 0, 0, 0);
        } else {
            rec->setValue(id, cn, val0, val1, val2, val3);
        }
        rec->layerIdx = ld != nullptr ? ld->index : -1;
        // The document is only referred to, not owned; applyValue gets it back from here to set
        // the colour.
        if (cn == udcnValuePaperColor) rec->dataObj.refer(paper);
        if (cn == udcnValueLayerName && names != nullptr) {
            rec->dataName0 = names[0];
            rec->dataName1 = names[1];
        }
        pushRecord(std::move(rec));
        return true;
    } catch (const std::bad_alloc&) {
        showWarningMsg(kMsgUndoSaveFailed);
        return false;
    }
}

// Applies the front record of one list and passes it to the other, so the list must have a record
// at 0. On false that record has been deleted and the layer is untouched.
bool CUndoMngrEx::applyValue(CUndoList& from, bool toRedo, CLayerData* ld, sBox& box) {
    CUndoData* rec = from.getAt(0);
    const udCmdName cn = rec->cmdName;
    IUndoPaper* paper = rec->dataObj.get<IUndoPaper>();
    // A canvas colour record needs its document and may go without a layer; the other commands
    // need the layer.
    const bool valid = rec->dataType == uddtValue && isValueCmd(cn) &&
                       (cn == udcnValuePaperColor ? paper != nullptr : ld != nullptr);
    CMaskMngr* mm = nullptr;
    CMaskData* md = nullptr;
    bool matches = valid;
    if (valid && cn == udcnValueLayerSelectPos) {
        // The layer and the mask must still be the ones moved.
        mm = ownerPaper != nullptr ? ownerPaper->getUndoMaskMngr() : nullptr;
        md = mm != nullptr ? mm->getMask(rec->dataID1) : nullptr;
        matches = ld->uniqueID == rec->layerID && md != nullptr && md->uniqueID == rec->dataID0;
    }
    // Checked before anything is changed, so a layer and its mask are moved together or not at
    // all.
    if (!matches) {
        from.deleteAt(0);
        return false;
    }
    // From here the record belongs to this function; paper, md and mm were fetched above and stay
    // usable.
    std::unique_ptr<CUndoData> own = from.popAt(0);
    const LDATA v0 = own->dataVal0;
    bool swap = true;
    switch (cn) {
        case udcnValuePaperColor:
            paper->changePaperColor(uint32_t(v0.all));
            break;
        case udcnValueLayerTrans:
        case udcnValueLayerGroupTrans:
            ld->trans = v0.b0();
            break;
        case udcnValueLayerDither:
            ld->ditherEnable = v0.b0() != 0;
            ld->dither = v0.b1();
            break;
        case udcnValueLayerMode:
            ld->setLayerMode(v0.b0());
            break;
        case udcnValueLayerVisible:
            ld->visible = v0.all != 0;
            break;
        // The text lives in the two names, so these are swapped here; the numeric swap further
        // down only exchanges two zeros.
        case udcnValueLayerName:
            ld->title = own->dataName0;
            std::swap(own->dataName0, own->dataName1);
            break;
        case udcnValueLayerMaskProtected:
            ld->maskProtected = v0.all != 0;
            break;
        case udcnValueLayerClipping:
            ld->ChangeUnderLyrClip(v0.all != 0);
            break;
        // Exchanges the stored position with the layer's present one. With (0, 0) stored and the
        // layer at (30, 10), the layer goes to (0, 0) and the record keeps (30, 10) for the
        // opposite step. The new position therefore need not be given when pushing.
        case udcnValueLayerPos: {
            const TPoint was = ld->viewPos;
            ld->viewPos = {own->dataVal1.all, own->dataVal2.all};
            own->dataVal1 = was.X;
            own->dataVal2 = was.Y;
            swap = false;
            break;
        }
        case udcnValueLayerSelectPos: {
            // The move subtracted the offset from both positions: undo adds it back, redo
            // subtracts it again.
            const int32_t sign = own->bNowRedo ? -1 : 1;
            // With dataVal1 at 5 and bNowRedo false, an X of 10 becomes 15; the flag then flips
            // and the next application returns it to 10. The offset itself stays unchanged, hence
            // no swap.
            const int32_t dx = sign * own->dataVal1.all;
            const int32_t dy = sign * own->dataVal2.all;
            ld->viewPos.X += dx;
            ld->viewPos.Y += dy;
            md->viewPos.X += dx;
            md->viewPos.Y += dy;
            mm->updatePreview(md);
            swap = false;
            break;
        }
        default:
            break;
    }
    // For an opacity changed from 200 to 120, the record starts as 200, 120. Undo sets 200 and
    // leaves 120, 200, so redo, reading the same field, sets 120.
    if (swap) own->swapValue01();
    own->bNowRedo = !own->bNowRedo;
    // The box covers the whole layer image in its own coordinates, without viewPos; it is empty
    // when there is no layer or image.
    if (ld != nullptr && ld->imageTC) {
        box = {0, 0, ld->imageTC->width(), ld->imageTC->height()};
    } else {
        box = {};
    }
    // Applying flipped the record: it now carries the value for the opposite step.
    toOther(toRedo, std::move(own));
    return true;
}
