// The file kinds of the dialogs: extensions to kinds, each kind's filter text, default
// extension and dialog, the extension a save dialog gives the name, and the thumbnail preview
// of layered images, event files, PNG and BMP files, and of files that have none.

#include "docio/filekinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/bmpfixture.h"
#include "base/fileformattype.h"
#include "docio/layeredfile.h"
#include "platform/filesystem.h"
#include "platform/pngfixture.h"
#include "tests/docio/eventfile_fixture.h"
#include "tests/platform/filetime.h"

namespace {

// ---- kinds and filters ----

TEST(FileKinds, ExtensionsToKinds) {
    // Columns are a path and the kind it must map to. The path is also streamed into the failure
    // message, so a failing row names itself.
    struct Case {
        const char* path;
        frmtType kind;
    };
    // Case is ignored and only the extension of the last path component counts: "dir.pvi/file" is
    // unknown because its dot belongs to the folder. ".jif" and ".jfif" give frmtUnknown here
    // although the JPEG filter text lists them and isFilterTypeExt accepts them, so the two
    // lookups must not be merged.
    const Case cases[] = {
        {"a/b.pvi", frmtPVI},    {"B.PVI", frmtPVI},
        {"x.yhb", frmtYHB},      {"x.yhe", frmtYHE},
        {"x.pes", frmtPES},      {"x.dl3", frmtPE3},
        {"x.PE3", frmtPE3},      {"x.dl4", frmtPE4},
        {"x.pe4", frmtPE4},      {"x.pve", frmtPE5},
        {"x.pe5", frmtPE5},      {"x.bmp", frmtBMP},
        {"x.jpg", frmtJPEG},     {"x.JPEG", frmtJPEG},
        {"x.jpe", frmtJPEG},     {"x.png", frmtPNG},
        {"x.psd", frmtPSD},      {"x.jif", frmtUnknown},
        {"x.jfif", frmtUnknown}, {"x.pmt", frmtUnknown},
        {"noext", frmtUnknown},  {"dir.pvi/file", frmtUnknown},
    };
    for (const Case& c : cases) EXPECT_EQ(getFileFormatType(c.path), c.kind) << c.path;
}

// One row per filter kind. The kind is a plain int, cast in the test, so that rows can also hold
// numbers that stand for no dialog, such as 19 and 255.
struct KindCase {
    const char* name;
    int kind;
    TFileDialogClass dialog;
    // Written without a dot, unlike the result of filterIndexExt, which starts with one.
    const char* defaultExt;
    // Pairs of caption and pattern list, all joined by "|". The order of the pairs matters:
    // filterIndexExt counts them from 1.
    const char* filter;
};

// These are macros rather than constants because adjacent string literals join at compile time,
// which lets a row build its filter as F1 "|" FB. They are undefined again once the filter tests
// are over.
#define F1 "Pensora (*.pvi)|*.pvi"
#define FY "Karvel1.1 (*.yhb)|*.YHB"
#define FB "BMP (*.bmp)|*.BMP"
#define FJ "JPEG (*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi)|*.JPG;*.JPEG;*.JPE;*.JIF;*.JFIF;*.JFI"
#define FP "PNG (*.png)|*.PNG"
#define FS "Photoshop (*.psd)|*.PSD"
#define FL "Pensora パレット (*.ppl)|*.ppl"
#define FAC "Adobe 色見本 (*.aco)|*.aco"
#define FPC "Painter カラーセット (*.pcs/*.txt)|*.pcs;*.txt"
#define FE5 "Pensora VEX イベント (*.pve/*.pe5)|*.pve;*.pe5"

// The expected texts are exact, including the case of the patterns and the order of the filters.
// The last two rows pin the result for numbers without a kind: no dialog, an empty extension and
// an empty filter.
const KindCase kKinds[] = {
    {"AllImagesR", 0, fdcOpenPreview, "pvi",
     F1 "|" FY "|" FB "|" FJ "|" FP "|" FS
        "|すべての画像|*.pvi;*.yhb;*.bmp;*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi;*.png;*.psd"
        "|すべてのファイル|*.*"},
    {"GeneralImagesR", 1, fdcOpen, "bmp", FB "|" FJ "|" FP},
    {"EventsR", 2, fdcOpenPreview, "dl4",
     FE5 "|Pensora4 イベント (*.dl4/*.pe4)|*.dl4;*.pe4|Pensora3 イベント (*.dl3/*.pe3)|*.dl3;*.pe3"
         "|Pensora2.2 イベント (*.pes)|*.pes|Karvel1.1 イベント (*.yhe)|*.yhe"
         "|すべてのイベント|*.yhe;*.pes;*.dl3;*.pe3;*.dl4;*.pve;*.pe4;*.pe5"},
    {"PenMethodsR", 3, fdcOpen, "pmt", "Pensora ブラシ集 (*.pmt)|*.pmt"},
    {"PenShapesR", 4, fdcOpen, "psh", "Pensora ペン先集 (*.psh)|*.psh"},
    {"ColorPalettesR", 5, fdcOpen, "ppl",
     FL "|" FAC "|" FPC "|すべてのパレット|*.ppl;*.aco;*.pcs;*.txt"},
    {"GradientsR", 6, fdcOpen, "pgs", "Pensora グラデーション集 (*.pgs)|*.pgs"},
    {"ScreenTonesR", 7, fdcOpen, "pts", "Pensora トーン集 (*.pts)|*.pts"},
    {"AllImagesW", 8, fdcSavePreview, "pvi", F1 "|" FB "|" FJ "|" FP "|" FS},
    {"GeneralImagesW", 9, fdcSavePreview, "bmp", FB "|" FJ "|" FP},
    {"EventsW", 10, fdcSavePreview, "dl4", FE5},
    {"PenMethodsW", 11, fdcSave, "pmt", "Pensora ブラシ集 (*.pmt)|*.pmt"},
    {"PenShapesW", 12, fdcSave, "psh", "Pensora ペン先集 (*.psh)|*.psh"},
    {"ColorPalettesW", 13, fdcSave, "ppl", FL "|" FAC "|" FPC},
    {"GradientsW", 14, fdcSave, "pgs", "Pensora グラデーション集 (*.pgs)|*.pgs"},
    {"ScreenTonesW", 15, fdcSave, "pts", "Pensora トーン集 (*.pts)|*.pts"},
    {"DefaultPaletteR", 16, fdcOpen, "ppl", FL},
    {"LayerImagesW", 17, fdcSavePreview, "bmp", FB "|" FP},
    {"CursorR", 18, fdcOpen, "cur", "カーソル (*.cur)|*.CUR"},
    {"Kind19", 19, fdcNone, "", ""},
    {"Kind255", 255, fdcNone, "", ""},
};

// Empty on purpose: it only ties the KindCase parameter to the suite name that TEST_P and the
// instantiation below share.
class FileKindTable : public testing::TestWithParam<KindCase> {};

TEST_P(FileKindTable, FilterDefaultExtensionAndDialog) {
    const KindCase& c = GetParam();
    const auto kind = TOpenFilterType(c.kind);
    EXPECT_EQ(getFilterString(kind), c.filter);
    EXPECT_EQ(getFilterDefaultExt(kind), c.defaultExt);
    EXPECT_EQ(fileDialogClass(kind), c.dialog);
    // Whether a kind saves is derived from the dialog column instead of having its own, so a row
    // cannot contradict itself. fdcNone counts as not saving.
    EXPECT_EQ(isSaveFilterType(kind), c.dialog == fdcSave || c.dialog == fdcSavePreview);
}

// The row's name becomes part of the test name, so it must be unique in the table and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, FileKindTable, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KindCase>& i) { return i.param.name; });

TEST(FileKinds, ExtensionTestOfEachKind) {
    struct Case {
        int kind;
        const char* ext;
        bool accepted;
    };
    // The extension must carry its dot: "pvi" and "" are refused for a kind that takes ".pvi".
    // Open and save kinds of the same content agree, as 0 and 8 do on ".jif". The accepted set can
    // be wider than the filter text: kind 18 takes ".ANI" while its filter shows only *.cur.
    const Case cases[] = {
        {0, ".pvi", true},   {0, ".YHB", true},  {0, ".jif", true},   {0, ".JFIF", true},
        {0, ".jfi", true},   {0, ".psd", true},  {0, ".pe5", false},  {8, ".pvi", true},
        {8, ".jif", true},   {1, ".jif", true},  {1, ".pvi", false},  {1, ".yhb", false},
        {9, ".png", true},   {9, ".yhb", false}, {3, ".pmt", true},   {11, ".PMT", true},
        {3, ".psh", false},  {4, ".psh", true},  {12, ".psh", true},  {5, ".txt", true},
        {13, ".aco", true},  {13, ".pcs", true}, {5, ".pgs", false},  {6, ".pgs", true},
        {14, ".pgs", true},  {7, ".pts", true},  {15, ".pts", true},  {16, ".ppl", true},
        {16, ".aco", false}, {17, ".bmp", true}, {17, ".png", true},  {17, ".jpg", false},
        {18, ".cur", true},  {18, ".ANI", true}, {18, ".ico", false}, {19, ".pvi", false},
        {0, "", false},      {0, "pvi", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isFilterTypeExt(c.ext, TOpenFilterType(c.kind)), c.accepted)
            << c.kind << " " << c.ext;
    }
}

TEST(FileKinds, TheChosenFilterGivesTheNameItsExtension) {
    struct Case {
        int kind;
        // Signed, so that a row can pass -1; the filters themselves count from 1.
        int32_t index;
        const char* ext;
    };
    // The index picks a pair of the kind's filter text, and the first extension of that pair is
    // the answer: for kind 8 the third pair is JPEG, hence ".jpg". An index below 1 or past the
    // last pair gives an empty string, as 0, -1 and 6 do for kind 8. Kinds 0, 2 and 10 give an
    // empty string even for index 1.
    const Case cases[] = {
        {8, 1, ".pvi"},  {8, 2, ".bmp"},  {8, 3, ".jpg"},  {8, 4, ".png"},  {8, 5, ".psd"},
        {8, 6, ""},      {8, 0, ""},      {9, 1, ".bmp"},  {9, 3, ".png"},  {1, 2, ".jpg"},
        {9, 4, ""},      {11, 1, ".pmt"}, {3, 1, ".pmt"},  {11, 2, ""},     {12, 1, ".psh"},
        {4, 1, ".psh"},  {13, 1, ".ppl"}, {13, 2, ".aco"}, {13, 3, ".pcs"}, {5, 3, ".pcs"},
        {13, 4, ""},     {14, 1, ".pgs"}, {6, 1, ".pgs"},  {15, 1, ".pts"}, {7, 1, ".pts"},
        {16, 1, ".ppl"}, {17, 1, ".bmp"}, {17, 2, ".png"}, {17, 3, ""},     {18, 1, ".cur"},
        {0, 1, ""},      {2, 1, ""},      {10, 1, ""},     {19, 1, ""},     {8, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filterIndexExt(TOpenFilterType(c.kind), c.index), c.ext)
            << c.kind << " " << c.index;
    }
    // The third filter of the image save dialog turns a typed ".pvi" name into ".jpg".
    EXPECT_EQ(replaceNameExt("picture.pvi", filterIndexExt(ofAllImagesW, 3)), "picture.jpg");
}

#undef F1
#undef FY
#undef FB
#undef FJ
#undef FP
#undef FS
#undef FL
#undef FAC
#undef FPC
#undef FE5

// ---- fitting ----

TEST(FilePreview, ImagesAreCentredOrReducedIntoThePicture) {
    // The image's size and the box it must take in the 126 x 126 picture. For 100 x 300 the height
    // becomes 126, the width trunc(100 x 126 / 300) = 42, and x = (126 - 42) div 2 = 42. A side
    // never shrinks to nothing: 10000 x 1 would give trunc(126 / 10000) = 0, but the expected
    // height is 1.
    struct Case {
        sSize image;
        sBox box;
    };
    // Fits: ((126 - w) div 2, (126 - h) div 2, w, h).  Reduced: the long side becomes 126, the
    // other trunc(short x 126 / long), centred the same way.
    const Case cases[] = {
        {{126, 126}, {0, 0, 126, 126}}, {{100, 50}, {13, 38, 100, 50}},
        {{1, 1}, {62, 62, 1, 1}},       {{3, 1}, {61, 62, 3, 1}},
        {{256, 128}, {0, 31, 126, 63}}, {{100, 300}, {42, 0, 42, 126}},
        {{127, 126}, {0, 0, 126, 125}}, {{10000, 1}, {0, 62, 126, 1}},
        {{500, 500}, {0, 0, 126, 126}},
    };
    for (const Case& c : cases) {
        const sBox b = filePreviewBox(c.image);
        // Nested pairs compare the four numbers in one check, and a failure prints them all.
        EXPECT_EQ(
            std::make_pair(std::make_pair(b.x, b.y), std::make_pair(b.w, b.h)),
            std::make_pair(std::make_pair(c.box.x, c.box.y), std::make_pair(c.box.w, c.box.h)))
            << c.image.x << " x " << c.image.y;
    }
}

TEST(FilePreview, Labels) {
    // With false the size passed in is ignored and only the caption remains; the time label below
    // behaves the same way.
    EXPECT_EQ(filePreviewSizeLabel(false, sSize{3, 4}), "大きさ:");
    EXPECT_EQ(filePreviewSizeLabel(true, sSize{640, 48}), "大きさ: 640 × 48");
    // Single digits throughout, to show that month, day, hour and minute are padded to two digits.
    const platform::SLocalFileTime t{2024, 3, 5, 7, 9};
    EXPECT_EQ(filePreviewTimeLabel(false, t), "更新日:");
    EXPECT_EQ(filePreviewTimeLabel(true, t), "更新日: 2024/03/05 07:09");
}

}  // namespace

