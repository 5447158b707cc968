#pragma once

// The registry object of the current user: a key is opened (and created where wanted) by its
// path, values of the open key are read and written, and the changes are made lasting when the
// key is closed.  The program keeps its settings below one root, "Software\quillfen\LOOMSTEAD",
// and that part of the registry is the settings store (settingsstore.h); a key outside it
// cannot be opened.
//
// Paths are registry paths with '\' between the names.  A path beginning with '\' or given
// while no key is open starts at the current user's top, so it begins with the root
// ("Software\quillfen\LOOMSTEAD\penSetting\pen3"); any other path goes on from the open key.
// Names of keys and values are compared without regard to case.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settingsstore.h"

namespace platform {

inline constexpr std::string_view kSettingsRoot = "Software\\quillfen\\LOOMSTEAD";

class Registry {
  public:
    explicit Registry(SettingsStore& store = settingsStore());
    // Closes the open key.
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Makes path the open key; when it is missing, creates it (with its parents) if canCreate,
    // else fails.  A failure leaves the key that was open.
    bool openKey(std::string_view path, bool canCreate);
    // Whether path names a key; it is read as openKey reads it.
    bool keyExists(std::string_view path) const;
    // Closes the open key, if any, and makes the store's changes lasting; false when that
    // failed (the changes are then still pending in the store).
    bool closeKey();
    bool hasCurrentKey() const { return m_open; }
    // The open key's path below the root ("" for the root itself).
    const std::string& currentKey() const { return m_key; }

    bool valueExists(std::string_view name) const;
    // The names of the open key's values.
    std::vector<std::string> valueNames() const;

    // Each read is true and fills v only when the open key has the value with the right kind:
    // an integer a DWORD, a string a string, binary data any binary value, a float a binary
    // value of 8 bytes holding a little-endian IEEE double.
    bool readInteger(std::string_view name, int32_t& v) const;
    bool readString(std::string_view name, std::string& v) const;
    bool readBinary(std::string_view name, std::vector<uint8_t>& v) const;
    bool readFloat(std::string_view name, double& v) const;

    // Each write is false when no key is open or the store refuses the value.
    bool writeInteger(std::string_view name, int32_t v);
    bool writeString(std::string_view name, std::string_view v);
    bool writeBinary(std::string_view name, std::span<const uint8_t> v);
    bool writeFloat(std::string_view name, double v);
    // False when there was no such value.
    bool deleteValue(std::string_view name);

  private:
    // The store's path of the key that path names; false when it lies outside the root.
    bool resolve(std::string_view path, std::string& key) const;
    const SettingValue* find(std::string_view name, SettingKind kind) const;
    bool write(std::string_view name, const SettingValue& value);

    SettingsStore& m_store;
    bool m_open = false;
    std::string m_key;
};

}  // namespace platform
