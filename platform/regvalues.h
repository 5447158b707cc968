#pragma once

// The settings' read and write routines over an open registry key.
//
// Each read stores the value of name in v and answers true when the key has it; otherwise it
// stores def and answers false.  A value of another kind than the one read (a string where an
// integer is read, binary data of another size than a double) counts as missing.  Integers,
// colours and bools are DWORD values (a bool 0 or 1, any other value than 0 reads as
// true), floats 8-byte binary values holding a double, strings string values.
//
// Each write stores one value and answers false when it could not be written.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/records.h"
#include "platform/registry.h"

bool regReadInteger(const platform::Registry& reg, std::string_view name, int32_t& v, int32_t def);
// The DWORD as the word 0xAARRGGBB of the colour.
bool regReadColor(const platform::Registry& reg, std::string_view name, sBGRA& v, sBGRA def);
bool regReadBool(const platform::Registry& reg, std::string_view name, bool& v, bool def);
// The stored double rounded to single precision.
bool regReadFloat(const platform::Registry& reg, std::string_view name, float& v, float def);
bool regReadString(const platform::Registry& reg, std::string_view name, std::string& v,
                   std::string_view def);

bool regWriteInteger(platform::Registry& reg, std::string_view name, int32_t v);
bool regWriteColor(platform::Registry& reg, std::string_view name, sBGRA v);
bool regWriteBool(platform::Registry& reg, std::string_view name, bool v);
// Stored widened to a double.
bool regWriteFloat(platform::Registry& reg, std::string_view name, float v);
bool regWriteString(platform::Registry& reg, std::string_view name, std::string_view v);
