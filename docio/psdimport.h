#pragma once

// A layered PSD file opened as a new document: each layer with its blend mode, opacity,
// visibility, protection and clipping; a file without layers as one background layer from its
// merged image; the extra channels as masks named after the file's alpha channel names.  The
// result codes are those of events/chunkio.h (cPsdRefused to cPsdNoMask for the reader's own
// failures).

#include <cstdint>
#include <string>

class TPaper;

// The PSD blend key (four characters) as a layer mode; an unknown key is the standard mode.
uint8_t psdBlendMode(const char key[4]);

// Fills the new document, which has its window, from the PSD file at path.
int32_t loadPSD(const std::string& path, TPaper& paper);
