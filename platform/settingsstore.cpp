/*
 * Keeps typed settings in memory under case-folded key paths and value names, and can mirror them
 * in one text file. The maps are indexed by the folded spelling while the records keep the
 * spelling first given, so lookups ignore case and listings still show it. The file store hands
 * reads and changes to an inner memory store and marks successful changes as pending. load() fills
 * that inner store through the text parser; flush() formats it whole and clears the mark only
 * after the write has worked. One process-wide pointer selects the store in use, with a built-in
 * memory store behind it.
 */
#include "platform/settingsstore.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/filesystem.h"
#include "platform/settingstext.h"

namespace platform {

SettingValue SettingValue::ofDword(uint32_t v) {
    SettingValue s;
    s.kind = SettingKind::Dword;
    s.dword = v;
    return s;
}

SettingValue SettingValue::ofString(std::string_view text) {
    SettingValue s;
    s.kind = SettingKind::String;
    s.text = text;
    return s;
}

SettingValue SettingValue::ofBinary(std::span<const uint8_t> b) {
    SettingValue s;
    s.kind = SettingKind::Binary;
    s.bytes.assign(b.begin(), b.end());
    return s;
}

namespace {

// Works on byte values alone, so the locale plays no part and the bytes of multi-byte UTF-8
// characters pass unchanged. One byte stays one byte, which lets keyRecord apply offsets found in
// a key to its folded copy.
char foldChar(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = foldChar(c);
    return out;
}

// A key path: components of 1 to kMaxSettingKeyNameBytes bytes without control characters,
// at most kMaxSettingKeyDepth of them; the empty path is the root.
bool isKeyPath(std::string_view key) {
    if (key.empty()) return true;
    // The first component counts before any separator is seen, so 31 separators give the 32
    // components allowed and one more is refused.
    size_t depth = 1;
    size_t length = 0;
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            if (length == 0 || ++depth > kMaxSettingKeyDepth) return false;
            length = 0;
        } else {
            if (c < 0x20 || c == 0x7F || ++length > kMaxSettingKeyNameBytes) return false;
        }
    }
    // Refuses a trailing separator, which leaves length at 0 after the last byte.
    return length != 0;
}

// Only the field that kind selects is counted, whatever the others hold.
size_t dataBytes(const SettingValue& v) {
    switch (v.kind) {
        case SettingKind::Dword:
            return 4;
        case SettingKind::String:
            return v.text.size();
        case SettingKind::Binary:
            return v.bytes.size();
    }
    return 0;
}

}  // namespace

// Has to fold exactly as the map indexes do, or two names could compare equal here and still be
// separate entries. The size check also keeps b[i] in range.
bool sameSettingName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldChar(a[i]) != foldChar(b[i])) return false;
    }
    return true;
}

// ---- MemorySettingsStore --------------------------------------------------------------------

bool MemorySettingsStore::keyExists(std::string_view key) const {
    return m_keys.contains(folded(key));
}

bool MemorySettingsStore::createKey(std::string_view key) {
    return keyRecord(key) != nullptr;
}

// A key that exists is returned before the other checks, so it is found even while changes are set
// to fail. The whole path is checked before the first insertion, so a bad path leaves no parents
// behind. Adding other keys does not invalidate the pointer, because a std::map does not move its
// elements.
MemorySettingsStore::Key* MemorySettingsStore::keyRecord(std::string_view key) {
    const std::string fold = folded(key);
    if (const auto k = m_keys.find(fold); k != m_keys.end()) return &k->second;
    if (m_changesFail || !isKeyPath(key)) return nullptr;
    // The root, then each parent from the top, then the key itself.
    size_t end = 0;
    // For "penSetting\pen3" end runs through 0, 10 and 15: the root, "penSetting" and the key
    // itself. Searching from end + 1 steps past the separator just used; isKeyPath has already
    // ruled out one at position 0.
    while (true) {
        const auto [k, added] = m_keys.try_emplace(fold.substr(0, end));
        if (added) k->second.path = key.substr(0, end);
        if (end == key.size()) return &k->second;
        const size_t next = key.find('\\', end + 1);
        end = next == std::string_view::npos ? key.size() : next;
    }
}

const SettingValue* MemorySettingsStore::findValue(std::string_view key,
                                                   std::string_view name) const {
    const auto k = m_keys.find(folded(key));
    if (k == m_keys.end()) return nullptr;
    const auto v = k->second.values.find(folded(name));
    return v == k->second.values.end() ? nullptr : &v->second.value;
}

bool MemorySettingsStore::setValue(std::string_view key, std::string_view name,
                                   const SettingValue& value) {
    const auto k = m_keys.find(folded(key));
    return k != m_keys.end() && setValue(k->second, name, value);
}

bool MemorySettingsStore::setValue(Key& key, std::string_view name, const SettingValue& value) {
    if (m_changesFail || name.size() > kMaxSettingValueNameBytes ||
        dataBytes(value) > kMaxSettingDataBytes)
        return false;
    // try_emplace leaves an existing entry alone, so only its value is replaced below: storing
    // "Face" after "face" still lists "face".
    auto [v, added] = key.values.try_emplace(folded(name), Entry{std::string(name), value});
    if (!added) v->second.value = value;
    return true;
}

bool MemorySettingsStore::deleteValue(std::string_view key, std::string_view name) {
    if (m_changesFail) return false;
    const auto k = m_keys.find(folded(key));
    return k != m_keys.end() && k->second.values.erase(folded(name)) == 1;
}

