/*
 * Adds defaults to the registry's typed reads and maps colours, bools and single floats onto the
 * kinds it stores. Colours and bools go through regReadInteger, so its fallback to the default
 * serves them too.
 */
#include "platform/regvalues.h"

bool regReadInteger(const platform::Registry& reg, std::string_view name, int32_t& v, int32_t def) {
    if (reg.readInteger(name, v)) return true;
    // The registry leaves v alone when a read fails, so the default has to be stored here.
    v = def;
    return false;
}

bool regReadColor(const platform::Registry& reg, std::string_view name, sBGRA& v, sBGRA def) {
    int32_t word = 0;
    // The default travels as a word as well, so found or not, the colour is built by the same
    // fromWord below.
    const bool found = regReadInteger(reg, name, word, static_cast<int32_t>(def.word()));
    v = sBGRA::fromWord(static_cast<uint32_t>(word));
    return found;
}

bool regReadBool(const platform::Registry& reg, std::string_view name, bool& v, bool def) {
    int32_t i = 0;
    const bool found = regReadInteger(reg, name, i, def ? 1 : 0);
    // Tests against 0, so a stored 2 or -1 is true.
    v = i != 0;
    return found;
}

bool regReadFloat(const platform::Registry& reg, std::string_view name, float& v, float def) {
    double d = 0;
    // Read into a double of its own, because the registry's format is wider than v.
    if (!reg.readFloat(name, d)) {
        v = def;
        return false;
    }
    v = static_cast<float>(d);
    return true;
}

bool regReadString(const platform::Registry& reg, std::string_view name, std::string& v,
                   std::string_view def) {
    if (reg.readString(name, v)) return true;
    v = def;
    return false;
}

bool regWriteInteger(platform::Registry& reg, std::string_view name, int32_t v) {
    return reg.writeInteger(name, v);
}

bool regWriteColor(platform::Registry& reg, std::string_view name, sBGRA v) {
    return reg.writeInteger(name, static_cast<int32_t>(v.word()));
}

bool regWriteBool(platform::Registry& reg, std::string_view name, bool v) {
    return reg.writeInteger(name, v ? 1 : 0);
}

bool regWriteFloat(platform::Registry& reg, std::string_view name, float v) {
    // Every float fits a double exactly, so the value reads back unchanged.
    return reg.writeFloat(name, static_cast<double>(v));
}

bool regWriteString(platform::Registry& reg, std::string_view name, std::string_view v) {
    return reg.writeString(name, v);
}
