#pragma once

// The record handed to the playback report at the end of a playback.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TMTC;

// Why the playback ended.
enum TReportReason : uint8_t { rrEnd, rrStop, rrError };

// The ten index thumbnails of a playback, taken at each tenth of its events.
constexpr int kIndexImageCount = 10;
using TIndexImages = std::array<std::unique_ptr<TMTC>, kIndexImageCount>;

struct TEventReportParam {
    uint32_t Step = 0;  // events played
    TReportReason Reason = rrEnd;
    std::string FileName;
    uint32_t Time = 0;  // ms from the start of the playback
    bool Continue = false;
    const TIndexImages* Image = nullptr;  // the driver's thumbnails, not owned
};
