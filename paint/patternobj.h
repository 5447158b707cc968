#pragma once

// Pattern objects: the entries of the screen-tone list.  An 8-bit image pattern that repeats
// over the paper (CPat8, a user or drawn pattern) or a generated halftone screen (CPat8Tone,
// built by a CToneMaker).  A stroke with the tone switch on is multiplied by the pattern's
// value at each paper pixel; lists and editors draw the patterns as images and previews.

#include <cstdint>
#include <memory>
#include <string>

#include "base/records.h"
#include "foundation/channel.h"
#include "foundation/dibcore.h"
#include "paint/tonemaker.h"

class TMTC;

enum ePatObjType : uint8_t { potStd, potTone };

// sqrt(2): the tone manager places the first dot of a drawn pattern at pitch x sqrt(2) / 2.
extern const float kPatSqrt2;

// The zooms a pattern may carry, in percent; a zoom from outside is clamped into them.
inline constexpr int32_t kMinPatternZoom = 1;
inline constexpr int32_t kMaxPatternZoom = 10000;
int32_t clampPatternZoom(int64_t zoom);

class CPatObj {
  public:
    // The flag bits of a pattern.
    static constexpr int32_t cFlagColor = 0x01;
    static constexpr int32_t cFlagAlpha = 0x02;

    // Not enabled, a new id, potStd, offset (0, 0), size (x, y), zoom 100, flags f, no image.
    CPatObj(int32_t x, int32_t y, int32_t f);
    // Enable, type, offset, size, zoom, flags and name of src; a new id; no image.
    explicit CPatObj(const CPatObj& src);
    CPatObj& operator=(const CPatObj&) = delete;
    virtual ~CPatObj() = default;

    // ---- virtual operations, in slot order ----
    // Address of pixel (x, y) of the image; nullptr when there is none or (x, y) is outside.
    virtual uint8_t* seek(int32_t x, int32_t y) const = 0;
    // The pattern's value at paper pixel (x, y).
    virtual uint8_t getValue(int32_t x, int32_t y) const = 0;
    virtual void getOfsSize(sSize& sz) const { sz = size; }
    // min = 1000 div the shorter side of the image, max 200; (100, 100) without an image.
    virtual void getZoomRange(sRange& rng) const;
    virtual void setName(const std::string& str) { Fname = str; }
    virtual bool copyImage(const TChannel& ch);
    virtual void drawImage(TMTC& tc, const sBox& reqBox) const;
    // drawImage tiled over the box (clipped to tc), one tile per pattern image.
    virtual void drawImageRepeat(TMTC& tc, const sBox& reqBox) const;
    virtual void drawPreview(TMTC& tc, const sBox& reqBox) const { drawImageRepeat(tc, reqBox); }

    // ---- non-virtual operations ----
    // A new id; the old one is returned.
    int32_t setNewID();
    // Sets enable to sw only when the image holds pixels; whether it does.
    bool setEnable(bool sw);
    bool isAlphaEnable() const { return (flags & cFlagAlpha) != 0; }
    bool isColorEnable() const { return (flags & cFlagColor) != 0; }
    // seek at ((x + ofs.X) mod width, (y + ofs.Y) mod height), remainders made non-negative;
    // nullptr without an image.
    uint8_t* seekPattern(int32_t x, int32_t y) const;
    uint8_t* seekPattern(const sPos& pos) const { return seekPattern(pos.X, pos.Y); }
    // Advances a pointer into a pattern row by one pixel and x by one, both going back to the
    // row's start when x reaches the width.
    void nextScreenTone(uint8_t*& dat, int32_t& x) const;
    // The size of the pattern at its zoom: zoom x side div 100 each; false unless both sides
    // lie within 1..10000.
    bool getZoomedSize(sSize& sz) const;
    // The image (for CPat8 its channel); nullptr when none.
    const CDibCore* image() const { return imgObj.get(); }

