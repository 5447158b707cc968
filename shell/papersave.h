#pragma once

// Writing a document to a file by the file's extension, and the small decisions around it
// that the document window's save commands share: the folder a save dialog starts in, and the
// name of a bitmap named by the date and a number.
//
// Every writer goes through a temporary file in the target's folder that replaces the target
// only when every byte was written, so a failed save leaves the file that was there whole; a
// file the user keeps from being written (platform::mayWriteOver) is never replaced.

#include <cstdint>
#include <string>

class CAppProfile;
class TPaper;

// What a save writes for a path, by its extension (compared after lower-casing).
enum class EPaperFileKind : uint8_t {
    None,     // no writer
    Layered,  // ".pvi": the layered image file with its events and thumbnail
    Bitmap,   // ".bmp": the composed image
    Jpeg,     // ".jpg", ".jpeg", ".jpe", ".jif", ".jfif", ".jfi": the composed image
    Png,      // ".png": the composed image
    Events,   // ".pve", ".pe5", ".dl4", ".pe4", ".dl3", ".pe3", ".pes": the recorded events
};
EPaperFileKind paperFileKind(const std::string& path);

// Writes the document to path in the kind its extension names (the JPEG options of the
// settings for JPEG); false when there is no writer for it, the file may not be written over
// or any step failed.
bool writePaperFile(TPaper& paper, const std::string& path);

// Writes the image of layer idx (the paper's part of it) to path: ".bmp" as a 32-bit bitmap
// with its alpha, ".png" flattened onto white; false for another extension, a layer without
// an image, a file that may not be written over or a failed write.
bool writeLayerFile(TPaper& paper, int32_t idx, const std::string& path);

// The folder a save dialog for the document at docPath starts in: the document's own folder
// when bit 0 of FileIODir is set and that folder exists, else savePath when bit 1 (separate
// folders) is set, else loadPath.
std::string saveDialogFolder(const std::string& docPath, const CAppProfile& p);
// The setting a save dialog's folder is kept in afterwards: savePath when bit 1 of FileIODir
// is set, else loadPath.
std::string& saveFolderSetting(CAppProfile& p);

// A calendar date (month 1..12, day 1..31).
struct SCalendarDate {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
};
// The machine's date in local time.
SCalendarDate localToday();

// The path in folder of the first of "YYYYMMDD_001.bmp" .. "YYYYMMDD_999.bmp" for date that
// is not there yet; empty when all are taken or the folder is empty.
std::string autoBmpPath(const std::string& folder, const SCalendarDate& date);
