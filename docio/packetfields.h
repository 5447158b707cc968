#pragma once

// The fields the players of the fill, selection, image and alpha packets read from a body:
// layer and mask indices (16 bits, 0xFFFF standing for -1), positions, points, boxes, point
// lists and names.  Each read fails, and marks the reader failed, when the body is too short.

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "base/records.h"

bool readEvIdx(ByteReader& r, int32_t& idx);
bool readEvPos(ByteReader& r, sPos& p);
bool readEvFPos(ByteReader& r, sFPos& p);
bool readEvBox(ByteReader& r, sBox& b);
// cnt points of 8 bytes.
bool readEvFPosList(ByteReader& r, uint32_t cnt, std::vector<sFPos>& list);
// n bytes of a name, as UTF-16LE when wide, else 8-bit characters of the system code page,
// ending at the first zero; name becomes UTF-8.
bool readEvName(ByteReader& r, uint32_t n, bool wide, std::string& name);
