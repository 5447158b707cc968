// Writes the seed corpus of every fuzz target: a few small, valid inputs of each format, made
// by the tests' own fixtures and by the program's encoders, the packer and the recorder.
// Usage: make_seeds <folder>; the seeds of target fuzz_<name> go to <folder>/<name>/.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/bmpinfo.h"
#include "base/bytebuffer.h"
#include "base/stream.h"
#include "docio/clipformats.h"
#include "docio/eventfile.h"
#include "events/chunkio.h"
#include "events/eventfltrecords.h"
#include "events/eventmngr.h"
#include "events/layeredimagefile.h"
#include "filters/fltobj.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "fuzz/fltcodes.h"
#include "fuzz/statustags.h"
#include "paint/brushsetfile.h"
#include "paint/gradmngr.h"
#include "paint/gradsetfile.h"
#include "paint/paintparam.h"
#include "paint/penmethodmngr.h"
#include "paint/pensetfile.h"
#include "paint/penshapemngr.h"
#include "paint/tonemngr.h"
#include "paint/tonesetfile.h"
#include "platform/datapack.h"
#include "platform/imagedecode.h"
#include "platform/psdlayers.h"
#include "platform/psdmerged.h"
#include "platform/settingsstore.h"
#include "platform/settingstext.h"
#include "tests/base/bmpfixture.h"
#include "tests/docio/layeredfile_fixture.h"
#include "tests/document/yhb_fixture.h"
#include "tests/events/corpus/corpus_runs.h"
#include "tests/events/eventpacket_fixture.h"
#include "tests/events/recorder_fakes.h"
#include "tests/foundation/thumbfixture.h"
#include "tests/paint/gradsetfixture.h"
#include "tests/paint/pensetfixture.h"
#include "tests/paint/toneattrs.h"
#include "tests/paint/tonesetfixture.h"
#include "tests/platform/pngfixture.h"
#include "tests/platform/psdfixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The folder of all targets' seeds. main sets it from its argument before the first seeds function
// runs, since seed() builds each path from it.
std::filesystem::path g_root;
// Set by fail() and not cleared again. main reads it at the end for the exit status, so one run
// can report several problems.
bool g_failed = false;

// Reports a problem but does not stop or throw: the caller goes on with whatever it has in hand. A
// second message about the same seed can therefore follow, for instance when a failed encode hands
// empty bytes to seed().
void fail(const std::string& what) {
    std::fprintf(stderr, "make_seeds: %s\n", what.c_str());
    g_failed = true;
}

// Whether the reader of an image target takes the file: its seeds must be files it reads.
bool readable(const std::string& target, const Bytes& b) {
    // Each call starts with fresh outputs and drops them at the end, as just the reader's verdict
    // counts here.
    platform::DecodedImage img;
    sSize canvas;
    TMTC tc;
    // The target's name picks the reader, so the strings here must match the ones the seeds
    // functions pass to seed(). A misspelt name drops through to the last line and is accepted
    // unread.
    if (target == "bmp")
        return platform::bmpGetImageFromMemory(b.data(), b.size(), img) == GDLLERR_NOTHING;
    if (target == "png")
        return platform::pngGetImageFromMemory(b.data(), b.size(), img) == GDLLERR_NOTHING;
    if (target == "jpeg")
        return platform::jpegGetImageFromMemory(b.data(), b.size(), img) == GDLLERR_NOTHING;
    if (target == "psd") {
        return platform::psdGetMergedImageFromMemory(b.data(), b.size(), img, canvas) ==
               GDLLERR_NOTHING;
    }
    if (target == "psdlayers") {
        platform::PsdLayeredReader r;
        return r.openMemory(b.data(), b.size()) == GDLLERR_NOTHING;
    }
    if (target == "tmtcbmp") return tc.loadBitmap(b.data(), b.size(), nullptr);
    if (target == "clipdib") return readClipDib(b.data(), b.size(), true) != nullptr;
    // The low three bits of the first byte pick the record's reader. Seeds with tags 0 to 4 hold
    // plain records and drop through to the last line; values 5 to 7 mark complex heads, which are
    // read here. The emptiness test must come first, because both b[0] and b.size() - 1 need at
    // least one byte.
    if (target == "fltrecords" && !b.empty() && (b[0] & 7) >= 5) {
        // The complex heads: the code in the tag's high bits, as the target reads it.
        ByteReader r(b.data() + 1, b.size() - 1);
        SEvFilterComplex head;
        std::vector<uint8_t> block;
        return readFltComplexEvent(r, fuzzing::complexCodeOf(b[0]), head, block);
    }
    // Targets without a branch, such as datapack or eventfile, are accepted without a reading; for
    // those, problems show up through the fail() calls of the functions that make the bytes.
    return true;
}

// Writes one seed to the target's folder. A seed its reader refuses is reported and written all
// the same. Names must differ within a target, as a later seed replaces an earlier one of the same
// name.
void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    if (!readable(target, bytes)) fail("the seed " + target + "/" + name + " is not read");
    const std::filesystem::path dir = g_root / target;
    // Makes the root folder too when it is not there yet; a folder that already exists is no
    // error. Other failures throw, which ends the run.
    std::filesystem::create_directories(dir);
    // Binary mode keeps bytes of value 10 from being changed on platforms that translate line
    // ends, and truncation keeps the tail of a longer, older seed from staying behind.
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state that the write does not clear, so this
    // test reports an unopened file as well.
    if (!out) fail("cannot write " + (dir / name).string());
}

// ---- BMP files --------------------------------------------------------------------------

// A plain file of 3 x 2 pixels of bitCount bits, bottom-up, its bytes counting up; palette
// files get a palette of four colours.
bmpfix::BmpSpec plainBmp(uint16_t bitCount) {
    bmpfix::BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.bitCount = bitCount;
    s.ppm = 2834;
    if (bitCount <= 8) {
        // The entries are multiples of one colour: 0x00403020, 0x00806040, 0x00C09060, and a
        // fourth that carries into the top byte, 0x0100C080.
        for (uint32_t i = 0; i < 4; ++i) s.palette.push_back(0x00403020u * (i + 1));
        // Kept equal to the number of entries pushed, so a change of the loop above needs no
        // second edit.
        s.clrUsed = uint32_t(s.palette.size());
    }
    // Height is still positive here. The top-down variant flips its sign later, in its change
    // function; a negative height at this point would turn into a huge size.
    s.data.resize(size_t(bmpRowBytes(s.width, bitCount)) * size_t(s.height));
    // The values wrap at 256: byte 0 is 3, byte 1 is 32, byte 8 is 235 and byte 9 is 8. In the
    // 8-bit file the index 3 is the last entry of the four-colour palette, and 32 already lies
    // past it.
    for (size_t i = 0; i < s.data.size(); ++i) s.data[i] = uint8_t(i * 29 + 3);
    return s;
}

