// The kind of a file by its extension.

#include "base/fileformattype.h"

#include <gtest/gtest.h>

#include "tests/casename.h"

namespace {

// The name labels the test through CaseName, path is what getFileFormatType is given, and expected
// is the answer it must return.
struct KindCase {
    const char* name;
    const char* path;
    frmtType expected;
};

// Some kinds have several extensions, such as dl3 beside pe3 and pve beside pe5, and letter case
// must not matter. A name that is nothing but an extension, like .png, still counts as that kind.
const KindCase kKindCases[] = {
    {"yhb", "a.yhb", frmtYHB},
    {"yhe", "a.yhe", frmtYHE},
    {"pvi", "/home/u/絵.pvi", frmtPVI},
    {"pes", "a.pes", frmtPES},
    {"pe3", "a.pe3", frmtPE3},
    {"dl3", "a.dl3", frmtPE3},
    {"pe4", "a.pe4", frmtPE4},
    {"dl4", "a.DL4", frmtPE4},
    {"pe5Upper", "/x/A.PE5", frmtPE5},
    {"pve", "a.pve", frmtPE5},
    {"bmp", "a.Bmp", frmtBMP},
    {"jpg", "a.jpg", frmtJPEG},
    {"jpegUpper", "photo.JPEG", frmtJPEG},
    {"jpe", "a.jpe", frmtJPEG},
    {"png", "a.png", frmtPNG},
    {"psd", "a.psd", frmtPSD},
    // only the last extension counts
    {"twoDots", "a.png.pvi", frmtPVI},
    {"lastNotKnown", "a.pvi.bak", frmtUnknown},
    {"jif", "a.jif", frmtUnknown},
    {"presetSet", "brushes.pmt", frmtUnknown},
    {"noExtension", "/home/u/readme", frmtUnknown},
    // a dot in a folder's name is no extension of the file
    {"dotInFolder", "/home/u/v1.png/image", frmtUnknown},
    {"dotOnly", "a.", frmtUnknown},
    {"hiddenName", "/x/.png", frmtPNG},
    {"empty", "", frmtUnknown},
};

class FileFormatType : public testing::TestWithParam<KindCase> {};

TEST_P(FileFormatType, FollowsTheExtensionOfTheFileName) {
    const KindCase& c = GetParam();
    EXPECT_EQ(getFileFormatType(c.path), c.expected);
}

// Makes one test of each row, so a row added to the table runs without further changes here.
INSTANTIATE_TEST_SUITE_P(Table, FileFormatType, testing::ValuesIn(kKindCases), CaseName());

}  // namespace
