/*
 * Exercises copying and pasting of images, layer attributes and clip boxes through an in-memory
 * clipboard. The fixture installs that clipboard, points the profile's temporary path at a fresh
 * folder and turns platformNT on; this flag decides whether a large image goes onto the clipboard
 * or into a temporary file. Tests build DIBs and attribute chunks byte by byte, put them under a
 * format and read them back through the functions under test. Formats put one after another sit
 * side by side until the clipboard is cleared, and an image is read differently when layer
 * attributes lie beside it.
 */
#include "docio/clipformats.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "events/chunkio.h"
#include "foundation/tmtc.h"
#include "platform/clipboard.h"
#include "platform/filesystem.h"
#include "platform/privatefolder.h"
#include "tests/document/paper_fixture.h"

using Bytes = std::vector<uint8_t>;

namespace {

constexpr platform::WindowId kWnd = 7;

// A DIB written field by field: the 40-byte header, then extra (bit fields or colour table),
// then the rows as given.
struct Dib {
    // The defaults describe an uncompressed 1 by 1 image of 32 bits without a colour table. The
    // cases fill the members by position, so their order must not change.
    uint32_t biSize = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bits = 32;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    Bytes extra;
    Bytes rows;
};

// Checks and corrects nothing, so that malformed blocks can be made. Forty header bytes are
// written whatever biSize says, and rows must already contain their padding.
Bytes build(const Dib& d) {
    ByteWriter w;
    w.u32(d.biSize);
    w.i32(d.width);
    w.i32(d.height);
    w.u16(d.planes);
    w.u16(d.bits);
    w.u32(d.compression);
    w.u32(0);  // image size
    w.i32(0);
    w.i32(0);
    w.u32(d.clrUsed);
    w.u32(0);
    Bytes b = w.data();
    b.insert(b.end(), d.extra.begin(), d.extra.end());
    b.insert(b.end(), d.rows.begin(), d.rows.end());
    return b;
}

// Reads the four bytes with the lowest first, so memory holding 1, 2, 3, 4 gives 0x04030201: blue
// in the lowest byte, alpha in the highest.
uint32_t pixel(const TMTC& img, int32_t x, int32_t y) {
    return loadLE32(img.seek(x, y));
}

void setPixel(TMTC& img, int32_t x, int32_t y, uint32_t argb) {
    storeLE32(img.seek(x, y), argb);
}

}  // namespace

class ClipFormatsTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        // The previous clipboard is kept because cb is a member of the fixture: TearDown has to
        // reinstall the old one before cb is destroyed.
        old = platform::setClipboard(&cb);
        std::string tmpl = (std::filesystem::temp_directory_path() / "clip_test_XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a writable string, and
        // dir can be taken from it only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        profile.tmpPath = dir;
        // The temporary file is used only without NT, so tests that need it switch this off
        // themselves.
        profile.platformNT = true;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        platform::setClipboard(old);
        PaperTest::TearDown();
    }
    // Empties the clipboard and puts bytes under format.
    void put(platform::ClipFormat format, const Bytes& bytes) {
        // An ASSERT in a helper leaves just the helper; the calling test goes on.
        ASSERT_TRUE(clearClipboard(kWnd, true));
        auto g = std::make_unique<platform::GlobalBlock>();
        g->bytes = bytes;
        // The block is handed over to the clipboard, so g is empty after this call.
        ASSERT_TRUE(setClipboardHandle(kWnd, format, std::move(g)));
    }
    // Copies the bytes inside the callback, while the clipboard has them at hand. The result stays
    // empty when there is no data to pass to it, as with a format that was merely announced.
    Bytes block(platform::ClipFormat format) {
        Bytes out;
        readClipboard(kWnd, format, [&](const uint8_t* p, size_t n) {
            out.assign(p, p + n);
            return true;
        });
        return out;
    }
    // The user's private folder inside the temporary folder, and the file in it.
    std::string clipFolder() const { return dir + "/pensora-" + std::to_string(::geteuid()); }
    std::string clipFile() const { return clipFolder() + "/pvClip.bmp"; }

    platform::MemoryClipboard cb;
    platform::Clipboard* old = nullptr;
    std::string dir;
};

TEST_F(ClipFormatsTest, FormatsAreRegisteredOnceEachUnderTheirOwnId) {
    const SClipFormats& f = clipFormats();
    const platform::ClipFormat ids[] = {f.layerAttr, f.maskAttr, f.maskData, f.clipBox, f.optAttr};
    for (size_t i = 0; i < 5; ++i) {
        // Registered formats lie from 0xC000 upwards, as on Windows, clear of the predefined ones
        // such as the DIB format.
        EXPECT_GE(ids[i], 0xC000u);
        for (size_t j = i + 1; j < 5; ++j) EXPECT_NE(ids[i], ids[j]);
    }
    // Registering a name a second time must give the same id, since the name is all that two
    // programs share.
    EXPECT_EQ(registerClipboardFormat("pvLayerAttr"), f.layerAttr);
    EXPECT_EQ(registerClipboardFormat("pvClipBox"), f.clipBox);
}

