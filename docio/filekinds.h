#pragma once

// The file kinds of the file dialogs as plain logic: the filter text, default extension and
// accepted extensions of each kind, which dialog it takes, the extension a save dialog gives
// the typed name for the chosen filter, and the thumbnail preview of the selected file (which
// reader serves which file, the 126 x 126 preview picture and its two labels).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/filedialog.h"
#include "base/records.h"
#include "foundation/tmtc.h"
#include "platform/filesystem.h"

// The dialog a kind takes.
enum TFileDialogClass : uint8_t {
    fdcNone = 0,         // kinds above 18: no dialog
    fdcOpen = 1,         // the plain open dialog
    fdcOpenPreview = 2,  // the open dialog with the thumbnail preview
    fdcSave = 3,         // the plain save dialog
    fdcSavePreview = 4,  // the save dialog with the thumbnail preview
};

// The filter pairs "label|patterns" of kind joined by "|"; empty for kinds above 18.
std::string getFilterString(TOpenFilterType kind);
// The default extension without its dot ("pvi", "dl4" for both event kinds...); empty above 18.
std::string getFilterDefaultExt(TOpenFilterType kind);
// Whether ext (with its dot, compared after lower-casing) is one kind accepts; false for the
// event kinds 2 and 10 and for kinds above 18.
bool isFilterTypeExt(std::string_view ext, TOpenFilterType kind);
TFileDialogClass fileDialogClass(TOpenFilterType kind);
// Kinds 8 to 15 and 17.
bool isSaveFilterType(TOpenFilterType kind);
// The extension (with its dot) of the 1-based filter index of kind's filter list, as a save
// dialog gives it to the typed name; empty for an index or kind that has none.
std::string filterIndexExt(TOpenFilterType kind, int32_t filterIndex);
// (removeNameExt and replaceNameExt of base/filedialog.h give the typed name that extension.)

// ---- preview --------------------------------------------------------------------------------

inline constexpr int32_t kFilePreviewSide = 126;

// The image a file's preview shows at its own size, and the size of the document or image it
// stands for, by the file's kind (getFileFormatType): ".pvi" through readImageFileThumbnail, the
// event kinds through readEventFileThumbnail, BMP, JPEG and PNG through their decoders, PSD as
// its merged image and, when that fails, through the other decoders.  Null, size unspecified,
// for other kinds and when anything fails (also a file that holds no thumbnail).
std::unique_ptr<TMTC> loadFilePreviewImage(const std::string& path, sSize& size);

// Where an image of size s lies in the preview picture: centred at its own size when it fits,
// else reduced with its aspect kept to the largest centred box that does.
sBox filePreviewBox(sSize s);

// What the preview area shows for one selected file.
struct SFilePreview {
    bool on = false;                // the file exists, is not a folder and its preview loaded
    TMTC picture;                   // 126 x 126
    sSize imgSize{0, 0};            // the previewed document's or image's size
    platform::SLocalFileTime time;  // the file's last write, local
    std::string sizeLabel;          // "大きさ:" or "大きさ: W × H"
    std::string timeLabel;          // "更新日:" or "更新日: YYYY/MM/DD hh:mm"
};

// The preview of path: with show (the preview check box) the picture is cleared to transparent
// black and the loaded image drawn into filePreviewBox, averaged by area when reduced;
// without show, or with the preview off, the picture is black.  The labels follow on.
void makeFilePreview(const std::string& path, bool show, SFilePreview& out);

// The two labels for a preview that is on or off.
std::string filePreviewSizeLabel(bool on, sSize s);
std::string filePreviewTimeLabel(bool on, const platform::SLocalFileTime& t);
