#include "events/statusrecords.h"

#include <iconv.h>

#include <algorithm>

namespace {

void putPoint(ByteWriter& w, const TPoint& p) {
    w.i32(p.X);
    w.i32(p.Y);
}

bool getPoint(ByteReader& r, TPoint& p) {
    r.i32(p.X);
    return r.i32(p.Y);
}

// A fixed-length record is read into a copy and taken only when it was there whole.
template <class R, class F>
bool getWhole(ByteReader& r, R& rec, F read) {
    if (r.remaining() < R::cLength) {
        r.skip(R::cLength);  // marks the reader failed
        return false;
    }
    R tmp = rec;
    read(tmp);
    if (!r.ok()) return false;
    rec = tmp;
    return true;
}

}  // namespace

// ---- sBGR ----

void sBGR::put(ByteWriter& w) const {
    w.u8(b);
    w.u8(g);
    w.u8(r);
}

bool sBGR::get(ByteReader& rd) {
    rd.u8(b);
    rd.u8(g);
    return rd.u8(r);
}

// ---- fixed-length records ----

void SEvAppStat::put(ByteWriter& w) const {
    w.u16(verMajor);
    w.u16(verMinor);
    w.u16(extFlags);
    w.u16(resv0);
    w.i32(resv1);
}

bool SEvAppStat::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvAppStat& t) {
        r.u16(t.verMajor);
        r.u16(t.verMinor);
        r.u16(t.extFlags);
        r.u16(t.resv0);
        r.i32(t.resv1);
    });
}

void SEvPaperColor::put(ByteWriter& w) const {
    color.put(w);
    w.u8(pad);
}

bool SEvPaperColor::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPaperColor& t) {
        t.color.get(r);
        r.u8(t.pad);
    });
}

void SEvBgColor::put(ByteWriter& w) const {
    color.put(w);
    w.u8(flags);
}

bool SEvBgColor::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvBgColor& t) {
        t.color.get(r);
        r.u8(t.flags);
    });
}

void SEvGradPos::put(ByteWriter& w) const {
    putPoint(w, fxpos0);
    putPoint(w, fxpos1);
}

bool SEvGradPos::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvGradPos& t) {
        getPoint(r, t.fxpos0);
        getPoint(r, t.fxpos1);
    });
}

void SEvGradType::put(ByteWriter& w) const {
    w.u8(kind);
    w.u8(map);
    w.u8(rep);
    w.u8(res0);
    w.u16(repCnt);
    w.u16(slotlen);
    w.u32(res2);
}

bool SEvGradType::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvGradType& t) {
        r.u8(t.kind);
        r.u8(t.map);
        r.u8(t.rep);
        r.u8(t.res0);
        r.u16(t.repCnt);
        r.u16(t.slotlen);
        r.u32(t.res2);
    });
}

void SEvTrgtObj::put(ByteWriter& w) const {
    w.u16(layer);
    w.u16(select);
}

bool SEvTrgtObj::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvTrgtObj& t) {
        r.u16(t.layer);
        r.u16(t.select);
    });
}

void SEvFlags::put(ByteWriter& w) const {
    w.u16(flags);
}

bool SEvFlags::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvFlags& t) { r.u16(t.flags); });
}

void SEvPenFlags::put(ByteWriter& w) const {
    w.u16(flags);
}

bool SEvPenFlags::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPenFlags& t) { r.u16(t.flags); });
}

void SEvPenAttr::put(ByteWriter& w) const {
    color.put(w);
    w.u8(mode);
    w.f32(opaque);
}

bool SEvPenAttr::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPenAttr& t) {
        t.color.get(r);
        r.u8(t.mode);
        r.f32(t.opaque);
    });
}

void SEvPenSize::put(ByteWriter& w) const {
    w.f32(size);
    w.f32(min);
}

bool SEvPenSize::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPenSize& t) {
        r.f32(t.size);
        r.f32(t.min);
    });
}

