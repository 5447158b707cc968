#pragma once

// The filter dialogs as the filter commands reach them.  The windows implement IFltDialogs
// and register it at start-up; until then (and in runs without windows) a filter that needs
// parameters cannot be run.
//
// execDialog opens the dialog of a form attached to the command's core (its previews go
// through the core), shows it modally, reverts the previews and copies the dialog's values into
// the record only on OK; it answers whether OK was chosen.  getLastParam fills the record with
// the form's last-used values without showing anything (the repeat of a filter); false when it
// has none to give.  Each record shape has its own pair; the form says which dialog.

#include <cstdint>

#include "events/eventfltrecords.h"
#include "filters/fltobj.h"

class CFlt4Core;

// The dialog forms of the filters.
enum eFltDialogForm : int32_t {
    fdNone,  // the filter has no dialog
    fdPosterize4,
    fdThreshold4,
    fdMotionBlur4,
    fdRadialBlur4,
    fdGaussianBlur4,
    fdPolarCoordinates4,
    fdRotate4,
    fdMosaic4,
    fdMedian4,
    fdSharpenCustom4,
    fdWave4,
    fdTwirl4,
    fdBrightnessContrast4,
    fdGamma4,
    fdHueSaturation4,
    fdScale4,
    fdNoise4,
    fdColorHalftone4,
    fdDifuse4,
    fdEmboss4,
    fdTiles4,
    fdPlasma4,
    fdLevels4,
    fdClouds4,
    fdCustom4,
    fdLighting4,
    fdGradientMap4,
    fdFloor4,
};

class IFltDialogs {
  public:
    virtual ~IFltDialogs() = default;

    virtual bool execDialog(eFltDialogForm form, CFlt4Core& core, sFltObj2& rec) = 0;
    virtual bool execDialog(eFltDialogForm form, CFlt4Core& core, sFltObj4& rec) = 0;
    virtual bool execDialog(eFltDialogForm form, CFlt4Core& core, sFltObj6& rec) = 0;
    // The custom kernel: the head's slots into rec, the kernel into item.
    virtual bool execDialog(eFltDialogForm form, CFlt4Core& core, sFltObjComplex& rec,
                            SFltCustom& item) = 0;
    // The lighting: the head's slots (ambient colour and level) into rec, the light into item.
    virtual bool execDialog(eFltDialogForm form, CFlt4Core& core, sFltObjComplex& rec,
                            SFltLight& item) = 0;
    // The gradient map: the ramp (which stays the dialog unit's), its attributes and the flags.
    virtual bool execDialog(eFltDialogForm form, CFlt4Core& core, sFltObjGradientMap& rec) = 0;
    // The floor: the parameters, and the dialog's textures copied into the record's two images.
    virtual bool execDialog(eFltDialogForm form, CFlt4Core& core, SFltFloor& rec) = 0;

    virtual bool getLastParam(eFltDialogForm form, CFlt4Core& core, sFltObj2& rec) = 0;
    virtual bool getLastParam(eFltDialogForm form, CFlt4Core& core, sFltObj4& rec) = 0;
    virtual bool getLastParam(eFltDialogForm form, CFlt4Core& core, sFltObj6& rec) = 0;
    virtual bool getLastParam(eFltDialogForm form, CFlt4Core& core, sFltObjComplex& rec,
                              SFltCustom& item) = 0;
    virtual bool getLastParam(eFltDialogForm form, CFlt4Core& core, sFltObjComplex& rec,
                              SFltLight& item) = 0;
    // The current gradient of the gradient manager, the layer's transparency protection and
    // the last reverse flag; false without a gradient manager.
    virtual bool getLastParam(eFltDialogForm form, CFlt4Core& core, sFltObjGradientMap& rec) = 0;
    virtual bool getLastParam(eFltDialogForm form, CFlt4Core& core, SFltFloor& rec) = 0;
};

// The dialogs in use; nullptr until some are registered.
IFltDialogs* fltDialogs();
// Registers dialogs (nullptr: none) and returns the ones they replace.
IFltDialogs* setFltDialogs(IFltDialogs* dialogs);
