#pragma once

// The clipboard formats of the program: images go out and come in as a device-independent
// bitmap (format kCfDib), a copied layer's attributes and the copied rectangle travel in
// formats of our own, registered by name.  Where the system clipboard cannot hold large blocks
// (AppProfile().platformNT false) a large image goes through the temporary bitmap file
// "pvClip.bmp" instead, in the user's private folder inside AppProfile().tmpPath (see
// clipTempFilePath).
//
// Every operation opens and closes the clipboard itself and never empties it (the copy
// commands do that first).  What the clipboard gives is outside input: the DIB reader checks
// each header field, table and row against the block before it allocates.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/records.h"
#include "events/layeredimagefile.h"
#include "platform/clipboard.h"
#include "platform/clipformatname.h"
#include "platform/windowid.h"

class CLayerData;
class TFlowImage;
class TMTC;
class TPaper;

// The standard format of a device-independent bitmap.
inline constexpr platform::ClipFormat kCfDib = platform::kClipFormatDib;

// The formats registered by name, once, the first time they are asked for.
struct SClipFormats {
    platform::ClipFormat layerAttr = 0;  // "pvLayerAttr": a layer chunk, head and title
    platform::ClipFormat maskAttr = 0;   // "pvMaskAttr": registered, never filled
    platform::ClipFormat maskData = 0;   // "pvMaskData": registered, never filled
    platform::ClipFormat clipBox = 0;    // "pvClipBox": the copied rectangle, 16 bytes
    platform::ClipFormat optAttr = 0;    // "pvOptAttr": registered, never filled
};
const SClipFormats& clipFormats();
// The id of the format called name: the same id for the same name, new ones from 0xC000 on.
platform::ClipFormat registerClipboardFormat(const std::string& name);

// A copied layer's attributes: the 72 head bytes of its chunk and its title.
struct SClipLayerAttr {
    SKlyHeader hdr;
    std::string title;
};

// The largest DIB a clipboard block may hand on (the DIB of a 10000 x 10000 32-bit image with
// the longest header and table).
inline constexpr uint64_t kMaxClipDibBytes = 124 + 1024 + 10000ull * 10000ull * 4;
// Above this many bytes a DIB goes through the temporary file where platformNT is false.
inline constexpr uint64_t kClipFileThreshold = 15728639;
// The name of the temporary bitmap file, and the folder of it inside AppProfile().tmpPath: the
// private folder "pensora-<user id>" (platform/privatefolder.h), made when the file is first
// written, which nobody else may enter, so that nobody else can read the image or put a file
// or a link in its place.  The file is written anew each time with mode 0600.
inline constexpr const char* kClipFileName = "pvClip.bmp";
inline constexpr const char* kClipFolderName = "pensora";
// The temporary file's path; empty when the private folder is not there (or is no private
// folder of the user's).
std::string clipTempFilePath();

// The header of a DIB in data: width, height without its sign, bit count; false unless the
// header, its colour table or bit fields and its rows all fit size and the sides are
// 1..10000, one plane, a bit count of 1, 4, 8, 16, 24 or 32 and BI_RGB (or bit fields for 16
// and 32 bits).
bool readClipDibInfo(const uint8_t* data, size_t size, int32_t& width, int32_t& height,
                     int32_t& bitCount);
// The DIB in data as a new image, nullptr when readClipDibInfo refuses it.  The first stored
// row is the image's bottom row unless the height is negative.  24 bits and below give alpha
// 255; 32-bit rows are copied as they are when keepAlpha is set, else with alpha 255.
std::unique_ptr<TMTC> readClipDib(const uint8_t* data, size_t size, bool keepAlpha);

// The clipboard holds DIB data, or, where platformNT is false, the temporary file exists.
bool canPasteImage(platform::WindowId wnd);
// The sides (without sign) and the bit count of the DIB on the clipboard.
bool getClipboardDibInfo(platform::WindowId wnd, int32_t& width, int32_t& height,
                         int32_t& bitCount);
// The clipboard image as a new image, nullptr when there is none.  A DIB of more than 23
// bits keeps its alpha only when "pvLayerAttr" data is on the clipboard too; without DIB
// data the temporary file is read (where platformNT is false) with its alpha as stored.
std::unique_ptr<TMTC> getClipboardImage(platform::WindowId wnd);
// The 32-bit DIB of box (clipped to img) onto the clipboard, or, where platformNT is false
// and the DIB is larger than kClipFileThreshold, announced without data and written to the
// temporary file.  False for an empty box or when nothing took the DIB.
bool putClipboardImage(platform::WindowId wnd, const TMTC& img, const sBox& box);

// ld's layer chunk, with bit 6 of its flags set (a copy made here), as "pvLayerAttr".
bool putClipLayerAttr(platform::WindowId wnd, const CLayerData& ld);
// The "pvLayerAttr" data: only a block that begins with the tag "PLYR" and whose size field is
// above 71; the title is read from byte 80 up to the end of the block or of the chunk,
// whichever comes first.
bool getClipLayerAttr(platform::WindowId wnd, SKlyHeader& hdr, std::string& title);
// Pasted attributes put on ld (the mode limited to 0..21); a non-empty title becomes its title.
bool setClipLayerAttr(CLayerData& ld, const SKlyHeader& hdr, const std::string& title);

// The copied rectangle as "pvClipBox" (x, y, width, height, i32 each).
bool putClipBox(platform::WindowId wnd, const sBox& box);
bool getClipBox(platform::WindowId wnd, sBox& box);
// Announces "pvClipBox" without data.
bool markClipBox(platform::WindowId wnd);

// The clipboard image pasted as a new layer of paper above the active one, with the clipboard's
// layer attributes when it carries them; false when there is no image or the paste fails.
bool eventPasteNewLayerFromClipboard(TPaper& paper, platform::WindowId wnd, TFlowImage* flow,
                                     bool undo);
