#include "base/appprofile.h"

#include <utility>

namespace {

// Made on first use, so a reader running before the program's statics are set up still finds
// the defaults.
CAppProfile& processProfile() {
    static CAppProfile profile;
    return profile;
}

// The record a test installed, or nullptr for the process's own.
CAppProfile* g_profile = nullptr;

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
    return g_profile != nullptr ? *g_profile : processProfile();
}

CAppProfile* setAppProfile(CAppProfile* profile) {
    CAppProfile* old = g_profile;
    g_profile = profile == &processProfile() ? nullptr : profile;
    return old;
}
