#pragma once

// What the form bases ask of Qt: the monitors (the primary one first, full rectangles), the
// interface font rule applied to a widget's font, and a widget's frame in screen coordinates.

#include <QFont>
#include <QRect>

#include "base/records.h"
#include "ui/monitorfit.h"

TMonitorList screenMonitors();
// The font rule with the families of the font database; Font unchanged when none is installed.
bool applyUIFont(QFont& Font);

TRect toTRect(const QRect& R);
QRect toQRect(const TRect& R);
