#pragma once

// The list of picked colours of the colour-range selection, as the dialog keeps it: one
// zero-filled buffer of 256 entries and the header that counts it.  A pick in the plain mode
// starts a new list; a pick that adds or subtracts first takes out an entry of the same colour
// and sign (so re-picking moves it to the end with the current range), then appends, unless
// the list is full.

#include <array>
#include <cstdint>

#include "base/records.h"
#include "events/eventfltrecords.h"

// What a click on a preview does: start a new list, add a colour with sign true, add one with
// sign false.
enum ePicMode : uint8_t { modeNomal, modePlus, modeMinus };

// "これ以上色を追加できません！": shown when a full list refuses a colour.
const char* colorListFullMessage();

class CColorPickList {
  public:
    // The answer of a pick: whether the colour was appended, and whether an entry was taken
    // out so that the preview must be rendered from the whole list.
    struct SPickResult {
        bool added = false;
        bool wholeList = false;
    };

    CColorPickList() = default;

    // The list cleared (the header's mode 0), then first appended with sign true and range.
    void reset(sBGRA first, uint8_t range);
    // A picked pixel (its alpha 0: ignored) in the pick mode, at the current range.  A full
    // list shows the warning (colorListFullMessage) and appends nothing.
    SPickResult pick(sBGRA col, ePicMode mode, uint8_t range);
    // The last colour of the list takes range (nothing for an empty list).
    void setLastRange(uint8_t range);

    int32_t count() const { return m_param.cnt; }
    const SPicCol* data() const { return m_list.data(); }
    const SPicCol& at(int32_t i) const { return m_list[size_t(i)]; }
    // The header: cnt counts the list, isVRAM is the caller's to set.
    SColorMask& header() { return m_param; }
    const SColorMask& header() const { return m_param; }

  private:
    void clear();
    bool append(sBGRA col, bool sign, uint8_t range);

    std::array<SPicCol, cColorMaskMaxColors> m_list{};
    SColorMask m_param;
};
