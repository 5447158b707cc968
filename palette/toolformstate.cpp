/*
 * Builds the palette's shared pen, gradient and tone state and spreads tool changes to the
 * listeners. Choosing a tool leads through SetToolMode to ChangeToolSubMode, which stores the
 * sub-kind before telling anyone. Listeners are held as plain pointers, so each must be removed
 * before it is destroyed.
 */
#include "palette/toolformstate.h"

#include <algorithm>
#include <cmath>

#include "palette/toolcursortable.h"

CToolFormState::CToolFormState()
    : m_stroke(std::make_unique<TStroke>(0)),
      m_gradMngr(std::make_unique<CGradMngr>(true)),
      m_toneMngr(std::make_unique<CToneMngr>()),
      m_toneView(*m_toneMngr) {
    m_gradMngr->setCurGrad(0);
    updateGhostSize(1.0f);
}

CToolFormState::~CToolFormState() = default;

bool CToolFormState::ChangeToolSubMode(TToolSubKind kind, bool forceEnd) {
    // A listener that asks for another change while being told gets false, and the sub-kind stays.
    if (m_changingTool) return false;
    m_changingTool = true;
    const bool changed = kind != m_toolSubMode;
    m_toolSubMode = kind;
    // A copy: a listener may go while it is told.
    const std::vector<IToolSubModeListener*> told = m_listeners;
    // Looking each one up again skips a listener removed during the round; one added meanwhile
    // waits for the next change.
    for (IToolSubModeListener* l : told)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
            l->updateEventProcs(forceEnd);
    m_changingTool = false;
    return changed;
}

void CToolFormState::addToolListener(IToolSubModeListener* l) {
    if (l != nullptr && std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end())
        m_listeners.push_back(l);
}

void CToolFormState::removeToolListener(IToolSubModeListener* l) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), l), m_listeners.end());
}

bool CToolFormState::SelectToolDetail(TToolDetail td) {
    // True means td is a tool, even if SetToolMode then changes nothing.
    if (toolDetailGroup(td) < 0) return false;
    SetToolMode(td);
    return true;
}

int32_t CToolFormState::subKindCursor(TToolSubKind sk) const {
    return subKindCursorSlot(sk);
}

int32_t CToolFormState::toolDetailCursor(TToolDetail td) const {
    return toolDetailCursorSlot(td);
}

void CToolFormState::updateGhostSize(float zoom) {
    // Worked in double from the single pen width and zoom; a pen of width 0 still shows a
    // one-pixel ring.
    const double half = std::trunc(double(m_stroke->getPenWidth()) * double(zoom) / 2.0);
    // Width 25 at zoom 0.5 gives 6.25, cut to 6. The cap is tested before the cast, since int32_t
    // cannot hold every double.
    const int32_t g = half >= 1.0 ? (half > 10000.0 ? 10000 : int32_t(half)) : 1;
    m_ghostSize = sSize{g, g};
}

void CToolFormState::SetDisplaySize(const void* /*sender*/, int32_t x, int32_t y) {
    m_displaySize = sSize{x, y};
}

const CGradObj* CToolFormState::GetModGrad() const {
    return m_gradMngr->getCurModGrad();
}
