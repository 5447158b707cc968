#pragma once

// The settings store: the program's stand-in for its part of the current user's registry.  It
// holds typed values under keys; a key is a path below the settings root (see registry.h), its
// components separated by '\' ("penSetting\pen3"), and the empty path is the root itself.  Key
// names and value names are compared as the registry compares them, without regard to case (the
// ASCII letters; every name the program uses is ASCII), and keep the case they were first given.  A
// key's parents always exist: creating "penSetting\pen3" creates "penSetting" too.
//
// Two stores: MemorySettingsStore in process memory, and FileSettingsStore, which keeps the same
// in memory, reads it from one text file when loaded and writes it back when flushed (see
// settingstext.h for the format).  One store is in use for the process: settingsStore().

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The limits of what a store takes: the registry's own for names; for data, far more than any
// setting needs, so that a settings file stays small enough to be read back.
inline constexpr size_t kMaxSettingKeyNameBytes = 255;
inline constexpr size_t kMaxSettingKeyDepth = 32;
inline constexpr size_t kMaxSettingValueNameBytes = 16383;
inline constexpr size_t kMaxSettingDataBytes = size_t(1) << 20;

// The kinds of value, as the registry types them: a 32-bit value (DWORD), a string (UTF-8 here)
// and a block of bytes (binary).
enum class SettingKind : uint8_t { Dword, String, Binary };

struct SettingValue {
    SettingKind kind = SettingKind::Dword;
    uint32_t dword = 0;          // Dword
    std::string text;            // String
    std::vector<uint8_t> bytes;  // Binary

    static SettingValue ofDword(uint32_t v);
    static SettingValue ofString(std::string_view s);
    static SettingValue ofBinary(std::span<const uint8_t> b);

    bool operator==(const SettingValue&) const = default;
};

// True when a and b name the same key or value: equal but for the case of ASCII letters.
bool sameSettingName(std::string_view a, std::string_view b);

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    virtual bool keyExists(std::string_view key) const = 0;
    // Creates key and its missing parents; true when it exists afterwards.  False when the path
    // is not a key path (an empty component, a name too long or holding a control character,
    // too deep) or the store takes no changes.
    virtual bool createKey(std::string_view key) = 0;
    // The value of name in key; nullptr when the key or the value is missing.  The pointer is
    // valid until the store next changes.
    virtual const SettingValue* findValue(std::string_view key, std::string_view name) const = 0;
    // Stores value under name in key (which must exist), replacing what was there; false when
    // the key is missing, the name or the data is too long, or the store takes no changes.
    virtual bool setValue(std::string_view key, std::string_view name,
                          const SettingValue& value) = 0;
    // False when there was no such value (or the store takes no changes).
    virtual bool deleteValue(std::string_view key, std::string_view name) = 0;
    // The names of the values of key, in the case they were given, ordered by folded name.
    virtual std::vector<std::string> valueNames(std::string_view key) const = 0;
    // Makes the changes so far lasting; true when there was nothing to do or it worked.
    virtual bool flush() = 0;
};

// The store in process memory.
class MemorySettingsStore : public SettingsStore {
  public:
    struct Entry {
        std::string name;  // as first given
        SettingValue value;
    };
    struct Key {
        std::string path;                     // as first given
        std::map<std::string, Entry> values;  // by folded name
    };

    bool keyExists(std::string_view key) const override;
    bool createKey(std::string_view key) override;
    const SettingValue* findValue(std::string_view key, std::string_view name) const override;
    bool setValue(std::string_view key, std::string_view name, const SettingValue& value) override;
    bool deleteValue(std::string_view key, std::string_view name) override;
    std::vector<std::string> valueNames(std::string_view key) const override;
    bool flush() override { return true; }

    // Every key, by folded path (a key before the keys below it).
    const std::map<std::string, Key>& keys() const { return m_keys; }
    // For a reader that adds many values to one key: the key's record, created as createKey
    // creates it (nullptr when createKey would fail), and setValue into that record.  A record
    // lives until clear().
    Key* keyRecord(std::string_view key);
    bool setValue(Key& key, std::string_view name, const SettingValue& value);
    void clear() { m_keys.clear(); }
    // Makes every following change fail (a registry the user may not write).
    void setChangesFail(bool fail) { m_changesFail = fail; }

  private:
    std::map<std::string, Key> m_keys;
    bool m_changesFail = false;
};

enum class SettingsLoadResult { Ok, Missing, Refused };

// Why a file was refused.
enum class SettingsRefusal : uint8_t {
    None,         // it loaded, or there was none
    CannotOpen,   // unreadable, or no regular file
    TooLarge,     // larger than FileSettingsStore::kMaxFileBytes
    ReadError,    // the read failed part way
    NotSettings,  // it does not begin as a settings file does
};

// The store kept in one text file.  Changes stay in memory until flush(), which writes the
// whole file anew: to a temporary file in the same folder (created when missing) that is then
// renamed over the file, so a failed flush leaves the file as it was and the changes pending.
// The store flushes once more when it goes.  A file that was there but did not load is never
// written over: the store then keeps its changes in memory only, until a later load succeeds.
class FileSettingsStore : public SettingsStore {
  public:
    // The largest file that is read, and written.
    static constexpr uint64_t kMaxFileBytes = uint64_t(4) << 20;

    explicit FileSettingsStore(std::string path);
    ~FileSettingsStore() override;
    FileSettingsStore(const FileSettingsStore&) = delete;
    FileSettingsStore& operator=(const FileSettingsStore&) = delete;

    // Replaces what the store holds by the file's content.  Ok: read, lines that make no sense
    // skipped (ignoredLines() counts them); Missing: no file, the store is empty; Refused: the
    // file could not be read, is larger than kMaxFileBytes or is no settings file, the store
    // is empty and refusal() says why.  Nothing is pending afterwards.
    SettingsLoadResult load();
    size_t ignoredLines() const { return m_ignoredLines; }
    // Why the last load refused the file; None after a load that read it or found none.
    SettingsRefusal refusal() const { return m_refusal; }
    const std::string& path() const { return m_path; }
    // True when changes wait for a flush.
    bool pending() const { return m_pending; }

    bool keyExists(std::string_view key) const override;
    bool createKey(std::string_view key) override;
    const SettingValue* findValue(std::string_view key, std::string_view name) const override;
    bool setValue(std::string_view key, std::string_view name, const SettingValue& value) override;
    bool deleteValue(std::string_view key, std::string_view name) override;
    std::vector<std::string> valueNames(std::string_view key) const override;
    // Writes the file when changes are pending; false when the path is empty, the last load
    // refused the file (which stays as it is), the text would be larger than kMaxFileBytes or
    // the save failed.
    bool flush() override;

  private:
    std::string m_path;
    MemorySettingsStore m_values;
    bool m_pending = false;
    size_t m_ignoredLines = 0;
    SettingsRefusal m_refusal = SettingsRefusal::None;
};

// The settings file of the user: "settings.txt" in "quillfen/LOOMSTEAD" below $XDG_CONFIG_HOME,
// or below ~/.config when that is unset, empty or not an absolute path; empty when neither it
// nor $HOME gives an absolute folder.
std::string userSettingsPath();

// The store in use (a process-wide MemorySettingsStore until the program installs its file
// store at start).  setSettingsStore installs store (nullptr: back to the built-in one) and
// returns the one it replaces (nullptr for the built-in one).
SettingsStore& settingsStore();
SettingsStore* setSettingsStore(SettingsStore* store);

}  // namespace platform
