// The image commands of a layer that are their own inverse.

#include "document/layers/layerimagecmd.h"

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"

bool doLayerImageCmd(CLayerData* ld, udCmdName cn, CBlockVMTC& image, const sBox& box) {
    switch (cn) {
        case udcnCmdVisFlipLR:
            cn = udcnCmdFlipLR;
            break;
        case udcnCmdVisFlipTB:
            cn = udcnCmdFlipTB;
            break;
        case udcnCmdVisNot:
            cn = udcnCmdNot;
            break;
        case udcnCmdVisRot180:
            cn = udcnCmdRot180;
            break;
        default:
            break;
    }
    // The image first: the position moves only when the pixels did, so a failure leaves the
    // layer as it was.
    switch (cn) {
        case udcnCmdFlipLR:
            if (!image.flipLR(box)) return false;
            if (ld) ld->viewPos.X = image.width() - ld->viewPos.X - ld->viewSize.x;
            return true;
        case udcnCmdFlipTB:
            if (!image.flipTB(box)) return false;
            if (ld) ld->viewPos.Y = image.height() - ld->viewPos.Y - ld->viewSize.y;
            return true;
        case udcnCmdRot180:
            if (!image.rot180(box)) return false;
            if (ld) {
                ld->viewPos.X = image.width() - ld->viewPos.X - ld->viewSize.x;
                ld->viewPos.Y = image.height() - ld->viewPos.Y - ld->viewSize.y;
            }
            return true;
        case udcnCmdNot: {
            sBox b = box;
            return image.effectXor(b, 0x00FFFFFF);
        }
        case udcnCmdNotAlpha: {
            sBox b = box;
            return image.effectXor(b, 0xFF000000);
        }
        default:
            return false;
    }
}
