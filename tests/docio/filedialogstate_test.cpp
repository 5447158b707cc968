// One run of a file dialog as plain logic: the filters of each kind as labels and patterns,
// the options and the starting name, filter and folder, the check box of the event dialogs,
// the name kept in step with the chosen filter, what a confirmed dialog hands back, and the
// preview of the selected file, damaged files included.

#include "docio/filedialogstate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/appprofile.h"
#include "base/bmpfixture.h"
#include "docio/layeredfile.h"
#include "docio/saveproc.h"
#include "platform/imagedecode.h"
#include "platform/pngfixture.h"
#include "tests/docio/eventfile_fixture.h"
#include "tests/platform/psdfixture.h"

namespace {

// ---- filters ----

TEST(FileDialogFilters, EachFilterIsALabelWithItsPatterns) {
    const std::vector<SFileDialogFilter> f = splitFilterString(getFilterString(ofAllImagesR));
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[0].label, "Pensora (*.pvi)");
    EXPECT_EQ(f[0].patterns, std::vector<std::string>{"*.pvi"});
    EXPECT_EQ(f[3].label, "JPEG (*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi)");
    EXPECT_EQ(f[3].patterns,
              (std::vector<std::string>{"*.JPG", "*.JPEG", "*.JPE", "*.JIF", "*.JFIF", "*.JFI"}));
    EXPECT_EQ(f[6].label, "すべての画像");
    EXPECT_EQ(f[6].patterns.size(), 11u);
    EXPECT_EQ(f[7].label, "すべてのファイル");
    EXPECT_EQ(f[7].patterns, std::vector<std::string>{"*.*"});

    const std::vector<SFileDialogFilter> e = splitFilterString(getFilterString(ofEventsW));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].label, "Pensora VEX イベント (*.pve/*.pe5)");
    EXPECT_EQ(e[0].patterns, (std::vector<std::string>{"*.pve", "*.pe5"}));
}

TEST(FileDialogFilters, EmptyAndOddTexts) {
    EXPECT_TRUE(splitFilterString("").empty());
    EXPECT_TRUE(splitFilterString(getFilterString(TOpenFilterType(19))).empty());
    // A label without patterns, or with only empty ones, is left out.
    const std::vector<SFileDialogFilter> f = splitFilterString("A|*.a;;*.b|B||C");
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].patterns, (std::vector<std::string>{"*.a", "*.b"}));
}

// ---- setting up ----

TEST(FileDialogState, OptionsAndStartOfEachDialog) {
    struct Case {
        int kind;
        const char* name;
        int32_t index;  // 0: none given
        const char* caption;
        bool valid, save, preview, checkBox;
        const char* initialName;
        int32_t initialIndex;
    };
    const Case cases[] = {
        // Open kinds keep the name as it is.
        {0, "pic.pvi", 0, nullptr, true, false, true, false, "pic.pvi", 1},
        {1, "pic.pvi", 2, nullptr, true, false, false, false, "pic.pvi", 2},
        {2, "ev", 0, "停止状態で開く(&A)", true, false, true, true, "ev", 1},
        // A check box needs the preview area.
        {3, "a.pmt", 0, "x", true, false, false, false, "a.pmt", 1},
        // Save kinds give the name the extension of the starting filter.
        {8, "pic.pvi", 3, nullptr, true, true, true, false, "pic.jpg", 3},
        {8, "pic", 0, nullptr, true, true, true, false, "pic.pvi", 1},
        // No fifth filter in kind 9: the first, and its extension.
        {9, "pic.png", 5, nullptr, true, true, true, false, "pic.bmp", 1},
        {10, "ev", 0, "保護付きイベント(&V)", true, true, true, true, "ev", 1},
        {11, "set.txt", 0, nullptr, true, true, false, false, "set.pmt", 1},
        {13, "pal.ppl", 2, nullptr, true, true, false, false, "pal.aco", 2},
        {17, "layer", 2, nullptr, true, true, true, false, "layer.png", 2},
        {18, "x.cur", 0, nullptr, true, false, false, false, "x.cur", 1},
        {19, "x", 0, nullptr, false, false, false, false, "x", 1},
    };
    for (const Case& c : cases) {
        const int32_t index = c.index;
        CFileDialogState s(TOpenFilterType(c.kind), c.name, c.index == 0 ? nullptr : &index,
                           nullptr, c.caption);
        EXPECT_EQ(s.valid(), c.valid) << c.kind;
        EXPECT_EQ(s.isSave(), c.save) << c.kind;
        EXPECT_EQ(s.overwritePrompt(), c.save) << c.kind;
        EXPECT_EQ(s.fileMustExist(), c.valid && !c.save) << c.kind;
        EXPECT_EQ(s.hasPreview(), c.preview) << c.kind;
        EXPECT_EQ(s.hasCheckBox(), c.checkBox) << c.kind;
        EXPECT_EQ(s.initialName(), c.initialName) << c.kind;
        EXPECT_EQ(s.initialFilterIndex(), c.initialIndex) << c.kind;
        EXPECT_EQ(s.defaultExt(), getFilterDefaultExt(TOpenFilterType(c.kind))) << c.kind;
    }
    const std::string folder = "/some/where";
    CFileDialogState s(ofGradientsR, "g.pgs", nullptr, &folder);
    EXPECT_EQ(s.initialFolder(), "/some/where");
    EXPECT_EQ(CFileDialogState(ofGradientsR, "g.pgs").initialFolder(), "");
}

