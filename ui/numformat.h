#pragma once

// The text a number field shows: a format string with one number, as the program's format
// strings are written ("%1.0f", "%1.5g", "%1.2f%%").  Exact halves round away from zero, as
// they do in the number fields of the program everywhere (12.5 gives "13", 0.125 with "%1.2f"
// gives "0.13"), not to even as printf rounds them; the value is first taken to 18
// significant digits and rounded from those.
//
// A conversion is "%", an optional "-" (left-justified), an optional width, an optional "."
// with a precision, and one of:
//   f  fixed: precision decimals (2 when none is given), no point for 0 decimals;
//   g  general: precision significant digits (15 when none is given), trailing zeros and a
//      trailing point dropped; fixed while the value has at most precision digits before the
//      point and is at least 0.00001 in size, else "d.dddE+ddd";
//   e  scientific: "-d.dddE+ddd" with precision digits in all (15 when none is given).
// "%%" is one "%".  The width pads with spaces on the left (on the right with "-").  Only the
// first conversion takes the number; a later one, and any other conversion letter, is copied
// as it stands, so no format string can fail.  The decimal point is numDecimalSeparator().
// A value that rounds to zero shows no minus sign; infinities show "INF" and "-INF", NaN "NAN".

#include <string>

std::string formatNumber(const std::string& Format, double Value);
