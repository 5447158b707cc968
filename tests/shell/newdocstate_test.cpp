#include "shell/newdocstate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/bytebuffer.h"
#include "docio/clipformats.h"
#include "platform/clipboard.h"
#include "platform/settingsstore.h"
#include "shell/appsettings.h"
#include "tests/base/warninglog.h"

namespace {

CNewDocState::TUserSizes defaultUsers() {
    CNewDocState::TUserSizes u{};
    return u;  // pixel, 72 dpi, 640 x 480, white
}

// A state with no clipboard image: it opens on user size 1.
struct SDialog {
    explicit SDialog(const CNewDocState::TUserSizes& users = defaultUsers())
        : state(users, std::nullopt) {}
    CNewDocState state;
    void choose(TDocumentSizeType t) { state.chooseItem(typeToItemIndex(t)); }
    std::pair<int32_t, int32_t> size() const {
        const TNewDocumentValue v = state.result("x");
        return {v.Width, v.Height};
    }
};

TEST(NewDocItems, GroupsAreSeparatedAndTheMappingIsItsOwnInverse) {
    EXPECT_EQ(typeToItemIndex(dstCustom), 0);
    EXPECT_EQ(typeToItemIndex(dstUser1), 2);
    EXPECT_EQ(typeToItemIndex(dstQVGA), 8);
    EXPECT_EQ(typeToItemIndex(dstA6), 15);
    EXPECT_EQ(typeToItemIndex(dstL), 43);
    EXPECT_EQ(typeToItemIndex(dst11x14), 49);
    int32_t separators = 0;
    for (int32_t item = 0; item < kDocumentSizeItemCount; ++item) {
        const int32_t t = itemIndexToType(item);
        if (t < 0) {
            ++separators;
            EXPECT_EQ(CNewDocState::itemName(item), "");
        } else {
            EXPECT_EQ(typeToItemIndex(TDocumentSizeType(t)), item);
        }
    }
    EXPECT_EQ(separators, 10);
    EXPECT_EQ(itemIndexToType(-1), -1);
    EXPECT_EQ(itemIndexToType(50), -1);
    EXPECT_EQ(CNewDocState::itemName(typeToItemIndex(dstJP_POSTCARD)), "官製はがき");
    EXPECT_EQ(CNewDocState::itemName(typeToItemIndex(dstL)), "L判");
    EXPECT_EQ(CNewDocState::itemName(0), "カスタム");
}

struct SSizeCase {
    TDocumentSizeType type;
    int32_t w;  // landscape pixels at the type's own resolution
    int32_t h;
    int32_t dpi;
    const char* sizeText;
};

// Pixels: x + 0.5 truncated of mm x dpi / 25.4 or in x dpi, e.g. A4 297 mm at 150:
// 44550 / 25.4 = 1753.94 -> 1754, 210 mm: 31500 / 25.4 = 1240.16 -> 1240.
const SSizeCase kSizes[] = {
    {dstQVGA, 320, 240, 72, "320 × 240 px"},
    {dstVGA, 640, 480, 72, "640 × 480 px"},
    {dstSVGA, 800, 600, 72, "800 × 600 px"},
    {dstXGA, 1024, 768, 72, "1024 × 768 px"},
    {dstSXGA, 1280, 1024, 72, "1280 × 1024 px"},
    {dstUXGA, 1600, 1200, 72, "1600 × 1200 px"},
    {dstA6, 874, 620, 150, "148 × 105 mm"},        // 874.02, 620.08
    {dstA5, 1240, 874, 150, "210 × 148 mm"},       // 1240.16, 874.02
    {dstA4, 1754, 1240, 150, "297 × 210 mm"},      // 1753.94, 1240.16
    {dstB6, 1039, 738, 150, "176 × 125 mm"},       // 1039.37, 738.19
    {dstB5, 1476, 1039, 150, "250 × 176 mm"},      // 1476.38, 1039.37
    {dstB4, 2085, 1476, 150, "353 × 250 mm"},      // 2084.65, 1476.38
    {dstB6_JIS, 1075, 756, 150, "182 × 128 mm"},   // 1074.80, 755.91
    {dstB5_JIS, 1518, 1075, 150, "257 × 182 mm"},  // 1517.72, 1074.80
    {dstB4_JIS, 2150, 1518, 150, "364 × 257 mm"},  // 2149.61, 1517.72
    {dstF0, 1063, 827, 150, "180 × 140 mm"},       // 1062.99, 826.77
    {dstF2, 1417, 1122, 150, "240 × 190 mm"},      // 1417.32, 1122.05
    {dstF4, 1967, 1429, 150, "333 × 242 mm"},      // 1966.54, 1429.13
    {dstM0, 1063, 709, 150, "180 × 120 mm"},       // 708.66
    {dstM2, 1417, 945, 150, "240 × 160 mm"},       // 944.88
    {dstM4, 1967, 1299, 150, "333 × 220 mm"},      // 1299.21
    {dstP0, 1063, 591, 150, "180 × 100 mm"},       // 590.55
    {dstP2, 1417, 827, 150, "240 × 140 mm"},
    {dstP4, 1967, 1122, 150, "333 × 190 mm"},
    {dstJP_POSTCARD, 874, 591, 150, "148 × 100 mm"},
    {dstLETTER, 1650, 1275, 150, "11 × 8.5 in"},
    {dstLEGAL, 2100, 1275, 150, "14 × 8.5 in"},
    {dstL, 750, 526, 150, "127 × 89 mm"},         // 750.00, 525.59
    {dstCABINET, 974, 709, 150, "165 × 120 mm"},  // 974.41
    {dst2L, 1051, 750, 150, "178 × 127 mm"},      // 1051.18
    {dst6x8, 1200, 900, 150, "8 × 6 in"},
    {dst8x10, 1500, 1200, 150, "10 × 8 in"},
    {dst10x12, 1800, 1500, 150, "12 × 10 in"},
    {dst11x14, 2100, 1650, 150, "14 × 11 in"},
};

TEST(NewDocSizes, EveryFixedTypeGivesItsPixelsInBothOrientations) {
    ASSERT_EQ(std::size(kSizes), size_t(kDocumentSizeTypeCount - dstQVGA));
    for (const SSizeCase& c : kSizes) {
        SDialog d;
        const int32_t item = typeToItemIndex(c.type);
        EXPECT_EQ(d.state.itemSizeText(item), c.sizeText) << int(c.type);
        d.choose(c.type);
        EXPECT_EQ(d.state.selectedItem(), item);
        EXPECT_TRUE(d.state.orientationEnabled());
        EXPECT_EQ(d.size(), std::make_pair(c.w, c.h)) << CNewDocState::itemName(item);
        EXPECT_EQ(d.state.result("x").DPI, c.dpi);
        // Upright the sides swap, and the type stays (no other type has the same pixels).
        d.state.setVertical(true);
        EXPECT_EQ(d.size(), std::make_pair(c.h, c.w)) << CNewDocState::itemName(item);
        EXPECT_EQ(d.state.selectedItem(), item);
        EXPECT_TRUE(d.state.vertical());
    }
}

TEST(NewDocSizes, A4AtOtherResolutionsAndInEveryUnit) {
    SDialog d;
    d.choose(dstA4);
    EXPECT_EQ(d.state.widthText(), "297");
    EXPECT_EQ(d.state.imageCaption(), "画像サイズ ( 1754 × 1240 px )");
    // 297 x 300 / 25.4 = 3507.87, 210 x 300 / 25.4 = 2480.31.
    d.state.typeResolution("300");
    EXPECT_EQ(d.size(), std::make_pair(3508, 2480));
    EXPECT_EQ(d.state.selectedItem(), typeToItemIndex(dstA4));
    // 297 x 72 / 25.4 = 841.89, 210 x 72 / 25.4 = 595.28.
    d.state.typeResolution("72");
    EXPECT_EQ(d.size(), std::make_pair(842, 595));
    d.state.typeResolution("150");
    // The width shown in each unit; the size itself stays 297 mm.
    d.state.setWidthUnit(utpixel);
    EXPECT_EQ(d.state.widthText(), "1754");  // 1753.94
    d.state.setWidthUnit(utinch);
    EXPECT_EQ(d.state.widthText(), "11.6929");  // 297 / 25.4 = 11.69291
    d.state.setWidthUnit(utcm);
    EXPECT_EQ(d.state.widthText(), "29.7");
    d.state.setWidthUnit(utmm);
    EXPECT_EQ(d.state.widthText(), "297");
    EXPECT_EQ(d.state.NumWidth().Value(), 297.0f);
    EXPECT_EQ(d.size(), std::make_pair(1754, 1240));
}

TEST(NewDocSizes, TypedPixelsOfAFormatSelectIt) {
    SDialog d;
    d.choose(dstCustom);
    EXPECT_FALSE(d.state.orientationEnabled());
    d.state.typeResolution("150");
    d.state.typeWidth("1754");
    d.state.typeHeight("1240");
    EXPECT_EQ(d.state.selectedItem(), typeToItemIndex(dstA4));
    EXPECT_FALSE(d.state.vertical());
    EXPECT_TRUE(d.state.orientationEnabled());
    // The portrait pair selects it upright.
    d.state.typeWidth("1240");
    d.state.typeHeight("1754");
    EXPECT_EQ(d.state.selectedItem(), typeToItemIndex(dstA4));
    EXPECT_TRUE(d.state.vertical());
    // Choosing custom after a match disables the orientation again: the choice is compared
    // with the item shown, not with the one chosen last.
    d.choose(dstCustom);
    EXPECT_EQ(d.state.selectedItem(), 0);
    EXPECT_FALSE(d.state.orientationEnabled());
    EXPECT_EQ(d.size(), std::make_pair(1240, 1754));
}

TEST(NewDocSizes, AFormatAfterAHugeSizeKeepsItsOwnResolution) {
    CNewDocState::TUserSizes u = defaultUsers();
    u[0] = {utpixel, 72, 10000, 10000, false};
    SDialog d(u);
    EXPECT_EQ(d.size(), std::make_pair(10000, 10000));
    // 10000 pixels at 72 dpi allow no other resolution; A4 still gets its 150.
    EXPECT_EQ(d.state.NumResolution().ValueMax(), 72.0f);
    d.choose(dstA4);
    EXPECT_EQ(d.state.result("x").DPI, 150);
    EXPECT_EQ(d.size(), std::make_pair(1754, 1240));
}

TEST(NewDocSizes, SwitchingAUnitKeepsTheResolutionAndItsRange) {
    SDialog d;
    d.choose(dstCustom);
    d.state.typeResolution("150");
    d.state.typeWidth("1754");
    // 1754 taken as inches would allow no resolution above 72; the width is still 1754 px.
    d.state.setWidthUnit(utinch);
    EXPECT_EQ(d.state.result("x").DPI, 150);
    EXPECT_EQ(d.size().first, 1754);
    EXPECT_EQ(d.state.widthText(), "11.6933");  // 1754 / 150 = 11.69333
    // The resolutions allowed are those of 11.69 inches (10000 / 11.69 = 855: up to 600), not
    // of the 66.67 inches the old number limited to the new unit's range would be.
    EXPECT_EQ(d.state.NumResolution().ValueMax(), 600.0f);
}

TEST(NewDocSizes, SeparatorsAreSteppedOverInTheDirectionOfTravel) {
    SDialog d;
    EXPECT_EQ(d.state.selectedItem(), 2);
    // Down from user 1 (item 2) onto the separator at 7: QVGA.
    EXPECT_EQ(d.state.chooseItem(7), 8);
    // Up from QVGA onto the same separator: user 5.
    EXPECT_EQ(d.state.chooseItem(7), 6);
    EXPECT_EQ(d.state.chooseItem(1), 0);
    EXPECT_EQ(d.state.chooseItem(50), 0);
}

TEST(NewDocSizes, CustomKeepsTheValuesAndHalvesShowRoundedUp) {
    SDialog d;
    d.choose(dstVGA);
    d.choose(dstCustom);
    EXPECT_EQ(d.size(), std::make_pair(640, 480));
    // 12.5 pixels show as "13" (printf would show "12") and make 13 pixels.
    d.state.typeWidth("12.5");
    EXPECT_EQ(d.state.NumWidth().Value(), 12.5f);
    EXPECT_EQ(d.state.widthText(), "13");
    EXPECT_EQ(d.size().first, 13);
}

TEST(NewDocSizes, SidesAreKeptWithin8To10000PixelsSilently) {
    CWarningLog log;
    IWarningPresenter* old = setWarningPresenter(&log);
    SDialog d;
    d.choose(dstCustom);
    d.state.typeWidth("20000");
    d.state.typeHeight("3");
    EXPECT_EQ(d.size(), std::make_pair(10000, 8));
    EXPECT_EQ(log.count, 0);  // limited, never reported
    // In mm at 72 dpi: 10000 pixels are 3527.78 mm.
    d.state.setWidthUnit(utmm);
    d.state.typeWidth("99999");
    EXPECT_EQ(d.state.widthText(), "3527.78");
    EXPECT_EQ(d.size().first, 10000);
    // Letters and signs are filtered out: nothing left changes nothing.
    d.state.typeWidth("-abc");
    EXPECT_EQ(log.count, 0);
    EXPECT_EQ(d.size().first, 10000);
    setWarningPresenter(old);
}

TEST(NewDocUserSizes, EditsAreRememberedAndRoundTripThroughTheSettings) {
    SDialog d;
    d.choose(dstUser2);
    d.state.setWidthUnit(utmm);
    d.state.typeWidth("100");
    d.state.typeHeight("50");
    d.state.setTransparent(true);
    // A user size never switches the type list, even to a format's size.
    d.state.setHeightUnit(utpixel);
    d.state.typeResolution("150");
    d.state.typeHeight("1240");
    EXPECT_EQ(d.state.selectedItem(), typeToItemIndex(dstUser2));
    const TPaperSizeParam r = d.state.userSizes()[1];
    EXPECT_EQ(r.unit, utmm);
    EXPECT_EQ(r.dpi, 150);
    EXPECT_EQ(r.w, 100.0f);
    // 1240 px at 150 dpi in mm: 1240 x 25.4 / 150 = 209.97 (as float).
    EXPECT_FLOAT_EQ(r.h, 1240.0f * 25.4f / 150.0f);
    EXPECT_TRUE(r.transparent);
    EXPECT_EQ(d.state.itemSizeText(typeToItemIndex(dstUser2)), "100 × 209.97 mm");

    // Written to the settings, read back by the next dialog.
    CAppProfile p;
    storeUserSizes(p, d.state.userSizes());
    platform::MemorySettingsStore store;
    saveAppProfile(p, store);
    CAppProfile q;
    loadAppProfile(q, store, SSystemFacts{}, sSize{1920, 1080});
    SDialog next(userSizesOf(q));
    EXPECT_EQ(next.state.selectedItem(), typeToItemIndex(dstUser1));
    next.choose(dstUser2);
    EXPECT_EQ(next.state.widthUnit(), utmm);
    EXPECT_EQ(next.state.heightUnit(), utmm);
    EXPECT_TRUE(next.state.transparent());
    // 100 mm and 209.97 mm at 150 dpi: 590.55 -> 591 and 1240.
    EXPECT_EQ(next.size(), std::make_pair(591, 1240));
    EXPECT_EQ(next.state.result("x").DPI, 150);
}

TEST(NewDocUserSizes, DamagedRecordsComeInsideTheRanges) {
    CNewDocState::TUserSizes u = defaultUsers();
    u[0] = {utpercent, 5000, NAN, 1e30f, false};
    u[1] = {99, -3, 2.0f, 640.0f, true};
    SDialog d(u);
    // Percent is no length: pixels; 5000 dpi: 600; NaN: the smallest; 1e30: the largest.
    const TPaperSizeParam& r0 = d.state.userSizes()[0];
    EXPECT_EQ(r0.unit, utpixel);
    EXPECT_EQ(r0.dpi, 600);
    EXPECT_EQ(d.size(), std::make_pair(8, 10000));
    d.choose(dstUser2);
    EXPECT_EQ(d.state.userSizes()[1].dpi, 72);
    EXPECT_EQ(d.size(), std::make_pair(8, 640));
    EXPECT_TRUE(d.state.transparent());
}

TEST(NewDocName, CharactersAFileNameCannotHoldAreDropped) {
    EXPECT_EQ(CNewDocState::filterName("a\\b/c:d*e?f\"g<h>i|j"), "abcdefghij");
    EXPECT_EQ(CNewDocState::filterName("名称未設定 1"), "名称未設定 1");
}

// ---- the clipboard ----

// A 32-bit DIB of w x h (rows of zeros).
platform::HGlobal dib(int32_t w, int32_t h) {
    ByteWriter b;
    b.u32(40);
    b.i32(w);
    b.i32(h);
    b.u16(1);
    b.u16(32);
    for (int i = 0; i < 6; ++i) b.u32(0);
    auto block = std::make_unique<platform::GlobalBlock>();
    block->bytes = b.data();
    block->bytes.resize(block->bytes.size() + size_t(std::abs(w)) * size_t(std::abs(h)) * 4);
    return block;
}

class NewDocClipboard : public testing::Test {
  protected:
    void SetUp() override { old = platform::setClipboard(&cb); }
    void TearDown() override { platform::setClipboard(old); }
    void put(platform::HGlobal image, const sBox* box) {
        ASSERT_TRUE(cb.open(platform::kNoWindow));
        cb.empty();
        cb.setData(kCfDib, std::move(image));
        cb.close();
        if (box != nullptr) {
            ASSERT_TRUE(putClipBox(platform::kNoWindow, *box));
        }
    }
    platform::MemoryClipboard cb;
    platform::Clipboard* old = nullptr;
};

TEST_F(NewDocClipboard, AnImageGivesItsSizeAndTheCustomType) {
    // A bottom-up DIB has a negative height for a top-down one: the sides without sign.
    put(dib(300, -200), nullptr);
    const auto size = clipboardDocumentSize(platform::kNoWindow);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, std::make_pair(300, 200));
    CNewDocState s(defaultUsers(), size);
    EXPECT_EQ(s.selectedItem(), 0);
    EXPECT_EQ(s.result("x").Width, 300);
    EXPECT_EQ(s.result("x").Height, 200);
    EXPECT_EQ(s.imageCaption(), "画像サイズ ( 300 × 200 px )");
}