void SEvPenEffect::put(ByteWriter& w) const {
    w.f32(effect);
    w.f32(env);
    w.f32(speed);
    w.f32(gamma);
    w.f32(space);
    w.u8(gradmap);
    w.u8(pad1);
}

bool SEvPenEffect::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPenEffect& t) {
        r.f32(t.effect);
        r.f32(t.env);
        r.f32(t.speed);
        r.f32(t.gamma);
        r.f32(t.space);
        r.u8(t.gradmap);
        r.u8(t.pad1);
    });
}

void SEvFontAttr::put(ByteWriter& w) const {
    w.i32(lf.lfHeight);
    w.i32(lf.lfWidth);
    w.i32(lf.lfEscapement);
    w.i32(lf.lfOrientation);
    w.i32(lf.lfWeight);
    w.u8(lf.lfItalic);
    w.u8(lf.lfUnderline);
    w.u8(lf.lfStrikeOut);
    w.u8(lf.lfCharSet);
    w.u8(lf.lfOutPrecision);
    w.u8(lf.lfClipPrecision);
    w.u8(lf.lfQuality);
    w.u8(lf.lfPitchAndFamily);
    for (char16_t c : lf.lfFaceName) w.u16(uint16_t(c));
    w.i16(spacing);
    w.i16(leading);
    w.u16(resv0);
    w.u16(resv1);
}

bool SEvFontAttr::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvFontAttr& t) {
        r.i32(t.lf.lfHeight);
        r.i32(t.lf.lfWidth);
        r.i32(t.lf.lfEscapement);
        r.i32(t.lf.lfOrientation);
        r.i32(t.lf.lfWeight);
        r.u8(t.lf.lfItalic);
        r.u8(t.lf.lfUnderline);
        r.u8(t.lf.lfStrikeOut);
        r.u8(t.lf.lfCharSet);
        r.u8(t.lf.lfOutPrecision);
        r.u8(t.lf.lfClipPrecision);
        r.u8(t.lf.lfQuality);
        r.u8(t.lf.lfPitchAndFamily);
        for (char16_t& c : t.lf.lfFaceName) {
            uint16_t u = 0;
            r.u16(u);
            c = char16_t(u);
        }
        r.i16(t.spacing);
        r.i16(t.leading);
        r.u16(t.resv0);
        r.u16(t.resv1);
    });
}

void SEvToneID::put(ByteWriter& w) const {
    w.u32(serial);
    w.u8(objType);
    w.u8(flags);
    w.f32(d);
    w.u16(zoom);
    putPoint(w, ofs);
}

bool SEvToneID::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvToneID& t) {
        r.u32(t.serial);
        r.u8(t.objType);
        r.u8(t.flags);
        r.f32(t.d);
        r.u16(t.zoom);
        getPoint(r, t.ofs);
    });
}

void SEvPen4ShapeID::put(ByteWriter& w) const {
    w.u32(serial);
    w.u16(flags);
    w.u16(zoom);
    w.u16(resv0);
    w.u16(resv1);
    w.u32(resv2);
    w.i32(imgSize.x);
    w.i32(imgSize.y);
}

bool SEvPen4ShapeID::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPen4ShapeID& t) {
        r.u32(t.serial);
        r.u16(t.flags);
        r.u16(t.zoom);
        r.u16(t.resv0);
        r.u16(t.resv1);
        r.u32(t.resv2);
        r.i32(t.imgSize.x);
        r.i32(t.imgSize.y);
    });
}

void SEvPen4Map::put(ByteWriter& w) const {
    w.u16(mapType);
    w.u16(flatRate);
    w.u16(addRate);
    w.u16(resv);
}

bool SEvPen4Map::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPen4Map& t) {
        r.u16(t.mapType);
        r.u16(t.flatRate);
        r.u16(t.addRate);
        r.u16(t.resv);
    });
}

void SEvPen4Color::put(ByteWriter& w) const {
    w.u32(fgCol);
    w.u32(bgCol);
}

