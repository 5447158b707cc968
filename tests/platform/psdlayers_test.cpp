/*
 * Checks the layered PSD reader against small documents built in memory, comparing header fields,
 * layer records and sample bytes with values worked out by hand. A case describes a document and
 * its layers, lets psdfix turn them into bytes, opens those with a PsdLayeredReader and then asks
 * for the header, a layer or a channel. Damage falls into two groups: a fault in the section or
 * layer structure must fail at open, whereas a fault in channel data passes open and shows only
 * when that channel is read. The byte vector stays in scope for as long as calls are made on the
 * reader opened from it.
 */
#include "platform/psdlayers.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "platform/filesystem.h"
#include "tests/platform/psdfixture.h"

// The cases name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 at -O3 takes short string assignments for overlapping copies.
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace {

using platform::PsdChannel;
using platform::PsdHeader;
using platform::PsdLayer;
using platform::PsdLayeredReader;
using psdfix::LayerSpec;
using psdfix::PsdSpec;
using Bytes = std::vector<uint8_t>;

// A 3 x 2 RGB document with three layers: a raw background, a PackBits layer reaching past
// the left and top edges with a user mask, and an empty unnamed one.
PsdSpec rgbDoc() {
    PsdSpec s{.channels = 3, .width = 3, .height = 2};
    // One plane per channel, each holding 3 x 2 = 6 samples. The different fill values tell the
    // planes apart.
    s.planes = {Bytes(6, 1), Bytes(6, 2), Bytes(6, 3)};
    s.resources = psdfix::resolutionResource(150, 150);
    // Both resources share one section, so the second is appended to the bytes of the first. The
    // tests read them back as dpi 150 and activeLayer 1.
    const Bytes st = psdfix::layerStateResource(1);
    s.resources.insert(s.resources.end(), st.begin(), st.end());
    return s;
}

std::vector<LayerSpec> threeLayers() {
    std::vector<LayerSpec> layers = psdfix::twoLayers();
    // This layer has index 2 in the tests below. Its box has no area, it has no channels, and the
    // hostile structure cases change its edges because no channel data depends on them.
    LayerSpec empty{.left = 0, .top = 0, .right = 0, .bottom = 0};
    layers.push_back(empty);
    return layers;
}

TEST(PsdLayeredReader, HeaderOfALayeredRgbFile) {
    PsdLayeredReader r;
    const Bytes file = psdfix::makeLayeredPsd(rgbDoc(), threeLayers());
    ASSERT_EQ(r.openMemory(file.data(), file.size()), GDLLERR_NOTHING);
    EXPECT_TRUE(r.check());
    PsdHeader h;
    ASSERT_EQ(r.header(h), GDLLERR_NOTHING);
    // 3 channels of 8 bits make 24. The layer count below is 3 because the empty layer counts as
    // well, and mergedAlpha is false because the file is made without asking for merged
    // transparency.
    EXPECT_EQ(h.bitsPerPixel, 24);
    EXPECT_EQ(h.width, 3);
    EXPECT_EQ(h.height, 2);
    EXPECT_EQ(h.dpi, 150);
    EXPECT_EQ(h.colourMode, platform::kPsdRGB);
    EXPECT_EQ(h.planes, 3);
    EXPECT_EQ(h.channels, 3);
    EXPECT_EQ(h.layers, 3);
    EXPECT_EQ(h.activeLayer, 1);
    EXPECT_EQ(h.captionNumber, 6);  // the highest id is the background's 5
    EXPECT_FALSE(h.mergedAlpha);
}

// A layer id at the top of the int32 range: the next caption number stays there.
TEST(PsdLayeredReader, TheCaptionNumberOfTheLargestIdStaysAnInteger) {
    std::vector<LayerSpec> layers = threeLayers();
    // The caption number is normally the highest id plus one, as with 5 and 6 above. Here that sum
    // would overflow int32_t, so it has to stop at INT32_MAX.
    layers[1].layerId = INT32_MAX;
    const Bytes file = psdfix::makeLayeredPsd(rgbDoc(), layers);
    PsdLayeredReader r;
    ASSERT_EQ(r.openMemory(file.data(), file.size()), GDLLERR_NOTHING);
    PsdHeader h;
    ASSERT_EQ(r.header(h), GDLLERR_NOTHING);
    EXPECT_EQ(h.captionNumber, INT32_MAX);
}

TEST(PsdLayeredReader, LayerRecords) {
    PsdLayeredReader r;
    const Bytes file = psdfix::makeLayeredPsd(rgbDoc(), threeLayers());
    ASSERT_EQ(r.openMemory(file.data(), file.size()), GDLLERR_NOTHING);
    // The same record is filled for one layer after another, so each call has to overwrite what
    // the previous one left, such as the name and the hasUnicodeName flag.
    PsdLayer l;
    ASSERT_EQ(r.layer(0, l), GDLLERR_NOTHING);
    EXPECT_EQ(l.index, 0);
    EXPECT_EQ(l.id, 5);
    EXPECT_EQ(l.channels, 4);
    EXPECT_EQ(l.left, 0);
    EXPECT_EQ(l.right, 3);
    EXPECT_EQ(l.bottom, 2);
    EXPECT_EQ(l.name, u"Back");
    EXPECT_FALSE(l.hasUnicodeName);
    // The blend key is compared as exactly four bytes, so the test does not rely on a terminating
    // null.
    EXPECT_EQ(std::memcmp(l.blendKey, "norm", 4), 0);

    ASSERT_EQ(r.layer(1, l), GDLLERR_NOTHING);
    EXPECT_EQ(l.index, 1);
    EXPECT_EQ(l.id, 2);  // no id block: index + 1
    EXPECT_EQ(l.channels, 5);
    // The edges are relative to the document and may be negative. Right and bottom lie just
    // outside the box: 2 - (-1) = 3 columns and 1 - (-1) = 2 rows, which is the size the channel
    // test expects.
    EXPECT_EQ(l.left, -1);
    EXPECT_EQ(l.top, -1);
    EXPECT_EQ(l.right, 2);
    EXPECT_EQ(l.bottom, 1);
    EXPECT_EQ(l.opacity, 128);
    EXPECT_EQ(l.clipping, 1);
    EXPECT_EQ(l.flags, 3);
    EXPECT_EQ(std::memcmp(l.blendKey, "diss", 4), 0);
    EXPECT_EQ(l.name, u"Top");
    EXPECT_TRUE(l.hasUnicodeName);
    EXPECT_EQ(l.unicodeName, u"\u4e0a");

    ASSERT_EQ(r.layer(2, l), GDLLERR_NOTHING);
    // With no id in the file the number comes from the position, and its sign tells whether the
    // layer has a name: index 1 with a name gave 2, index 2 without one gives -(2 + 1) = -3.
    EXPECT_EQ(l.id, -3);  // unnamed
    EXPECT_EQ(l.channels, 0);
    // Three layers make 0 to 2 the valid indexes, so the first one past the end and a negative one
    // are both refused.
    EXPECT_EQ(r.layer(3, l), GDLLERR_RANGE);
    EXPECT_EQ(r.layer(-1, l), GDLLERR_RANGE);
}

TEST(PsdLayeredReader, LayerChannelsRawAndPackBits) {
    PsdLayeredReader r;
    const auto layers = threeLayers();
    const Bytes file = psdfix::makeLayeredPsd(rgbDoc(), layers);
    ASSERT_EQ(r.openMemory(file.data(), file.size()), GDLLERR_NOTHING);
    struct Case {
        int32_t layer, number, id, x, y, w, h;
        Bytes data;
    };
    // The number is the channel's position in its layer, while the id says what it holds: 0 to 2
    // are colours, -1 is transparency and -2 the user mask. They differ in layer 1, where position
    // 0 is the transparency with id -1 and position 1 the red with id 0. Data covers the layer's
    // box, not the document, so layer 1 starts at (-1, -1) and its samples outside the document
    // are kept.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 3, 2, {10, 20, 30, 40, 50, 60}},
        {0, 3, -1, 0, 0, 3, 2, Bytes(6, 255)},
        {1, 0, -1, -1, -1, 3, 2, {0, 0, 0, 200, 200, 200}},
        {1, 1, 0, -1, -1, 3, 2, {7, 7, 7, 1, 2, 3}},
        {1, 3, 2, -1, -1, 3, 2, {9, 8, 7, 6, 5, 4}},
        {1, 4, -2, 0, 0, 2, 1, {9, 8}},  // the mask's own box
    };
    for (const Case& c : cases) {
        PsdChannel ch;
        ch.layer = c.layer;
        ch.number = c.number;
        ASSERT_EQ(r.layerChannel(ch), GDLLERR_NOTHING) << c.layer << "/" << c.number;
        EXPECT_EQ(ch.id, c.id);
        EXPECT_EQ(ch.x, c.x);
        EXPECT_EQ(ch.y, c.y);
        EXPECT_EQ(ch.width, c.w);
        EXPECT_EQ(ch.height, c.h);
        EXPECT_EQ(ch.data, c.data) << c.layer << "/" << c.number;
    }
    // Layer 0 has four channels, numbered 0 to 3, so 4 is the first number past the end.
    PsdChannel ch;
    ch.layer = 0;
    ch.number = 4;
    EXPECT_EQ(r.layerChannel(ch), GDLLERR_RANGE);
}

