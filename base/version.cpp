/*
 * Returns a string literal, so the pointer stays valid throughout the run.
 */
#include "base/version.h"

const char* versionString() {
    return "0.1.0";
}
