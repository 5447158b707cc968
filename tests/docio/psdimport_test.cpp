/*
 * Checks the PSD importer by writing small files built in memory to a temporary directory and
 * loading each one into a headless document. Each case fills a spec, has the fixture turn it into
 * bytes, passes them to the load helper, and then reads the answer code and the document's layers,
 * pixels and masks. Cases that load several files replace the document between them, so that one
 * load does not show up in the next. Other cases follow the progress messages and the mapping of
 * blend keys, the latter without any file.
 */
#include "docio/psdimport.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "events/chunkio.h"
#include "foundation/blockvch.h"
#include "foundation/layermode.h"
#include "platform/filesystem.h"
#include "tests/docio/player_fixture.h"
#include "tests/document/progressfake.h"
#include "tests/platform/psdfixture.h"

// The cases name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 at -O3 takes short string assignments for overlapping copies.
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

using psdfix::LayerSpec;
using psdfix::PsdSpec;
using Bytes = std::vector<uint8_t>;

namespace {

// Joins resource blocks back to back. The two arguments must be different vectors, because
// inserting a vector's own range into itself is undefined.
void append(Bytes& a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
}

}  // namespace

class PsdImportTest : public PlayerTest {
  protected:
    // mkdtemp replaces the X characters of the template in place, so dir is copied from it only
    // after the call. The base class goes first because it makes the document the cases load into.
    void SetUp() override {
        PlayerTest::SetUp();
        std::string tmpl = (std::filesystem::temp_directory_path() / "psd_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        PlayerTest::TearDown();
    }
    // A new empty document in the played window.
    void fresh() {
        // The flow image was built on the old paper's pointer, so it goes before that paper is
        // replaced. The owner holds a plain pointer to the flow image and has to be given the new
        // one, or it would keep pointing at a destroyed object.
        flow2.reset();
        played = std::make_unique<TPaper>(&owner2, &app2);
        flow2 = std::make_unique<TFlowImage>(played.get());
        owner2.flow = flow2.get();
    }
    // The same file name is written again on each call, and the progress case expects that name in
    // its title. A failed write is reported but does not stop the load, so the answer code then
    // follows as a second failure.
    int32_t load(const Bytes& bytes) {
        const std::string path = dir + "/in.psd";
        EXPECT_TRUE(platform::writeFileAtomic(path, bytes));
        return loadPSD(path, *played);
    }
    // Coordinates are those of the layer's own image, not of the document; the two differ when the
    // layer reaches outside the paper. A missing layer fails the test and reads as 0 instead of
    // being dereferenced.
    uint32_t pixel(int32_t layer, int32_t x, int32_t y) {
        CLayerData* ld = played->getLayerData(layer);
        EXPECT_NE(ld, nullptr);
        return ld != nullptr ? ld->imageTC->getColor(x, y) : 0;
    }
    // One empty mask, current, after the n masks the file made; shown and enabled.
    void expectMasks(const std::vector<std::string>& titles) {
        // With titles A and xy the manager must hold three masks: 0 and 1 with pixels, and 2 empty
        // and current. An empty list therefore still expects one mask.
        CMaskMngr* masks = played->maskMngr();
        ASSERT_NE(masks, nullptr);
        ASSERT_EQ(masks->getMaskCount(), int32_t(titles.size()) + 1);
        for (size_t i = 0; i < titles.size(); ++i) {
            EXPECT_EQ(masks->getMask(int32_t(i))->title, titles[i]);
            EXPECT_TRUE(masks->getMask(int32_t(i))->hasMask());
        }
        EXPECT_FALSE(masks->getMask(int32_t(titles.size()))->hasMask());
        EXPECT_EQ(masks->getActiveMask(), masks->getMask(int32_t(titles.size())));
        EXPECT_TRUE(played->getVisMask());
        EXPECT_TRUE(played->getEnbMask());
    }
    void expectTwoLayersWithMasks(std::vector<LayerSpec> layers);
    std::string dir;
};

// A 3 x 2 RGB file with the fixture's two layers (the background as screen) and two alpha
// channels; their channels raw and PackBits, or zip without and with prediction.
TEST_F(PsdImportTest, TwoLayersWithMasks) {
    // Both encodings must give the same document, so they share one set of checks. An ASSERT that
    // fails in the helper returns only from the helper, so the second round still runs.
    for (bool zip : {false, true}) {
        SCOPED_TRACE(zip ? "zip" : "raw and PackBits");
        fresh();
        expectTwoLayersWithMasks(zip ? psdfix::twoZipLayers() : psdfix::twoLayers());
    }
    EXPECT_EQ(warnings.count, 0) << warnings.last;
}

// The layers are taken by value, so changing a blend key here leaves the caller's list alone.
void PsdImportTest::expectTwoLayersWithMasks(std::vector<LayerSpec> layers) {
    // Three of the five channels are the RGB colours, which leaves two for masks. The flat colour
    // values 1, 2 and 3 differ from the layer pixels expected below, so a load that took the
    // merged image instead would be noticed.
    PsdSpec s{.channels = 5, .width = 3, .height = 2};
    s.planes = {Bytes(6, 1), Bytes(6, 2), Bytes(6, 3), {0, 10, 20, 30, 40, 50}, Bytes(6, 77)};
    s.resources = psdfix::alphaNamesResource({"A", "xy"});
    append(s.resources, psdfix::layerStateResource(0));
    layers[0].blendKey = "scrn";
    ASSERT_EQ(load(psdfix::makeLayeredPsd(s, layers)), cChunkOK);
    ASSERT_EQ(played->getLayerCount(), 2);
    EXPECT_EQ(played->ActiveLayer(), 0);

    CLayerData* b = played->getLayerData(0);
    EXPECT_EQ(b->title, "Back");
    EXPECT_EQ(b->mode, LM_SCR);
    EXPECT_EQ(b->trans, 255);
    EXPECT_TRUE(b->visible);
    EXPECT_FALSE(b->ditherEnable);
    EXPECT_EQ(b->imageTC->getImageSize().x, 3);
    EXPECT_EQ(b->imageTC->getImageSize().y, 2);
    // Bytes B, G, R, A of a pixel as one word: A R G B from the top.
    EXPECT_EQ(pixel(0, 0, 0), 0xFF0A0B0Cu);
    // Pixel (2, 1) is the last of the six, at 1 * 3 + 2 = 5. Its red, green and blue are 60, 61
    // and 62, against 10, 11 and 12 at the first pixel, so swapped rows or channels would show.
    EXPECT_EQ(pixel(0, 2, 1), 0xFF3C3D3Eu);

    CLayerData* t = played->getLayerData(1);
    EXPECT_EQ(t->title, "\xe4\xb8\x8a");  // the Unicode name in UTF-8
    EXPECT_EQ(t->mode, LM_STD);
    EXPECT_EQ(t->trans, 255);
    EXPECT_TRUE(t->ditherEnable);
    EXPECT_EQ(t->dither, 128);
    EXPECT_FALSE(t->visible);
    EXPECT_TRUE(t->maskProtected);
    EXPECT_TRUE(t->getUnderLyrClip());
    // The union of (-1, -1, 2, 1) and the 3 x 2 document: 4 x 3, the document at (1, 1).
    EXPECT_EQ(t->imageTC->getImageSize().x, 4);
    EXPECT_EQ(t->imageTC->getImageSize().y, 3);
    EXPECT_EQ(t->viewPos.X, 1);
    EXPECT_EQ(t->viewPos.Y, 1);
    EXPECT_EQ(t->viewSize.x, 3);
    EXPECT_EQ(t->viewSize.y, 2);
    // Image pixel (0, 0) lies at (-1, -1) in the document, outside the paper. Its alpha is 0, yet
    // its colour must survive the load.
    EXPECT_EQ(pixel(1, 0, 0), 0x00070409u);
    // With the document at (1, 1), image pixel (2, 1) is document pixel (1, 0), the bottom right
    // corner of the layer's rectangle. Its alpha is 0xC8, that is 200.
    EXPECT_EQ(pixel(1, 2, 1), 0xC8030404u);

    expectMasks({"A", "xy"});
    // The fourth plane runs row by row over a width of 3: (1, 0) is entry 1, value 10, and (2, 1)
    // is entry 5, value 50.
    EXPECT_EQ(played->maskMngr()->getMask(0)->maskTC->getColor(1, 0), 10);
    EXPECT_EQ(played->maskMngr()->getMask(0)->maskTC->getColor(2, 1), 50);
    EXPECT_EQ(played->maskMngr()->getMask(1)->maskTC->getColor(0, 1), 77);
}

// Files without layers must give a single opaque layer made from the merged image. Grey 100
// becomes 0x64 in all three colours. The RGB planes are stored one after another, so pixel (0, 0)
// takes the first value of each: 1, 3 and 5.
TEST_F(PsdImportTest, MergedImageAsBackground) {
    struct Case {
        const char* what;
        PsdSpec spec;
        std::vector<std::pair<sPos, uint32_t>> pixels;
    };
    PsdSpec grey{.channels = 1, .width = 2, .height = 1, .mode = 1};
    grey.planes = {{100, 50}};
    PsdSpec greyPacked = grey;
    greyPacked.compression = 1;
    PsdSpec rgb{.channels = 3, .width = 1, .height = 2, .compression = 1};
    rgb.planes = {{1, 2}, {3, 4}, {5, 6}};
    // 1010 0101 11: a set bit is black.
    PsdSpec bitmap{.channels = 1, .width = 10, .height = 1, .depth = 1, .mode = 0};
    // Ten pixels take two bytes; only the top two bits of 0xC0 belong to the row, as pixels 8 and
    // 9.
    bitmap.planes = {{0xA5, 0xC0}};
    const Case cases[] = {
        {"grey raw", grey, {{{0, 0}, 0xFF646464u}, {{1, 0}, 0xFF323232u}}},
        {"grey PackBits", greyPacked, {{{0, 0}, 0xFF646464u}, {{1, 0}, 0xFF323232u}}},
        {"RGB PackBits", rgb, {{{0, 0}, 0xFF010305u}, {{0, 1}, 0xFF020406u}}},
        {"bitmap",
         bitmap,
         {{{0, 0}, 0xFF000000u},
          {{1, 0}, 0xFFFFFFFFu},
          {{4, 0}, 0xFFFFFFFFu},
          {{5, 0}, 0xFF000000u},
          {{7, 0}, 0xFF000000u},
          {{8, 0}, 0xFF000000u},
          {{9, 0}, 0xFF000000u}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        ASSERT_EQ(load(psdfix::makePsd(c.spec)), cChunkOK);
        ASSERT_EQ(played->getLayerCount(), 1);
        CLayerData* ld = played->getLayerData(0);
        EXPECT_EQ(ld->title, "(背景)");
        EXPECT_EQ(ld->trans, 255);
        EXPECT_EQ(ld->mode, LM_STD);
        EXPECT_TRUE(ld->visible);
        for (const auto& [p, want] : c.pixels) EXPECT_EQ(pixel(0, p.X, p.Y), want);
        expectMasks({});
    }
}

// The first extra channel, 128, is the merged image's transparency and must not become a mask. Its
// name T has to be skipped along with it, so that M stays with the channel holding 99.
TEST_F(PsdImportTest, MergedTransparencyIsNoMask) {
    PsdSpec s{.channels = 5, .width = 1, .height = 1};
    s.planes = {{1}, {2}, {3}, {128}, {99}};
    s.resources = psdfix::alphaNamesResource({"T", "M"});
    LayerSpec l{.left = 0, .top = 0, .right = 1, .bottom = 1};
    l.channels = {{0, {1}}};
    ASSERT_EQ(load(psdfix::makeLayeredPsd(s, {l}, true)), cChunkOK);
    expectMasks({"M"});
    EXPECT_EQ(played->maskMngr()->getMask(0)->maskTC->getColor(0, 0), 99);
    // Without a transparency channel the layer's rectangle is opaque; red 1, no green or blue
    // channel.
    EXPECT_EQ(pixel(0, 0, 0) & 0xFFFF0000u, 0xFF010000u);
}

TEST_F(PsdImportTest, UnnamedLayersAndMasksGetCaptions) {
    PsdSpec s{.channels = 4, .width = 1, .height = 1, .mode = 1};
    s.planes = {{1}, {2}, {3}, {4}};
    LayerSpec l0{.left = 0, .top = 0, .right = 1, .bottom = 1};
    l0.channels = {{0, {1}}};
    LayerSpec l1 = l0, l2 = l0;
    // This layer has an id but both of its names are empty. Its caption must still use the layer
    // index 1, not the id 9.
    l1.layerId = 9;
    l1.name = "";
    l1.unicodeName = u"";
    ASSERT_EQ(load(psdfix::makeLayeredPsd(s, {l0, l1, l2})), cChunkOK);
    ASSERT_EQ(played->getLayerCount(), 3);
    // Unnamed layers have negative ids: the background and the others by their index.
    EXPECT_EQ(played->getLayerData(0)->title, "(*背景)");
    EXPECT_EQ(played->getLayerData(1)->title, "(*レイヤ 1)");
    EXPECT_EQ(played->getLayerData(2)->title, "(*レイヤ 2)");
    // Grey: channel 0 into blue, green and red.
    EXPECT_EQ(pixel(0, 0, 0), 0xFF010101u);
    // Grey has one colour channel, so three of the four channels become masks. Their captions
    // count from 1, while the layer captions use the index from 0.
    expectMasks({"(マスク 1)", "(マスク 2)", "(マスク 3)"});
}

TEST_F(PsdImportTest, RefusedFilesGiveTheirCodes) {
    PsdSpec rgb16{.channels = 3, .width = 1, .height = 1, .depth = 16};
    rgb16.planes.assign(3, Bytes(2, 0));
    PsdSpec cmyk{.channels = 4, .width = 1, .height = 1, .mode = 4};
    cmyk.planes.assign(4, Bytes(1, 0));
    PsdSpec doc{.channels = 3, .width = 1, .height = 1};
    doc.planes.assign(3, Bytes(1, 0));
    LayerSpec wide{.left = 0, .top = 0, .right = 10001, .bottom = 1};
    LayerSpec broken{.left = 0, .top = 0, .right = 3, .bottom = 1};
    broken.channels = {{0, Bytes(3, 0)}};
    // The bytes are the compression code 1, the row length 2, and a PackBits run: 0xFC repeats the
    // next byte 257 - 252 = 5 times.
    broken.firstBlock = {0, 1, 0, 2, 0xFC, 7};  // a run of five into a row of three
    struct Case {
        const char* what;
        Bytes file;
        int32_t want;
        bool changed;
    };
    const Case cases[] = {
        {"16 bits a channel", psdfix::makePsd(rgb16), cChunkUnsupported, false},
        {"CMYK", psdfix::makePsd(cmyk), cChunkUnsupported, false},
        {"not a PSD file", Bytes(40, 'x'), cPsdRefused, false},
        {"a layer 10001 wide", psdfix::makeLayeredPsd(doc, {wide}), cPsdRefused, false},
        {"a layer whose only channel overruns", psdfix::makeLayeredPsd(doc, {broken}),
         cPsdNothingLoaded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        EXPECT_EQ(load(c.file), c.want);
        // Refusals must come before the document gets any layer. The overrunning channel is met
        // later: the answer is still an error, but the document already has a layer.
        EXPECT_EQ(played->getLayerCount() > 0, c.changed);
    }
    EXPECT_EQ(loadPSD(dir + "/missing.psd", *played), cChunkNoFile);
}

// Steps: max(layers, 1) plus the extra channels that are no merged transparency; a step
// after each layer and each mask.
TEST_F(PsdImportTest, ProgressCountsLayersAndMasks) {
    FakeProgress progress;
    setProgressHost(&progress);
    PsdSpec s{.channels = 6, .width = 1, .height = 1};
    s.planes = {{1}, {2}, {3}, {4}, {5}, {6}};
    s.resources = psdfix::alphaNamesResource({"T", "M", "N"});
    LayerSpec l{.left = 0, .top = 0, .right = 1, .bottom = 1};
    l.channels = {{0, {1}}};
    l.name = "L";
    const int32_t code = load(psdfix::makeLayeredPsd(s, {l, l}, true));
    // The host is a local object, so it is unregistered before the first ASSERT, which could
    // return early and leave the importer a pointer to a dead object.
    setProgressHost(nullptr);
    ASSERT_EQ(code, cChunkOK);
    EXPECT_EQ(progress.opened, 1);
    EXPECT_EQ(progress.title, "画像ロード中 (in.psd)");
    // Two layers and two masks: six channels less three colours and the transparency leave M and
    // N. The two heading messages below advance no step, hence six messages for four steps.
    EXPECT_EQ(progress.total, 2 + 2);
    EXPECT_EQ(progress.steps, 2 + 2);
    const std::vector<std::string> said = {
        "レイヤをロードしています...",     "Lをロードしています...", "Lをロードしています...",
        "チャンネルをロードしています...", "Mをロードしています...", "Nをロードしています..."};
    EXPECT_EQ(progress.messages, said);
}

TEST(PsdBlendMode, KeysAsLayerModes) {
    // Keys are four characters long, so the short ones carry a trailing space. An unknown key
    // falls back to the standard mode.
    const struct {
        const char* key;
        TLayerMode mode;
    } cases[] = {{"norm", LM_STD},  {"mul ", LM_MUL},        {"scrn", LM_SCR},
                 {"over", LM_OVLY}, {"lum ", LM_LUMINOSITY}, {"pLit", LM_PINLIGHT},
                 {"????", LM_STD}};
    for (const auto& c : cases) EXPECT_EQ(psdBlendMode(c.key), c.mode) << c.key;
}
