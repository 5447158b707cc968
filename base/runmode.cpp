/*
 * Keeps the run modes in one static, created on first call.
 */
#include "base/runmode.h"

SRunMode& runMode() {
    static SRunMode mode;
    return mode;
}