// ---- previews of files ----

namespace evfile {
namespace {

// Opaque black is what the picture holds when no image is shown. It differs from 0, the
// transparent black around a shown image, so the tests can tell the two states apart.
constexpr uint32_t kBlack = 0xFF000000u;

// The four bytes are read as a little-endian word, so the value is 0xAARRGGBB and a shift by 24
// leaves the alpha. There is no bounds check here: x and y must lie inside the image.
uint32_t pixelAt(const TMTC& img, int32_t x, int32_t y) {
    return loadLE32(img.seek(x, y));
}

// Every pixel of the picture outside box is v.
bool outsideIs(const TMTC& img, const sBox& box, uint32_t v) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y) {
        for (int32_t x = 0; x < img.m_dwWidth; ++x) {
            // The right and bottom edges are exclusive: a box at y 31 of height 63 covers rows 31
            // to 93.
            const bool in = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
            if (!in && pixelAt(img, x, y) != v) return false;
        }
    }
    return true;
}

// A box of no width and height contains no pixel, so every pixel gets compared.
bool allAre(const TMTC& img, uint32_t v) {
    return outsideIs(img, sBox{0, 0, 0, 0}, v);
}

// Sets path's last write to 2024-03-05 07:09 local time.
void setTime(const std::string& path) {
    filetime::setLocalWriteTime(path, 2024, 3, 5, 7, 9);
}