bool SEvPen4Color::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPen4Color& t) {
        r.u32(t.fgCol);
        r.u32(t.bgCol);
    });
}

void SEvPen4Param::put(ByteWriter& w) const {
    w.u16(radius);
    w.u16(radiusMin);
    w.u16(flatRate);
    w.u16(degree);
    w.u8(shapeType);
    w.u8(resv0);
    w.u16(resv1);
}

bool SEvPen4Param::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPen4Param& t) {
        r.u16(t.radius);
        r.u16(t.radiusMin);
        r.u16(t.flatRate);
        r.u16(t.degree);
        r.u8(t.shapeType);
        r.u8(t.resv0);
        r.u16(t.resv1);
    });
}

void SEvPen4Attr::put(ByteWriter& w) const {
    w.i32(antiOff);
    w.u16(resv0);
    w.u16(resv1);
    w.u16(resv2);
    w.u16(resv3);
}

bool SEvPen4Attr::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPen4Attr& t) {
        r.i32(t.antiOff);
        r.u16(t.resv0);
        r.u16(t.resv1);
        r.u16(t.resv2);
        r.u16(t.resv3);
    });
}

void SEvPen4RenderMode::put(ByteWriter& w) const {
    w.u8(flags);
    w.u8(renderMode);
    w.u8(subRenderMode);
    w.u8(shapeMode);
    w.u16(resv1);
    w.u16(resv2);
}

bool SEvPen4RenderMode::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPen4RenderMode& t) {
        r.u8(t.flags);
        r.u8(t.renderMode);
        r.u8(t.subRenderMode);
        r.u8(t.shapeMode);
        r.u16(t.resv1);
        r.u16(t.resv2);
    });
}

void SEvPen4RenderParam::put(ByteWriter& w) const {
    w.u32(param1);
    w.u32(param2);
    w.u32(param3);
    w.u32(resv0);
}

bool SEvPen4RenderParam::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPen4RenderParam& t) {
        r.u32(t.param1);
        r.u32(t.param2);
        r.u32(t.param3);
        r.u32(t.resv0);
    });
}

void SEvPen4RenderOpt::put(ByteWriter& w) const {
    w.u16(flags);
    w.u16(resv);
}

bool SEvPen4RenderOpt::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPen4RenderOpt& t) {
        r.u16(t.flags);
        r.u16(t.resv);
    });
}

void SEvPen4StrokeParam::put(ByteWriter& w) const {
    w.u16(flags);
    w.u16(opaque);
    w.u16(resv0);
    w.u16(prsGamma);
    w.u16(spacing);
    w.u16(everyFreqR);
    w.u16(highDensityR);
    w.u16(resv1);
}

bool SEvPen4StrokeParam::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPen4StrokeParam& t) {
        r.u16(t.flags);
        r.u16(t.opaque);
        r.u16(t.resv0);
        r.u16(t.prsGamma);
        r.u16(t.spacing);
        r.u16(t.everyFreqR);
        r.u16(t.highDensityR);
        r.u16(t.resv1);
    });
}

void SEvPen5StrokeParam::put(ByteWriter& w) const {
    w.u16(flags);
    w.u16(opaque);
    w.u16(version);
    w.u16(prsGamma);
    w.u16(spacing);
    w.u16(everyFreqR);
    w.u16(highDensityR);
    w.u8(smooth);
    w.u8(interpolateType);
    w.u32(resv2);
    w.u32(resv3);
    w.u32(resv4);
    w.u32(resv5);
}

bool SEvPen5StrokeParam::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPen5StrokeParam& t) {
        r.u16(t.flags);
        r.u16(t.opaque);
        r.u16(t.version);
        r.u16(t.prsGamma);
        r.u16(t.spacing);
        r.u16(t.everyFreqR);
        r.u16(t.highDensityR);
        r.u8(t.smooth);
        r.u8(t.interpolateType);
        r.u32(t.resv2);
        r.u32(t.resv3);
        r.u32(t.resv4);
        r.u32(t.resv5);
    });
}

