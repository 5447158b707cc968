#pragma once

// The first byte of an input of the status-record target names the record its other bytes
// hold: the code of a status record (group 0), or one of these for the records that are not
// status records.  Bytes that name nothing pick a record by their value modulo the count of
// kinds.

#include <cstdint>

namespace fuzzing {

inline constexpr uint8_t kTagInfoSysTime = 200;  // info record 17 (group 1)
inline constexpr uint8_t kTagKlyHeader = 201;    // the layer head of image packets
inline constexpr uint8_t kTagFloorParam = 202;   // the floor filter's parameters

}  // namespace fuzzing