// Builds each variant from a plain file and one change, then offers the same bytes to three
// readers. The BMP target must accept all of them; the other two targets receive just the files
// their readers take.
void bmpSeeds() {
    using bmpfix::BmpSpec;
    using Change = void (*)(BmpSpec&);
    // One row of the table below. The change is a plain function pointer, so its lambda cannot
    // capture anything; null leaves the plain file as it is.
    struct Variant {
        const char* name;
        uint16_t bitCount;
        Change change;
    };
    // The changes run after plainBmp() has sized the pixel data. A change that needs another
    // amount of data must therefore set the data itself, as the two RLE rows do.
    const Variant variants[] = {
        {"1", 1, nullptr},
        {"4", 4, nullptr},
        {"8", 8, nullptr},
        {"16", 16, nullptr},
        {"24", 24, nullptr},
        {"32", 32, nullptr},
        {"24-topdown", 24, [](BmpSpec& s) { s.height = -s.height; }},
        {"8-gap", 8, [](BmpSpec& s) { s.gap = 3; }},
        {"8-core", 8, [](BmpSpec& s) { s.headerSize = 12; }},
        {"16-fields", 16,
         [](BmpSpec& s) {
             // Compression 3 means that masks say where the channels lie. These three give red the
             // top 5 bits, green the middle 6 and blue the low 5.
             s.compression = 3;
             s.masks = {0xF800, 0x07E0, 0x001F};
         }},
        {"32-fields", 32,
         [](BmpSpec& s) {
             // The masks describe the usual layout of a 32-bit pixel with blue in the lowest byte,
             // so the pixels mean the same as in the plain 32-bit file but are reached through the
             // masks.
             s.compression = 3;
             s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
         }},
        // The mask count given as the palette's, as some writers do.
        {"32-fields-counted", 32,
         [](BmpSpec& s) {
             s.compression = 3;
             s.clrUsed = 3;
             s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
         }},
        {"32-v5-alpha", 32,
         [](BmpSpec& s) {
             // A header of 124 bytes has room for a fourth mask, the alpha one. The masks put
             // alpha in the lowest byte and blue in the highest, so a reader that ignored them
             // would mix up the channels.
             s.headerSize = 124;
             s.compression = 3;
             s.masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
         }},
        // RLE8: a run of 2, end of line; 3 absolute pixels padded to a word, end of bitmap.
        {"rle8", 8,
         [](BmpSpec& s) {
             // In the data 2, 1 is the run, 0, 0 ends the line, 0, 3 announces the absolute pixels
             // 1, 0, 2 with one padding byte, and 0, 1 ends the bitmap. Compression 1 and an 8-bit
             // depth belong together.
             s.compression = 1;
             s.data = {2, 1, 0, 0, 0, 3, 1, 0, 2, 0, 0, 1};
         }},
        // RLE4: a run of 3 alternating 1, 2; a delta of (1, 0); end of bitmap.
        {"rle4", 4,
         [](BmpSpec& s) {
             // The pair 3, 0x12 gives the pixels 1, 2, 1 and so fills the row of 3. Then 0, 2, 1,
             // 0 is the delta, applied when the position is already at the row's end, and 0, 1
             // ends the bitmap. Compression 2 goes with a 4-bit depth.
             s.compression = 2;
             s.data = {3, 0x12, 0, 2, 1, 0, 0, 1};
         }},
    };
    std::vector<std::pair<const char*, BmpSpec>> specs;
    for (const Variant& v : variants) {
        BmpSpec spec = plainBmp(v.bitCount);
        // Works on this row's own copy, so no change leaks into the next variant.
        if (v.change != nullptr) v.change(spec);
        specs.push_back({v.name, spec});
    }
    for (const auto& [name, spec] : specs) {
        const Bytes file = bmpfix::makeBmp(spec);
        seed("bmp", name, file);
        // The engine's own reader takes some of them: plain 8, 24 and 32-bit files.
        TMTC tc;
        // Asks the same question as readable() will ask in seed(), so a file that passes here is
        // not reported there. A file refused here is skipped and is no failure.
        if (tc.loadBitmap(file.data(), file.size(), nullptr)) seed("tmtcbmp", name, file);
        // The clipboard's DIB is the file without its file header.
        const Bytes dib(file.begin() + 14, file.end());
        if (readClipDib(dib.data(), dib.size(), true) != nullptr) seed("clipdib", name, dib);
    }
    // And the files the engine writes.
    TMTC tc(3, 2);
    // Pixels with the same x + y share a colour. The factor runs from 1 at the first pixel to 4 at
    // the last, where the product is 0x4080C100.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) tc.setColor(x, y, 0x10203040u * uint32_t(x + y + 1), 255);
    Bytes file;
    // The two writers fill the same buffer one after the other, so the 24-bit file has to be
    // seeded before the 32-bit one is made.
    if (!tc.makeBitmapFile24(96, file)) fail("24-bit BMP");
    seed("tmtcbmp", "written-24", file);
    if (!tc.makeBitmapFile32(72, file)) fail("32-bit BMP");
    seed("tmtcbmp", "written-32", file);
}

// ---- PNG files --------------------------------------------------------------------------

