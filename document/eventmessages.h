#pragma once

// The warnings the document gives about its event record.

// An event that should stand in the record is missing from it.
inline constexpr const char* kMsgEventRecordBroken = "イベント記録に問題が検出されました!";
