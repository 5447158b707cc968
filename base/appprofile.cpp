#include "base/appprofile.h"

#include <utility>

namespace {

CAppProfile g_processProfile;
CAppProfile* g_profile = &g_processProfile;

// name inside folder; an empty folder gives the bare name.
std::string joinedPath(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

}  // namespace

CAppProfile::CAppProfile() {
    setDerivedDefaults();
}

void CAppProfile::setDefaults() {
    CAppProfile fresh;
    fresh.localeID = localeID;
    fresh.curCP = curCP;
    fresh.langType = langType;
    fresh.platformNT = platformNT;
    fresh.appPath = std::move(appPath);
    fresh.tmpPath = std::move(tmpPath);
    fresh.presetPath = std::move(presetPath);
    *this = std::move(fresh);
    setDerivedDefaults();
}

void CAppProfile::setDerivedDefaults() {
    loadPath = appPath;
    savePath = appPath;
    eventPath = appPath;
    const std::string presets = joinedPath(presetPath, "preset");
    palPath = presets;
    tonePath = presets;
    gradPath = presets;
    penPath = presets;
    lastCP = int32_t(curCP);
    lastLCID = int32_t(localeID);
}

CAppProfile& AppProfile() {
    return *g_profile;
}

CAppProfile* setAppProfile(CAppProfile* profile) {
    CAppProfile* old = g_profile == &g_processProfile ? nullptr : g_profile;
    g_profile = profile != nullptr ? profile : &g_processProfile;
    return old;
}