    // ---- the fields ----
    bool enable = false;
    int32_t Fid = 0;
    ePatObjType objType = potStd;
    TPoint ofs;
    sSize size;
    int32_t zoom = 100;
    int32_t flags = 0;
    std::string Fname;

  protected:
    std::unique_ptr<CDibCore> imgObj;
};

// An 8-bit image pattern.
class CPat8 : public CPatObj {
  public:
    // A channel of x by y filled with 0 as the image.
    CPat8(int32_t x, int32_t y, int32_t f);
    // The base fields of src, a channel of its size with its image copied, Fnega copied.
    explicit CPat8(const CPat8& src);

    uint8_t* seek(int32_t x, int32_t y) const override;
    // The byte seekPattern(x, y) addresses, inverted when Fnega; 0 (255 inverted) without an
    // image.
    uint8_t getValue(int32_t x, int32_t y) const override;
    // ch blitted into the image at (0, 0).
    bool copyImage(const TChannel& ch) override;
    // The image from its origin into the box of tc: blue, green and red become 255 minus the
    // pattern byte, alpha stays.  The offset and Fnega are not applied.
    void drawImage(TMTC& tc, const sBox& reqBox) const override;

    // src's image blitted into this image at (0, 0).
    void copy(const CPat8& src);
    // The image resized to ch's size and ch copied into it; false when the resize fails.
    bool update(const TChannel& ch);
    TChannel* channel() const { return memCH; }

    bool Fnega = false;

  protected:
    TChannel* memCH = nullptr;  // the image, owned as imgObj
};

// A generated halftone screen.
class CPat8Tone : public CPat8 {
  public:
    // A 64 x 64 pattern with flags 18, potTone, toneAttr initialised, no maker.
    CPat8Tone();
    // A copy as CPat8 with toneAttr; an owning src gives a new, unbuilt maker of its own, a
    // sharing src shares its maker.
    explicit CPat8Tone(const CPat8Tone& src);

    // The maker's tone at (x - ofs.X, y - ofs.Y), inverted when Fnega; 255 (0 inverted)
    // without a maker.
    uint8_t getValue(int32_t x, int32_t y) const override;
    // (100, 100) while enabled, else size.
    void getOfsSize(sSize& sz) const override;
    // int(line x 3.5 x 100 / dpi) .. int(line x 127.5 x 100 / dpi); (100, 100) while dpi
    // or line is not a positive number.
    void getZoomRange(sRange& rng) const override;
    void setName(const std::string& str) override;
    void drawImage(TMTC& tc, const sBox& reqBox) const override {
        drawImageWithOffset(tc, reqBox, 0, 0);
    }
    void drawImageRepeat(TMTC& tc, const sBox& reqBox) const override { drawImage(tc, reqBox); }
    // The pattern's own image tiled over the box, then its colours inverted.
    void drawPreview(TMTC& tc, const sBox& reqBox) const override;

    // Builds the tone from attr with maker (shared) or, without one, a new maker of its own;
    // the maker is built unless an image ch is given and mk is false.  With ch the image
    // becomes ch, else it is filled from the maker.  False for a null attr, a cell the maker
    // refuses or an image that cannot be had.
    bool build(const SToneAttr* attr, CToneMaker* maker, bool mk, const TChannel* ch);
    // Every pixel (x, y) of the box (clipped to tc) gets 255 minus the tone at (x + dx, y + dy)
    // in blue, green and red, alpha kept; nothing unless enabled with a maker.  Whole images
    // go over their rows on every core.
    void drawImageWithOffset(TMTC& tc, const sBox& reqBox, int32_t dx, int32_t dy) const;

    CToneMaker* maker() const { return toneMaker; }
    bool ownsMaker() const { return ownMaker; }

    SToneAttr toneAttr;

  private:
    // The own maker freed, none kept.
    void releaseMaker();

    std::unique_ptr<CToneMaker> ownedMaker;
    CToneMaker* toneMaker = nullptr;
    bool ownMaker = false;
};
