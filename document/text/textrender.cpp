/*
 * Lays out a UTF-16 text in one font and blends its glyphs into an 8-bit channel. For each
 * character renderText fetches the glyph, widens it if bold, moves a copy of the pen to the
 * bitmap's corner, puts the bitmap upright or turned, and only then advances the pen. Both put
 * functions share one clipping loop and differ just in which bitmap byte they read. Results go
 * back through the job's box and logFont.
 */
#include "document/text/textrender.h"

#include <algorithm>
#include <new>
#include <utility>

#include "document/image/paintputs.h"
#include "platform/debugout.h"

namespace {

std::array<std::string, 256> makeCharSetNames() {
    std::array<std::string, 256> t;
    // Filling first gives all 256 numbers a name; the listed ones then replace it, and a number
    // such as 1 keeps the general name.
    t.fill("その他");
    const std::pair<int, const char*> named[] = {
        {0, "欧文"},
        {2, "シンボル"},
        {77, "MAC_CHARSET"},
        {128, "日本語"},
        {129, "ハングル"},
        {130, "ハングル"},
        {134, "簡体字中国語"},
        {136, "繁体字中国語"},
        {161, "ギリシャ語"},
        {162, "トルコ語"},
        {163, "ベトナム語"},
        {177, "ヘブライ語"},
        {178, "アラビア語"},
        {186, "バルト言語"},
        {204, "キリル言語"},
        {222, "タイ語"},
        {238, "中央ヨーロッパ言語"},
        {255, "OEM_CHARSET"},
    };
    for (const auto& [i, name] : named) t[size_t(i)] = name;
    return t;
}

// The area of w x h pixels at pos clipped to ch; false when nothing is left or ch is empty.
bool clipToChannel(const TChannel& ch, sPos pos, int32_t w, int32_t h, sBox& box) {
    if (!ch.isEnable() || w <= 0 || h <= 0) return false;
    // The sums are 64-bit, so a position near the int32_t limits cannot overflow. With pos.X -3, w
    // 10 and a channel 100 wide, x runs from 0 to 7 and the box is 7 wide.
    const int64_t x0 = std::max<int64_t>(pos.X, 0);
    const int64_t y0 = std::max<int64_t>(pos.Y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(pos.X) + w, ch.m_dwWidth);
    const int64_t y1 = std::min<int64_t>(int64_t(pos.Y) + h, ch.m_dwHeight);
    if (x0 >= x1 || y0 >= y1) return false;
    box = {int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
    return true;
}

// fn over the clipped area of a w x h target at pos; the bitmap byte of target column u, row v
// (from pos) is byteAt(u, v).
template <typename ByteAt>
bool putBitmap(TChannel& ch, sPos pos, int32_t w, int32_t h, fptrPixelPut1 fn, uint32_t value,
               sBox& box, ByteAt byteAt) {
    // The clip is kept locally and copied to box at the end, so box is untouched on failure.
    // byteAt counts from pos, not from the clip: at pos.X -3 the first column written reads bitmap
    // column 3.
    sBox clip;
    if (fn == nullptr || !clipToChannel(ch, pos, w, h, clip)) return false;
    for (int32_t y = clip.y; y < clip.y + clip.h; ++y) {
        uint8_t* row = ch.seek(0, y);
        for (int32_t x = clip.x; x < clip.x + clip.w; ++x)
            fn(row + x, value, byteAt(x - pos.X, y - pos.Y));
    }
    box = clip;
    return true;
}

// The union of two boxes.
sBox unionBox(const sBox& a, const sBox& b) {
    // An empty box still counts as a point here and would stretch the result, so the first box
    // must be taken as it is rather than united with a blank one.
    const int32_t x0 = std::min(a.x, b.x);
    const int32_t y0 = std::min(a.y, b.y);
    const int32_t x1 = std::max(a.x + a.w, b.x + b.w);
    const int32_t y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The code point at p, p moved past it; a lone surrogate gives U+FFFD.
char32_t nextCodePoint(const char16_t*& p) {
    // p must not be at the terminator. After a high surrogate the next unit is only looked at, so
    // one at the end of the text gives U+FFFD and leaves p on the terminator. The pair D83D DE00
    // gives 10000 + F400 + 200 = 1F600 in hex.
    const char16_t u = *p++;
    if (isHighSurrogate(u) && isLowSurrogate(*p)) {
        const char16_t lo = *p++;
        return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(lo) - 0xDC00);
    }
    if (isHighSurrogate(u) || isLowSurrogate(u)) return 0xFFFD;
    return u;
}

}  // namespace

const std::array<std::string, 256>& fontCharSetNames() {
    static const std::array<std::string, 256> names = makeCharSetNames();
    return names;
}

void copyFontAttrs(TFont& dst, const TFont& src) {
    // The fields are copied one by one, so a field added to TFont needs its own line here.
    dst.charSet = src.charSet;
    dst.color = src.color;
    dst.pixelsPerInch = src.pixelsPerInch;
    dst.name = src.name;
    dst.size = src.size;
    dst.style = src.style;
}

bool putGlyphImage(TChannel& ch, sPos pos, sSize size, fptrPixelPut1 fn, uint32_t value, sBox& box,
                   const uint8_t* bits) {
    if (bits == nullptr) return false;
    // A negative width gives stride 0 only to keep the conversion in range; putBitmap refuses such
    // a size before reading a byte.
    const size_t stride = size_t(std::max(size.x, 0));
    return putBitmap(ch, pos, size.x, size.y, fn, value, box,
                     [&](int32_t u, int32_t v) { return bits[size_t(v) * stride + size_t(u)]; });
}

bool putGlyphImageVert(TChannel& ch, sPos pos, sSize size, fptrPixelPut1 fn, uint32_t value,
                       sBox& box, const uint8_t* bits) {
    if (bits == nullptr) return false;
    const size_t stride = size_t(std::max(size.x, 0));
    return putBitmap(ch, pos, size.y, size.x, fn, value, box, [&](int32_t u, int32_t v) {
        // For a bitmap 8 wide and 10 high the target is 10 wide and 8 high. Its top-left pixel
        // reads row 9, column 0, so the bitmap's bottom-left corner ends up at the top left.
        return bits[size_t(size.y - 1 - u) * stride + size_t(v)];
    });
}

bool getTextMetrics(platform::MemoryDC& dc, const platform::GlyphFont* font,
                    platform::TextMetrics& metrics) {
    // The cast also gives nullptr for a null font, so both cases return before dc is touched.
    const auto* outline = dynamic_cast<const platform::FreeTypeFont*>(font);
    if (outline == nullptr) return false;
    const platform::GlyphFont* old = dc.selectFont(outline);
    metrics = outline->textMetrics();
    dc.selectFont(old);
    return true;
}

bool makeFontBold(sSize& size, std::vector<uint8_t>& bits) {
    // The 64-bit product cannot wrap, so a size that claims more bytes than the bitmap holds is
    // refused before any row is read.
    if (size.x < 0 || size.y < 0 || uint64_t(size.x) * uint64_t(size.y) > bits.size()) return false;
    const size_t w = size_t(size.x);
    const size_t h = size_t(size.y);
    // The wider bitmap is built apart and moved into bits at the end, which leaves the original
    // whole if the allocation fails.
    std::vector<uint8_t> wide;
    try {
        wide.assign((w + 1) * h, 0);
    } catch (const std::bad_alloc&) {
        debugOut("makeFontBold: out of memory!");
        return false;
    }
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* src = bits.data() + y * w;
        uint8_t* dst = wide.data() + y * (w + 1);
        std::copy(src, src + w, dst);
        // Each source column lands in its own column and the next: in a row of 3, column 2 reaches
        // columns 2 and 3 of the new row of 4.
        for (size_t x = 0; x < w; ++x) putMaxScaled(dst + x + 1, src[x], 255);
    }
    bits = std::move(wide);
    size.x += 1;
    return true;
}

