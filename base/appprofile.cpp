#include "base/appprofile.h"

namespace {

CAppProfile g_processProfile;
CAppProfile* g_profile = &g_processProfile;

}  // namespace

CAppProfile& AppProfile() {
    return *g_profile;
}

CAppProfile* setAppProfile(CAppProfile* profile) {
    CAppProfile* old = g_profile == &g_processProfile ? nullptr : g_profile;
    g_profile = profile != nullptr ? profile : &g_processProfile;
    return old;
}
