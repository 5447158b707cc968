#pragma once

// The settings of the user for the life of the process: the store of their settings file,
// installed as the one in use (platform::settingsStore()), the settings record loaded from it at
// start and saved into it at exit.
//
// A file that is there but does not load (another format, larger than the store reads, not
// readable) stays the user's: the program runs on the defaults and saves nothing over it, and
// says so once - in the warning box, or in render and viewer mode, where no box is shown, in
// one line on standard error.

#include <functional>
#include <string>

#include "base/appprofile.h"
#include "base/records.h"
#include "platform/settingsstore.h"

// The warning box's text for the settings file at path that did not load, for the reason why.
std::string settingsRefusalText(const std::string& path, platform::SettingsRefusal why);
// The same as one line for standard error (without the program's name).
std::string settingsRefusalLine(const std::string& path, platform::SettingsRefusal why);

class CSettingsSession {
  public:
    // Reads the file at path into the store and installs the store.
    explicit CSettingsSession(std::string path = platform::userSettingsPath());
    // Puts the store in use before back.
    ~CSettingsSession();
    CSettingsSession(const CSettingsSession&) = delete;
    CSettingsSession& operator=(const CSettingsSession&) = delete;

    // Loads AppProfile() from the store, with the facts of this process and the screen's size.
    void load(sSize screen);
    // Saves AppProfile() into the store (storeWindowState first, when given) and writes the
    // file, unless it did not load.
    void save(const std::function<void(CAppProfile&)>& storeWindowState = {});

    // True when the file was there but did not load.
    bool fileRefused() const { return m_store.refusal() != platform::SettingsRefusal::None; }
    // Tells the user that the file did not load, the first time it is called; nothing when it
    // loaded or was missing.
    void reportRefusal();

    const platform::FileSettingsStore& store() const { return m_store; }

  private:
    platform::FileSettingsStore m_store;
    platform::SettingsStore* m_previous = nullptr;
    bool m_reported = false;
};