// ---- variable-length heads ----

void SEvToneObjHead::put(ByteWriter& w) const {
    w.u32(serial);
    w.zeros(8);
    w.u16(bits);
    w.u16(objType);
    w.u16(nameLength);
    w.u16(unit);
    w.u32(flags);
    w.i32(zoom);
    putPoint(w, ofs);
    w.i32(width);
    w.i32(height);
    w.zeros(8);
    w.i32(toneAttr.pattern);
    w.f32(toneAttr.dpi);
    w.f32(toneAttr.line);
    w.f32(toneAttr.percent);
    w.f32(toneAttr.degree);
    w.i32(toneAttr.band);
    w.zeros(8);
    // The name field holds exactly 64 bytes, not terminated.
    const size_t n = std::min<size_t>(name.size(), cNameBytes);
    w.bytes(name.data(), n);
    w.zeros(cNameBytes - n);
    w.u32(unpacked);
    w.u32(packed);
    w.u32(m);
}

bool SEvToneObjHead::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvToneObjHead& t) {
        r.u32(t.serial);
        r.skip(8);
        r.u16(t.bits);
        r.u16(t.objType);
        r.u16(t.nameLength);
        r.u16(t.unit);
        r.u32(t.flags);
        r.i32(t.zoom);
        getPoint(r, t.ofs);
        r.i32(t.width);
        r.i32(t.height);
        r.skip(8);
        r.i32(t.toneAttr.pattern);
        r.f32(t.toneAttr.dpi);
        r.f32(t.toneAttr.line);
        r.f32(t.toneAttr.percent);
        r.f32(t.toneAttr.degree);
        r.i32(t.toneAttr.band);
        t.toneAttr.genName = (t.flags & cFlagGenName) != 0;
        r.skip(8);
        char raw[cNameBytes] = {};
        r.bytes(raw, cNameBytes);
        t.name.assign(raw, std::min<size_t>(t.nameLength, cNameBytes));
        r.u32(t.unpacked);
        r.u32(t.packed);
        r.u32(t.m);
    });
}

void SEvPenShapeObjHead::put(ByteWriter& w) const {
    w.u32(serial);
    w.i16(zoom);
    w.u16(resv0);
    w.i16(zoomMin);
    w.i16(zoomMax);
    w.zeros(8);
    w.i32(width);
    w.i32(height);
    w.u32(unpacked);
    w.u32(packed);
    w.u32(m);
}

bool SEvPenShapeObjHead::get(ByteReader& r) {
    return getWhole(r, *this, [&r](SEvPenShapeObjHead& t) {
        r.u32(t.serial);
        r.i16(t.zoom);
        r.u16(t.resv0);
        r.i16(t.zoomMin);
        r.i16(t.zoomMax);
        r.skip(8);
        r.i32(t.width);
        r.i32(t.height);
        r.u32(t.unpacked);
        r.u32(t.packed);
        r.u32(t.m);
    });
}

void putCRSlot(ByteWriter& w, const sCRSlot& s) {
    w.u8(s.enable);
    w.u8(s.used);
    w.u8(s.union_);
    w.u8(s.opaque);
    w.i32(s.id);
    w.u8(s.col.R);
    w.u8(s.col.G);
    w.u8(s.col.B);
    w.u8(s.col.A);
    w.i32(s.width);
    w.i32(s.left);
    w.i32(s.rate);
}

bool getCRSlot(ByteReader& r, sCRSlot& s) {
    if (r.remaining() < cCRSlotBytes) {
        r.skip(cCRSlotBytes);
        return false;
    }
    r.u8(s.enable);
    r.u8(s.used);
    r.u8(s.union_);
    r.u8(s.opaque);
    r.i32(s.id);
    r.u8(s.col.R);
    r.u8(s.col.G);
    r.u8(s.col.B);
    r.u8(s.col.A);
    r.i32(s.width);
    r.i32(s.left);
    return r.i32(s.rate);
}