std::vector<std::string> MemorySettingsStore::valueNames(std::string_view key) const {
    std::vector<std::string> names;
    const auto k = m_keys.find(folded(key));
    if (k == m_keys.end()) return names;
    names.reserve(k->second.values.size());
    for (const auto& [fold, entry] : k->second.values) names.push_back(entry.name);
    return names;
}

// ---- FileSettingsStore ----------------------------------------------------------------------

FileSettingsStore::FileSettingsStore(std::string path) : m_path(std::move(path)) {}

// A destructor cannot report the result, so a caller that must know whether the save worked calls
// flush() itself beforehand.
FileSettingsStore::~FileSettingsStore() {
    flush();
}

SettingsLoadResult FileSettingsStore::load() {
    // Resetting before the read means that every early return leaves an empty store; changes not
    // yet flushed are dropped.
    m_values.clear();
    m_pending = false;
    m_ignoredLines = 0;
    m_refusal = SettingsRefusal::None;
    std::vector<uint8_t> text;
    switch (readWholeFile(m_path, text, kMaxFileBytes)) {
        case ReadFileResult::Ok:
            break;
        case ReadFileResult::Missing:
            // The refusal stays None here, which is what lets a later flush create the file.
            return SettingsLoadResult::Missing;
        case ReadFileResult::CannotOpen:
            m_refusal = SettingsRefusal::CannotOpen;
            return SettingsLoadResult::Refused;
        case ReadFileResult::TooLarge:
            m_refusal = SettingsRefusal::TooLarge;
            return SettingsLoadResult::Refused;
        case ReadFileResult::ReadError:
            m_refusal = SettingsRefusal::ReadError;
            return SettingsLoadResult::Refused;
    }
    const SettingsTextReport report = parseSettingsText(text, m_values);
    if (!report.recognised) {
        m_refusal = SettingsRefusal::NotSettings;
        return SettingsLoadResult::Refused;
    }
    // Skipped lines are counted but not kept, so the next flush that writes the file leaves them
    // out.
    m_ignoredLines = report.ignoredLines;
    return SettingsLoadResult::Ok;
}

bool FileSettingsStore::keyExists(std::string_view key) const {
    return m_values.keyExists(key);
}

bool FileSettingsStore::createKey(std::string_view key) {
    // The inner createKey also returns true for a key that was already there; asking first avoids
    // a pending write when nothing was added.
    if (m_values.keyExists(key)) return true;
    const bool made = m_values.createKey(key);
    m_pending = m_pending || made;
    return made;
}

const SettingValue* FileSettingsStore::findValue(std::string_view key,
                                                 std::string_view name) const {
    return m_values.findValue(key, name);
}

bool FileSettingsStore::setValue(std::string_view key, std::string_view name,
                                 const SettingValue& value) {
    const bool set = m_values.setValue(key, name, value);
    // The old value is not compared, so storing an equal one also leads to a write.
    m_pending = m_pending || set;
    return set;
}

bool FileSettingsStore::deleteValue(std::string_view key, std::string_view name) {
    const bool deleted = m_values.deleteValue(key, name);
    m_pending = m_pending || deleted;
    return deleted;
}

std::vector<std::string> FileSettingsStore::valueNames(std::string_view key) const {
    return m_values.valueNames(key);
}

bool FileSettingsStore::flush() {
    if (!m_pending) return true;
    if (m_path.empty() || m_refusal != SettingsRefusal::None) return false;
    const std::string text = formatSettingsText(m_values);
    // load() refuses a file above this size, so a larger text must not replace one that can still
    // be read back.
    if (text.size() > kMaxFileBytes) return false;
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        // The return value is also false when the folder already exists, so failure is read from
        // ec.
        std::filesystem::create_directories(folder, ec);
        if (ec) return false;
    }
    if (!writeFileAtomic(m_path, text.data(), text.size())) return false;
    m_pending = false;
    return true;
}

namespace {

// An absolute folder from the environment variable name; empty when it is unset or relative.
std::string absoluteFolderFrom(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable fails this test too, as its first character is the terminating zero.
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

}  // namespace

std::string userSettingsPath() {
    std::string base = absoluteFolderFrom("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::string home = absoluteFolderFrom("HOME");
        // The empty path goes on to make flush() return false whenever changes are pending.
        if (home.empty()) return {};
        base = home + "/.config";
    }
    return base + "/quillfen/LOOMSTEAD/settings.txt";
}

// ---- The store in use -----------------------------------------------------------------------

namespace {

MemorySettingsStore& builtinStore() {
    static MemorySettingsStore store;
    return store;
}

// Returns a reference to the pointer itself, so that setSettingsStore can assign through it. Being
// a local static, it is initialised by the first call, whichever file makes it.
SettingsStore*& currentStore() {
    static SettingsStore* current = nullptr;
    return current;
}

}  // namespace

SettingsStore& settingsStore() {
    SettingsStore* current = currentStore();
    return current != nullptr ? *current : builtinStore();
}

// Only the pointer is kept, so the store must stay alive while it is installed. Values are not
// carried over from the old store. Passing the returned pointer back restores the earlier state,
// nullptr included.
SettingsStore* setSettingsStore(SettingsStore* store) {
    SettingsStore* old = currentStore();
    currentStore() = store;
    return old;
}

}  // namespace platform
