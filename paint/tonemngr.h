#pragma once

// The screen-tone list: image patterns (CPat8) and generated screen tones (CPat8Tone) with the
// current pattern and its working copy at the current zoom.  A toned stroke's coverage is
// multiplied by the working copy's value at each paper pixel (effectScreenTone, read by the
// stroke's put routines).  Every screen tone of the list shares the list's one tone maker, so
// only the working copy's tone values are valid at paint time: selecting a pattern rebuilds
// the working copy and, for a screen tone, the maker's tile.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/channel.h"
#include "paint/patmngrbase.h"
#include "paint/patternobj.h"
#include "paint/tonemaker.h"
#include "paint/tonemngrlink.h"

class CToneMngr : public CPatMngrBase, public IStrokeToneMngr {
  public:
    // The base, a tone maker and a 256 x 256 work channel for drawn patterns.
    CToneMngr();
    ~CToneMngr() override;

    // ---- the current pattern ----
    // The current pattern, nullptr when none.
    CPat8* getActiveTone() const;
    // The pattern at idx when it is a screen tone, else nullptr.
    CPat8Tone* getToneObj(int32_t idx) const;
    // makeModifiedPattern, the working copy as CPat8.
    CPat8* makeModifiedTone();

    // Without a current pattern the working copy is released (nullptr).  An image pattern gets a
    // working copy of zoom x side div 100 (each side kept within 1..10000), copied at zoom 100
    // and area-averaged otherwise; a screen tone one built with the shared maker from its
    // attributes, the dpi scaled by zoom / 100.  Then updateModifiedPatParam.
    CPatObj* makeModifiedPattern() override;
    // The base operation, then the working copy's negative flag is the current pattern's.
    CPatObj* updateModifiedPatParam() override;

    // ---- what the put routines read ----
    // Without a working copy a; else a x v / 255 as (a x v x 32897) >> 23, v the working
    // copy's value at (x + OfsPos.X, y + OfsPos.Y).  Only a's low byte counts.
    uint32_t effectScreenTone(int32_t x, int32_t y, uint32_t a) const override;
    const CPatObj* currentPattern() const override { return getActiveTone(); }

    // ---- making patterns ----
    // A drawn dot pattern of int(w) x int(h) (flags 2): anti-aliased discs of value 255
    // and radius r on a square grid of pitch pit whose first centre lies at pit x sqrt(2) / 2
    // on both axes, drawn in the work channel and taken from its top-left corner.  nullptr when a
    // side is outside 1..10000 (or not a number), when the pitch is not positive, when pitch
    // and radius would take more than 2^26 pixel visits to draw (a pitch far below a pixel,
    // discs far wider than the work channel), or when the pattern cannot be made.
    std::unique_ptr<CPat8> createPattern(float w, float h, float pit, float r);
    int32_t appendPattern(float w, float h, float pit, float r);
    // A pattern of ch's size (flags 2) holding a copy of ch, enabled, with the zoom (clamped
    // into the pattern zooms) and, when given, the offset.  nullptr for an empty channel or when
    // the pattern cannot be made.
    std::unique_ptr<CPat8> createPattern(const TChannel& ch, int32_t zoom, const sPos* ofs);
    int32_t appendPattern(const TChannel& ch, int32_t zoom, const sPos* ofs);
    // A screen tone built from attr with the shared maker (CPat8Tone::build with mk and ch)
    // and named after attr; nullptr when it cannot be built.
    std::unique_ptr<CPat8Tone> createTone(const SToneAttr* attr, bool mk, const TChannel* ch);
    int32_t appendTone(const SToneAttr* attr, bool mk, const TChannel* ch);
    // A copy of the pattern at idx appended; -1 for an invalid index or a failure.
    int32_t duplicateTone(int32_t idx);
    // The screen tone at idx rebuilt from attr with the shared maker and named after it, a new
    // id when newid; marks the list modified.  False when idx is not a screen tone or the
    // build fails.
    bool changeToneAttr(int32_t idx, const SToneAttr* attr, bool newid);
    using CPatMngrBase::appendPattern;

    // ---- the built-in patterns and the files ----
    // Appends the built-in patterns; index 0 becomes current when the current index is not
    // valid.  Whether they were made.
    bool makeDefault();
    // Appends an unnamed 64 x 64 pattern of dots of radius 2 at pitch 8 and one of radius 3
    // at pitch 16; false when they cannot be made.
    bool createTestTones();
    // Reads the tone set at path (loadToneSet); a failure is shown in the warning box.  True
    // when it read without error.
    bool load(const std::string& path, bool append);
    // The open dialog for tone sets at the folder and file name of LastPath, then load(path,
    // append) of the chosen file; false when cancelled.
    bool load(bool append);
    // The settings' tone set file, else "default.pts" in the tone folder, the preset folder's
    // "preset" folder or the program's "preset" folder; without one (or when it fails to
    // load), the built-in patterns when make.  Whether a set was loaded or built.
    bool loadDefault(bool make);

    CToneMaker* maker() const { return toneMaker.get(); }

  private:
    // The working copy of an image pattern.
    void makeModifiedImage(const CPat8& cur);
    // The working copy of a screen tone.
    void makeModifiedScreen(const CPat8Tone& cur);

    std::unique_ptr<CToneMaker> toneMaker;
    TChannel patWork;
};