TEST(SaveProc, TheFileNameFollowsThePickedFilter) {
    const TSaveProc save("dir.v2/pic", ofAllImagesW);
    EXPECT_EQ(save.original(), "dir.v2/pic");
    EXPECT_TRUE(save.isSave());
    EXPECT_EQ(save.nameForFilter("picture.pvi", 3), "picture.jpg");
    EXPECT_EQ(save.nameForFilter("dir.v2/picture", 2), "dir.v2/picture.bmp");
    EXPECT_EQ(save.nameForFilter("picture.pvi", 6), "picture.pvi");
    EXPECT_EQ(save.nameForFilter("", 2), "");
    // Open dialogs leave the name alone.
    const TSaveProc open("pic", ofAllImagesR);
    EXPECT_FALSE(open.isSave());
    EXPECT_EQ(open.filterExt(1), "");
    EXPECT_EQ(open.nameForFilter("picture.pvi", 3), "picture.pvi");
    // The event save dialog's one filter has no extension to give.
    EXPECT_EQ(TSaveProc("ev", ofEventsW).nameForFilter("ev.pe5", 1), "ev.pe5");
}

// ---- preview state ----

class FileDialogStateFiles : public evfile::EventFileTest {
  protected:
    void SetUp() override {
        EventFileTest::SetUp();
        m_saved = AppProfile().useFilePreview;
    }
    void TearDown() override {
        AppProfile().useFilePreview = m_saved;
        EventFileTest::TearDown();
    }
    static bool allBlack(const TMTC& img) {
        for (int32_t y = 0; y < img.m_dwHeight; ++y) {
            for (int32_t x = 0; x < img.m_dwWidth; ++x) {
                if (loadLE32(img.seek(x, y)) != 0xFF000000u) return false;
            }
        }
        return true;
    }
    evfile::Bytes pngBytes() const {
        pngfix::PngSpec png;
        png.width = 2;
        png.height = 2;
        png.rows = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        return pngfix::writePng(png);
    }

  private:
    bool m_saved = true;
};

TEST_F(FileDialogStateFiles, ConfirmingHandsBackPathFilterAndFolder) {
    const std::string file = pathOf("a.pgs");
    writeFile(file, {1, 2, 3});
    std::string path = "kept";
    int32_t index = 0;
    std::string folder = "old";
    const CFileDialogState open(ofGradientsR, "a.pgs");
    // An open dialog takes only a file that exists.
    EXPECT_FALSE(open.finish(pathOf("missing.pgs"), 1, path, &index, &folder));
    EXPECT_FALSE(open.finish(dir.string(), 1, path, &index, &folder));
    EXPECT_EQ(path, "kept");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(folder, "old");
    ASSERT_TRUE(open.finish(file, 1, path, &index, &folder));
    EXPECT_EQ(path, file);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(folder, dir.string());
    ASSERT_TRUE(open.finish(file, 1, path, nullptr, nullptr));

    // A save dialog takes a new name; a file at the top of the tree lies in "/".
    const CFileDialogState save(ofAllImagesW, "b");
    ASSERT_TRUE(save.finish("/new.jpg", 3, path, &index, &folder));
    EXPECT_EQ(path, "/new.jpg");
    EXPECT_EQ(index, 3);
    EXPECT_EQ(folder, "/");
    EXPECT_FALSE(save.finish("", 1, path, &index, &folder));
    EXPECT_FALSE(CFileDialogState(TOpenFilterType(19), "x").finish(file, 1, path, &index, &folder));
}

