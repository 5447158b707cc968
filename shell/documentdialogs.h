#pragma once

// The dialogs the document window's commands ask their values of: the canvas size with its
// anchor, the resolution (or a layer's new size), the new layer, the rotation angle and the
// layer and mask properties.  Each fills its record, shows the dialog and copies the values
// back only on OK; the answer is whether the user chose OK.  The program installs its windows'
// dialogs; until it does (and in tests and headless runs) every dialog is cancelled.

#include <cstdint>
#include <string>

#include "foundation/docenums.h"
#include "foundation/layermode.h"
#include "shell/layerdialogvalues.h"

class CBlockVCH;
class CBlockVMTC;

// The canvas size dialog: the size and the anchor cell (0 top left, 1 top, 2 top right, 3
// left, 4 centre, ... 8 bottom right) in and out; the resolution only shown.
struct SImageSizeValue {
    int32_t width = 0;
    int32_t height = 0;
    int32_t anchorCell = 4;
    int32_t dpi = 0;
};

// The resolution dialog: mode 0 resamples the document (size and resolution out), mode 1
// scales a layer (the size out).
struct SResolutionValue {
    int32_t width = 0;
    int32_t height = 0;
    int32_t dpi = 0;
    int32_t mode = 0;
};

class IDocumentDialogs {
  public:
    virtual ~IDocumentDialogs() = default;
    virtual bool execImageSizeDialog(SImageSizeValue& v) = 0;
    virtual bool execResolutionDialog(SResolutionValue& v) = 0;
    virtual bool execNewLayerDialog(TNewLayerValue& v) = 0;
    // The angle in degrees.
    virtual bool execRotationDialog(float& angle) = 0;
    // image: the layer's (mask's) stored image, viewW x viewH: the layer's visible size.
    virtual bool execLayerOptionDialog(TLayerOptionValue& v, const CBlockVMTC* image, int32_t viewW,
                                       int32_t viewH) = 0;
    virtual bool execMaskOptionDialog(TMaskOptionValue& v, const CBlockVCH* image, int32_t viewW,
                                      int32_t viewH) = 0;
};

// Every dialog cancelled.
class CCancelledDocumentDialogs final : public IDocumentDialogs {
  public:
    bool execImageSizeDialog(SImageSizeValue&) override { return false; }
    bool execResolutionDialog(SResolutionValue&) override { return false; }
    bool execNewLayerDialog(TNewLayerValue&) override { return false; }
    bool execRotationDialog(float&) override { return false; }
    bool execLayerOptionDialog(TLayerOptionValue&, const CBlockVMTC*, int32_t, int32_t) override {
        return false;
    }
    bool execMaskOptionDialog(TMaskOptionValue&, const CBlockVCH*, int32_t, int32_t) override {
        return false;
    }
};

// The dialogs in use (the cancelling ones until others are installed).
IDocumentDialogs& documentDialogs();
// Installs d (nullptr: back to the cancelling ones) and returns the one it replaces.
IDocumentDialogs* setDocumentDialogs(IDocumentDialogs* d);

// The anchor of a canvas resize for the dialog's cell, read by columns: [0, 3, 6, 1, 4, 7, 2,
// 5, 8][cell]; a cell outside 0..8 is the centre.
pgType anchorOfCell(int32_t cell);
