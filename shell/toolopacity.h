#pragma once

// The opacity of a tool, kept in the settings record by tool: the pen tools, the fill tool,
// figure drawing, area and lasso fills, straight lines, text and the gradient tool each have
// their own; bit 7 of the mode is not part of the tool.

#include <cstdint>

#include "base/appprofile.h"
#include "foundation/toolkinds.h"

// Stores opacity as the tool's opacity; a tool without one stores nothing.
void saveToolOpaque(CAppProfile& p, uint8_t mode, float opacity);
// The tool's opacity; 1.0 for a tool without one.
float loadToolOpaque(const CAppProfile& p, uint8_t mode);