void SEvInfoSysTime::put(ByteWriter& w) const {
    w.u32(cLength);
    w.u16(time.wYear);
    w.u16(time.wMonth);
    w.u16(time.wDayOfWeek);
    w.u16(time.wDay);
    w.u16(time.wHour);
    w.u16(time.wMinute);
    w.u16(time.wSecond);
    w.u16(time.wMilliseconds);
}

bool SEvInfoSysTime::get(ByteReader& r) {
    uint32_t len = 0;
    if (!r.u32(len) || len != cLength || r.remaining() < cLength) return false;
    platform::SYSTEMTIME t;
    r.u16(t.wYear);
    r.u16(t.wMonth);
    r.u16(t.wDayOfWeek);
    r.u16(t.wDay);
    r.u16(t.wHour);
    r.u16(t.wMinute);
    r.u16(t.wSecond);
    r.u16(t.wMilliseconds);
    if (!r.ok()) return false;
    time = t;
    return true;
}

// ---- text conversions ----

namespace {

// The next code point of UTF-8 text at i (moved past it); U+FFFD for a broken sequence.
char32_t nextCodePoint(const std::string& s, size_t& i) {
    const auto byte = [&s](size_t k) { return uint8_t(s[k]); };
    const uint8_t b0 = byte(i);
    size_t n = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        n = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + n >= s.size()) {
        // The sequence is cut off by the end of the text.
        i = s.size();
        return 0xFFFD;
    }
    for (size_t k = 1; k <= n; ++k) {
        const uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += n + 1;
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// One conversion descriptor for the life of a call.
class CIconv {
  public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CIconv() {
        if (ok()) iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // Converts in whole; false when any byte cannot be converted.
    bool convert(const std::string& in, std::string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        std::string src = in;
        char* ip = src.data();
        size_t il = src.size();
        char buf[64];
        while (il > 0) {
            char* op = buf;
            size_t ol = sizeof buf;
            const size_t r = iconv(m_cd, &ip, &il, &op, &ol);
            out.append(buf, size_t(op - buf));
            if (r == size_t(-1) && op == buf) return false;
        }
        char* op = buf;
        size_t ol = sizeof buf;
        iconv(m_cd, nullptr, nullptr, &op, &ol);
        out.append(buf, size_t(op - buf));
        return true;
    }

  private:
    iconv_t m_cd;
};

}  // namespace

std::u16string statusUtf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = nextCodePoint(text, i);
        if (cp >= 0x10000) {
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string statusUtf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

std::string statusUtf8ToAnsi(const std::string& text, size_t maxChars, size_t maxBytes) {
    CIconv cv("CP932", "UTF-8");
    std::string out;
    size_t chars = 0;
    size_t i = 0;
    while (i < text.size() && chars < maxChars) {
        const char32_t cp = nextCodePoint(text, i);
        std::string one;
        appendUtf8(one, cp);
        std::string conv;
        if (!cv.ok() || !cv.convert(one, conv) || conv.empty()) conv = cp < 0x80 ? one : "?";
        if (out.size() + conv.size() > maxBytes) break;
        out += conv;
        ++chars;
    }
    return out;
}

std::string statusAnsiToUtf8(const std::string& ansi) {
    CIconv cv("UTF-8", "CP932");
    std::string out;
    if (cv.ok() && cv.convert(ansi, out)) return out;
    // Byte by byte: what cannot be decoded becomes U+FFFD, ASCII stays.
    out.clear();
    size_t i = 0;
    while (i < ansi.size()) {
        const uint8_t b = uint8_t(ansi[i]);
        std::string conv;
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        const size_t n = lead && i + 1 < ansi.size() ? 2 : 1;
        if (cv.ok() && cv.convert(ansi.substr(i, n), conv) && !conv.empty()) {
            out += conv;
        } else {
            appendUtf8(out, b < 0x80 ? char32_t(b) : char32_t(0xFFFD));
        }
        i += n;
    }
    return out;
}