void pngSeeds() {
    using pngfix::PngSpec;
    // Rows are given as packed bytes without filter bytes: 2 x 2 pixels of three bytes make 12,
    // nine 1-bit pixels take 2 bytes, and 0x01, 0x20 are the 4-bit indices 0, 1, 2 and an unused
    // half byte. The transparent grey 0xFFFF matches the second pixel of its file. The palette
    // file gives alpha for two of its three colours, and PNG takes the missing one as opaque.
    const std::vector<std::pair<const char*, PngSpec>> specs = {
        {"rgb8", {.width = 2, .height = 2, .rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
        {"rgba8-interlaced",
         {.width = 3,
          .height = 3,
          .colorType = PNG_COLOR_TYPE_RGBA,
          .interlaced = true,
          .rows = Bytes(36, 0x5A),
          .physUnit = PNG_RESOLUTION_METER,
          .physX = 2834,
          .physY = 3779}},
        {"grey16",
         {.width = 2,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_GRAY,
          .bitDepth = 16,
          .rows = {0x12, 0x34, 0xFF, 0xFF},
          .trnsGrey = 0xFFFF}},
        {"grey-alpha",
         {.width = 2,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_GRAY_ALPHA,
          .rows = {10, 20, 30, 40}}},
        {"grey1",
         {.width = 9,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_GRAY,
          .bitDepth = 1,
          .rows = {0xA5, 0x80}}},
        {"palette4-trns",
         {.width = 3,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_PALETTE,
          .bitDepth = 4,
          .rows = {0x01, 0x20},
          .palette = {0x112233, 0x445566, 0x778899},
          .trnsAlpha = {0, 128}}},
    };
    // No result is tested here; seed() decodes each file and reports one that does not come out
    // readable.
    for (const auto& [name, spec] : specs) seed("png", name, pngfix::writePng(spec));
}

// ---- JPEG files -------------------------------------------------------------------------

void jpegSeeds() {
    // A 16 x 8 gradient at 96 dpi, in the block and header the engine hands the encoder.
    TMTC tc(16, 8);
    // The low byte climbs by 32 a row up to 224. The second byte climbs by 31 a column and carries
    // into the third from x = 9 on (31 x 9 = 279), so the first row ends with 0xE2D100.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x)
            tc.setColor(x, y, 0x000F1F00u * uint32_t(x) + 0x20u * y, 255);
    sBitmapInfoHeader info;
    Bytes bits;
    // Fills both the header and the pixel block that the encodings below share.
    if (!tc.makeBMP32(96, sBox{0, 0, 16, 8}, info, bits)) fail("JPEG source");
    // The empty braces keep the encoder's default parameters; the other two override just the
    // fields they name.
    const std::vector<std::pair<const char*, platform::JpegSaveParam>> params = {
        {"baseline", {}},
        {"progressive", {.quality = 90, .progressive = true}},
        {"smoothed", {.quality = 20, .smoothing = 50}},
    };
    // The source block stays the same, so the seeds differ by their coding parameters. Each output
    // starts empty and is decoded again by seed().
    for (const auto& [name, param] : params) {
        Bytes out;
        if (platform::jpegEncodeToMemory(info, bits.data(), bits.size(), param, out) !=
            GDLLERR_NOTHING) {
            fail(std::string("JPEG ") + name);
        }
        seed("jpeg", name, out);
    }
}

// ---- PSD files --------------------------------------------------------------------------

void psdSeeds() {
    using psdfix::PsdSpec;
    // One byte for each pixel of a 2 x 2 plane. The RGB files use it for all three colour planes,
    // so their pixels are greys.
    const std::vector<uint8_t> plane4 = {10, 20, 30, 40};
    PsdSpec rgb{.width = 2, .height = 2, .planes = {plane4, plane4, plane4}};
    std::vector<std::pair<std::string, PsdSpec>> specs;
    // These are the PSD compression codes: 0 is raw, 1 PackBits, 2 zip and 3 zip with prediction.
    // The planes are the same in all four files, so the four seeds should decode to one picture.
    for (uint16_t c : {0, 1, 2, 3}) {
        PsdSpec s = rgb;
        s.compression = c;
        specs.push_back({"rgb-" + std::to_string(c), s});
    }
    PsdSpec alpha = rgb;
    alpha.channels = 4;
    alpha.planes.push_back({255, 128, 0, 255});
    // A negative layer count is the PSD way to say that the first extra channel is the
    // transparency of the merged image. It belongs with the fourth plane pushed above.
    alpha.layerCount = -1;
    alpha.compression = 1;
    alpha.resources = psdfix::resolutionResource(350, 72);
    specs.push_back({"rgba-rle-resolution", alpha});
    // Two grey pixels of 16 bits, high byte first: 0x1234 and 0x5678. With this depth the
    // prediction works on whole 16-bit values rather than on single bytes.
    specs.push_back({"grey16-zip-predicted",
                     {.channels = 1,
                      .width = 2,
                      .height = 1,
                      .depth = 16,
                      .mode = 1,
                      .compression = 3,
                      .planes = {{0x12, 0x34, 0x56, 0x78}}}});
    // Nine 1-bit pixels need two bytes, and just the top bit of the second one belongs to a pixel.
    specs.push_back({"bitmap",
                     {.channels = 1,
                      .width = 9,
                      .height = 1,
                      .depth = 1,
                      .mode = 0,
                      .planes = {{0xA5, 0x80}}}});
    PsdSpec indexed{.channels = 1, .width = 2, .height = 1, .mode = 2, .planes = {{0, 1}}};
    // An indexed PSD keeps 256 reds, then 256 greens, then 256 blues, 768 bytes in all. Setting
    // byte 1 therefore makes entry 1 pure red and leaves entry 0 black, and the two pixels use
    // these two entries.
    indexed.colourData.assign(768, 0);
    indexed.colourData[1] = 0xFF;
    specs.push_back({"indexed", indexed});
    specs.push_back(
        {"cmyk",
         {.channels = 4, .width = 1, .height = 1, .mode = 4, .planes = {{0}, {64}, {128}, {255}}}});
    for (const auto& [name, spec] : specs) seed("psd", name, psdfix::makePsd(spec));
}

// Layered PSD files: two layers, raw and PackBits or zip without and with prediction, with a
// user mask and the names of two alpha channels; and a grey file without layers.
void psdLayersSeeds() {
    using psdfix::LayerSpec;
    using psdfix::PsdSpec;
    // Five channels are the three colours and two alpha channels, whose names come from the
    // resource below.
    PsdSpec doc{.channels = 5, .width = 2, .height = 2};
    doc.planes.assign(5, {1, 2, 3, 4});
    // One image resource: the signature 8BIM, the id 0x03EE for alpha channel names, an empty name
    // padded to two bytes, the length 4, and two strings, each led by its length. Other names mean
    // a new length as well.
    doc.resources = {'8', 'B', 'I', 'M', 0x03, 0xEE, 0, 0, 0, 0, 0, 4, 1, 'A', 1, 'B'};
    LayerSpec back{.left = 0, .top = 0, .right = 2, .bottom = 2};
    // The first number of each pair is the PSD channel id: 0, 1 and 2 are the colours and -1 is
    // the layer's transparency. Each holds 4 bytes for the 2 x 2 pixels of the layer.
    back.channels = {
        {0, {1, 2, 3, 4}}, {1, {5, 6, 7, 8}}, {2, {9, 9, 9, 9}}, {-1, {255, 0, 255, 0}}};
    back.name = "back";
    back.layerId = 3;
    // The layer starts one pixel above and left of the canvas, so of its four pixels just the last
    // one falls on the canvas, at (0, 0).
    LayerSpec top{.left = -1, .top = -1, .right = 1, .bottom = 1, .compression = 1};
    // A layer with a single colour channel. Id -2 is the user mask, which has its own rectangle of
    // 1 x 1 pixel set below and so holds one byte, not four.
    top.channels = {{0, {7, 7, 7, 7}}, {-2, {1}}};
    top.maskRight = 1;
    top.maskBottom = 1;
    top.unicodeName = u"top";
    top.blendKey = "diss";
    seed("psdlayers", "rgb-two-layers", psdfix::makeLayeredPsd(doc, {back, top}));
    seed("psdlayers", "rgb-two-layers-merged-alpha",
         psdfix::makeLayeredPsd(doc, {back, top}, true));
    // The layers' channels packed with zip, without and with prediction.
    back.compression = 2;
    top.compression = 3;
    seed("psdlayers", "rgb-two-zip-layers", psdfix::makeLayeredPsd(doc, {back, top}));
    PsdSpec grey{.channels = 1, .width = 3, .height = 1, .mode = 1, .compression = 1};
    grey.planes = {{5, 5, 6}};
    seed("psdlayers", "grey-no-layers", psdfix::makePsd(grey));
}

// ---- packed blocks ----------------------------------------------------------------------

void datapackSeeds() {
    // The first three blocks are the easy extremes for a packer: nothing at all, one long run, and
    // a word that repeats.
    std::vector<std::pair<const char*, Bytes>> blocks = {
        {"empty", {}},
        {"zeros", Bytes(1000, 0)},
        {"text", Bytes{'p', 'e', 'n', 's', 'o', 'r', 'a', ' ', 'p', 'e', 'n', 's', 'o', 'r', 'a'}},
    };
    Bytes noise(4096);
    // A fixed start value gives the same noise in each run, so the seed does not change from one
    // run to the next.
    uint32_t s = 12345;
    for (uint8_t& b : noise) {
        // A linear congruential step modulo 2 to the 32nd. The top byte is taken because the low
        // bits of such a generator repeat after short periods; the first byte comes out as 98.
        s = s * 134775813u + 1;
        b = uint8_t(s >> 24);
    }
    blocks.push_back({"noise", noise});
    for (const auto& [name, block] : blocks) {
        Bytes packed;
        if (platform::packToVector(block.data(), block.size(), packed) != GDLLERR_NOTHING) {
            fail(std::string("pack ") + name);
        }
        // The input is the unpacked length in four bytes, then the packed bytes up to the end of
        // the file. No packed length is stored.
        ByteWriter w;
        w.u32(uint32_t(block.size()));
        w.bytes(packed.data(), packed.size());
        seed("datapack", name, w.data());
    }
}

// ---- gradient set files -------------------------------------------------------------------

void gradSetSeeds() {
    // The built-in gradients as chunks of a version-2 file, with a chunk of another kind.
    CGradMngr mngr(false);
    if (!mngr.createTestGrad()) fail("the built-in gradients are not made");
    ByteWriter w;
    // The count is one more than the number of gradients, because the THMB chunk after the loop is
    // counted too. Another extra chunk needs another step here.
    w.bytes(gradSetHeaderBytes("GRST", 24, 2, uint16_t(mngr.Count() + 1), 0, 0).data(), 32);
    for (int32_t i = 0; i < mngr.Count(); ++i) {
        const CGradObj& g = *mngr.getGrad(i);
        if (writeGradChunk(w, *g.crsg, g.attr) != cGsOK) fail("a built-in gradient is not written");
    }
    // A chunk is four letters, the length of its body and the body itself, so the 4 written next
    // must stay equal to the number of zeros.
    w.chars("THMB");
    w.u32(4);
    w.zeros(4);
    seed("gradset", "builtin", w.data());
    // A version-1 file whose chunks keep their names in the code page.
    seed("gradset", "version1",
         joinBytes({gradSetHeaderBytes("GRST", 24, 1, 2, 0, 1),
                    gradChunkBytes(1, {0x82, 0xA0, 'x'}, 2), gradChunkBytes(0, {}, 3)}));
}

// ---- paint parameter records --------------------------------------------------------------

void paintParamSeeds() {
    // A default set of each generation, and a set with an icon and a tip image.
    for (TPaintMode mode : {pmPencil1, pmBlur2, pmWaterColor4, pmAirBrush5}) {
        // The file name carries the number of the enumerator, so renumbering the modes renames the
        // seeds, and files under the old names stay in the folder.
        ByteWriter w;
        TPaintParam(mode).Write(w);
        seed("paintparam", "mode" + std::to_string(int(mode)), w.data());
    }
    TPaintParam p(pmPencil5);
    p.SetItemName("seed");
    // The icon and the shape bytes below are local and live until p.Write() is done, which keeps
    // them valid however the setters hold them.
    TMTC icon(4, 3);
    icon.fillAll(0xFF808080);
    p.SetIconImage(&icon);
    // One byte for each pixel of the 3 x 2 tip image; the array and the size passed with it have
    // to agree.
    const uint8_t shape[6] = {0, 64, 128, 192, 255, 32};
    p.SetShapeImage(shape, sSize{3, 2});
    ByteWriter w;
    p.Write(w);
    seed("paintparam", "images", w.data());
}

// ---- tone set files -----------------------------------------------------------------------

void toneSetSeeds() {
    // The built-in patterns and a screen tone, as the writer lays them out.
    CToneMngr mngr;
    if (!mngr.createTestTones()) fail("the built-in patterns are not made");
    const SToneAttr attr = makeToneAttr(tptRound, 600, 60, 50, 15, 2, "丸網");
    // A negative answer means the tone was not added. The tone has to be in the manager before
    // writeToneSet() runs, as the seed holds what the manager has by then.
    if (mngr.appendTone(&attr, true, nullptr) < 0) fail("a screen tone is not made");
    ByteWriter w;
    if (writeToneSet(w, mngr) != cGsOK) fail("the tone set is not written");
    seed("toneset", "builtin", w.data());
    // A version-0 file: a name in the code page, a chunk of another kind, a screen tone.
    SPatChunkSpec image;
    image.version = 1;
    // The name is not valid UTF-8, as 0x82 cannot begin a character there, so it depends on the
    // conversion from the code page.
    image.name = {0x82, 0xA0, 'x'};
    image.tail = 1;
    SPatChunkSpec tone;
    tone.kind = 1;
    tone.flags = 3;
    tone.zoom = 150;
    tone.dpi = 300;
    tone.line = 40;
    tone.percent = 30;
    SThumbChunkSpec thumb;
    thumb.width = 2;
    thumb.height = 2;
    // Four values for the 2 x 2 pixels set above. The same thumbnail chunk serves both patterns.
    thumb.pixels = {0, 80, 160, 240};
    ByteWriter other;
    other.chars("OTHR");
    other.u32(4);
    other.zeros(4);
    // Each pattern chunk is followed directly by its thumbnail. The chunk of another kind stands
    // between the two pairs, so the second pair is found just by a reader that steps over it by
    // its length.
    seed("toneset", "version0",
         joinBytes({toneSetHeaderBytes("PTST", 24, 0, 0, 2, 1), patChunkBytes(image),
                    thumbChunkBytes(thumb), other.data(), patChunkBytes(tone),
                    thumbChunkBytes(thumb)}));
}

// ---- pen-tip and brush set files ------------------------------------------------------------

void penSetSeeds() {
    // The built-in tips and an image tip, as the writer lays them out.
    CPenShapeMngr tips;
    tips.appendDefaultShapes();
    const SPenShapeData base = defaultPenShapeData(0);
    auto image = std::make_unique<CPenShapeObj>(&base);
    TChannel ch(6, 4);
    ch.PixelFill(128);
    // Must come before appendShape(), because the move there leaves this pointer empty.
    if (!image->setImage(ch, true)) fail("an image tip is not made");
    tips.appendShape(std::move(image));
    ByteWriter w;
    if (writePenShapeSet(w, tips) != cGsOK) fail("the pen-tip set is not written");
    seed("penset", "builtin", w.data());
    // A version-0 file: a name in the code page and a chunk of another kind.
    SPenSetHeaderSpec head;
    head.version = 0;
    // Counts the two tips alone; the OTHR chunk put between them is not included.
    head.count = 2;
    STipChunkSpec tip;
    tip.version = 1;
    tip.name = {'t', 'i', 'p'};
    ByteWriter other;
    other.chars("OTHR");
    other.u32(4);
    other.zeros(4);
    seed(
        "penset", "version0",
        joinBytes({penSetHeaderBytes(head), tipChunkBytes(tip), other.data(), tipChunkBytes(tip)}));

    // The built-in brushes, one with an icon and one with an image tip.
    CPenMethodMngr brushes;
    // Has to come first, as the icon and the image tip below go to the brushes 0 and 1 that it
    // makes.
    if (!brushes.makeDefault()) fail("the built-in brushes are not made");
    TMTC icon(4, 4);
    icon.PixelFill(0xFF102030u);
    brushes.getObj(0)->setIcon(&icon);
    // Uses the 6 x 4 image of the pen-tip part again, so that channel must live on to this point.
    brushes.getObj(1)->ShapeObj()->setImage(ch, true);
    brushes.setSubIndex(2, false);
    brushes.setShortcutIdx(0, 1, 2, 3, 4);
    ByteWriter b;
    if (writePenMethodSet(b, brushes) != cGsOK) fail("the brush set is not written");
    seed("brushset", "builtin", b.data());
}

// ---- the hand-over of a later start ----------------------------------------------------

void handOverSeeds() {
    // Each record is a letter, the length of its body in bytes and the body. This input strings
    // three together: a body of one number, a path, and a record whose length is 0 and which has
    // no body.
    ByteWriter good;
    good.u8('Q');
    good.u32(4);
    good.u32(0);
    const std::u16string path = u"/home/u/絵.pe5";
    good.u8('D');
    // The length is in bytes and includes the closing zero unit. The path has 13 UTF-16 units, so
    // 2 x (13 + 1) = 28 is written.
    good.u32(uint32_t(2 * (path.size() + 1)));
    for (char16_t c : path) good.u16(uint16_t(c));
    good.u16(0);
    good.u8('A');
    good.u32(0);
    seed("handover", "paths", good.data());
    ByteWriter unterminated;
    // The length of 4 is right for two units, but no zero unit ends the text, so its end follows
    // from the length alone.
    unterminated.u8('D');
    unterminated.u32(4);
    unterminated.u16('a');
    unterminated.u16('b');
    seed("handover", "unterminated", unterminated.data());
}

// ---- settings files -----------------------------------------------------------------------

void settingsSeeds() {
    using platform::SettingValue;
    platform::MemorySettingsStore store;
    // Creates the key again for each value, so createKey() has to accept a key that exists
    // already: config is used three times.
    const auto put = [&](const char* key, const char* name, const SettingValue& v) {
        if (!store.createKey(key) || !store.setValue(key, name, v)) fail("settings seed value");
    };
    put("config", "undoMax", SettingValue::ofDword(100));
    // The top bit is set, so the value does not fit a signed 32-bit number.
    put("config", "GridColor", SettingValue::ofDword(0x80000000u));
    const uint8_t one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    put("config", "opaquePaint", SettingValue::ofBinary(one));
    // The value contains an equals sign, a percent sign, a line break and a byte that no UTF-8
    // text can hold, and a value name below has a line break too. A format made of text lines
    // cannot simply copy all of these.
    put("fileIO", "loadPath", SettingValue::ofString("/home/u/画像=100%\n\xFF"));
    put("penSetting\\pen3", "WIDTH", SettingValue::ofBinary(one));
    put("penSetting\\pen3", "line\nname", SettingValue::ofString(""));
    const std::string text = platform::formatSettingsText(store);
    seed("settingstext", "store", Bytes(text.begin(), text.end()));
    // The first line alone, so a file that holds no settings.
    const std::string header = "LOOMSTEAD settings 1\n";
    seed("settingstext", "empty", Bytes(header.begin(), header.end()));
}

// ---- event streams and their status records ---------------------------------------------

// The saved stream of an event file, in memory.
class BytesStream : public TStream {
  public:
    // The stream is for writers; nothing can be read back through it, and the result is taken from
    // the bytes member.
    int64_t Read(void*, int64_t) override { return 0; }
    // Appends at the end, as there is no position to keep. A count of zero or less writes nothing
    // and keeps the pointer sum below from running backwards.
    int64_t Write(const void* buffer, int64_t count) override {
        if (count <= 0) return 0;
        const auto* p = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), p, p + count);
        return count;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        // Answers the size for a seek to the end, whatever the offset, and for the question where
        // the stream stands (offset 0 from the current place). Anything else gets -1, so a writer
        // cannot go back to fill in a length later.
        return origin == soEnd || (origin == soCurrent && offset == 0) ? int64_t(bytes.size()) : -1;
    }
    bool SetSize(int64_t) override { return false; }
    Bytes bytes;
};

