/*
 * Exercises the clipboard object and the engine's copy and paste functions against Qt's system
 * clipboard inside one process. The fixture installs a fresh clipboard object as the current one,
 * so the free functions such as putClipboardImage reach it, while qtClipboard() shows what other
 * programs would see. Tests copy through one side and check through the other: engine pixels, DIB
 * bytes and Qt images are all reduced to lists of 0xAARRGGBB values or raw bytes before comparing.
 * Foreign content is imitated by replacing the system clipboard's QMimeData, which also ends our
 * ownership.
 */
#include "platform/qt/qtclipboard.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "docio/clipformats.h"
#include "document/layers/layerdata.h"
#include "foundation/tmtc.h"
#include "platform/clipformatname.h"
#include "platform/qt/qtclipmimedata.h"
#include "tests/platform/qt/qtapp.h"

using Bytes = std::vector<uint8_t>;

namespace {

constexpr platform::WindowId kWin = 5;
constexpr platform::WindowId kOther = 6;

QClipboard& qtClipboard() {
    return *QGuiApplication::clipboard();
}

// Takes the bytes by value and moves them into the new block; the returned handle owns the block,
// so a test can pass it straight on.
platform::HGlobal block(Bytes bytes) {
    auto b = std::make_unique<platform::GlobalBlock>();
    b->bytes = std::move(bytes);
    return b;
}

Bytes bytesOf(const QByteArray& a) {
    return Bytes(a.begin(), a.end());
}

// QBuffer writes into out through a pointer and must be open for writing before save. The result
// of save is not looked at: if Qt cannot write this kind, the array comes back without a usable
// picture and the test's own comparison fails.
QByteArray encoded(const QImage& image, const char* kind) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, kind);
    return out;
}

// A 3 x 2 image: every pixel another colour, alpha 0x80 on the bottom row.
QImage sample() {
    // Format_ARGB32 is not premultiplied, so the colours under alpha 0x80 are kept exactly. Pixel
    // (2, 1), for example, is red 90, green 120, blue 55, which reads back as 0x805A7837.
    QImage img(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            img.setPixel(
                x, y, qRgba(10 + 40 * x, 20 + 100 * y, 30 + 10 * x + 5 * y, y == 1 ? 0x80 : 0xFF));
    return img;
}

// The pixels of an engine image as Qt's 0xAARRGGBB, the pixels of a Qt image likewise.
std::vector<uint32_t> pixelsOf(const TMTC& img) {
    // Goes row by row from the top, as the QImage overload does, so the two lists can be compared
    // element by element. The little-endian load turns bytes stored as blue, green, red, alpha
    // into 0xAARRGGBB.
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < img.size().y; ++y)
        for (int32_t x = 0; x < img.size().x; ++x) out.push_back(loadLE32(img.seek(x, y)));
    return out;
}

// With opaque set, alpha is forced to 255 and the colour left alone: 0x805A7837 becomes
// 0xFF5A7837. That is the expected value wherever a paste or export drops the alpha. Converting
// first makes the result independent of the pixel format a decoder chose.
std::vector<uint32_t> pixelsOf(const QImage& image, bool opaque) {
    const QImage a = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<uint32_t> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            out.push_back(a.pixel(x, y) | (opaque ? 0xFF000000u : 0u));
    return out;
}

// The inverse of pixelsOf for engine images: QImage::pixel gives 0xAARRGGBB and storeLE32 lays it
// out in the byte order that loadLE32 reads back.
std::unique_ptr<TMTC> engineImage(const QImage& image) {
    auto img = std::make_unique<TMTC>(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) storeLE32(img->seek(x, y), image.pixel(x, y));
    return img;
}

// Another program's clipboard: a plain QMimeData with these formats.
void offer(const std::vector<std::pair<QString, QByteArray>>& formats) {
    // The system clipboard takes ownership of md, so it must not be deleted here. Setting it
    // replaces everything offered before, whoever put it there.
    auto* md = new QMimeData;
    for (const auto& [mime, data] : formats) md->setData(mime, data);
    qtClipboard().setMimeData(md);
}