// Layer channels packed with zip, with and without prediction, read as the merged image's
// are: exactly the rows of the box, from one stream that must end with them.
TEST(PsdLayeredReader, LayerChannelsZipWithAndWithoutPrediction) {
    // Values whose differences wrap around: 10, 250, 3 is stored as 10, 240, 9.
    const Bytes red = {10, 250, 3, 0, 128, 255};
    const Bytes alpha = {255, 0, 255, 7, 7, 7};
    // Compression 2 is plain zip and 3 is zip with prediction. Both must give the same samples, so
    // a reader that skipped the undoing of the differences would fail only in the second round.
    for (uint16_t compression : {2, 3}) {
        SCOPED_TRACE(compression);
        PsdSpec s{.channels = 3, .width = 4, .height = 2};
        s.planes = {Bytes(8, 1), Bytes(8, 2), Bytes(8, 3)};
        // The box covers columns 1 to 3 of a document 4 wide. Its rows are therefore 3 bytes long,
        // and using the document's width for them would shift the second row.
        LayerSpec l{.left = 1, .top = 0, .right = 4, .bottom = 2, .compression = compression};
        l.channels = {{0, red}, {-1, alpha}};
        const Bytes file = psdfix::makeLayeredPsd(s, {l});
        PsdLayeredReader r;
        ASSERT_EQ(r.openMemory(file.data(), file.size()), GDLLERR_NOTHING);
        for (int32_t n : {0, 1}) {
            PsdChannel ch;
            ch.layer = 0;
            ch.number = n;
            ASSERT_EQ(r.layerChannel(ch), GDLLERR_NOTHING);
            EXPECT_EQ(ch.x, 1);
            EXPECT_EQ(ch.width, 3);
            EXPECT_EQ(ch.height, 2);
            EXPECT_EQ(ch.data, n == 0 ? red : alpha);
        }
    }
}