TEST_F(ClipFormatsTest, ImageGoesOutAsA32BitDibOfTheClippedBox) {
    TMTC img(3, 2);
    setPixel(img, 0, 0, 0x10203040);
    setPixel(img, 1, 0, 0x11223344);
    setPixel(img, 2, 0, 0x55667788);
    setPixel(img, 0, 1, 0x01020304);
    setPixel(img, 1, 1, 0x99AABBCC);
    setPixel(img, 2, 1, 0x0A0B0C0D);
    ASSERT_TRUE(clearClipboard(kWnd, true));
    // (1, -1, 5, 5) clipped to the image is (1, 0, 2, 2).
    ASSERT_TRUE(putClipboardImage(kWnd, img, sBox{1, -1, 5, 5}));
    const Bytes b = block(kCfDib);
    // The box's right edge, 1 + 5 = 6, is cut to 3 and its bottom, -1 + 5 = 4, to 2. That leaves 2
    // by 2 pixels of 4 bytes, 16 in all, after the 40-byte header; rows of 32-bit pixels need no
    // padding.
    ASSERT_EQ(b.size(), 40u + 16u);
    EXPECT_EQ(loadLE32(&b[0]), 40u);
    EXPECT_EQ(loadLE32(&b[4]), 2u);
    EXPECT_EQ(loadLE32(&b[8]), 2u);
    EXPECT_EQ(loadLE16(&b[12]), 1u);
    EXPECT_EQ(loadLE16(&b[14]), 32u);
    EXPECT_EQ(loadLE32(&b[16]), 0u);
    // The image size is filled in although uncompressed DIBs may leave it zero; the fields after
    // it stay zero.
    EXPECT_EQ(loadLE32(&b[20]), 16u);
    for (size_t i = 24; i < 40; ++i) EXPECT_EQ(b[i], 0) << i;
    // Bottom row first.
    EXPECT_EQ(loadLE32(&b[40]), 0x99AABBCCu);
    EXPECT_EQ(loadLE32(&b[44]), 0x0A0B0C0Du);
    EXPECT_EQ(loadLE32(&b[48]), 0x11223344u);
    EXPECT_EQ(loadLE32(&b[52]), 0x55667788u);

    int32_t w = 0, h = 0, bits = 0;
    ASSERT_TRUE(getClipboardDibInfo(kWnd, w, h, bits));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(bits, 32);
    EXPECT_TRUE(canPasteImage(kWnd));

    // From another program (no layer attributes): alpha 255.
    std::unique_ptr<TMTC> back = getClipboardImage(kWnd);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->size().x, 2);
    ASSERT_EQ(back->size().y, 2);
    EXPECT_EQ(pixel(*back, 0, 0), 0xFF223344u);
    EXPECT_EQ(pixel(*back, 1, 0), 0xFF667788u);
    EXPECT_EQ(pixel(*back, 0, 1), 0xFFAABBCCu);
    EXPECT_EQ(pixel(*back, 1, 1), 0xFF0B0C0Du);

    // With our own layer attributes beside it the alpha is kept.
    ASSERT_TRUE(putClipLayerAttr(kWnd, layer(addLayer(4, 4))));
    // The DIB has not changed. The attributes beside it are enough to keep the alpha, even though
    // they describe a 4 by 4 layer and the image is 2 by 2.
    back = getClipboardImage(kWnd);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(pixel(*back, 0, 0), 0x11223344u);
    EXPECT_EQ(pixel(*back, 1, 1), 0x0A0B0C0Du);
}

TEST_F(ClipFormatsTest, EmptyBoxPutsNothing) {
    TMTC img(3, 2);
    ASSERT_TRUE(clearClipboard(kWnd, true));
    // The box begins at x = 3, which is the image's width, so clipping leaves no columns. The copy
    // must report failure and leave the cleared clipboard without an image.
    EXPECT_FALSE(putClipboardImage(kWnd, img, sBox{3, 0, 2, 2}));
    EXPECT_FALSE(canPasteImage(kWnd));
    EXPECT_EQ(getClipboardImage(kWnd), nullptr);
}

