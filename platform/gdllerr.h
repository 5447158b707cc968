#pragma once

// The result codes of the utility library: one byte, 0 for success.  The numbering is fixed
// (callers store and compare the values), so the unused slots keep their places.

#include <cstdint>

enum GDllErr : uint8_t {
    GDLLERR_NOTHING = 0,
    GDLLERR_FAILED = 1,
    GDLLERR_NO_SUPPORT = 2,
    GDLLERR_NO_MEMORY = 3,
    GDLLERR_SETUP = 4,
    GDLLERR_HANDLE = 5,
    GDLLERR_PARAM = 6,
    GDLLERR_RANGE = 7,
    GDLLERR_EXCEPTION = 8,
    GDLLERR_EXCEPTION_SOMETHING = 9,
    GDLLERR_nouse10 = 10,
    GDLLERR_nouse11 = 11,
    GDLLERR_COLORMODE = 12,
    GDLLERR_COMPRESS = 13,
    GDLLERR_NO_DATA = 14,
    GDLLERR_EXTRACT = 15,
    GDLLERR_FILE_OPEN = 16,
    GDLLERR_FILE_READ = 17,
    GDLLERR_FILE_WRITE = 18,
    GDLLERR_nouse19 = 19,
    GDLLERR_USERBREAK = 20,
    GDLLERR_USERDATA = 21,
};