TEST(PsdLayeredReader, HostileZipChannelsAreRefused) {
    // The one channel of a grey layer of 3 x 2, or of 10000 x 10000, then the file's last
    // sections.
    const Bytes rows = {1, 2, 3, 4, 5, 6};
    const Bytes z = psdfix::deflateAll(rows);
    // A channel's block starts with its compression as a big-endian word, here 2 for zip, and the
    // stream follows directly.
    const auto block = [](const Bytes& zip) {
        ByteWriter w;
        w.u16BE(2);
        w.bytes(zip.data(), zip.size());
        return w.data();
    };
    // This becomes a complete stream with a matching checksum, so only its length of 7 against the
    // 6 bytes of the box can give it away.
    Bytes longer = rows;
    longer.push_back(7);
    // A zlib stream ends with its Adler-32 sum, so flipping a bit of the last byte leaves the
    // packed data intact and breaks only the check.
    Bytes wrongSum = z;
    wrongSum.back() ^= 1;
    struct Case {
        const char* what;
        int32_t side;  // 3 x 2 when 0
        Bytes block;
        GDllErr want;
    };
    // Too few bytes give GDLLERR_NO_DATA, and bytes that are present but do not unpack to exactly
    // the box give GDLLERR_EXTRACT. In the last case 96898 bytes could unpack to 96898 x 1032 =
    // 99,998,736 bytes at most, which is short of the 100,000,000 needed, so the length alone is
    // enough to refuse it.
    const Case cases[] = {
        {"whole", 0, block(z), GDLLERR_NOTHING},
        // Cut short, the stream would run on into the bytes after the channel: it stops at
        // its own length.
        {"the sum cut off", 0, block(Bytes(z.begin(), z.end() - 1)), GDLLERR_NO_DATA},
        {"a wrong sum", 0, block(wrongSum), GDLLERR_EXTRACT},
        {"a byte more than the box", 0, block(psdfix::deflateAll(longer)), GDLLERR_EXTRACT},
        {"a byte less than the box", 0, block(psdfix::deflateAll(Bytes(5, 1))), GDLLERR_EXTRACT},
        {"no stream at all", 0, {0, 3}, GDLLERR_NO_DATA},
        // 10000 x 10000 needs at least 100,000,000 / 1032 = 96,899 bytes of zip data: with
        // fewer the channel is refused before its 100,000,000 bytes are allocated.
        {"the largest box from too few bytes", 10000, block(Bytes(96898, 0)), GDLLERR_NO_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t w = c.side == 0 ? 3 : c.side, h = c.side == 0 ? 2 : c.side;
        PsdSpec s{.channels = 1, .width = uint32_t(w), .height = uint32_t(h), .mode = 1};
        // The merged image gets a single byte whatever the size. That does not disturb the test,
        // since open succeeds all the same and only the layer channel is read.
        s.planes = {Bytes(1, 0)};
        LayerSpec l{.left = 0, .top = 0, .right = w, .bottom = h};
        // The channel is listed with no samples of its own because firstBlock supplies its bytes,
        // compression word included.
        l.channels = {{0, {}}};
        l.firstBlock = c.block;
        const Bytes file = psdfix::makeLayeredPsd(s, {l});
        PsdLayeredReader r;
        ASSERT_EQ(r.openMemory(file.data(), file.size()), GDLLERR_NOTHING);
        PsdChannel ch;
        ch.layer = 0;
        ch.number = 0;
        EXPECT_EQ(r.layerChannel(ch), c.want);
        // A refused channel must leave no partly unpacked samples behind.
        EXPECT_EQ(ch.data, c.want == GDLLERR_NOTHING ? rows : Bytes{});
    }
}

TEST(PsdLayeredReader, MergedChannelsOfEachKind) {
    struct Case {
        const char* what;
        PsdSpec spec;
        int32_t number;
        Bytes data;
    };
    // Every row has its own packed length. To reach the second or third plane the reader has to
    // add up the byte counts of all rows before it, so asking for planes 2 and 1 tests that sum.
    PsdSpec rgbRle{.channels = 3, .width = 2, .height = 2, .compression = 1};
    rgbRle.planes = {{1, 1, 1, 1}, {2, 3, 4, 5}, {9, 9, 9, 8}};
    PsdSpec greyRaw{.channels = 2, .width = 2, .height = 1, .mode = 1};
    greyRaw.planes = {{100, 50}, {255, 0}};
    // Ten pixels at one bit each take (10 + 7) / 8 = 2 bytes, and the samples come back still
    // packed, not spread to one byte per pixel.
    PsdSpec bitmap{.channels = 1, .width = 10, .height = 1, .depth = 1, .mode = 0};
    bitmap.planes = {{0xA5, 0xC0}};
    const Case cases[] = {
        {"RGB PackBits, third plane", rgbRle, 2, {9, 9, 9, 8}},
        {"RGB PackBits, second plane", rgbRle, 1, {2, 3, 4, 5}},
        {"grey raw, plane", greyRaw, 0, {100, 50}},
        {"grey raw, extra channel", greyRaw, 1, {255, 0}},
        {"bitmap rows of (10 + 7) / 8 bytes", bitmap, 0, {0xA5, 0xC0}},
    };
    for (const Case& c : cases) {
        PsdLayeredReader r;
        const Bytes file = psdfix::makePsd(c.spec);
        ASSERT_EQ(r.openMemory(file.data(), file.size()), GDLLERR_NOTHING) << c.what;
        PsdChannel ch;
        // Only the number is set, as imageChannel reads the merged image and needs no layer.
        ch.number = c.number;
        ASSERT_EQ(r.imageChannel(ch), GDLLERR_NOTHING) << c.what;
        EXPECT_EQ(ch.data, c.data) << c.what;
        EXPECT_EQ(ch.width, int32_t(c.spec.width)) << c.what;
        EXPECT_EQ(ch.height, int32_t(c.spec.height)) << c.what;
        PsdHeader h;
        ASSERT_EQ(r.header(h), GDLLERR_NOTHING);
        // A file without layers has no active layer either, which is reported as -1 because 0
        // would mean the first layer. With no resolution resource given, the dpi falls back to 72.
        EXPECT_EQ(h.layers, 0) << c.what;
        EXPECT_EQ(h.activeLayer, -1) << c.what;
        EXPECT_EQ(h.dpi, 72) << c.what;
    }
}

TEST(PsdLayeredReader, HeaderModesAndDepths) {
    struct Case {
        uint16_t mode, depth, channels;
        uint8_t colourMode;
        int32_t bits;
    };
    // The bits per pixel are channels times depth: 3 x 16 = 48 and 4 x 8 = 32. Mode 4, which is
    // CMYK, has no value of its own in the header and is reported as kPsdOtherMode.
    const Case cases[] = {
        {1, 8, 1, platform::kPsdGrey, 8},       {3, 8, 3, platform::kPsdRGB, 24},
        {0, 1, 1, platform::kPsdBitmap, 1},     {3, 16, 3, platform::kPsdRGB, 48},
        {4, 8, 4, platform::kPsdOtherMode, 32},
    };
    for (const Case& c : cases) {
        PsdSpec s{
            .channels = c.channels, .width = 1, .height = 1, .depth = c.depth, .mode = c.mode};
        // Each plane holds one pixel: two bytes at 16 bits, and one byte at 8 bits or for a bitmap
        // row.
        s.planes.assign(c.channels, Bytes(c.depth == 16 ? 2 : 1, 0));
        const Bytes file = psdfix::makePsd(s);
        PsdLayeredReader r;
        ASSERT_EQ(r.openMemory(file.data(), file.size()), GDLLERR_NOTHING) << c.mode;
        PsdHeader h;
        ASSERT_EQ(r.header(h), GDLLERR_NOTHING);
        EXPECT_EQ(h.colourMode, c.colourMode) << c.mode;
        EXPECT_EQ(h.bitsPerPixel, c.bits) << c.mode;
        PsdChannel ch;
        // A depth of 16 is accepted at open and described in the header, but its samples cannot be
        // fetched. A caller has to expect GDLLERR_NO_SUPPORT here even after a successful open.
        EXPECT_EQ(r.imageChannel(ch), c.depth == 16 ? GDLLERR_NO_SUPPORT : GDLLERR_NOTHING);
    }
}

TEST(PsdLayeredReader, MergedTransparencyFlagAndResources) {
    PsdSpec s{.channels = 5, .width = 1, .height = 1};
    s.planes.assign(5, Bytes(1, 0));
    // Alpha channel names: "A", "xy".
    ByteWriter names;
    // A resource is written as its signature, its id, its name, the length of its data and then
    // the data. The zero word after the id is an empty name, a length byte of 0 padded to an even
    // size.
    names.chars("8BIM");
    names.u16BE(1006);
    names.u16BE(0);
    // The data is two names, each behind its length byte: 1 + 1 + 1 + 2 = 5 bytes. The padding
    // byte written at the end is not part of this length.
    names.u32BE(5);
    names.u8(1);
    names.chars("A");
    names.u8(2);
    names.chars("xy");
    names.u8(0);  // padding
    s.resources = names.data();
    LayerSpec l{.left = 0, .top = 0, .right = 1, .bottom = 1};
    l.channels = {{0, {1}}};
    // The last argument asks for the merged transparency flag, which the header must then report
    // as mergedAlpha.
    const Bytes file = psdfix::makeLayeredPsd(s, {l}, true);
    PsdLayeredReader r;
    ASSERT_EQ(r.openMemory(file.data(), file.size()), GDLLERR_NOTHING);
    PsdHeader h;
    ASSERT_EQ(r.header(h), GDLLERR_NOTHING);
    EXPECT_TRUE(h.mergedAlpha);
    EXPECT_EQ(h.layers, 1);
    // With no buffer the call returns the full size, so a caller can ask first and allocate
    // afterwards.
    EXPECT_EQ(r.imageResource(1006, nullptr, 0), 5u);
    uint8_t buf[8] = {};
    EXPECT_EQ(r.imageResource(1006, buf, sizeof buf), 5u);
    // The literal is split after \x01 because the A would otherwise be read as another hex digit
    // and give the single byte 0x1A.
    EXPECT_EQ(std::memcmp(buf,
                          "\x01"
                          "A\x02xy",
                          5),
              0);
    // A buffer that is too small limits the result to its own size, 2 of the 5 bytes, and an id
    // the file does not hold gives 0.
    EXPECT_EQ(r.imageResource(1006, buf, 2), 2u);
    EXPECT_EQ(r.imageResource(1007, nullptr, 0), 0u);
}

TEST(PsdLayeredReader, ReadsFromAFile) {
    // mkdtemp replaces the X characters in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/pvpsdlXXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string path = dir + "/a.psd";
    const Bytes file = psdfix::makeLayeredPsd(rgbDoc(), threeLayers());
    ASSERT_TRUE(platform::writeFileAtomic(path, file.data(), file.size()));
    PsdLayeredReader r;
    ASSERT_EQ(r.open(path), GDLLERR_NOTHING);
    PsdChannel ch;
    ch.layer = 1;
    ch.number = 4;
    ASSERT_EQ(r.layerChannel(ch), GDLLERR_NOTHING);
    EXPECT_EQ(ch.data, (Bytes{9, 8}));
    // After close the reader reports itself as not open, yet it can be used for another open call,
    // which fails here only because the file is missing.
    r.close();
    EXPECT_FALSE(r.check());
    EXPECT_EQ(r.open(dir + "/missing.psd"), GDLLERR_FILE_OPEN);
    ::unlink(path.c_str());
    ::rmdir(dir.c_str());
}

// The offset of the layer section's length word in a file made by makeLayeredPsd.
size_t layerSectionAt(const PsdSpec& s) {
    // The header takes 26 bytes. The colour data and the resources follow, each behind a 4-byte
    // length, so with empty colour data the result is 34 plus the size of the resources.
    return 26 + 4 + s.colourData.size() + 4 + s.resources.size();
}

TEST(PsdLayeredReader, HostileStructureIsRefusedAtOpen) {
    const PsdSpec doc = rgbDoc();
    const size_t sec = layerSectionAt(doc);
    // The first layer record starts behind the section length, the info length and the count.
    const size_t rec = sec + 4 + 4 + 2;
    // A case damages the file in one of two ways: layers edits the description before the file is
    // written, and bytes patches the finished file. The unused one is null and is skipped.
    struct Case {
        const char* what;
        std::function<void(std::vector<LayerSpec>&)> layers;
        std::function<void(Bytes&)> bytes;
        GDllErr want;
    };
    // The union is that of the document and the layers: from -9998 to the document's right edge at
    // 3 is 10001. In the byte patches, a layer record holds 16 bytes of edges and then the channel
    // count. From offset 18 come 6 bytes per channel, a 2-byte id and a 4-byte length. Background
    // has 4 channels, so its blend data starts at 18 + 24 and the length of the extra data lies 12
    // bytes further on.
    const Case cases[] = {
        {"a layer 10001 wide", [](auto& l) { l[2].right = 10001; }, nullptr, GDLLERR_RANGE},
        {"a rectangle turned over", [](auto& l) { l[2].right = -1; }, nullptr, GDLLERR_RANGE},
        {"a union past 10000", [](auto& l) { l[2].left = -9998; }, nullptr, GDLLERR_RANGE},
        {"a mask past 10000",
         [](auto& l) {
             l[1].compression = 0;  // its blocks written as they are
             l[1].maskBottom = 10001;
         },
         nullptr, GDLLERR_RANGE},
        {"a section longer than the file", nullptr,
         [sec](Bytes& b) { storeBE32(&b[sec], 0x7FFFFFF0u); }, GDLLERR_NO_DATA},
        {"layer info longer than the section", nullptr,
         [sec](Bytes& b) { storeBE32(&b[sec + 4], loadBE32(&b[sec]) + 1); }, GDLLERR_NO_DATA},
        {"a count past the data", nullptr, [sec](Bytes& b) { storeBE16(&b[sec + 8], 30000); },
         GDLLERR_NO_DATA},
        {"57 channels", nullptr, [rec](Bytes& b) { storeBE16(&b[rec + 16], 57); }, GDLLERR_RANGE},
        {"a channel length that lies", nullptr,
         [rec](Bytes& b) { storeBE32(&b[rec + 18 + 2], 0x10000000u); }, GDLLERR_NO_DATA},
        {"extra data that lies", nullptr,
         [rec](Bytes& b) { storeBE32(&b[rec + 18 + 4 * 6 + 12], 0x10000000u); }, GDLLERR_NO_DATA},
    };
    for (const Case& c : cases) {
        // The layers are built afresh for each case, so that one case's change does not carry over
        // into the next.
        auto layers = threeLayers();
        if (c.layers) c.layers(layers);
        Bytes file = psdfix::makeLayeredPsd(doc, layers);
        if (c.bytes) c.bytes(file);
        PsdLayeredReader r;
        EXPECT_EQ(r.openMemory(file.data(), file.size()), c.want) << c.what;
        // A failed open must leave the reader closed, so that the header call below answers
        // GDLLERR_HANDLE and gives nothing from the half-read file.
        EXPECT_FALSE(r.check()) << c.what;
        PsdHeader h;
        EXPECT_EQ(r.header(h), GDLLERR_HANDLE) << c.what;
    }
    // The widest union that still fits: 9997 to the left of a 3-wide document.
    auto layers = threeLayers();
    // The union now runs from -9997 to 3, exactly 10000. The layer is 0 high and has no pixels,
    // but its left edge still counts.
    layers[2].left = -9997;
    const Bytes file = psdfix::makeLayeredPsd(doc, layers);
    PsdLayeredReader r;
    EXPECT_EQ(r.openMemory(file.data(), file.size()), GDLLERR_NOTHING);
}

TEST(PsdLayeredReader, HostileChannelDataIsRefused) {
    // One PackBits layer of 3 x 1; its first block is written as given.
    struct Case {
        const char* what;
        Bytes block;
        GDllErr want;
    };
    // Each PackBits block is the compression word, one row's byte count and the row. A control
    // byte n from 0 to 127 copies n + 1 bytes, and a negative one repeats the next byte 1 - n
    // times. So 0xFC (-4) gives 5 bytes, too many for a row of 3, 0x00 gives only one, and 0xFE
    // (-2) gives 3 and fills it. A count larger than the block is GDLLERR_NO_DATA, while a row
    // that is present but does not fit is GDLLERR_EXTRACT.
    const Case cases[] = {
        {"a repeat past the row", {0, 1, 0, 2, 0xFC, 7}, GDLLERR_EXTRACT},
        {"a literal past the data", {0, 1, 0, 2, 0x05, 1}, GDLLERR_EXTRACT},
        {"a row left short", {0, 1, 0, 2, 0x00, 5}, GDLLERR_EXTRACT},
        {"row counts past the block", {0, 1, 0, 100, 0x02, 1, 2, 3}, GDLLERR_NO_DATA},
        {"counts cut off", {0, 1, 0}, GDLLERR_NO_DATA},
        {"fewer bytes than a row of 3 needs", {0, 1, 0, 1, 0x02}, GDLLERR_EXTRACT},
        {"raw data short of w x h", {0, 0, 1, 2}, GDLLERR_NO_DATA},
        {"zip that is no zlib stream", {0, 2, 1, 2, 3}, GDLLERR_EXTRACT},
        {"an unknown compression", {0, 4, 1, 2, 3}, GDLLERR_COMPRESS},
        {"no compression word", {0}, GDLLERR_NO_DATA},
        {"a good PackBits row", {0, 1, 0, 2, 0xFE, 4}, GDLLERR_NOTHING},
    };
    for (const Case& c : cases) {
        PsdSpec s{.channels = 1, .width = 3, .height = 1, .mode = 1};
        s.planes = {Bytes(3, 0)};
        LayerSpec l{.left = 0, .top = 0, .right = 3, .bottom = 1};
        l.channels = {{0, Bytes(3, 0)}};
        l.firstBlock = c.block;
        const Bytes file = psdfix::makeLayeredPsd(s, {l});
        PsdLayeredReader r;
        // The section lengths are still correct, so open has to succeed: the contents of a block
        // are not looked at until its channel is read.
        ASSERT_EQ(r.openMemory(file.data(), file.size()), GDLLERR_NOTHING) << c.what;
        PsdChannel ch;
        ch.layer = 0;
        ch.number = 0;
        EXPECT_EQ(r.layerChannel(ch), c.want) << c.what;
        if (c.want == GDLLERR_NOTHING) {
            EXPECT_EQ(ch.data, (Bytes{4, 4, 4}));
        } else {
            EXPECT_TRUE(ch.data.empty()) << c.what;
        }
    }
}

TEST(PsdLayeredReader, HostileMergedDataIsRefused) {
    PsdSpec s{.channels = 3, .width = 2, .height = 1, .compression = 1};
    s.planes = {{1, 2}, {3, 4}, {5, 6}};
    Bytes file = psdfix::makePsd(s);
    // Behind the compression word: three row counts, then the rows.
    const size_t counts = file.size() - (3 * 3 + 6);
    ASSERT_EQ(loadBE16(&file[counts]), 3u);  // a literal of two: 1, 1, 2
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        int32_t number;
        GDllErr want;
    };
    // Channel 2 is found by adding up the counts before it, so a bad count of channel 0 makes it
    // unreadable too. The byte 3 from the end is the control byte of the last row: 0xFD (-3)
    // repeats 4 times in a row of 2. The compression word lies 2 bytes before the counts.
    const Case cases[] = {
        {"an earlier count past the file", [&](Bytes& b) { storeBE16(&b[counts], 60000); }, 2,
         GDLLERR_NO_DATA},
        {"its own count past the file", [&](Bytes& b) { storeBE16(&b[counts + 4], 60000); }, 2,
         GDLLERR_NO_DATA},
        {"a run past the row", [&](Bytes& b) { b[b.size() - 3] = 0xFD; }, 2, GDLLERR_EXTRACT},
        {"a channel past the count", [](Bytes&) {}, 3, GDLLERR_RANGE},
        {"a negative channel", [](Bytes&) {}, -1, GDLLERR_RANGE},
        {"an unknown compression", [&](Bytes& b) { storeBE16(&b[counts - 2], 9); }, 0,
         GDLLERR_COMPRESS},
    };
    for (const Case& c : cases) {
        // Each change is made to a copy, so the intact file is there for the next case.
        Bytes f = file;
        c.change(f);
        PsdLayeredReader r;
        ASSERT_EQ(r.openMemory(f.data(), f.size()), GDLLERR_NOTHING) << c.what;
        PsdChannel ch;
        ch.number = c.number;
        EXPECT_EQ(r.imageChannel(ch), c.want) << c.what;
        EXPECT_TRUE(ch.data.empty()) << c.what;
    }
    // Raw planes cut short: the third plane is missing its last byte.
    PsdSpec raw{.channels = 3, .width = 2, .height = 1};
    // Uncompressed planes of 2 bytes lie one after another. Without the last byte, plane 2 is
    // incomplete but plane 1 at bytes 2 and 3 is whole.
    raw.planes = {{1, 2}, {3, 4}, {5, 6}};
    Bytes cut = psdfix::makePsd(raw);
    cut.pop_back();
    PsdLayeredReader r;
    ASSERT_EQ(r.openMemory(cut.data(), cut.size()), GDLLERR_NOTHING);
    PsdChannel ch;
    ch.number = 1;
    // Only the plane asked for has to be present, so a file cut short still gives the channels
    // before the cut.
    EXPECT_EQ(r.imageChannel(ch), GDLLERR_NOTHING);
    EXPECT_EQ(ch.data, (Bytes{3, 4}));
    ch.number = 2;
    EXPECT_EQ(r.imageChannel(ch), GDLLERR_NO_DATA);
}

}  // namespace