TEST_F(FileDialogStateFiles, SelectionCheckBoxAndSettings) {
    AppProfile().useFilePreview = true;
    const std::string png = pathOf("p.png");
    writeFile(png, pngBytes());
    CFileDialogState s(ofAllImagesR, "");
    EXPECT_TRUE(s.previewChecked());
    // Nothing selected yet: no preview.
    EXPECT_FALSE(s.preview().on);
    EXPECT_EQ(s.preview().sizeLabel, "大きさ:");
    s.selectPath(png);
    EXPECT_EQ(s.selectedPath(), png);
    ASSERT_TRUE(s.preview().on);
    EXPECT_EQ(s.preview().sizeLabel, "大きさ: 2 × 2");
    EXPECT_FALSE(allBlack(s.preview().picture));
    // Unticked: black, the labels still those of the file.
    s.setPreviewChecked(false);
    EXPECT_TRUE(s.preview().on);
    EXPECT_TRUE(allBlack(s.preview().picture));
    EXPECT_EQ(s.preview().sizeLabel, "大きさ: 2 × 2");
    s.storePreviewChoice();
    EXPECT_FALSE(AppProfile().useFilePreview);
    EXPECT_FALSE(CFileDialogState(ofAllImagesR, "").previewChecked());
    // A folder: no preview, empty labels.
    s.setPreviewChecked(true);
    s.selectPath(dir.string());
    EXPECT_FALSE(s.preview().on);
    EXPECT_EQ(s.preview().sizeLabel, "大きさ:");
    EXPECT_EQ(s.preview().timeLabel, "更新日:");
    EXPECT_TRUE(allBlack(s.preview().picture));
}

// A file cut short shows no preview, each cut at every length up to 64 bytes and then at spread
// lengths up to one byte short: BMP, JPEG and PSD cut anywhere, PNG anywhere before its end
// chunk, the layered image and the event file anywhere before the end of their thumbnail
// (their thumbnail readers read no further).  A longer cut that still shows a preview shows
// that of the whole file.
TEST_F(FileDialogStateFiles, TruncatedFilesShowNoPreview) {
    record();
    ASSERT_EQ(saveLayeredImageFile(pathOf("whole.pvi"), *paper), cChunkOK);
    ASSERT_TRUE(saveEventFile(pathOf("whole.pe5"), *paper, true, -1, -1, true));
    // 4 x 2 at 24 bits: rows of 12 bytes without padding, so every cut loses pixels.
    bmpfix::BmpSpec bmp;
    bmp.width = 4;
    bmp.height = 2;
    bmp.data.assign(24, 0x80);
    std::vector<uint8_t> pixels(4 * 8 * 8, 0x40);
    sBitmapInfoHeader info;
    info.biSize = 40;
    info.biWidth = 8;
    info.biHeight = -8;
    info.biPlanes = 1;
    info.biBitCount = 32;
    evfile::Bytes jpeg;
    ASSERT_EQ(platform::jpegEncodeToMemory(info, pixels.data(), pixels.size(),
                                           platform::JpegSaveParam{}, jpeg),
              GDLLERR_NOTHING);
    psdfix::PsdSpec psd;
    psd.width = 2;
    psd.height = 2;
    psd.planes = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    struct Whole {
        const char* ext;
        evfile::Bytes bytes;
        size_t needs;  // the bytes the preview cannot do without
    };
    const evfile::Bytes pvi = fileBytes(pathOf("whole.pvi"));
    const evfile::Bytes pe5 = fileBytes(pathOf("whole.pe5"));
    const evfile::Bytes png = pngBytes();
    const evfile::Bytes bmpBytes = bmpfix::makeBmp(bmp);
    const evfile::Bytes psdBytes = psdfix::makePsd(psd);
    const Whole wholes[] = {
        // Its head and the start of its thumbnail at the least.
        {".pvi", pvi, 65},
        {".pe5", pe5, eventChunkAt(pe5)},
        // All but the 12 bytes of IEND.
        {".png", png, png.size() - 12},
        {".bmp", bmpBytes, bmpBytes.size()},
        {".jpg", jpeg, jpeg.size()},
        {".psd", psdBytes, psdBytes.size()},
    };
    for (const Whole& w : wholes) {
        const std::string full = pathOf((std::string("full") + w.ext).c_str());
        writeFile(full, w.bytes);
        CFileDialogState s(ofAllImagesR, "");
        s.selectPath(full);
        ASSERT_TRUE(s.preview().on) << w.ext;
        const std::string fullLabel = s.preview().sizeLabel;
        std::vector<size_t> cuts;
        for (size_t n = 0; n < w.bytes.size() && n <= 64; ++n) cuts.push_back(n);
        for (size_t n = 65; n < w.bytes.size(); n += 1 + w.bytes.size() / 97) cuts.push_back(n);
        cuts.push_back(w.bytes.size() - 1);
        for (size_t n : cuts) {
            const std::string cut = pathOf((std::string("cut") + w.ext).c_str());
            writeFile(cut, evfile::Bytes(w.bytes.begin(), w.bytes.begin() + long(n)));
            s.selectPath(cut);
            if (s.preview().on) {
                EXPECT_GE(n, w.needs) << w.ext;
                EXPECT_EQ(s.preview().sizeLabel, fullLabel) << w.ext << " cut to " << n;
                continue;
            }
            EXPECT_EQ(s.preview().sizeLabel, "大きさ:") << w.ext << " cut to " << n;
            EXPECT_EQ(s.preview().timeLabel, "更新日:") << w.ext << " cut to " << n;
            EXPECT_TRUE(allBlack(s.preview().picture)) << w.ext << " cut to " << n;
        }
    }
}

}  // namespace
