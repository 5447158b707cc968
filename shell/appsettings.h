#pragma once

// Loading and saving the settings record (base/appprofile.h) through the settings store.
// Each group of the record is one key below the settings root: "fileIO", "config", "color",
// "paper", "window", "font".  A value is read only when it is present with the expected kind,
// else the field takes its default (so does a floating-point value that is no finite number);
// every value is written back at exit.

#include <cstdint>
#include <functional>
#include <string>

#include "base/appprofile.h"
#include "base/records.h"
#include "platform/settingsstore.h"

// The facts about the system that the settings record carries, gathered at start.
struct SSystemFacts {
    uint32_t localeID = 0;
    uint32_t curCP = 0;
    bool platformNT = false;
    std::string appPath;
    std::string tmpPath;
    std::string presetPath;
};

// The language of the user interface: Japanese for code page 932 or locale 1041, else Korean
// for code page 949 or locale 1042, else English.
eLangType langTypeOf(uint32_t codePage, uint32_t localeID);

// The facts of this process: the locale from $LC_ALL, $LC_MESSAGES or $LANG ("ja" 1041, "ko"
// 1042, others 1033), the code page of the program's 8-bit texts (932), the folder of the
// program file, the temporary folder ($TMPDIR, else /tmp) and the data folder of the presets
// ("MERVANE/Pensora VEX" below $XDG_DATA_HOME, else below ~/.local/share).
SSystemFacts gatherSystemFacts();

// Puts the facts into p, sets every setting to its default and reads the groups "fileIO",
// "config", "color", "paper", "window" and "font" in this order from store, each group's
// ranges applied after it is read (the main window's size against screen).  A group whose key
// can be neither opened nor created keeps its defaults.  Returns true.
bool loadAppProfile(CAppProfile& p, platform::SettingsStore& store, const SSystemFacts& facts,
                    sSize screen);

// Writes the groups "window", "fileIO", "config", "color", "paper" and "font" in this order.
// storeWindowState, when given, first lets the main window and the tool palette put their
// placement into p.  A value that cannot be written is skipped.  Returns true.
bool saveAppProfile(CAppProfile& p, platform::SettingsStore& store,
                    const std::function<void(CAppProfile&)>& storeWindowState = {});

// The settings version at the main window's creation: true (a first run) when the stored
// version is below the current one; a version of 10 or less also forgets the default gradient
// set.  The version becomes the current one, which the save at exit writes.
bool applySettingsVersion(CAppProfile& p);
