#pragma once

// The document as its own drawing window, for the time no document window shows it (the
// headless render and the tests have none): its selection and gradient reach the put
// routines, and while its window plays an event file, the player's screen tone.

#include "document/paperpixelput.h"

class TPaper;

class CPaperDrawWindow final : public IStrokeDrawWindow {
  public:
    explicit CPaperDrawWindow(TPaper& p) : m_paper(p) {}
    IStrokePutDoc* paper() const override;
    // The owning window's playToneMngr while it plays; nullptr otherwise.
    IStrokeToneMngr* toneMngr() const override;

  private:
    TPaper& m_paper;
};
