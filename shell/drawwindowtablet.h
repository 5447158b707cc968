#pragma once

// A document window as the tablet routing sees it: its stroke input and its state, forwarded.

#include "shell/tabletroutehost.h"

class CDrawWindowCore;

class CDrawWindowTablet final : public ITabletTarget {
  public:
    explicit CDrawWindowTablet(CDrawWindowCore& window) : m_window(window) {}

    CDrawWindowCore& window() const { return m_window; }

    int32_t doPaint(float x, float y, float prs, TStroke& strk, bool tb) override;
    void chkStrokeEnd(float x, float y, TStroke& strk, bool tb, bool add) override;
    void setAutoScrollTimer(bool on) override;
    bool isStrokingNow() const override;
    bool eventPlaying() const override;
    // The document area moves its windows without a modal move loop, so packets are never
    // held back for it.
    bool sizeMoving() const override { return false; }

  private:
    CDrawWindowCore& m_window;
};
