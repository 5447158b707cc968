/*
 * Names a blend mode by converting it to a layer mode and looking up that mode's name.
 */
#include "document/image/blendmodename.h"

#include "document/image/layermodetable.h"
#include "paint/paintmodetables.h"

bool getBlendModeName(uint8_t mode, std::string& s) {
    return getLayerModeName(blendModeToLayerMode(mode), s);
}