// What another instance of ours sees of the clipboard now: every format as bytes.
void handToAnotherInstance() {
    // All bytes are copied out before offer() runs, because offer() replaces the very object md
    // points to. Asking for the data also makes announced formats render now.
    const QMimeData* md = qtClipboard().mimeData();
    ASSERT_NE(md, nullptr);
    std::vector<std::pair<QString, QByteArray>> formats;
    // Only our private formats are carried over. The standard image formats are left behind, so a
    // paste that follows has to work from our own DIB and attributes.
    for (const QString& f : md->formats())
        if (f.startsWith(QLatin1String("application/x-pensora-")))
            formats.push_back({f, md->data(f)});
    offer(formats);
}

// A DIB written field by field: the 40-byte header, then the rows.
Bytes dib(int32_t width, int32_t height, uint16_t bits, uint32_t infoSize, uint16_t planes,
          size_t rowBytes) {
    // The header comes to 4 + 4 + 4 + 2 + 2 + 6 * 4 = 40 bytes whatever infoSize claims, and
    // rowBytes is not checked against the sides. So a caller can make a header that lies or rows
    // that are too short.
    ByteWriter w;
    w.u32(infoSize);
    w.i32(width);
    w.i32(height);
    w.u16(planes);
    w.u16(bits);
    for (int i = 0; i < 6; ++i) w.u32(0);
    Bytes b = w.data();
    b.resize(b.size() + rowBytes, 0x55);
    return b;
}

// A PNG whose header claims width x height (its CRC made right), with the image data of a
// 1 x 1 picture.
QByteArray pngClaiming(uint32_t width, uint32_t height) {
    // Offsets in the file: the signature takes 0 to 7, the chunk length 8 to 11, "IHDR" 12 to 15,
    // the width 16 to 19, the height 20 to 23, five more header bytes 24 to 28 and the CRC 29 to
    // 32.
    QByteArray png = encoded(QImage(1, 1, QImage::Format_RGB32), "png");
    auto* p = reinterpret_cast<uint8_t*>(png.data());
    // The signature (8), the length (4), then "IHDR" and its 13 bytes.
    p[16] = uint8_t(width >> 24), p[17] = uint8_t(width >> 16), p[18] = uint8_t(width >> 8),
    p[19] = uint8_t(width);
    // PNG numbers are big-endian: 100000 is 0x000186A0 and is stored as 00 01 86 A0.
    p[20] = uint8_t(height >> 24), p[21] = uint8_t(height >> 16), p[22] = uint8_t(height >> 8),
    p[23] = uint8_t(height);
    // The CRC covers the chunk type and its data, 4 + 13 = 17 bytes from offset 12, but not the
    // length. With the old CRC a decoder could reject the file for the mismatch before the claimed
    // size mattered.
    const uLong crc = crc32(0, p + 12, 17);
    p[29] = uint8_t(crc >> 24), p[30] = uint8_t(crc >> 16), p[31] = uint8_t(crc >> 8),
    p[32] = uint8_t(crc);
    return png;
}

// Gives each test its own clipboard object, installed as the current one, and an empty system
// clipboard before and after.
class QtClipboardTest : public ::testing::Test {
  protected:
    // The application must exist before the system clipboard is touched. Clearing comes before the
    // new object is made, so it starts without formats from an earlier test.
    void SetUp() override {
        testApp();
        qtClipboard().clear();
        cb = std::make_unique<platform::QtClipboard>();
        previous = platform::setClipboard(cb.get());
    }
    // The previous clipboard is put back before ours is destroyed, so the current one never points
    // to a dead object. A test may already have done both steps; repeating them does no harm. The
    // system clipboard is cleared last because data we published can outlive cb.
    void TearDown() override {
        platform::setClipboard(previous);
        cb.reset();
        qtClipboard().clear();
    }
    // Copies the bytes inside the callback. The result stays empty if the callback is not called,
    // so an absent format and an empty one look the same here.
    Bytes read(platform::ClipFormat format) {
        Bytes out;
        readClipboard(kWin, format, [&](const uint8_t* p, size_t n) {
            out.assign(p, p + n);
            return true;
        });
        return out;
    }
    std::unique_ptr<platform::QtClipboard> cb;
    // Not owned; kept only to be put back.
    platform::Clipboard* previous = nullptr;
};

