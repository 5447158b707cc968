#pragma once

// Screen tones: the parameters of one tone.

#include <cstdint>
#include <string>

// Screen tone attributes.
struct SToneAttr {
    int32_t pattern = 0;
    float dpi = 0;
    float line = 0;
    float percent = 0;
    float degree = 0;
    int32_t band = 0;
    bool genName = false;
    std::string name;
};
