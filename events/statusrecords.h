#pragma once

// The status records of the event stream (packets of group 0) and the info record of the
// recording time (group 1).  A status record carries state that the event packet after it does
// not: colours, gradient set-up, the target layer and mask, the pen of each engine generation.
// The recorder writes a record only when its value changed since it last wrote it; the player
// applies each record as it reads it.
//
// Each record lists its fields once, in stream order (base/fieldlist.h); that list
// writes it field by field, little-endian, at the offsets of the stream format, and reads it
// back.  A fixed record's body length is cLength (checked against its list when compiled).
// get reads exactly cLength bytes and fails, leaving the reader failed, when they are not
// there; a record that fails to read leaves the record untouched.

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "base/fieldlist.h"
#include "base/records.h"
#include "events/paintstate.h"
#include "platform/systemtime.h"

namespace platform {

// A font description as the text tool keeps it (92 bytes in the stream).
struct LOGFONTW {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[32] = {};
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.lfHeight, s.lfWidth, s.lfEscapement, s.lfOrientation, s.lfWeight, s.lfItalic,
                 s.lfUnderline, s.lfStrikeOut, s.lfCharSet, s.lfOutPrecision, s.lfClipPrecision,
                 s.lfQuality, s.lfPitchAndFamily, s.lfFaceName);
    }
};

}  // namespace platform

// The recording time: eight u16 fields.
template <>
struct SFieldList<platform::SYSTEMTIME> {
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.wYear, s.wMonth, s.wDayOfWeek, s.wDay, s.wHour, s.wMinute, s.wSecond,
                 s.wMilliseconds);
    }
};

// A colour as three bytes blue, green, red.
struct sBGR {
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;

    // From 0x00RRGGBB.
    static sBGR fromColor(uint32_t c) { return {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)}; }
    uint32_t toColor() const { return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16); }
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.b, s.g, s.r);
    }
};

// Result of writing one status record.
enum eEvStatusResult : uint8_t {
    esrNoChange = 0,  // equal to the record last written: nothing written
    esrWritten = 1,
    esrFailed = 2,
};

// The program version the application record states: 5.5, that is 505.
inline constexpr uint16_t cEvAppVerMajor = 5;
inline constexpr uint16_t cEvAppVerMinor = 5;

// ---- records of fixed length ----

// 0: the recording program's version.
struct SEvAppStat : SFieldRecord<SEvAppStat> {
    static constexpr uint32_t cLength = 12;
    uint16_t verMajor = 0;
    uint16_t verMinor = 0;
    uint16_t extFlags = 0;
    uint16_t resv0 = 0;
    int32_t resv1 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.verMajor, s.verMinor, s.extFlags, s.resv0, s.resv1);
    }
};

// 2: the canvas colour.
struct SEvPaperColor : SFieldRecord<SEvPaperColor> {
    static constexpr uint32_t cLength = 4;
    sBGR color;
    uint8_t pad = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.color, s.pad);
    }
};

// 3: the background colour; flags bit 0 the canvas colour is hidden, bit 1 the background
// pattern is shown.
struct SEvBgColor : SFieldRecord<SEvBgColor> {
    static constexpr uint32_t cLength = 4;
    sBGR color;
    uint8_t flags = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.color, s.flags);
    }
};

// 4: the gradient's two fixed-point end points.
struct SEvGradPos : SFieldRecord<SEvGradPos> {
    static constexpr uint32_t cLength = 16;
    TPoint fxpos0;
    TPoint fxpos1;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.fxpos0, s.fxpos1);
    }
};

// 5: the gradient attributes; also the head of the gradient ramp (40), where slotlen is the
// byte count of the slots that follow.
struct SEvGradType : SFieldRecord<SEvGradType> {
    static constexpr uint32_t cLength = 12;
    uint8_t kind = 0;  // eGradType
    uint8_t map = 0;   // eGradMap
    uint8_t rep = 0;   // eGradRep
    uint8_t res0 = 0;
    uint16_t repCnt = 0;
    uint16_t slotlen = 0;
    uint32_t res2 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.kind, s.map, s.rep, s.res0, s.repCnt, s.slotlen, s.res2);
    }
};