TEST_F(NewDocClipboard, TheCopiedRectangleWinsAndIsKeptWithinTheRange) {
    const sBox box{5, 5, 50000, -3};
    put(dib(4, 3), &box);
    const auto size = clipboardDocumentSize(platform::kNoWindow);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, std::make_pair(50000, 3));
    CNewDocState s(defaultUsers(), size);
    EXPECT_EQ(s.result("x").Width, 10000);
    EXPECT_EQ(s.result("x").Height, 8);
}

TEST_F(NewDocClipboard, AClipboardSizeOfAFormatSelectsIt) {
    put(dib(640, 480), nullptr);
    CNewDocState s(defaultUsers(), clipboardDocumentSize(platform::kNoWindow));
    EXPECT_EQ(s.selectedItem(), typeToItemIndex(dstVGA));
}

TEST_F(NewDocClipboard, NoImageOrOneTooLargeOpensOnUserSize1) {
    EXPECT_FALSE(clipboardDocumentSize(platform::kNoWindow));
    put(dib(20000, 10), nullptr);
    EXPECT_FALSE(clipboardDocumentSize(platform::kNoWindow));
    // A header whose rows are not there.
    platform::HGlobal cut = dib(100, 100);
    cut->bytes.resize(60);
    put(std::move(cut), nullptr);
    EXPECT_FALSE(clipboardDocumentSize(platform::kNoWindow));
    CNewDocState s(defaultUsers(), clipboardDocumentSize(platform::kNoWindow));
    EXPECT_EQ(s.selectedItem(), typeToItemIndex(dstUser1));
    EXPECT_EQ(s.result("x").Width, 640);
    EXPECT_EQ(s.result("x").Height, 480);
}

}  // namespace

