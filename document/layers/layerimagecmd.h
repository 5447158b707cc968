#pragma once

// The image commands of a layer that are their own inverse (mirror, invert, turn by 180
// degrees): applied to a box of the layer's image, moving the layer's view position with the
// flips.  Both the command itself and the undo and redo of its command record use them.

#include "base/records.h"
#include "document/undorec/undodata.h"

class CBlockVMTC;
class CLayerData;

// Mirrors, inverts or turns the box of image for a command record (the Vis forms act as the
// plain ones); the flips and the turn also move the layer's viewPos within the image (ld may be
// nullptr: then only the image changes).  Every such command is its own inverse.  False for
// any other command or when the image operation fails.
bool doLayerImageCmd(CLayerData* ld, udCmdName cn, CBlockVMTC& image, const sBox& box);