// Calls the clipboard object directly at first to pin down the order open, empty, setData, close;
// outside an open and close pair each of these calls is refused.
TEST_F(QtClipboardTest, OpenUseCloseDiscipline) {
    const platform::ClipFormat f = platform::registerClipFormat("test-discipline");
    EXPECT_FALSE(cb->empty());
    EXPECT_FALSE(cb->setData(f, block({1})));
    EXPECT_FALSE(cb->announce(f, nullptr));
    EXPECT_EQ(cb->getData(f), nullptr);
    ASSERT_TRUE(cb->open(kWin));
    EXPECT_FALSE(cb->open(kWin));  // open already
    EXPECT_FALSE(cb->open(kOther));
    // Emptying is what makes the opening window the owner; the check on the next line depends on
    // it.
    EXPECT_TRUE(cb->empty());
    EXPECT_EQ(cb->owner(), kWin);
    EXPECT_FALSE(cb->setData(0, block({1})));
    EXPECT_FALSE(cb->setData(f, nullptr));
    EXPECT_TRUE(cb->setData(f, block({1, 2})));
    ASSERT_NE(cb->getData(f), nullptr);
    EXPECT_EQ(cb->getData(f)->bytes, (Bytes{1, 2}));
    cb->close();
    EXPECT_FALSE(cb->isOpen());
    EXPECT_EQ(cb->getData(f), nullptr);  // closed
    // Closing put it on the system clipboard.
    ASSERT_NE(qtClipboard().mimeData(), nullptr);
    EXPECT_EQ(bytesOf(qtClipboard().mimeData()->data(platform::clipMimeType(f))), (Bytes{1, 2}));

    // The owner is left alone without force; another window empties and owns it.
    EXPECT_FALSE(clearClipboard(kWin, false));
    EXPECT_TRUE(hasClipboardFormat(kWin, f));
    EXPECT_TRUE(clearClipboard(kOther, false));
    EXPECT_EQ(cb->owner(), kOther);
    EXPECT_FALSE(hasClipboardFormat(kWin, f));
    EXPECT_TRUE(qtClipboard().mimeData()->formats().isEmpty());
}

// No layer attributes are put here, so the alpha of 0x80 in the bottom row is expected to come
// back as 255 everywhere.
TEST_F(QtClipboardTest, ACopiedImageRoundTripsAndGoesOutAsAStandardImage) {
    const QImage src = sample();
    ASSERT_TRUE(clearClipboard(kWin, true));
    ASSERT_TRUE(putClipboardImage(kWin, *engineImage(src), sBox{0, 0, 3, 2}));
    const QMimeData* md = qtClipboard().mimeData();
    ASSERT_NE(md, nullptr);
    for (const char* m : {"application/x-pensora-dib", "image/png", "image/bmp"})
        EXPECT_TRUE(md->hasFormat(QLatin1String(m))) << m;
    EXPECT_TRUE(md->hasImage());

    // Our paste: without layer attributes every alpha is 255.
    int32_t w = 0, h = 0, bits = 0;
    ASSERT_TRUE(getClipboardDibInfo(kWin, w, h, bits));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(bits, 32);
    std::unique_ptr<TMTC> back = getClipboardImage(kWin);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(pixelsOf(*back), pixelsOf(src, true));

    // Other programs: the same opaque picture as PNG, as a BMP file and as the image itself.
    EXPECT_EQ(pixelsOf(QImage::fromData(md->data(QStringLiteral("image/png")), "png"), false),
              pixelsOf(src, true));
    const QByteArray bmp = md->data(QStringLiteral("image/bmp"));
    // Guards the reads at fixed offsets below, which need the 14-byte file header to be there.
    ASSERT_GT(bmp.size(), 14);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    // The pixels start behind the 14 + 40 bytes of the headers; the rest is our DIB.
    EXPECT_EQ(loadLE32(reinterpret_cast<const uint8_t*>(bmp.constData()) + 10), 54u);
    EXPECT_EQ(bytesOf(bmp.mid(14)), read(kCfDib));
    EXPECT_EQ(pixelsOf(qvariant_cast<QImage>(md->imageData()), false), pixelsOf(src, true));

    // Another instance of ours takes the DIB as it is.
    const Bytes ours = read(kCfDib);
    // The DIB was read before this call, since the hand-over replaces our data. The owner is then
    // no window, although the formats are ours by name.
    handToAnotherInstance();
    EXPECT_EQ(cb->owner(), platform::kNoWindow);
    EXPECT_EQ(read(kCfDib), ours);
}