// Adds nothing to its base; it only gives the preview tests a suite name of their own.
class FilePreviewTest : public EventFileTest {};

TEST_F(FilePreviewTest, LayeredImageShowsItsThumbnailReduced) {
    ASSERT_TRUE(paper->EventEditCreate("doc", flow.get(), 64, 32, 72, false, true));
    const std::string path = pathOf("doc.pvi");
    ASSERT_EQ(saveLayeredImageFile(path, *paper), cChunkOK);
    // Must come after the save, since writing the file would replace the time set here.
    setTime(path);
    SFilePreview p;
    makeFilePreview(path, true, p);
    ASSERT_TRUE(p.on);
    // This is the document's size, not that of the 256 x 128 thumbnail the picture is made from.
    EXPECT_EQ(std::make_pair(p.imgSize.x, p.imgSize.y), std::make_pair(64, 32));
    EXPECT_EQ(p.sizeLabel, "大きさ: 64 × 32");
    EXPECT_EQ(p.timeLabel, "更新日: 2024/03/05 07:09");
    // An assertion that stops the test, because the pixel checks below read up to (125, 93) and
    // rely on these dimensions.
    ASSERT_EQ(std::make_pair(p.picture.m_dwWidth, p.picture.m_dwHeight), std::make_pair(126, 126));
    // The 256 x 128 thumbnail reduced to 126 x 63 at (0, 31), transparent black around it.
    const sBox box{0, 31, 126, 63};
    EXPECT_TRUE(outsideIs(p.picture, box, 0));
    // The first and last pixel of the box: 0 + 126 - 1 = 125 and 31 + 63 - 1 = 93. Only the alpha
    // is tested, which shows that the image reaches both corners without fixing its reduced
    // colours.
    EXPECT_NE(pixelAt(p.picture, 0, 31) >> 24, 0u);
    EXPECT_NE(pixelAt(p.picture, 125, 93) >> 24, 0u);

    // The check box unchecked: black, the labels still those of the file.
    SFilePreview off;
    // The same file with only the flag changed. The preview still counts as on, so that field
    // alone does not say whether an image is drawn.
    makeFilePreview(path, false, off);
    EXPECT_TRUE(off.on);
    EXPECT_TRUE(allAre(off.picture, kBlack));
    EXPECT_EQ(off.sizeLabel, "大きさ: 64 × 32");
}

