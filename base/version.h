#pragma once

// The program's names and version.

// The program's display name, as shown in captions and the warning box.
inline constexpr const char* kDisplayName = "MERVANE Pensora VEX";
// The name of the executable.
inline constexpr const char* kProgramName = "pensora";
// The version written into recorded files and shown in the about box.
const char* versionString();