// With layer attributes on the clipboard the same image keeps its alpha, both in the PNG and in
// our own paste.
TEST_F(QtClipboardTest, LayerAttributesAndTheBoxRoundTripAndKeepTheAlpha) {
    CLayerData ld(0, false);
    ASSERT_TRUE(ld.createLayer(3, 2, LM_STD));
    ld.title = "レイヤ B";
    ld.trans = 91;
    const QImage src = sample();
    ASSERT_TRUE(clearClipboard(kWin, true));
    ASSERT_TRUE(putClipLayerAttr(kWin, ld));
    // Four different values, so that swapped or shifted fields would show.
    ASSERT_TRUE(putClipBox(kWin, sBox{4, 5, 6, 7}));
    ASSERT_TRUE(putClipboardImage(kWin, *engineImage(src), sBox{0, 0, 3, 2}));
    // A copied layer goes out with its alpha.
    const QMimeData* md = qtClipboard().mimeData();
    EXPECT_EQ(pixelsOf(QImage::fromData(md->data(QStringLiteral("image/png")), "png"), false),
              pixelsOf(src, false));
    const Bytes attr = read(clipFormats().layerAttr);

    // The order matters: the first pass reads our own live clipboard, and the second replaces it
    // with plain copies of the bytes. Both must give the same attributes, box and pixels.
    for (const bool otherInstance : {false, true}) {
        SCOPED_TRACE(otherInstance);
        if (otherInstance) handToAnotherInstance();
        SKlyHeader hdr;
        std::string title;
        ASSERT_TRUE(getClipLayerAttr(kWin, hdr, title));
        EXPECT_EQ(title, "レイヤ B");
        EXPECT_EQ(hdr.trans, 91);
        EXPECT_NE(hdr.flags & 0x40, 0);
        EXPECT_EQ(read(clipFormats().layerAttr), attr);
        sBox box;
        ASSERT_TRUE(getClipBox(kWin, box));
        EXPECT_EQ(box.x, 4);
        EXPECT_EQ(box.y, 5);
        EXPECT_EQ(box.w, 6);
        EXPECT_EQ(box.h, 7);
        std::unique_ptr<TMTC> back = getClipboardImage(kWin);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(pixelsOf(*back), pixelsOf(src, false));
    }
}

// The render callback counts its calls through a captured reference, which shows exactly when data
// is produced.
TEST_F(QtClipboardTest, AnnouncedFormatsRenderOnRequestAndRegisteredOnesCarryNothing) {
    const platform::ClipFormat f = platform::registerClipFormat("test-delayed");
    int renders = 0;
    ASSERT_TRUE(clearClipboard(kWin, true));
    ASSERT_TRUE(setClipboardDelayed(kWin, f, [&](platform::ClipFormat asked) {
        ++renders;
        EXPECT_EQ(asked, f);
        return block({3, 1, 4});
    }));
    // Announces the box format without any data, so it is listed like a real one but reading it
    // fails, as checked further down.
    ASSERT_TRUE(markClipBox(kWin));
    EXPECT_EQ(renders, 0);
    const QMimeData* md = qtClipboard().mimeData();
    ASSERT_NE(md, nullptr);
    EXPECT_TRUE(md->hasFormat(platform::clipMimeType(f)));
    EXPECT_TRUE(md->hasFormat(platform::clipMimeType(clipFormats().clipBox)));
    EXPECT_EQ(renders, 0);  // listing renders nothing
    EXPECT_EQ(bytesOf(md->data(platform::clipMimeType(f))), (Bytes{3, 1, 4}));
    EXPECT_EQ(renders, 1);
    // The first request came through Qt and this one comes through our own clipboard; both share
    // one rendered result, so the count stays at 1.
    EXPECT_EQ(read(f), (Bytes{3, 1, 4}));
    EXPECT_EQ(renders, 1);  // once
    // The announced box renders to nothing.
    sBox box;
    EXPECT_FALSE(getClipBox(kWin, box));
    EXPECT_TRUE(md->data(platform::clipMimeType(clipFormats().clipBox)).isEmpty());

    // The formats registered without data have names of their own and are never on it.
    const SClipFormats& cf = clipFormats();
    EXPECT_EQ(platform::clipFormatName(cf.maskAttr), "pvMaskAttr");
    EXPECT_EQ(platform::clipFormatName(cf.maskData), "pvMaskData");
    EXPECT_EQ(platform::clipFormatName(cf.optAttr), "pvOptAttr");
    EXPECT_EQ(platform::clipMimeType(cf.layerAttr),
              QStringLiteral("application/x-pensora-pvLayerAttr"));
    // Registering a format only gives it a number and a name; it appears on the clipboard only
    // after something is put or announced under it.
    for (platform::ClipFormat g : {cf.maskAttr, cf.maskData, cf.optAttr}) {
        EXPECT_FALSE(hasClipboardFormat(kWin, g));
        EXPECT_FALSE(md->hasFormat(platform::clipMimeType(g)));
    }
}