TEST_F(FilePreviewTest, EventFileShowsItsThumbnailWithTheDocumentSize) {
    record();
    const std::string path = pathOf("ev.pe5");
    ASSERT_TRUE(saveEventFile(path, *paper, true, -1, -1, true));
    SFilePreview p;
    makeFilePreview(path, true, p);
    ASSERT_TRUE(p.on);
    // The document is 16 x 8; its thumbnail 256 x 128 fills 126 x 63 at (0, 31).
    EXPECT_EQ(p.sizeLabel, "大きさ: 16 × 8");
    EXPECT_TRUE(outsideIs(p.picture, sBox{0, 31, 126, 63}, 0));
    // (60, 60) lies well inside the box, whose rows run from 31 to 93.
    EXPECT_EQ(pixelAt(p.picture, 60, 60) >> 24, 255u);

    // Without a thumbnail there is nothing to show.
    ASSERT_TRUE(saveEventFile(pathOf("bare.pe5"), *paper, false, -1, -1, true));
    SFilePreview bare;
    makeFilePreview(pathOf("bare.pe5"), true, bare);
    // The file was saved successfully, yet without a thumbnail even its document size stays out of
    // the label.
    EXPECT_FALSE(bare.on);
    EXPECT_EQ(bare.sizeLabel, "大きさ:");
}