// 8: the target layer and mask; 0xFFFF means the one active when played.
struct SEvTrgtObj : SFieldRecord<SEvTrgtObj> {
    static constexpr uint32_t cLength = 4;
    uint16_t layer = 0;
    uint16_t select = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.layer, s.select);
    }
};

// 12: bit 0 mask enabled, bit 1 screen tone in use, bit 2 mask protection (streams of program
// versions before 206), bit 3 gradation in use, bit 15 the protect flag.
struct SEvFlags : SFieldRecord<SEvFlags> {
    static constexpr uint32_t cLength = 2;
    static constexpr uint16_t cMaskEnabled = 0x0001;
    static constexpr uint16_t cUseTone = 0x0002;
    static constexpr uint16_t cMaskProtect = 0x0004;
    static constexpr uint16_t cUseGradation = 0x0008;
    uint16_t flags = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.flags);
    }
};

// 13: bit 0 size by pressure, bit 1 transparency by pressure, bit 2 edge.
struct SEvPenFlags : SFieldRecord<SEvPenFlags> {
    static constexpr uint32_t cLength = 2;
    uint16_t flags = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.flags);
    }
};

// 16: draw colour, draw mode (TDrawMode) and opacity.
struct SEvPenAttr : SFieldRecord<SEvPenAttr> {
    static constexpr uint32_t cLength = 8;
    sBGR color;
    uint8_t mode = 0;
    float opaque = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.color, s.mode, s.opaque);
    }
};

// 17: pen width and minimum.
struct SEvPenSize : SFieldRecord<SEvPenSize> {
    static constexpr uint32_t cLength = 8;
    float size = 0;
    float min = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.size, s.min);
    }
};

// 18: effect values, spacing and the airbrush profile kind.
struct SEvPenEffect : SFieldRecord<SEvPenEffect> {
    static constexpr uint32_t cLength = 22;
    float effect = 0;
    float env = 0;
    float speed = 0;
    float gamma = 0;
    float space = 0;
    uint8_t gradmap = 0;
    uint8_t pad1 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.effect, s.env, s.speed, s.gamma, s.space, s.gradmap, s.pad1);
    }
};

// 34: font attributes of the text tool.
struct SEvFontAttr : SFieldRecord<SEvFontAttr> {
    static constexpr uint32_t cLength = 100;
    platform::LOGFONTW lf;
    int16_t spacing = 0;
    int16_t leading = 0;
    uint16_t resv0 = 0;
    uint16_t resv1 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.lf, s.spacing, s.leading, s.resv0, s.resv1);
    }
};

// 37: refers to a tone object already in the stream; flags bit 0 negative, bit 1 screen tone;
// d is the tone maker's d (screen tones only).
struct SEvToneID : SFieldRecord<SEvToneID> {
    static constexpr uint32_t cLength = 20;
    uint32_t serial = 0;
    uint8_t objType = 0;
    uint8_t flags = 0;
    float d = 0;
    uint16_t zoom = 0;
    TPoint ofs;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.serial, s.objType, s.flags, s.d, s.zoom, s.ofs);
    }
};

// 45, 75: refers to a pen shape object already in the stream.
struct SEvPen4ShapeID : SFieldRecord<SEvPen4ShapeID> {
    static constexpr uint32_t cLength = 24;
    uint32_t serial = 0;
    uint16_t flags = 0;
    uint16_t zoom = 0;
    uint16_t resv0 = 0;
    uint16_t resv1 = 0;
    uint32_t resv2 = 0;
    sSize imgSize;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.serial, s.flags, s.zoom, s.resv0, s.resv1, s.resv2, s.imgSize);
    }
};
using SEvPen5ShapeID = SEvPen4ShapeID;

// 48, 64: the density fall-off of the dab.
struct SEvPen4Map : SFieldRecord<SEvPen4Map> {
    static constexpr uint32_t cLength = 8;
    uint16_t mapType = 0;
    uint16_t flatRate = 0;
    uint16_t addRate = 0;
    uint16_t resv = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.mapType, s.flatRate, s.addRate, s.resv);
    }
};
using SEvPen5Map = SEvPen4Map;

