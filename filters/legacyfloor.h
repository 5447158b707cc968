#pragma once

// The older floor kernel: floor events whose parameters are of version 0 replay through it.
// The layer image is drawn as the two textured planes of CInfinitePlane over a grid of the
// layer's size, with M the layer's longer side:
//   the camera at (x, y, z) x M / 100 turned by head and pitch (the bank takes no part), the
//   screen at eye2scr x M / 100 and plane 1 at skyheight x M / 100; texture 0 on plane 0 and
//   texture 1 on plane 1; the far limit from maxfar; the far colour farcol, the opacity
//   trunc(alpha x 255 / 100), clear, useOrgPic and drawfar as recorded; the active mask's
//   amount (its offset the mask's viewPos minus the layer's); the layer's transparency
//   protection.
// False, nothing changed, when the filter rectangle under the mask is empty, when y, head or
// pitch is not a finite number, or when the grid cannot be had.  When either texture image is
// missing (none, or no pixels) the layer is put back from source and the answer is true.

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "events/eventfltrecords.h"

bool legacyFloor(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                 const SFltFloor& rec);