// An image file that fits is shown at its own size in the middle of the picture, each pixel
// as it was (0xAARRGGBB), transparent black around it.
struct OwnSizeCase {
    const char* file;
    Bytes bytes;
    const char* sizeLabel;
    sBox box;
    // Must hold w x h entries of the box, since the test walks them with a single running index.
    std::vector<uint32_t> pixels;  // the box's pixels, row by row
};

std::vector<OwnSizeCase> ownSizeCases() {
    // 2 x 2 RGB: red, green / blue, white; at ((126 - 2) div 2, (126 - 2) div 2) = (62, 62).
    pngfix::PngSpec png;
    png.width = 2;
    png.height = 2;
    // Three bytes per pixel in R, G, B order, 2 x 2 x 3 = 12 in all.
    png.rows = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // 3 x 1, 24 bits: the stored B, G, R of blue, green and red, then three padding bytes; at
    // ((126 - 3) div 2, (126 - 1) div 2) = (61, 62).
    bmpfix::BmpSpec bmp;
    bmp.width = 3;
    bmp.height = 1;
    bmp.data = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    // Neither source stores an alpha, so FF is expected on each pixel. The first BMP triple 255,
    // 0, 0 is B, G, R and therefore reads as blue, 0xFF0000FF. The upper-case "a.PNG" also checks
    // that the extension's case does not matter.
    return {
        {"a.PNG",
         pngfix::writePng(png),
         "大きさ: 2 × 2",
         {62, 62, 2, 2},
         {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}},
        {"b.bmp",
         bmpfix::makeBmp(bmp),
         "大きさ: 3 × 1",
         {61, 62, 3, 1},
         {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}},
    };
}