// Event files of the recorded stream m: each kind of event chunk, with and without a thumbnail
// of either kind, and a packed chunk of many blocks from 16-byte segments.
void eventFileSeeds(const CEventMngr& m, const TMTC& tc) {
    // Builds one file in memory: the thumbnail chunk first, unless the kind is 0, then the event
    // chunk. The document size of 64 x 32 in both matches the paper that eventSeeds() records.
    auto file = [&](const CEventMngr& from, int thumbKind, bool packed) {
        BytesStream s;
        if (thumbKind != 0) {
            SThumbnailHead desc;
            desc.kind = uint16_t(thumbKind);
            desc.docWidth = 64;
            desc.docHeight = 32;
            desc.width = tc.m_dwWidth;
            desc.height = tc.m_dwHeight;
            // Must be the byte count of the very buffer passed to writeThumbnailChunk(), just as
            // width and height are those of tc.
            desc.unpackedLength = tc.getImageDataBytes();
            if (writeThumbnailChunk(s, desc, tc.m_pBuffer) != cChunkOK) fail("a thumbnail");
        }
        if (writeEventChunkData(s, from, sSize{64, 32}, -1, -1, packed, nullptr) != cChunkOK)
            fail("an event chunk");
        return s.bytes;
    };
    seed("eventfile", "packed", file(m, 0, true));
    seed("eventfile", "plain", file(m, 0, false));
    seed("eventfile", "thumbnail-packed", file(m, 1, true));
    seed("eventfile", "scrambled-thumbnail-plain", file(m, 2, false));

    CEventMngr small(nullptr, 0, 16);
    Bytes stream(m.getTopEventPos());
    // Copies the whole stream out of m and into the manager with small segments. The chain runs in
    // this order and stops at the first step that fails; setupPlayPos() comes last because it
    // takes the length and event count of the stream just written.
    if (m.readChunked(0, stream.data(), uint32_t(stream.size())) != stream.size() ||
        !small.changeBufSize(8, 8) || !small.restart() ||
        small.writeDataEx(stream.data(), uint32_t(stream.size())) != stream.size() ||
        !small.setupPlayPos(uint32_t(stream.size()), m.EventCount()))
        fail("a stream of 16-byte segments");
    seed("eventfile", "packed-16-byte-blocks", file(small, 2, true));
}

