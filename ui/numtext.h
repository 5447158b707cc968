#pragma once

// The text forms of numbers the dialogs show: "%1.0f"-style fixed decimals and "%1.6g"-style
// general forms, rounded half away from zero on the value's exact decimal expansion (12.5
// shows as "13" and 0.125 with two decimals as "0.13", where printf rounds halves to even).

#include <string>

// v with decimals places (0 to 20), as "%1.<decimals>f" of the dialogs: no sign when the
// result is all zeros.  Not a number gives "NAN", infinities "INF" and "-INF".
std::string formatFixedHalfUp(double v, int decimals);

// v with at most precision significant digits (1 to 20; 0 counts as 1), as "%0.<precision>g"
// of the dialogs: trailing zeros and a bare decimal point dropped; fixed notation when the
// rounded value has at most precision digits before the point and is at least 0.00001 in
// magnitude, else scientific as "1.5E20" or "2E-7" (no plus sign, no leading zeros in the
// exponent).  0 gives "0".
std::string formatGeneralHalfUp(double v, int precision);
