#pragma once

// The tone manager as the event recorder reads it: the current pattern of a CToneMngr seen
// through IEvToneMngr and IEvTonePattern.  The view reads the manager on every call, so it
// follows the selection; it owns nothing and must not outlive the manager.

#include <string>

#include "events/paintstate.h"
#include "paint/tonemngr.h"

class CEvTonePatternView : public IEvTonePattern {
  public:
    explicit CEvTonePatternView(const CToneMngr& m) : mngr(m) {}

    uint32_t getId() const override;
    uint8_t getObjType() const override;
    TPoint getOfs() const override;
    int32_t getZoom() const override;
    std::string getName() const override;
    bool isNegative() const override;
    // The pattern's image, rows top first; false when it has none.
    bool getImage(SEvByteImage& img) const override;
    // Screen tones: their attributes and the cell size of their maker; an image pattern
    // answers initialised attributes and 0.
    SToneAttr getToneAttr() const override;
    float getToneD() const override;

  private:
    const CToneMngr& mngr;
};

class CEvToneMngrView : public IEvToneMngr {
  public:
    explicit CEvToneMngrView(const CToneMngr& m) : mngr(m), pattern(m) {}

    // The view of the current pattern; nullptr when the manager has none.
    const IEvTonePattern* getCurPat() const override;

  private:
    const CToneMngr& mngr;
    CEvTonePatternView pattern;
};
