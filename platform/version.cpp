/*
 * Supplies the program's version as a string literal that callers never free.
 */
#include "platform/version.h"

namespace platform {

const char* versionString() {
    return "0.1.0";
}

}  // namespace platform
