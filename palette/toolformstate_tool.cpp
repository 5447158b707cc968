/*
 * Switches tools and pen ends while remembering the last tool of each group and the last group of
 * each end. SetStylusSwitch looks up the remembered tool and lets SetToolMode do the work. Two
 * flags tell SetToolMode that it is already running or that the end is changing.
 */
#include "palette/toolformstate.h"
#include "palette/toolgroups.h"

namespace {

TStylusSwitch otherEnd(TStylusSwitch s) {
    return s == ssNib ? ssTail : ssNib;
}

}  // namespace

void CToolFormState::SetToolMode(TToolDetail td) {
    const int32_t group = toolDetailGroup(td);
    if (group < 0 || td == m_toolMode || m_toolModeUpdate) return;
    // The outgoing tool is remembered in the group of its own pen end: while the end is being
    // switched, the stylus already names the new end.
    const TStylusSwitch outgoingEnd = m_stylusSwitchUpdate ? otherEnd(m_stylus) : m_stylus;
    // Going from nib to tail with tdPencil4 current, the outgoing end is the nib, so group 0 keeps
    // tdPencil4.
    const int32_t outgoing = m_lastTool[outgoingEnd];
    if (outgoing >= 0 && outgoing < kToolGroupCount) m_lastTools[outgoing] = m_toolMode;
    m_toolModeUpdate = true;
    m_toolMode = td;
    TPaintMode pm{};
    const TToolSubKind kind = toolDetailToPaintMode(pm, td)
                                  ? subPaintModeToToolSubKind(m_subPaintMode)
                                  : toolDetailToToolSubKind(td);
    ChangeToolSubMode(kind, true);
    m_lastTool[m_stylus] = group;
    // Written after the outgoing tool, so within one group the new tool wins.
    m_lastTools[group] = td;
    m_toolModeUpdate = false;
}

void CToolFormState::SetStylusSwitch(TStylusSwitch s) {
    if (s == m_stylus || (s != ssNib && s != ssTail)) return;
    m_stylusSwitchUpdate = true;
    m_stylus = s;
    SetToolMode(m_lastTools[size_t(m_lastTool[s])]);
    m_stylusSwitchUpdate = false;
}

TToolDetail CToolFormState::lastGroupTool(int32_t group) const {
    return group >= 0 && group < kToolGroupCount ? m_lastTools[group] : tdNone;
}
