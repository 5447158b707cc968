/*
 * Holds the program-wide pointer; setting it replaces the old host without deleting it.
 */
#include "ui/qt/numcaptureedithost.h"

namespace {

TNumCaptureEditHost* gHost = nullptr;

}  // namespace

TNumCaptureEditHost* numCaptureEditHost() {
    return gHost;
}

void setNumCaptureEditHost(TNumCaptureEditHost* Host) {
    gHost = Host;
}
