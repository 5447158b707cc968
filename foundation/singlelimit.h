#pragma once

// Bringing a long double (the 80-bit extended type some formulas are worked in) into a float
// without undefined behaviour: a value beyond the float range is no float at all, and a plain
// conversion of it is undefined in C++.

// True when v rounds, to nearest with ties to even, beyond the largest float: when |v| is at
// least FLT_MAX plus half its unit in the last place.  False for NaN and for every value that
// rounds to a finite float.
bool overflowsSingle(long double v);

// v rounded to the nearest float; a value that overflows gives the largest float of its sign
// (FLT_MAX or -FLT_MAX).  NaN stays NaN.
float saturateToSingle(long double v);
