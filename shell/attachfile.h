#pragma once

// A decoded image made the content of a new document: an image opened from a file, an image
// pasted as a new document and a scanned image.  The clipboard's layer attributes and copied
// rectangle (when asked for) size the paper and place the layer, so that a layer copied from
// one document comes back where it stood.

#include <cstdint>
#include <string>

#include "platform/windowid.h"

class IPlaybackView;
class TFlowImage;
class TMTC;
class TPaper;

// The document paper made from tc: named path (a new untitled name when path is empty), at
// resolution dpi; with lyr the clipboard's layer head and title (read from the clipboard of
// wnd) are taken, with clp its copied rectangle.  The image is recorded as the opening image
// event of the document's first layer and put into it.  False, nothing made, when tc is not a
// usable image (each side 1 to 10000) or the document cannot be created.  The window's own
// file path is the caller's to set.
bool attachFile(TPaper& paper, TFlowImage* flow, IPlaybackView& view, platform::WindowId wnd,
                const std::string& path, const TMTC& tc, int32_t dpi, bool lyr, bool clp);
