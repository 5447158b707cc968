/*
 * Keeps the picked colours in a fixed array whose first m_param.cnt entries are valid. A pick
 * either clears the list or removes a matching entry, then appends, so the newest colour is last
 * and setLastRange adjusts that one.
 */
#include "filters/colorpicklist.h"

#include <algorithm>

#include "base/warningbox.h"

const char* colorListFullMessage() {
    return "これ以上色を追加できません！";
}

void CColorPickList::clear() {
    m_list.fill(SPicCol{});
    m_param.cnt = 0;
    m_param.mode = 0;
}

bool CColorPickList::append(sBGRA col, bool sign, uint8_t range) {
    if (m_param.cnt >= cColorMaskMaxColors) {
        showWarningMsg(colorListFullMessage());
        return false;
    }
    m_list[size_t(m_param.cnt)] = SPicCol{col, sign, range, 0};
    ++m_param.cnt;
    return true;
}

void CColorPickList::reset(sBGRA first, uint8_t range) {
    clear();
    append(first, true, range);
}

CColorPickList::SPickResult CColorPickList::pick(sBGRA col, ePicMode mode, uint8_t range) {
    SPickResult r;
    if (col.A == 0) return r;
    const bool sign = mode != modeMinus;
    if (mode == modeNomal) {
        clear();
    } else {
        const auto end = m_list.begin() + m_param.cnt;
        const auto same = std::find_if(m_list.begin(), end, [&](const SPicCol& p) {
            return p.col.B == col.B && p.col.G == col.G && p.col.R == col.R && p.sign == sign;
        });
        // Removing before appending lets a re-pick succeed even on a full list: A, B, C with A
        // picked again becomes B, C, A. The range is not compared, so the new one replaces the
        // old.
        if (same != end) {
            std::copy(same + 1, end, same);
            --m_param.cnt;
            m_list[size_t(m_param.cnt)] = SPicCol{};
            r.wholeList = true;
        }
    }
    r.added = append(col, sign, range);
    return r;
}

void CColorPickList::setLastRange(uint8_t range) {
    if (m_param.cnt > 0) m_list[size_t(m_param.cnt - 1)].range = range;
}