int32_t renderText(STextJob& job) {
    if (job.dc == nullptr || job.font == nullptr || job.channel == nullptr) return -1;
    CFontGlyph glyph(job.dw, *job.font);
    platform::TextMetrics tm;
    if (!getTextMetrics(*job.dc, glyph.handle(), tm)) return -1;
    job.logFont = makeLogFont(*job.font);
    // With tmHeight 16, external leading 1 and leading 3 a line step is 20 pixels.
    const int64_t lineStep = int64_t(tm.tmHeight) + tm.tmExternalLeading + job.leading;

    TChannel& ch = *job.channel;
    // The clear comes after the checks that return -1, so a failed job leaves the channel as it
    // was.
    ch.PixelFill(0);
    const bool vert = glyph.vertical();
    // line holds the start of the current line and pen moves along it; a CR moves line and copies
    // it back to pen.
    sPos line{clampPen(job.x), clampPen(job.y)};
    sPos pen = line;
    int32_t count = 0;
    // The spacing kept within the pen's range (bold adds its pixel glyph by glyph).
    const int32_t spacing = clampPen(job.spacing);
    std::vector<uint8_t> bits;
    const char16_t* p = job.text;
    while (p != nullptr && *p != 0) {
        const char32_t c = nextCodePoint(p);
        if (c == 13) {
            if (vert)
                line.X = clampPen(line.X - lineStep);
            else
                line.Y = clampPen(line.Y + lineStep);
            pen = line;
            // Only an LF directly after a CR is dropped; any other LF goes through getGlyph like
            // an ordinary character.
            if (*p == 10) ++p;
            continue;
        }
        uint32_t sz = 0;
        if (!glyph.getGlyph(*job.dc, c, sz, bits)) continue;
        int32_t extra = 0;
        sSize size;
        // A blank character has no bytes and skips the drawing, but still reaches moveNext below
        // and advances the pen. getSize must run before makeFontBold, whose rows are no longer
        // padded to a multiple of 4.
        if (sz > 0 && glyph.getSize(sz, size)) {
            // If the bold copy cannot be made, the glyph is drawn thin and extra stays 0, so the
            // advance matches what was drawn.
            if (glyph.isBold() && makeFontBold(size, bits)) extra = 1;
            sPos corner = pen;
            sBox drawn;
            bool put;
            if (vert) {
                glyph.addOffsetVert(corner.X, corner.Y);
                put = putGlyphImageVert(ch, corner, size, blendByte, 255, drawn, bits.data());
            } else {
                glyph.addOffset(corner.X, corner.Y);
                put = putGlyphImage(ch, corner, size, blendByte, 255, drawn, bits.data());
            }
            if (put) {
                // The first glyph drawn replaces whatever the box held. When nothing is drawn,
                // job.box keeps the caller's value, so the count must be checked first.
                job.box = count == 0 ? drawn : unionBox(job.box, drawn);
                ++count;
            }
        }
        // Vertical writing swaps the axes: the cell's horizontal increment plus the spacing moves
        // the pen down.
        if (vert)
            glyph.moveNext(pen.Y, pen.X, spacing + extra, job.leading);
        else
            glyph.moveNext(pen.X, pen.Y, spacing + extra, job.leading);
    }
    return count;
}
