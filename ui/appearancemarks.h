#pragma once

// The artwork of the skin: the symbol masks and the colour-index maps its images are drawn
// from.  A mask is rows of characters, one a pixel: '.' 0 (the pixel is left alone), '-' 0x40,
// '+' 0x80, '*' 0xC0 and '#' 0xFF, the factor by which the pixel's colour moves toward the
// symbol colour.  A map is rows of digits 0..6: 0 transparent, 1 scWindowFrame,
// 2 sc3DDkShadow, 3 scBtnShadow, 4 scBtnFace, 5 sc3DLight, 6 scBtnHighlight.

#include <cstdint>

struct TMarkPicture {
    int32_t Width;
    int32_t Height;
    const char* const* Rows;
};

// The mask byte of a mask character (0 for any other character).
uint8_t markMaskByte(char C);

// 7 x 7, by arrow kind.
const TMarkPicture& arrowMask(int32_t Kind);
// 7 x 7.
const TMarkPicture& checkMask();
// 9 x 7: Visible 0 the closed eye, 1 the open one.
const TMarkPicture& eyeMask(int32_t Visible);
// 9 x 12: kind 0 empty, kind 1 the chain link.
const TMarkPicture& linkMask(int32_t Kind);
// 12 x 12: the pen of the active-layer mark.
const TMarkPicture& penMask();
// 9 x 9: the hooked arrow of the clipping mark.
const TMarkPicture& clippingMask();
// The position images 1..7 and the tabs 0 (inactive) and 1 (active), as colour-index maps.
const TMarkPicture& positionMap(int32_t Index);
const TMarkPicture& tabMap(int32_t Active);