TEST_F(ClipFormatsTest, DibsOfEveryDepthAreRead) {
    // Colour table entries B, G, R, 0.
    const Bytes table = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
    // The expected pixels are written as alpha, red, green, blue. DIB rows are stored from the
    // bottom up, so the first row of bytes in a case belongs to bottom and the second to top.
    struct Case {
        const char* name;
        Dib dib;
        uint32_t top[3];  // the image's top row, 3 pixels
        uint32_t bottom[3];
    };
    // Each stored row is padded to a multiple of 4 bytes: three pixels take 12 bytes at 24 bits, 8
    // at 16 bits, and 4 at 8, 4 or 1 bits. Short channels are stretched to 0 to 255: 16 of 31 is
    // 131.6 and gives 0x84, 32 of 63 is 129.5 and gives 0x82. With a colour table, index 2 picks
    // the bytes 70, 80, 90 for blue, green and red, hence 0xFF5A5046.
    const Case cases[] = {
        // 24 bits: rows of 9 bytes padded to 12; a 32-bit DIB from outside gets alpha 255.
        {"24",
         {40, 3, 2, 1, 24, 0, 0, {}, {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,  //
                                      11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0}},
         {0xFF0D0C0B, 0xFF100F0E, 0xFF131211},
         {0xFF030201, 0xFF060504, 0xFF090807}},
        {"32",
         {40, 3, 2, 1, 32, 0, 0, {}, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  //
                                      13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
         {0xFF0F0E0D, 0xFF131211, 0xFF171615},
         {0xFF030201, 0xFF070605, 0xFF0B0A09}},
        // 16 bits 5-5-5: 0x7C00 red, 0x03E0 green, 0x4210 16/31 of each = 132.
        {"16",
         {40,
          3,
          2,
          1,
          16,
          0,
          0,
          {},
          {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0,  //
           0x10, 0x42, 0x00, 0x00, 0xFF, 0x7F, 0, 0}},
         {0xFF848484, 0xFF000000, 0xFFFFFFFF},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        // 16 bits 5-6-5 by bit fields: 0x0400 is green 32/63 = 130.
        {"16 bit fields",
         {40,
          3,
          2,
          1,
          16,
          3,
          0,
          {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
          {0x00, 0xF8, 0x00, 0x04, 0x1F, 0x00, 0, 0,  //
           0xE0, 0x07, 0x00, 0x00, 0xFF, 0xFF, 0, 0}},
         {0xFF00FF00, 0xFF000000, 0xFFFFFFFF},
         {0xFFFF0000, 0xFF008200, 0xFF0000FF}},
        // 8 bits with a table of 3; index 3 lies past it and gives black.
        {"8",
         {40, 3, 2, 1, 8, 0, 3, table, {2, 1, 0, 0, 1, 3, 2, 0}},
         {0xFF3C3228, 0xFF000000, 0xFF5A5046},
         {0xFF5A5046, 0xFF3C3228, 0xFF1E140A}},
        // 4 bits: 0x21 is 2 then 1.
        {"4",
         {40, 3, 2, 1, 4, 0, 3, table, {0x21, 0x00, 0, 0, 0x12, 0x20, 0, 0}},
         {0xFF3C3228, 0xFF5A5046, 0xFF5A5046},
         {0xFF5A5046, 0xFF3C3228, 0xFF1E140A}},
        // 1 bit: 0b101 and 0b010, the table's first two entries.
        {"1",
         {40, 3, 2, 1, 1, 0, 2, {table.begin(), table.begin() + 8}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}},
         {0xFF1E140A, 0xFF3C3228, 0xFF1E140A},
         {0xFF3C3228, 0xFF1E140A, 0xFF3C3228}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On the clipboard, and read straight: the same image.
        put(kCfDib, build(c.dib));
        int32_t w = 0, h = 0, bits = 0;
        ASSERT_TRUE(getClipboardDibInfo(kWnd, w, h, bits));
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(bits, c.dib.bits);
        std::unique_ptr<TMTC> img = getClipboardImage(kWnd);
        ASSERT_NE(img, nullptr);
        ASSERT_EQ(img->size().x, 3);
        ASSERT_EQ(img->size().y, 2);
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(pixel(*img, x, 0), c.top[x]) << x;
            EXPECT_EQ(pixel(*img, x, 1), c.bottom[x]) << x;
        }
        // A negative height: the same rows top-down.
        Dib flipped = c.dib;
        // Only the sign changes, not the bytes. The first stored row becomes row 0, so the
        // expected rows trade places below.
        flipped.height = -2;
        const Bytes fb = build(flipped);
        img = readClipDib(fb.data(), fb.size(), false);
        ASSERT_NE(img, nullptr);
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(pixel(*img, x, 1), c.top[x]) << x;
            EXPECT_EQ(pixel(*img, x, 0), c.bottom[x]) << x;
        }
    }
}

TEST_F(ClipFormatsTest, ThirtyTwoBitsKeepTheirAlphaOnlyWhenAsked) {
    const Bytes b = build({40, 1, 1, 1, 32, 0, 0, {}, {1, 2, 3, 4}});
    // The last argument decides about the alpha byte: with true the stored 4 is kept, with false
    // it is replaced by 255.
    std::unique_ptr<TMTC> img = readClipDib(b.data(), b.size(), true);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(pixel(*img, 0, 0), 0x04030201u);
    img = readClipDib(b.data(), b.size(), false);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(pixel(*img, 0, 0), 0xFF030201u);
    // Below 24 bits the alpha is 255 even with our own attributes on the clipboard.
    put(kCfDib, build({40, 1, 1, 1, 16, 0, 0, {}, {0x1F, 0, 0, 0}}));
    ASSERT_TRUE(putClipLayerAttr(kWnd, layer(addLayer(4, 4))));
    // The pixel is 0x001F, all five blue bits set, so blue becomes 255. This format has no alpha
    // to keep, and the attributes must not turn it into 0.
    img = getClipboardImage(kWnd);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(pixel(*img, 0, 0), 0xFF0000FFu);
}

TEST_F(ClipFormatsTest, HostileDibsAreRefused) {
    const Bytes row4 = {1, 2, 3, 4};
    struct Case {
        const char* name;
        Dib dib;
        size_t cut = 0;  // bytes taken off the end
    };
    // Several rows are about sizes that must be worked out with care. Two rows of 2 pixels need 16
    // bytes and get 15; one 24-bit pixel needs 4 with its padding and gets 3. INT_MIN has no
    // positive counterpart in 32 bits. A table of 0x40000000 entries of 4 bytes is 2^32 bytes,
    // which wraps to 0 in 32 bits. A count of 0 at 8 bits means 256 entries, or 1024 bytes, and
    // one bit allows 2 entries, not 3.
    const Case cases[] = {
        {"rows past the block", {40, 2, 2, 1, 32, 0, 0, {}, Bytes(15, 0)}},
        {"24-bit padding missing", {40, 1, 1, 1, 24, 0, 0, {}, {1, 2, 3}}},
        {"zero width", {40, 0, 1, 1, 32, 0, 0, {}, row4}},
        {"negative width", {40, -1, 1, 1, 32, 0, 0, {}, row4}},
        {"zero height", {40, 1, 0, 1, 32, 0, 0, {}, row4}},
        {"width 10001", {40, 10001, 1, 1, 32, 0, 0, {}, row4}},
        {"height -10001", {40, 1, -10001, 1, 32, 0, 0, {}, row4}},
        {"height INT_MIN", {40, 1, INT32_MIN, 1, 32, 0, 0, {}, row4}},
        {"huge sides", {40, 0x7FFFFFFF, 0x7FFFFFFF, 1, 32, 0, 0, {}, row4}},
        {"two planes", {40, 1, 1, 2, 32, 0, 0, {}, row4}},
        {"7 bits", {40, 1, 1, 1, 7, 0, 0, {}, row4}},
        {"0 bits", {40, 1, 1, 1, 0, 0, 0, {}, row4}},
        {"RLE8", {40, 1, 1, 1, 8, 1, 1, {1, 2, 3, 0}, row4}},
        {"bit fields on 24 bits", {40, 1, 1, 1, 24, 3, 0, Bytes(12, 0xFF), row4}},
        {"compression 99", {40, 1, 1, 1, 32, 99, 0, {}, row4}},
        {"table past the block", {40, 1, 1, 1, 8, 0, 256, Bytes(16, 0), row4}},
        {"default table missing", {40, 1, 1, 1, 8, 0, 0, {}, row4}},
        {"table longer than the depth", {40, 1, 1, 1, 1, 0, 3, Bytes(12, 0), row4}},
        {"table count huge", {40, 1, 1, 1, 32, 0, 0x40000000, {}, row4}},
        {"bit fields missing", {40, 1, 1, 1, 16, 3, 0, {}, Bytes(8, 0)}},
        {"header of 39 bytes", {39, 1, 1, 1, 32, 0, 0, {}, row4}},
        {"header past the block", {124, 1, 1, 1, 32, 0, 0, {}, row4}},
        {"header of 0xFFFFFFFF bytes", {0xFFFFFFFF, 1, 1, 1, 32, 0, 0, {}, row4}},
        {"block shorter than a header", {40, 1, 1, 1, 32, 0, 0, {}, {}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = build(c.dib);
        // Used by the last case: its block is a bare header of 40 bytes, and taking one off leaves
        // 39.
        b.resize(b.size() - c.cut);
        int32_t w = 0, h = 0, bits = 0;
        // Asking for the size must refuse the same blocks as reading the image, both straight from
        // memory and, below, through the clipboard. Otherwise a caller could be told the size of
        // an image it cannot get.
        EXPECT_FALSE(readClipDibInfo(b.data(), b.size(), w, h, bits));
        EXPECT_EQ(readClipDib(b.data(), b.size(), true), nullptr);
        put(kCfDib, b);
        EXPECT_FALSE(getClipboardDibInfo(kWnd, w, h, bits));
        EXPECT_EQ(getClipboardImage(kWnd), nullptr);
    }
}

TEST_F(ClipFormatsTest, LargeCopiesGoThroughTheTemporaryFileOnlyWithoutNT) {
    // 4000 x 1000 pixels of 4 bytes are 16000000 bytes, above the limit for a copy without NT; the
    // small image has 4000000 and stays below it.
    TMTC big(4000, 1000);
    setPixel(big, 0, 999, 0x12345678);  // the first stored row's first pixel
    TMTC small(1000, 1000);
    const sBox bigBox{0, 0, 4000, 1000};
    const sBox smallBox{0, 0, 1000, 1000};

    // Without NT: 40 + 16000000 bytes is above 15728639, so the file takes it and the clipboard
    // only announces the DIB.
    profile.platformNT = false;
    ASSERT_TRUE(clearClipboard(kWnd, true));
    ASSERT_TRUE(putClipboardImage(kWnd, big, bigBox));
    std::error_code ec;
    // The file is the same DIB with a 14-byte bitmap file header in front.
    EXPECT_EQ(std::filesystem::file_size(clipFile(), ec), 14u + 40u + 16000000u);
    {
        std::ifstream f(clipFile(), std::ios::binary);
        char head[14];
        ASSERT_TRUE(f.read(head, 14));
        const auto* u = reinterpret_cast<const uint8_t*>(head);
        EXPECT_EQ(u[0], 'B');
        EXPECT_EQ(u[1], 'M');
        EXPECT_EQ(loadLE32(u + 2), 14u + 40u + 16000000u);
        EXPECT_EQ(loadLE32(u + 6), 0u);
        // The offset of the pixels: 14 bytes of file header and 40 of DIB header, with no colour
        // table between them and the rows.
        EXPECT_EQ(loadLE32(u + 10), 54u);
    }
    EXPECT_TRUE(block(kCfDib).empty());
    // The clipboard has no bytes to offer here, yet a paste must be possible because the file
    // holds the image.
    EXPECT_TRUE(canPasteImage(kWnd));
    std::unique_ptr<TMTC> back = getClipboardImage(kWnd);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->size().x, 4000);
    // There are no layer attributes on the clipboard, which would force the alpha of a clipboard
    // DIB to 255. An image from the temporary file keeps its alpha without them.
    EXPECT_EQ(pixel(*back, 0, 999), 0x12345678u);  // alpha as stored

    // 40 + 4000000 bytes go onto the clipboard, and the file is deleted.
    ASSERT_TRUE(clearClipboard(kWnd, true));
    ASSERT_TRUE(putClipboardImage(kWnd, small, smallBox));
    // Without NT a file left lying there is enough for a paste, so the large image of the earlier
    // copy must not outlive this smaller one.
    EXPECT_FALSE(platform::fileExists(clipFile()));
    EXPECT_EQ(block(kCfDib).size(), 40u + 4000000u);

    // With NT even the large copy goes onto the clipboard and no file is written.
    profile.platformNT = true;
    ASSERT_TRUE(clearClipboard(kWnd, true));
    ASSERT_TRUE(putClipboardImage(kWnd, big, bigBox));
    // The small copy has already removed the file, so its absence now shows that this large copy
    // wrote no new one.
    EXPECT_FALSE(platform::fileExists(clipFile()));
    EXPECT_EQ(block(kCfDib).size(), 40u + 16000000u);
}

TEST_F(ClipFormatsTest, TheTemporaryFileIsReadOnlyWithoutNTAndOnlyWhenWellFormed) {
    const Bytes dib = build({40, 1, 1, 1, 32, 0, 0, {}, {1, 2, 3, 4}});
    // Fills in just the two letters of the file header and leaves the other 12 bytes zero. The
    // read below succeeds all the same, so the size and offset fields are not what the reader goes
    // by.
    auto writeFile = [&](const char* magic, const Bytes& body) {
        Bytes file = {uint8_t(magic[0]), uint8_t(magic[1])};
        file.resize(14, 0);
        file.insert(file.end(), body.begin(), body.end());
        // The folder must exist before the file can be written, and its name has to agree with the
        // path the fixture puts together.
        ASSERT_EQ(platform::privateFolderIn(dir, kClipFolderName, true), clipFolder());
        ASSERT_TRUE(platform::writeFileAtomic(clipFile(), file));
    };
    ASSERT_TRUE(clearClipboard(kWnd, true));
    writeFile("BM", dib);
    EXPECT_FALSE(canPasteImage(kWnd));  // NT: the file is not looked at
    EXPECT_EQ(getClipboardImage(kWnd), nullptr);
    profile.platformNT = false;
    // The clipboard is still empty: the file alone makes the paste possible.
    EXPECT_TRUE(canPasteImage(kWnd));
    std::unique_ptr<TMTC> img = getClipboardImage(kWnd);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(pixel(*img, 0, 0), 0x04030201u);
    // The same image under other letters, so the refusal can only come from the missing BM.
    writeFile("XM", dib);
    EXPECT_EQ(getClipboardImage(kWnd), nullptr);
    writeFile("BM", Bytes(dib.begin(), dib.begin() + 40));  // 54 bytes: not longer than 54
    EXPECT_EQ(getClipboardImage(kWnd), nullptr);
}

// The temporary file holds the user's image where everyone may look: it is written only into
// a folder of the user's that nobody else may enter, as a file nobody else may read, and never
// through a link or into a folder someone else made or opened.
TEST_F(ClipFormatsTest, TheTemporaryFileIsAPrivateFileOfTheUsers) {
    // Large enough to need the temporary file: with a small image no file would be written and
    // nothing below would be tested.
    TMTC big(4000, 1000);
    const sBox bigBox{0, 0, 4000, 1000};
    profile.platformNT = false;
    const std::string victim = dir + "/victim";
    {
        std::ofstream v(victim);
        v << "keep";
    }
    // Hides the fixture's put inside this test. It returns the result of the copy, because some of
    // the copies below are expected to fail.
    auto put = [&] {
        EXPECT_TRUE(clearClipboard(kWnd, true));
        return putClipboardImage(kWnd, big, bigBox);
    };
    auto victimKept = [&] {
        std::ifstream v(victim);
        std::string text;
        v >> text;
        return text == "keep";
    };
    // With an empty mask the system takes no permission bits away. The modes 0700 and 0600 found
    // below must therefore have been asked for by the code itself.
    const mode_t oldMask = ::umask(0);

    // A link at the name in the shared folder is not written through.
    ASSERT_EQ(::symlink(victim.c_str(), (dir + "/pvClip.bmp").c_str()), 0);
    ASSERT_TRUE(put());
    EXPECT_TRUE(victimKept());
    struct stat st {};
    // lstat describes the name itself and does not follow a link, so a link to a proper folder
    // would not pass as a folder here.
    ASSERT_EQ(::lstat(clipFolder().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask 07777 drops the file type from st_mode and leaves the permission bits together with
    // the set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    ASSERT_EQ(::lstat(clipFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, off_t(14 + 40 + 16000000));

    // A link the user left in the private folder is replaced, not written through.
    ASSERT_EQ(::unlink(clipFile().c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), clipFile().c_str()), 0);
    ASSERT_TRUE(put());
    EXPECT_TRUE(victimKept());
    // The name must now be a regular file: had the copy gone through the link, the link would
    // still be here and the victim would be overwritten.
    ASSERT_EQ(::lstat(clipFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    // A folder open to others at the folder's name, or a link there, takes nothing and gives
    // nothing.
    std::filesystem::remove_all(clipFolder());
    // Since the mask is empty, the folder really gets 0777. It belongs to the right user, so its
    // open permissions are the reason for the refusal.
    ASSERT_EQ(::mkdir(clipFolder().c_str(), 0777), 0);
    // The copy as a whole fails; it does not fall back to placing the large image on the
    // clipboard.
    EXPECT_FALSE(put());
    EXPECT_TRUE(std::filesystem::is_empty(clipFolder()));
    EXPECT_FALSE(canPasteImage(kWnd));
    std::filesystem::remove_all(clipFolder());
    const std::string elsewhere = dir + "/elsewhere";
    // This folder is private and the user's own, so the copy below can be refused only because a
    // link leads to it.
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), clipFolder().c_str()), 0);
    EXPECT_FALSE(put());
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    EXPECT_FALSE(canPasteImage(kWnd));
    ::umask(oldMask);
}

TEST_F(ClipFormatsTest, LayerAttributesRoundTripWithTheCopyBit) {
    sizePaper(16, 16);
    CLayerData& ld = layer(addLayer(16, 16, LM_SCR));
    ld.title = "レイヤ A";
    ld.trans = 77;
    ld.visible = true;
    ld.maskProtected = true;
    ASSERT_TRUE(clearClipboard(kWnd, true));
    ASSERT_TRUE(putClipLayerAttr(kWnd, ld));
    const Bytes b = block(clipFormats().layerAttr);
    // "レイヤ A" is 5 UTF-16 units: a stored length of 11, a field of 12.
    ASSERT_EQ(b.size(), 80u + 12u);
    EXPECT_EQ(loadLE32(&b[0]), chunkTag("PLYR"));
    // The chunk's size counts the 72-byte head and the title field, but not the 8 bytes of tag and
    // size in front of them.
    EXPECT_EQ(loadLE32(&b[4]), 72u + 12u);
    // The flags begin at byte 12 of the block, 4 bytes into the head. Both checks mask the value,
    // so bits outside 0x40 and 0x13 may be set or not.
    EXPECT_EQ(loadLE16(&b[12]) & 0x40, 0x40);
    EXPECT_EQ(loadLE16(&b[12]) & 0x13, 0x13);

    SKlyHeader h;
    std::string title;
    ASSERT_TRUE(getClipLayerAttr(kWnd, h, title));
    EXPECT_EQ(title, "レイヤ A");
    EXPECT_EQ(h.mode, uint8_t(LM_SCR));
    EXPECT_EQ(h.trans, 77);
    EXPECT_EQ(h.imgSize.x, 16);
    // Five units of 2 bytes make 10, and the stored length is one more; the twelfth byte of the
    // field is padding.
    EXPECT_EQ(h.nameLength, 11);
    EXPECT_NE(h.flags & 0x40, 0);
}

TEST_F(ClipFormatsTest, LayerAttributesOfAnotherTagOrTooSmallAreRefused) {
    // The size written into the chunk and the real length of the block are separate arguments, so
    // either can be the shorter one. The head is all zeros, which is why a successful read gives a
    // trans of 0.
    auto chunk = [](const char* tag, uint32_t size, size_t blockBytes, const Bytes& title) {
        ByteWriter w;
        w.chars(tag);
        w.u32(size);
        w.zeros(72);
        Bytes b = w.data();
        b.insert(b.end(), title.begin(), title.end());
        b.resize(blockBytes, 0);
        return b;
    };
    // ABC in UTF-16 with the low byte first, closed by a zero unit: 8 bytes.
    const Bytes ab = {'A', 0, 'B', 0, 'C', 0, 0, 0};
    struct Case {
        const char* name;
        Bytes block;
        bool ok;
        const char* title;
    };
    // The smallest accepted block has 8 + 72 = 80 bytes and a stated size of 72; one less of
    // either is refused. A size of 74 leaves 2 bytes of title, giving A although the block goes
    // on. A block of 84 bytes leaves 4, giving AB however large the stated size is.
    const Case cases[] = {
        {"PLYR 72", chunk("PLYR", 72, 80, {}), true, ""},
        {"PLYR 71", chunk("PLYR", 71, 80, {}), false, ""},
        {"PMSK", chunk("PMSK", 80, 88, ab), false, ""},
        {"block of 79 bytes", chunk("PLYR", 72, 79, {}), false, ""},
        // The title ends with the chunk's size ...
        {"chunk shorter than the block", chunk("PLYR", 72 + 2, 88, ab), true, "A"},
        // ... or with the block, whichever comes first.
        {"size past the block", chunk("PLYR", 0xFFFFFFF0, 84, ab), true, "AB"},
        {"whole title", chunk("PLYR", 80, 88, ab), true, "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(clipFormats().layerAttr, c.block);
        SKlyHeader h;
        // The 99 and the title kept are markers: a refusal must leave both outputs alone, while a
        // success overwrites them even when the title read is empty.
        h.trans = 99;
        std::string title = "kept";
        EXPECT_EQ(getClipLayerAttr(kWnd, h, title), c.ok);
        EXPECT_EQ(title, c.ok ? c.title : "kept");
        EXPECT_EQ(h.trans, c.ok ? 0 : 99);
    }
}

TEST_F(ClipFormatsTest, PastedAttributesLimitTheModeAndKeepATitleOnlyWhenGiven) {
    sizePaper(16, 16);
    CLayerData& ld = layer(addLayer(16, 16));
    ld.title = "old";
    struct Case {
        uint8_t mode;
        TLayerMode want;
        const char* title;
        const char* wantTitle;
    };
    // Modes 21, 22 and 200 end up as LM_PINLIGHT, while 2 passes through as LM_SUB.
    const Case cases[] = {
        {200, LM_PINLIGHT, "", "old"},
        {21, LM_PINLIGHT, "new", "new"},
        {22, LM_PINLIGHT, "", "new"},
        {2, LM_SUB, "", "new"},
    };
    // The rows share one layer and depend on their order: the title set by the second row has to
    // survive the empty titles of the third and fourth.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        SKlyHeader h;
        h.mode = c.mode;
        h.trans = 40;
        h.flags = 0x02;  // hidden, mask protection
        ASSERT_TRUE(setClipLayerAttr(ld, h, c.title));
        EXPECT_EQ(ld.mode, c.want);
        EXPECT_EQ(ld.title, c.wantTitle);
        EXPECT_EQ(ld.trans, 40);
        EXPECT_FALSE(ld.visible);
        EXPECT_TRUE(ld.maskProtected);
    }
}

TEST_F(ClipFormatsTest, ClipBoxRoundTripsAndAnAnnouncedOneHasNoData) {
    ASSERT_TRUE(clearClipboard(kWnd, true));
    // The negative x is deliberate: a box may start outside the image and must be stored with its
    // sign, not clipped.
    ASSERT_TRUE(putClipBox(kWnd, sBox{-3, 5, 70, 9}));
    const Bytes b = block(clipFormats().clipBox);
    // Four 32-bit values in the order x, y, w, h.
    ASSERT_EQ(b.size(), 16u);
    EXPECT_EQ(int32_t(loadLE32(&b[0])), -3);
    EXPECT_EQ(loadLE32(&b[4]), 5u);
    EXPECT_EQ(loadLE32(&b[8]), 70u);
    EXPECT_EQ(loadLE32(&b[12]), 9u);
    sBox box;
    ASSERT_TRUE(getClipBox(kWnd, box));
    EXPECT_EQ(box.x, -3);
    EXPECT_EQ(box.y, 5);
    EXPECT_EQ(box.w, 70);
    EXPECT_EQ(box.h, 9);

    ASSERT_TRUE(clearClipboard(kWnd, true));
    ASSERT_TRUE(markClipBox(kWnd));
    // Known values, to show that a failed read leaves the caller's box as it was.
    box = sBox{1, 1, 1, 1};
    EXPECT_FALSE(getClipBox(kWnd, box));
    EXPECT_EQ(box.x, 1);
    // Twelve bytes are one value short of a box.
    put(clipFormats().clipBox, Bytes(12, 0));
    EXPECT_FALSE(getClipBox(kWnd, box));

    // From here the clipboard cannot be opened; writing and asking must both answer false.
    cb.setOpenFails(true);
    EXPECT_FALSE(putClipBox(kWnd, box));
    EXPECT_FALSE(canPasteImage(kWnd));
    cb.setOpenFails(false);
}

TEST_F(ClipFormatsTest, ClipboardPasteMakesANewLayerWithTheCopiedAttributes) {
    sizePaper(8, 8);
    const int32_t src = addLayer(8, 8, LM_SCR);
    layer(src).title = "元";
    layer(src).trans = 128;
    // The new layer is placed directly above the current one, so this fixes the index src + 1
    // expected after the paste.
    paper->layerMngr()->setCurIndex(src);
    const int32_t before = paper->getLayerCount();

    // Nothing on the clipboard: no paste.
    ASSERT_TRUE(clearClipboard(kWnd, true));
    EXPECT_FALSE(eventPasteNewLayerFromClipboard(*paper, kWnd, flow.get(), false));
    EXPECT_EQ(paper->getLayerCount(), before);

    TMTC img(2, 2);
    // Half transparent on purpose. The alpha of 0x80 reaches the new layer because the layer
    // attributes are put beside the image.
    setPixel(img, 1, 1, 0x80FF0000);
    ASSERT_TRUE(putClipboardImage(kWnd, img, sBox{0, 0, 2, 2}));
    ASSERT_TRUE(putClipLayerAttr(kWnd, layer(src)));
    ASSERT_TRUE(eventPasteNewLayerFromClipboard(*paper, kWnd, flow.get(), false));
    ASSERT_EQ(paper->getLayerCount(), before + 1);
    const CLayerData& got = *paper->getActiveLayerData();
    EXPECT_EQ(paper->ActiveLayer(), src + 1);
    EXPECT_EQ(got.title, "元");
    EXPECT_EQ(got.mode, LM_SCR);
    EXPECT_EQ(got.trans, 128);
    EXPECT_EQ(got.imageTC->getColor(1, 1), 0x80FF0000u);

    // A head from another process whose image size no paper may have is refused.
    Bytes attr = block(clipFormats().layerAttr);
    // Byte 32 of the block is byte 24 of the head, after the 8 bytes of tag and size.
    storeLE32(&attr[32], 20000);  // imgSize.x
    const Bytes dib = block(kCfDib);
    // put empties the clipboard, so both blocks were read out beforehand. The attributes are then
    // added with setClipboardHandle, as a second put would remove the DIB again.
    put(kCfDib, dib);
    auto g = std::make_unique<platform::GlobalBlock>();
    g->bytes = attr;
    ASSERT_TRUE(setClipboardHandle(kWnd, clipFormats().layerAttr, std::move(g)));
    // The DIB is the one that was pasted successfully above, so the refusal is due to the width of
    // 20000 in the head. No layer may be left behind by the failed paste.
    EXPECT_FALSE(eventPasteNewLayerFromClipboard(*paper, kWnd, flow.get(), false));
    EXPECT_EQ(paper->getLayerCount(), before + 1);
}
