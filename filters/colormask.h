#pragma once

// Selection by colour: a mask computed from a list of picked colours, each with a tolerance
// and a sign (its matches are added to the selection or taken from it).  CColorMask renders
// the list over a source image into an 8-bit channel; the command's engine part renders the
// channel at full size into the flow image's alpha, puts it in place of a mask of the
// document, records the event and pushes the undo.  Playback puts the recorded channel in
// place through the same replacement and computes nothing again.

#include <cstdint>
#include <functional>

#include "base/records.h"
#include "events/eventfltrecords.h"

class CBlockVMTC;
class CLayerData;
class CMaskData;
class TChannel;
class TFlowImage;
class TMTC;
class TPaper;

// The weight 0..255 of one picked colour for a pixel at squared colour distance d, with
// t = 2 x range x range: 255 up to d = t, 0 from d = 1.5 t on, falling linearly between.
// For t <= 0: 255 when d <= t, else 0.
int32_t colorRangeWeight(int32_t d, int32_t t);

// The squared distance of the blue, green and red of two colours (alpha not compared).
int32_t colorRangeDistance(sBGRA a, sBGRA b);

// Renders a colour list over a source image into a channel (the source and channel are not
// owned).  A pixel outside the restricting mask's selection is skipped, one of source alpha 0
// or 1 counts as unselected and keeps its byte; any other starts from its byte and takes each
// colour in list order: a weight raised for translucent pixels, added (sign true) or taken
// away (sign false), held to 0..255.
class CColorMask {
  public:
    CColorMask() = default;

    // The header's mode, the source, the channel written, the restricting mask (nullptr or one
    // without a selection: none) and the offset from a source pixel to its place in the
    // mask's image.
    void setParam(const SColorMask& param, const CBlockVMTC* src, TChannel* dest,
                  const CMaskData* mask, const TPoint& ofsPos);
    // Applies cnt colours from pPicCol to the channel and sets the three counts.  False,
    // nothing written, without a source or channel, for a channel smaller than the source, or
    // for a count outside 0..cColorMaskMaxColors (or colours missing).
    bool Rendering(const SPicCol* pPicCol, int32_t cnt);
    // Every non-zero byte of the channel made 255, the zero bytes touching one made the
    // luminance of the source pixel laid over white.  False when the channel holds no
    // non-zero byte (or does not cover the source).
    bool effectAntiAlias();

    // Pixels of the last rendering above 1; at most 1 (skipped pixels not counted); 255.
    uint32_t SelectCount() const { return m_selectCnt; }
    uint32_t LowCount() const { return m_lowCnt; }
    uint32_t HighCount() const { return m_highCnt; }

  private:
    // The channel covers the source.
    bool sizesFit() const;

    int32_t m_mode = 0;
    int32_t m_range = 0;
    const CBlockVMTC* m_src = nullptr;
    TChannel* m_dest = nullptr;
    const CMaskData* m_mask = nullptr;
    TPoint m_mofs;
    uint32_t m_selectCnt = 0;
    uint32_t m_lowCnt = 0;
    uint32_t m_highCnt = 0;
};

// The source built and rendered into dest: with head.isVRAM a copy of the composed picture
// with every alpha 255 (mask offset: the mask's viewPos), else a copy of the layer's image
// (mask offset: the mask's viewPos less the layer's; false when the layer's filter rectangle
// under the mask is empty).  count := SelectCount.  False when the rendering is refused.
bool renderColorRangeChannel(const CLayerData& ld, const TMTC& composed, TChannel& dest,
                             uint32_t& count, const SPicCol* cols, const SColorMask& head,
                             const CMaskData* mask);

// The full-size rendering of layer idx into the flow image's alpha and, when it selects
// anything, the replacement of mask midx (negative: the active mask).  A rendering that selects
// nothing leaves the mask and gives true.  The flow alpha is cleared before and after.
bool applySelColorRange(TPaper& doc, TFlowImage& flow, int32_t idx, bool record,
                        const SPicCol* cols, const SColorMask& head, int32_t midx);

// ch put in place of mask midx (negative: the active mask) with the combine mode matNew: at
// (0, 0) with the composed picture's size for head.isVRAM, else at layer idx's viewPos with
// its image's size.  With record the event and the mask-replacement undo; then the ants and
// the mask list refreshed.  Whether the mask was replaced.
bool replaceMaskByChannel(TPaper& doc, const TChannel& ch, int32_t idx, bool record,
                          const SPicCol* cols, const SColorMask& head, int32_t midx);

// "有効な選択範囲がありません": the layer's filter rectangle under the active mask is empty.
inline constexpr const char* cColorRangeNoSelection = "有効な選択範囲がありません";

// The dialog, prepared for the document, its flow image and the layer and shown: on OK true
// with the header and the list (owned by the dialog, alive until the call returns).
using FnColorRangeDialog = std::function<bool(SColorMask& head, const SPicCol*& cols)>;

// The command: refused (false) unless the document window accepts an edit command and layer
// idx exists; an empty filter rectangle under the active mask shows cColorRangeNoSelection and
// gives false; then the dialog, and on OK applySelColorRange with recording on the active mask.
// Exceptions go to the document's memory and standard handlers.
bool execSelColorRange(TPaper& doc, TFlowImage& flow, int32_t idx,
                       const FnColorRangeDialog& dialog);