// The event corpus's editing runs, each saved as an event file of either chunk kind, for the
// player target.
void eventPlaySeeds() {
    for (const corpus::SRun& run : corpus::runs()) {
        // Each run edits a document of its own, so no run sees what an earlier one left.
        SCorpusDoc d;
        // A run counts as good when its edit succeeds and the document has refused nothing on the
        // way.
        if (!run.edit(d) || !d.refused.empty()) fail(std::string("the corpus run ") + run.name);
        for (const bool packed : {true, false}) {
            BytesStream s;
            if (writeEventChunk(s, *d.doc, -1, -1, packed, nullptr) != cChunkOK)
                fail(std::string("the event chunk of ") + run.name);
            seed("eventplay", std::string(run.name) + (packed ? "-packed" : "-plain"), s.bytes);
        }
    }
}

// Records a few events of every kind of record, then feeds the saved stream to the event
// stream target and each record to the status-record target.
void eventSeeds() {
    using namespace rectest;
    RecorderSources src;
    // A reference into src, so the flags set on it later reach the recorder that src is attached
    // to.
    FakePen& pen = src.pen;
    FakeShape shape;
    shape.id = 9;
    shape.image = {2, 2, {1, 2, 3, 4}};
    FakePattern pat;
    pat.id = 77;
    pat.name = "dots";
    pat.image = {3, 2, {0, 10, 20, 30, 40, 50}};

    CEventMngr m(nullptr, 1048576, 65536);
    src.attach(m);
    // A fixed time in place of the clock keeps the recorded bytes the same in each run.
    m.setSystemTimeSource(fixedRecordingTime);
    // From here on ok links all the recording steps: after the first refusal no further event is
    // pushed, and a single message follows at the end.
    bool ok = m.startRecording(&pen, &src.tone, 16, 16) &&
              m.pushEventCreatePaperEx(64, 32, 64, 32, 72, false, false) && m.pushEventBegin();
    // Position and count are taken at the same moment, after the opening events. Together they cut
    // off a prefix that ends between two events, for the first-events seed.
    const uint32_t firstEvents = m.getTopEventPos();
    const uint32_t firstCount = m.EventCount();

    // Tone, gradient and tip shape are switched on before the strokes, so that they are in place
    // when the strokes are recorded.
    pen.useTone = true;
    pen.useGrad = true;
    src.tone.cur = &pat;
    src.paper.shape = &shape;
    // Sets the level before the stroke begins and then records three points. For x = 1 these are
    // (1, 1), (4, 4) and (6, 9).
    auto stroke = [&](ePaintLevel level, float x) {
        src.paper.level = level;
        return m.pushEventStrokeBegin(x, 1, 0.5f) && m.pushEventStrokeAdd(x + 3, 4, 0.75f) &&
               m.pushEventStrokeAdd(x + 5, 9, 1) && m.pushEventStrokeEnd();
    };
    ok = ok && stroke(PAINT_LEVEL_pV5, 1) && stroke(PAINT_LEVEL_pV4, 2) &&
         stroke(PAINT_LEVEL_pV2, 3) && m.pushEventPaperColor(0x123456);

    TMTC tc(3, 2);
    tc.fillAll(0x80402010);
    SKlyHeader lyr;
    lyr.index = 1;
    lyr.flags = 1;
    lyr.trans = 200;
    // Has to be the size of tc, since the two are passed together to pushEventImage(). The same
    // header is also written as a record of its own further down.
    lyr.imgSize = {3, 2};
    lyr.nameLength = 4;
    TChannel ch(8, 4);
    // Marks a short bar in row 1: columns 2 to 5 get 80, 120, 160 and 200.
    for (int32_t x = 2; x < 6; ++x) *ch.seek(x, 1) = uint8_t(40 * x);
    SColorMask cm;
    // Must equal the number of entries in cols, which is passed as a bare pointer.
    cm.cnt = 2;
    const SPicCol cols[2] = {{sBGRA{1, 2, 3, 4}, true, 10, 0}, {sBGRA{5, 6, 7, 8}, false, 255, 0}};
    platform::LOGFONTW lf;
    lf.lfHeight = -12;
    lf.lfFaceName[0] = u'M';
    SFltFloor floor;
    floor.sfloor.maxfar = 30;
    floor.sfloor.texEnbFlag = 1;
    floor.sfloor.texTypeFlag = 1;
    floor.sfloor.farcol = sBGRA{9, 8, 7, 6};
    floor.stex[0].dpi = 72;
    // The texture is the same small image as the one in the layer event; the floor record holds
    // its address, so tc has to outlive the pushEventFilterFloor() call.
    floor.stex[0].tc = &tc;
    floor.stex[0].path = "/t/a.png";
    const sFPos poly[3] = {{1, 1}, {7.5f, 2}, {3, 3.25f}};
    ok = ok && m.pushEventImage(1, tc, &lyr, "名前", 1) &&
         m.pushEventAlpha(1, 2, ch, nullptr, matAdd, 9, 0x0102, 1, 0) &&
         m.pushEventAlphaFont(0, 1, ch, nullptr, matNew, "文字", lf, 2, 3, 17) &&
         m.pushEventAlphaColorRange(1, 0, cm, cols, ch, matNew) &&
         m.pushEventFilterFloor(1, 2, floor) && m.pushEventLayerName(0, "レイヤー") &&
         m.pushEventSelectPoly(0, 1, 3, poly, matNew) && m.pushEventFin();
    if (!ok) fail("recording");

    // The input of the stream target: one byte of options, the event count in four bytes, then the
    // stream. The length and the count must describe the same stretch of events.
    auto save = [&](uint8_t options, uint32_t len, uint32_t count) {
        BytesStream s;
        if (m.saveData(s, 0, len) != len) fail("saving the stream");
        ByteWriter w;
        w.u8(options);
        w.u32(count);
        w.bytes(s.bytes.data(), s.bytes.size());
        return w.data();
    };
    seed("eventstream", "all", save(0, m.getTopEventPos(), m.EventCount()));
    seed("eventstream", "all-16-byte-segments", save(1, m.getTopEventPos(), m.EventCount()));
    seed("eventstream", "first-events", save(0, firstEvents, firstCount));
    bool query = false;
    // Protection changes m itself, so it is switched on after the unprotected seeds are saved. It
    // is not switched off again, and the record and event file seeds below are made from m in this
    // state.
    if (!m.setEventProtect(true, query)) fail("protecting the stream");
    seed("eventstream", "protected", save(1, m.getTopEventPos(), m.EventCount()));

    // Each status record (first of its code) and the recording time, as the target takes them.
    std::vector<bool> seen(256, false);
    const std::vector<Packet> packets = walkPackets(m, 0, m.getTopEventPos());
    for (const Packet& p : packets) {
        uint8_t tag = 0;
        if (p.group == 0 && (p.code == 128 || p.code == 129)) {
            continue;  // texture images: the image packets' reader, not a record's
        } else if (p.group == 0) {
            tag = p.code;
        } else if (p.group == 1 && p.code == SEvInfoSysTime::cCode) {
            // The code of this record counts within group 1 and could equal a code of group 0, so
            // it gets a tag of its own.
            tag = fuzzing::kTagInfoSysTime;
        } else {
            continue;
        }
        // Keeps the first record of each tag; later ones would overwrite its file, as the name is
        // made from the tag.
        if (seen[tag]) continue;
        seen[tag] = true;
        Bytes b{tag};
        b.insert(b.end(), p.body.begin(), p.body.end());
        seed("statusrecords", "tag-" + std::to_string(tag), b);
    }
    // The layer header and the floor parameters are written straight from the structures filled
    // above, each behind its tag, instead of being picked out of the walked packets.
    ByteWriter head;
    head.u8(fuzzing::kTagKlyHeader);
    writeKlyHeader(head, lyr);
    seed("statusrecords", "tag-" + std::to_string(fuzzing::kTagKlyHeader), head.data());
    ByteWriter prm;
    prm.u8(fuzzing::kTagFloorParam);
    writeFltFloorParam(prm, floor.sfloor);
    seed("statusrecords", "tag-" + std::to_string(fuzzing::kTagFloorParam), prm.data());
    eventFileSeeds(m, tc);
}