namespace {

bool inside(const TRect& r, sSize area) {
    return r.Left >= 0 && r.Top >= 0 && r.Right <= area.x && r.Bottom <= area.y &&
           r.Left < r.Right && r.Top < r.Bottom;
}

// The controls lie in the client area left of OK and キャンセル (their left edge is 104 pixels
// in from the right side), each inside its group, the groups one below the other.
TEST(NewDocLayout, ControlsStayInsideTheirGroupsAndClearOfTheButtons) {
    using L = TFormNewLayout;
    const int32_t buttonsLeft = L::ClientSize.x - 104;
    for (const TRect& r : {L::LblFileName, L::EdtFileName, L::GrpImage, L::GrpBackground}) {
        EXPECT_TRUE(inside(r, L::ClientSize));
        EXPECT_LE(r.Right, buttonsLeft);
    }
    const sSize image{L::GrpImage.Right - L::GrpImage.Left, L::GrpImage.Bottom - L::GrpImage.Top};
    for (const TRect& r :
         {L::LblType, L::CmbType, L::LblWidth, L::EdtWidth, L::CmbWidth, L::LblHeight, L::EdtHeight,
          L::CmbHeight, L::LblResolution, L::EdtResolution, L::LblResolutionUnit, L::RadHorizontal,
          L::RadVertical})
        EXPECT_TRUE(inside(r, image)) << r.Left << ", " << r.Top;
    const sSize back{L::GrpBackground.Right - L::GrpBackground.Left,
                     L::GrpBackground.Bottom - L::GrpBackground.Top};
    EXPECT_TRUE(inside(L::RadWhite, back));
    EXPECT_TRUE(inside(L::RadTransparent, back));
    EXPECT_LE(L::EdtFileName.Bottom, L::GrpImage.Top);
    EXPECT_LE(L::GrpImage.Bottom, L::GrpBackground.Top);
}

}  // namespace