TEST_F(FilePreviewTest, PngAndBmpAtTheirOwnSizeInTheMiddle) {
    for (const OwnSizeCase& c : ownSizeCases()) {
        const std::string path = pathOf(c.file);
        writeFile(path, c.bytes);
        setTime(path);
        SFilePreview p;
        makeFilePreview(path, true, p);
        ASSERT_TRUE(p.on) << c.file;
        EXPECT_EQ(p.sizeLabel, c.sizeLabel);
        EXPECT_EQ(p.timeLabel, "更新日: 2024/03/05 07:09");
        EXPECT_TRUE(outsideIs(p.picture, c.box, 0)) << c.file;
        // Advances with x across each row: for b.bmp, index 2 is the pixel at (63, 62), which is
        // red.
        size_t i = 0;
        for (int32_t y = c.box.y; y < c.box.y + c.box.h; ++y) {
            for (int32_t x = c.box.x; x < c.box.x + c.box.w; ++x, ++i) {
                EXPECT_EQ(pixelAt(p.picture, x, y), c.pixels[i]) << c.file << " " << x << "," << y;
            }
        }
    }
}

TEST_F(FilePreviewTest, NoPreviewForMissingFoldersCorruptAndOtherKinds) {
    // A folder whose name has a known extension, so the name alone must not be enough for a
    // preview.
    std::filesystem::create_directories(dir / "folder.pvi");
    // A layered file's tag followed by the little-endian size 0x7FFFFFFF, with only three bytes
    // behind it. The reader has to fail on the short data rather than believe the size. Under the
    // other extensions the same bytes are simply not a valid file.
    const Bytes junk = {'P', 'P', 'I', 'M', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    writeFile(pathOf("junk.pvi"), junk);
    writeFile(pathOf("junk.pe5"), junk);
    writeFile(pathOf("junk.png"), junk);
    writeFile(pathOf("junk.bmp"), junk);
    writeFile(pathOf("junk.psd"), junk);
    // A known image extension with no bytes at all.
    writeFile(pathOf("empty.jpg"), Bytes{});
    writeFile(pathOf("notes.txt"), junk);
    const char* names[] = {"missing.pvi", "folder.pvi", "junk.pvi",  "junk.pe5", "junk.png",
                           "junk.bmp",    "junk.psd",   "empty.jpg", "notes.txt"};
    for (const char* name : names) {
        // A new preview for each name, so nothing can carry over from the one before.
        SFilePreview p;
        makeFilePreview(pathOf(name), true, p);
        EXPECT_FALSE(p.on) << name;
        EXPECT_EQ(p.sizeLabel, "大きさ:") << name;
        // The time stays out of the label even for files that exist and have a write time, such as
        // junk.pvi.
        EXPECT_EQ(p.timeLabel, "更新日:") << name;
        EXPECT_TRUE(allAre(p.picture, kBlack)) << name;
    }
}

}  // namespace
}  // namespace evfile
