#pragma once

// The interface font of a widget (the widget's own when none is installed) as the font the
// drawing surfaces draw text with.

#include <QWidget>
#include <memory>

#include "platform/glyphdraw.h"

std::unique_ptr<platform::GlyphFont> uiGlyphFont(const QWidget& W);
