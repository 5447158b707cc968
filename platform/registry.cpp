/*
 * Works as a cursor over the settings store: resolve turns a registry path into a store path,
 * openKey remembers it, and the value methods act on the remembered key. Typed reads go through
 * find and typed writes through write, which both refuse while no key is open. Changes are flushed
 * on closing, not on each write.
 */
#include "platform/registry.h"

#include <utility>

#include "base/bytebuffer.h"

namespace platform {

Registry::Registry(SettingsStore& store) : m_store(store) {}

Registry::~Registry() {
    closeKey();
}

bool Registry::resolve(std::string_view path, std::string& key) const {
    // An empty path counts as relative while a key is open and then names that key itself.
    const bool fromTop = !m_open || (!path.empty() && path.front() == '\\');
    if (!fromTop) {
        if (path.empty()) {
            key = m_key;
        } else if (m_key.empty()) {
            // The root's store path is empty, so joining with '\' here would give a path that
            // begins with a separator.
            key = path;
        } else {
            key = m_key + '\\';
            key += path;
        }
        return true;
    }
    if (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    const size_t n = kSettingsRoot.size();
    if (path.size() < n || !sameSettingName(path.substr(0, n), kSettingsRoot)) return false;
    if (path.size() == n) {
        key.clear();
        return true;
    }
    // Stops a longer name that merely begins with the root's last name from passing as the root.
    if (path[n] != '\\') return false;
    // The root followed by "\penSetting\pen3" leaves "penSetting\pen3".
    key = path.substr(n + 1);
    // "Software\quillfen\LOOMSTEAD\" is no path below the root.
    return !key.empty();
}

bool Registry::openKey(std::string_view path, bool canCreate) {
    std::string key;
    if (!resolve(path, key)) return false;
    // createKey runs only for a missing key that may be created. m_key is set after this line, so
    // a failure keeps the old key open.
    if (!m_store.keyExists(key) && !(canCreate && m_store.createKey(key))) return false;
    m_key = std::move(key);
    m_open = true;
    return true;
}

bool Registry::keyExists(std::string_view path) const {
    std::string key;
    return resolve(path, key) && m_store.keyExists(key);
}

bool Registry::closeKey() {
    // With no key open nothing is flushed, and that counts as success.
    if (!m_open) return true;
    // The key is closed before the flush, so it stays closed even when the flush fails.
    m_open = false;
    m_key.clear();
    return m_store.flush();
}

bool Registry::valueExists(std::string_view name) const {
    return m_open && m_store.findValue(m_key, name) != nullptr;
}

std::vector<std::string> Registry::valueNames() const {
    return m_open ? m_store.valueNames(m_key) : std::vector<std::string>{};
}

const SettingValue* Registry::find(std::string_view name, SettingKind kind) const {
    if (!m_open) return nullptr;
    const SettingValue* v = m_store.findValue(m_key, name);
    // A value of another kind is treated as missing and never converted.
    return v != nullptr && v->kind == kind ? v : nullptr;
}

bool Registry::readInteger(std::string_view name, int32_t& v) const {
    const SettingValue* s = find(name, SettingKind::Dword);
    if (s == nullptr) return false;
    // Keeps the bits: a stored 0xFFFFFFFF reads as -1, and writeInteger turns it back.
    v = static_cast<int32_t>(s->dword);
    return true;
}

bool Registry::readString(std::string_view name, std::string& v) const {
    const SettingValue* s = find(name, SettingKind::String);
    if (s == nullptr) return false;
    v = s->text;
    return true;
}

bool Registry::readBinary(std::string_view name, std::vector<uint8_t>& v) const {
    const SettingValue* s = find(name, SettingKind::Binary);
    if (s == nullptr) return false;
    v = s->bytes;
    return true;
}

bool Registry::readFloat(std::string_view name, double& v) const {
    const SettingValue* s = find(name, SettingKind::Binary);
    // The kind alone is not enough, as any binary value passes find; the size tells a double from
    // other data.
    if (s == nullptr || s->bytes.size() != 8) return false;
    ByteReader r(s->bytes.data(), s->bytes.size());
    return r.f64(v);
}

bool Registry::write(std::string_view name, const SettingValue& value) {
    return m_open && m_store.setValue(m_key, name, value);
}

bool Registry::writeInteger(std::string_view name, int32_t v) {
    return write(name, SettingValue::ofDword(static_cast<uint32_t>(v)));
}

bool Registry::writeString(std::string_view name, std::string_view v) {
    return write(name, SettingValue::ofString(v));
}

bool Registry::writeBinary(std::string_view name, std::span<const uint8_t> v) {
    return write(name, SettingValue::ofBinary(v));
}

bool Registry::writeFloat(std::string_view name, double v) {
    ByteWriter w;
    w.f64(v);
    // The double is stored as plain binary data, so readBinary can read it too.
    return write(name, SettingValue::ofBinary(w.data()));
}

bool Registry::deleteValue(std::string_view name) {
    return m_open && m_store.deleteValue(m_key, name);
}

}  // namespace platform