// ---- filter records ---------------------------------------------------------------------

// A tag byte (the reader; for a complex head also its code), then the body.
Bytes tagged(uint8_t tag, const Bytes& body) {
    Bytes b{tag};
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

void fltRecordSeeds() {
    ByteWriter w2, w4, w6, wc, wl;
    writeFltObj2(w2, sFltObj2{LDATA(-2), LDATA(7)});
    writeFltObj4(w4, sFltObj4{LDATA(1), LDATA::fromFloat(0.5f), LDATA(3), LDATA(4)});
    writeFltObj6(w6, sFltObj6{LDATA(0), LDATA(100), LDATA(255), LDATA(0), LDATA(255), LDATA(1)});
    SFltCustom custom;
    initFltCustom(custom);
    custom.matrix[12] = 1;
    writeFltCustom(wc, custom);
    SFltLight light;
    light.kind = flkSpot;
    light.power = 100;
    light.range = 100;
    light.posx = light.posy = 0.5f;
    light.wide = 45;
    writeFltLight(wl, light);
    // The tag must name the reader that fits the writer used for the body: 0, 1 and 2 go with two,
    // four and six slots, 3 with the custom kernel and 4 with the light.
    seed("fltrecords", "slots2", tagged(0, w2.data()));
    seed("fltrecords", "slots4", tagged(1, w4.data()));
    seed("fltrecords", "slots6", tagged(2, w6.data()));
    seed("fltrecords", "custom", tagged(3, wc.data()));
    seed("fltrecords", "light", tagged(4, wl.data()));
    // Complex heads of the codes of the light, the custom kernel, the floor and the gradient
    // map (the first built-in gradient's chunk).
    auto complex = [](uint16_t len, const Bytes& block) {
        ByteWriter h;
        // The head is five 16-bit numbers and 40 zero bytes, 50 bytes in all, with the block right
        // behind it. The block's length stands in it twice.
        for (uint16_t v : {uint16_t(1), uint16_t(0), len, uint16_t(1), len}) h.u16(v);
        h.zeros(8 + 32);
        h.bytes(block.data(), block.size());
        return h.data();
    };
    using fuzzing::complexTag;
    // The lengths 56, 108 and 63 are written by hand, unlike that of the gradient map, which is
    // measured. They have to follow any change in the size of the blocks.
    seed("fltrecords", "complex-light", tagged(complexTag(39), complex(56, wl.data())));
    seed("fltrecords", "complex-custom", tagged(complexTag(51), complex(108, wc.data())));
    seed("fltrecords", "complex-floor", tagged(complexTag(99), complex(63, Bytes(63, 0))));
    CGradMngr mngr(false);
    if (!mngr.createTestGrad() || mngr.Count() < 1) fail("the built-in gradients are not made");
    ByteWriter wg;
    const CGradObj& g = *mngr.getGrad(0);
    if (writeGradChunk(wg, *g.crsg, g.attr) != cGsOK) fail("a built-in gradient is not written");
    seed("fltrecords", "complex-gradmap",
         tagged(complexTag(54), complex(uint16_t(wg.size()), wg.data())));
}

// ---- the oldest edition's event packets ------------------------------------------------

void eventPacketSeeds() {
    seed("eventpacket", "strokes-and-layers", eventpacketfix::kStream);
    seed("eventpacket", "smallest", eventpacketfix::kTiny);
    seed("eventpacket", "locked", eventpacketfix::withMarks(16));
    seed("eventpacket", "lockable", eventpacketfix::activations(48));
}

// ---- ".yhb" images --------------------------------------------------------------------

void yhbSeeds() {
    yhbfix::File f;
    yhbfix::Layer literal;
    literal.data = {255 - 6};
    // The leading byte 249 is 255 - 6, and the 18 bytes after it are six groups of three. The
    // other layer instead gives the count 6 and a single group of three.
    for (uint8_t i = 0; i < 18; ++i) literal.data.push_back(uint8_t(i * 13));
    yhbfix::Layer run;
    run.mode = 0;
    run.data = {6, 10, 20, 30};
    f.layers = {literal, run};
    f.active = 1;
    seed("yhb", "two-layers", yhbfix::build(f));
    f.events = {1, 2, 3, 4};
    seed("yhb", "with-events", yhbfix::build(f));
    // The fuzz target expects storage 0 of any image that loads, so this seed leads to the refusal
    // of an otherwise well-made file. The layers and events are cleared to match.
    f.storage = 1;
    f.layers.clear();
    f.events.clear();
    seed("yhb", "no-layer-data", yhbfix::build(f));
}

// ---- ".pvi" layered image files ---------------------------------------------------------

void layeredFileSeeds() {
    pvifix::Header h;
    h.flags = 0x3D3;
    // The header announces one layer and one mask from the start, while the file grows from seed
    // to seed. The first two seeds therefore end before all that is announced has come.
    h.layers = 1;
    h.masks = 1;
    Bytes file = pvifix::build(h);
    seed("layeredfile", "header-only", file);
    pvifix::Layer layer;
    layer.title = pvifix::wideTitle(u"L1");
    layer.nameLength = 5;
    pvifix::append(file, pvifix::build(layer));
    // The 4096 bytes fit both uses below, as 32 x 32 x 4 and 64 x 64 x 1 give the same size.
    Bytes raw(4096);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 7);
    pvifix::append(file, pvifix::build(pvifix::pixels("PBIM", 32, 1, raw)));
    pvifix::append(file, pvifix::build(pvifix::fills("PBIM", 32, {0x80FF0000})));
    seed("layeredfile", "one-layer", file);
    pvifix::Mask mask;
    mask.h = 64;
    mask.title = pvifix::wideTitle(u"M1");
    pvifix::append(file, pvifix::build(mask));
    pvifix::append(file, pvifix::build(pvifix::pixels("PBMK", 64, 1, raw)));
    seed("layeredfile", "layer-and-mask", file);
}

}  // namespace

// Runs all the seeds functions even if an early one fails. The exit status is 2 for a wrong call,
// 1 if anything was reported and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    g_root = argv[1];
    bmpSeeds();
    pngSeeds();
    jpegSeeds();
    psdSeeds();
    psdLayersSeeds();
    datapackSeeds();
    settingsSeeds();
    handOverSeeds();
    gradSetSeeds();
    paintParamSeeds();
    toneSetSeeds();
    penSetSeeds();
    eventSeeds();
    eventPacketSeeds();
    fltRecordSeeds();
    yhbSeeds();
    layeredFileSeeds();
    eventPlaySeeds();
    // The tests' fixtures use GoogleTest assertions, which record a failure without ending the
    // program. Asking after the last seeds function turns any of them into a failed run.
    if (testing::Test::HasFailure()) fail("a fixture reported a failure");
    return g_failed ? 1 : 0;
}