// 50, 65: the renderer's pen colours.
struct SEvPen4Color : SFieldRecord<SEvPen4Color> {
    static constexpr uint32_t cLength = 8;
    uint32_t fgCol = 0;
    uint32_t bgCol = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.fgCol, s.bgCol);
    }
};
using SEvPen5Color = SEvPen4Color;

// 52, 66: the pen geometry and the kind of the pen shape in use.
struct SEvPen4Param : SFieldRecord<SEvPen4Param> {
    static constexpr uint32_t cLength = 12;
    uint16_t radius = 0;
    uint16_t radiusMin = 0;
    uint16_t flatRate = 0;
    uint16_t degree = 0;
    uint8_t shapeType = 0;
    uint8_t resv0 = 0;
    uint16_t resv1 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.radius, s.radiusMin, s.flatRate, s.degree, s.shapeType, s.resv0, s.resv1);
    }
};
using SEvPen5Param = SEvPen4Param;

// 53, 67: the pen attributes.
struct SEvPen4Attr : SFieldRecord<SEvPen4Attr> {
    static constexpr uint32_t cLength = 12;
    int32_t antiOff = 0;
    uint16_t resv0 = 0;
    uint16_t resv1 = 0;
    uint16_t resv2 = 0;
    uint16_t resv3 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.antiOff, s.resv0, s.resv1, s.resv2, s.resv3);
    }
};
using SEvPen5Attr = SEvPen4Attr;

// 56, 68: the render mode; flags holds the render type.
struct SEvPen4RenderMode : SFieldRecord<SEvPen4RenderMode> {
    static constexpr uint32_t cLength = 8;
    uint8_t flags = 0;
    uint8_t renderMode = 0;
    uint8_t subRenderMode = 0;
    uint8_t shapeMode = 0;
    uint16_t resv1 = 0;
    uint16_t resv2 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.flags, s.renderMode, s.subRenderMode, s.shapeMode, s.resv1, s.resv2);
    }
};
using SEvPen5RenderMode = SEvPen4RenderMode;

// 57, 69: the render parameters.
struct SEvPen4RenderParam : SFieldRecord<SEvPen4RenderParam> {
    static constexpr uint32_t cLength = 16;
    uint32_t param1 = 0;
    uint32_t param2 = 0;
    uint32_t param3 = 0;
    uint32_t resv0 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.param1, s.param2, s.param3, s.resv0);
    }
};
using SEvPen5RenderParam = SEvPen4RenderParam;

// 58, 70: bit 0 gradation in use, bit 1 screen tone in use.
struct SEvPen4RenderOpt : SFieldRecord<SEvPen4RenderOpt> {
    static constexpr uint32_t cLength = 4;
    uint16_t flags = 0;
    uint16_t resv = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.flags, s.resv);
    }
};
using SEvPen5RenderOpt = SEvPen4RenderOpt;

// 60: the stroke parameters of generation 4; flags bit 0 radius by pressure, bit 1 opacity by
// pressure; opaque in thousandths.
struct SEvPen4StrokeParam : SFieldRecord<SEvPen4StrokeParam> {
    static constexpr uint32_t cLength = 16;
    uint16_t flags = 0;
    uint16_t opaque = 0;
    uint16_t resv0 = 0;
    uint16_t prsGamma = 0;
    uint16_t spacing = 0;
    uint16_t everyFreqR = 0;
    uint16_t highDensityR = 0;
    uint16_t resv1 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.flags, s.opaque, s.resv0, s.prsGamma, s.spacing, s.everyFreqR, s.highDensityR,
                 s.resv1);
    }
};

