#pragma once

// The document as the drawing window of its figure fillers.

#include "document/paperpixelput.h"

class CPaperFillWindow final : public IStrokeDrawWindow {
  public:
    // With tones the fill takes the tone manager of the active window when that window shows
    // this document; without, no tone reaches it (the coverage fills of a selection).
    CPaperFillWindow(IStrokePutDoc& p, bool tones) : m_paper(p), m_tones(tones) {}
    IStrokePutDoc* paper() const override { return &m_paper; }
    IStrokeToneMngr* toneMngr() const override;

  private:
    IStrokePutDoc& m_paper;
    bool m_tones;
};
