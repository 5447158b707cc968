#pragma once

// The density fall-off of a pen dab.

#include <cstdint>

// Density fall-off of a pen dab.
struct SGradeMapParam {
    int32_t mapType = 0;
    int32_t flatRate = 0;
    int32_t addRate = 0;
};