// 71: the stroke parameters of generation 5.
struct SEvPen5StrokeParam : SFieldRecord<SEvPen5StrokeParam> {
    static constexpr uint32_t cLength = 32;
    uint16_t flags = 0;
    uint16_t opaque = 0;
    uint16_t version = 0;
    uint16_t prsGamma = 0;
    uint16_t spacing = 0;
    uint16_t everyFreqR = 0;
    uint16_t highDensityR = 0;
    uint8_t smooth = 0;
    uint8_t interpolateType = 0;  // eInterpolateType
    uint32_t resv2 = 0;
    uint32_t resv3 = 0;
    uint32_t resv4 = 0;
    uint32_t resv5 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.flags, s.opaque, s.version, s.prsGamma, s.spacing, s.everyFreqR, s.highDensityR,
                 s.smooth, s.interpolateType, s.resv2, s.resv3, s.resv4, s.resv5);
    }
};

// ---- records of variable length ----

// 33: the text of the text tool, in UTF-16 with its terminating zero, led by its byte count
// (u16, the terminator included).  The writer must keep that count within 16 bits; a record
// whose last unit is no terminating zero is refused.
struct SEvFontText : SFieldRecord<SEvFontText> {
    std::u16string text;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(text16z<uint16_t>(s.text));
    }
};

// 40: the gradient ramp: the gradient attributes, whose slotlen is the byte count of the slots
// (24 bytes each) that follow them.
struct SEvGradGroup : SFieldRecord<SEvGradGroup> {
    SEvGradType head;
    std::vector<sCRSlot> slots;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.head, countedList(s.slots, s.head.slotlen));
    }
};

// The 160-byte head of a tone object (36); m packed image bytes follow it.  Reading it also
// sets toneAttr.genName from the flags.
struct SEvToneObjHead : SFieldRecord<SEvToneObjHead> {
    static constexpr uint32_t cLength = 160;
    static constexpr uint32_t cNameBytes = 64;
    static constexpr uint32_t cFlagGenName = 0x001;
    static constexpr uint32_t cFlagNegative = 0x002;
    static constexpr uint32_t cFlagImage = 0x100;
    uint32_t serial = 0;
    uint16_t bits = 8;
    uint16_t objType = 0;     // 0 image pattern, 1 screen tone
    uint16_t nameLength = 0;  // bytes of name used, at most 64
    uint16_t unit = 2;        // the u16 at 18, always 2
    uint32_t flags = 0;
    int32_t zoom = 0;
    TPoint ofs;
    int32_t width = 0;
    int32_t height = 0;
    SToneAttr toneAttr;     // pattern, dpi, line, percent, degree, band (at 52 .. 75)
    std::string name;       // 8-bit characters of the system code page, at most 64 bytes
    uint32_t unpacked = 0;  // unpacked image bytes (image patterns)
    uint32_t packed = 0;    // packed image bytes
    uint32_t m = 0;         // packed rounded up to even: the bytes that follow
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.serial, SZeros<8>{}, s.bits, s.objType, s.nameLength, s.unit, s.flags, s.zoom,
                 s.ofs, s.width, s.height, SZeros<8>{}, s.toneAttr, SZeros<8>{},
                 fixedChars<cNameBytes>(s.name, s.nameLength), s.unpacked, s.packed, s.m);
    }
    bool get(ByteReader& r);
};

// The 40-byte head of a pen shape object (44, 74); m packed image bytes follow it.
struct SEvPenShapeObjHead : SFieldRecord<SEvPenShapeObjHead> {
    static constexpr uint32_t cLength = 40;
    uint32_t serial = 0;
    int16_t zoom = 0;
    uint16_t resv0 = 0;
    int16_t zoomMin = 0;
    int16_t zoomMax = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t unpacked = 0;
    uint32_t packed = 0;
    uint32_t m = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.serial, s.zoom, s.resv0, s.zoomMin, s.zoomMax, SZeros<8>{}, s.width, s.height,
                 s.unpacked, s.packed, s.m);
    }
};

// Info record 17 (group 1): the recording time in UTC; body u32 16, then the 16 bytes.  put
// and get cover the whole body (20 bytes); a body whose length is not 16 is refused.
struct SEvInfoSysTime : SFieldRecord<SEvInfoSysTime> {
    static constexpr uint8_t cCode = 17;
    static constexpr uint32_t cLength = 16;
    platform::SYSTEMTIME time;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(SConst<uint32_t>{cLength}, s.time);
    }
};