// A real copy is made first just to get valid DIB bytes. The clipboard is then cleared, so the
// announced DIB is the only source left for the PNG.
TEST_F(QtClipboardTest, ADelayedImageRendersForOtherPrograms) {
    const QImage src = sample();
    const std::unique_ptr<TMTC> img = engineImage(src);
    ASSERT_TRUE(clearClipboard(kWin, true));
    // The DIB the image copy would put, made only when asked for.
    Bytes made;
    ASSERT_TRUE(putClipboardImage(kWin, *img, sBox{0, 0, 3, 2}));
    made = read(kCfDib);
    int renders = 0;
    ASSERT_TRUE(clearClipboard(kWin, true));
    ASSERT_TRUE(setClipboardDelayed(kWin, kCfDib, [&](platform::ClipFormat) {
        ++renders;
        return block(made);
    }));
    EXPECT_EQ(renders, 0);
    // Asking for a PNG has to render the DIB and convert it, which runs the callback once. Without
    // layer attributes the picture comes out opaque.
    const QImage png =
        QImage::fromData(qtClipboard().mimeData()->data(QStringLiteral("image/png")));
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(pixelsOf(png, false), pixelsOf(src, true));
}

TEST_F(QtClipboardTest, AnImageOfAnotherProgramPastes) {
    const QImage src = sample();
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> formats;
    };
    // Formats are offered in the order listed. Cutting the PNG to 30 bytes ends it inside its
    // header chunk, which runs to byte 33, so it cannot be decoded.
    const Case cases[] = {
        {"png", {{QStringLiteral("image/png"), encoded(src, "png")}}},
        {"bmp", {{QStringLiteral("image/bmp"), encoded(src, "bmp")}}},
        // A damaged PNG offered first gives way to the BMP beside it.
        {"png damaged, bmp",
         {{QStringLiteral("image/png"), encoded(src, "png").left(30)},
          {QStringLiteral("image/bmp"), encoded(src, "bmp")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offer(c.formats);
        EXPECT_EQ(cb->owner(), platform::kNoWindow);
        ASSERT_TRUE(canPasteImage(kWin));
        std::unique_ptr<TMTC> back = getClipboardImage(kWin);
        ASSERT_NE(back, nullptr);
        // The PNG carries alpha 0x80 in its bottom row, yet the paste is opaque because no layer
        // attributes came with it.
        EXPECT_EQ(pixelsOf(*back), pixelsOf(src, true));
    }
    // An image placed by another part of this process, and a JPEG (lossy: its sides only).
    qtClipboard().setImage(src);
    std::unique_ptr<TMTC> back = getClipboardImage(kWin);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(pixelsOf(*back), pixelsOf(src, true));
    offer({{QStringLiteral("image/jpeg"), encoded(src, "jpeg")}});
    int32_t w = 0, h = 0, bits = 0;
    ASSERT_TRUE(getClipboardDibInfo(kWin, w, h, bits));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // A new image under the same formats is read anew.
    offer({{QStringLiteral("image/png"), encoded(src, "png")}});
    // Reads the first image so that anything remembered from it would be wrong for the next one.
    // The mirrored picture has the same size and format list and differs only in its pixels.
    ASSERT_NE(getClipboardImage(kWin), nullptr);
    const QImage other = src.mirrored(true, false);
    offer({{QStringLiteral("image/png"), encoded(other, "png")}});
    back = getClipboardImage(kWin);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(pixelsOf(*back), pixelsOf(other, true));
    // Another program's clipboard is not ours: a copy without force empties it.
    EXPECT_TRUE(clearClipboard(kWin, false));
    EXPECT_FALSE(canPasteImage(kWin));
}

// Each payload is offered alone, so no other format can stand in for it, and both the size query
// and the paste must refuse it.
TEST_F(QtClipboardTest, DamagedPayloadsAreRefused) {
    const QString dibMime = platform::clipMimeType(kCfDib);
    const auto toBytes = [](const Bytes& b) {
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    };
    struct Case {
        const char* name;
        QString mime;
        QByteArray data;
    };
    // The wrong header cases carry the 4 bytes a 1 x 1 picture needs, so only the field named is
    // at fault. The huge sides would need 60000 * 60000 * 4 = 14400000000 bytes, which does not
    // fit in 32 bits.
    const Case cases[] = {
        // 4 x 4 at 32 bits needs 64 bytes of rows; one is missing.
        {"truncated DIB", dibMime, toBytes(dib(4, 4, 32, 40, 1, 63))},
        {"huge sides", dibMime, toBytes(dib(60000, 60000, 32, 40, 1, 16))},
        {"header size 41", dibMime, toBytes(dib(1, 1, 32, 41, 1, 4))},
        {"two planes", dibMime, toBytes(dib(1, 1, 32, 40, 2, 4))},
        {"shorter than a header", dibMime, toBytes(Bytes(20, 0))},
        {"PNG claiming 100000 x 100000", QStringLiteral("image/png"), pngClaiming(100000, 100000)},
        {"PNG claiming 20000 x 1", QStringLiteral("image/png"), pngClaiming(20000, 1)},
        {"truncated PNG", QStringLiteral("image/png"), encoded(sample(), "png").left(40)},
        {"BMP of another magic", QStringLiteral("image/bmp"),
         "XM" + encoded(sample(), "bmp").mid(2)},
        {"GIF of 0 bytes", QStringLiteral("image/gif"), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offer({{c.mime, c.data}});
        int32_t w = 0, h = 0, bits = 0;
        EXPECT_FALSE(getClipboardDibInfo(kWin, w, h, bits));
        EXPECT_EQ(getClipboardImage(kWin), nullptr);
        // A refused paste must still close the clipboard; left open, it would make the next open
        // fail.
        EXPECT_FALSE(cb->isOpen());
    }
}

TEST_F(QtClipboardTest, AnotherProgramTakingTheClipboardEndsOurOwnership) {
    const platform::ClipFormat f = platform::registerClipFormat("test-taken");
    int renders = 0;
    ASSERT_TRUE(clearClipboard(kWin, true));
    ASSERT_TRUE(setClipboardDelayed(kWin, f, [&](platform::ClipFormat) {
        ++renders;
        return block({1});
    }));
    EXPECT_EQ(cb->owner(), kWin);
    // Replacing the system clipboard's content is all it takes to lose ownership. Our announced
    // format goes with it and is not rendered on the way out.
    qtClipboard().setText(QStringLiteral("text of another program"));
    EXPECT_EQ(cb->owner(), platform::kNoWindow);
    EXPECT_FALSE(hasClipboardFormat(kWin, f));
    EXPECT_EQ(renders, 0);
    // Placing data without emptying replaces what the other program offered.
    ASSERT_TRUE(setClipboardHandle(kWin, f, block({2})));
    EXPECT_EQ(read(f), (Bytes{2}));
    EXPECT_FALSE(qtClipboard().mimeData()->hasText());
    // Only emptying claims ownership. Data placed without it is readable, but the owner stays no
    // window.
    EXPECT_EQ(cb->owner(), platform::kNoWindow);
}

TEST_F(QtClipboardTest, WhatWasAnnouncedIsNotRenderedOnceTheClipboardObjectIsGone) {
    const platform::ClipFormat f = platform::registerClipFormat("test-gone");
    const platform::ClipFormat g = platform::registerClipFormat("test-stays");
    int renders = 0;
    ASSERT_TRUE(clearClipboard(kWin, true));
    ASSERT_TRUE(setClipboardDelayed(kWin, f, [&](platform::ClipFormat) {
        ++renders;
        return block({1});
    }));
    ASSERT_TRUE(setClipboardHandle(kWin, g, block({9})));
    // Done in the same order as TearDown, while the published data stays on the system clipboard.
    platform::setClipboard(previous);
    cb.reset();
    const QMimeData* md = qtClipboard().mimeData();
    ASSERT_NE(md, nullptr);
    // The format was only announced, so its bytes would have to come from the callback, which must
    // not run once cb is gone. The format put as a block already has its bytes and stays readable.
    EXPECT_TRUE(md->data(platform::clipMimeType(f)).isEmpty());
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(bytesOf(md->data(platform::clipMimeType(g))), (Bytes{9}));
}

}  // namespace
