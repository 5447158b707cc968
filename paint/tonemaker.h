#pragma once

// Screen tones: an amplitude-modulated halftone screen of dots, lines or other shapes at a cell
// size and angle, covering a percentage of the area with ink.  The maker computes one repeating
// tile as an 8-bit channel and answers the tone value of any pixel of the unbounded plane by
// reducing the pixel into that tile.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/records.h"
#include "foundation/channel.h"
#include "paint/toneattr.h"

// Every number 0, the name empty, genName true.
void initToneAttr(SToneAttr& attr);
// The cell size in pixels of attr: dpi / line; false (cell 0) when either is not a finite
// positive number.
bool toneCellSize(const SToneAttr& attr, float& cell);
// The display name of a spot shape; "???" for a value outside the list.
void getTonePatternName(int32_t pat, std::string& name);

// One entry of the threshold table: the percent, the normalised value at that percent of the
// sorted tile, how many tile pixels share that value, and how many directly neighbouring
// entries below (above) share it with the sum of their pixel counts.
struct SToneMapEntry {
    int32_t percent = 0;
    float threshold = 0;
    int32_t pixels = 0;
    int32_t numBelow = 0;
    int32_t pixBelow = 0;
    int32_t numAbove = 0;
    int32_t pixAbove = 0;
};

// The lattice of a screen: the cell size and angle realised on whole pixels.
struct SToneGeometry {
    float d = 0;       // cell size in pixels (realised)
    float degree = 0;  // the angle asked for, in degrees
    float radian = 0;  // the angle worked with (reduced into 0..90 degrees), in radians
    float sn = 0;      // sine and cosine of the realised angle
    float cn = 0;
    float fa = 0;  // d x sn
    float fb = 0;  // d x cn
    sFPos cp;      // ((fa + fb) / 2, (fb - fa) / 2)
    float U = 0;   // length of the lattice vector (A, B)
    int32_t A = 0;
    int32_t B = 0;
    int32_t n = 0;  // cells along the lattice vector
    float k = 0;    // row offset of the tile: (B - A) div 2
    float trueDeg = 0;
};

// The lattice for the cell size cell and the angle deg.  The angle is reduced modulo 90 first
// (a square lattice repeats every quarter turn).  False, g unchanged, unless the realised cell
// lies within 3..128 pixels.
bool makeToneGeometry(float cell, float deg, SToneGeometry& g);

// Spreads the values over 0..1: the largest (starting from 0) and the smallest (starting from
// 10000) are found in one pass in which a value that raises the largest is not compared with
// the smallest; values that are all the same become 0.
void normaliseToneValues(std::vector<float>& vals);
// The threshold table of the values (at least one).
void makeToneMap(const std::vector<float>& vals, std::array<SToneMapEntry, 101>& map);

class CToneMaker : public SToneGeometry {
  public:
    // The realised cell sizes the maker accepts.
    static constexpr float kMinCell = 3;
    static constexpr float kMaxCell = 128;
    // The longest lattice leg the repeat count search looks for.
    static constexpr float kTileSearch = 512;

    CToneMaker() = default;
    CToneMaker(const CToneMaker&) = delete;
    CToneMaker& operator=(const CToneMaker&) = delete;

    // Builds or updates the tile for the spot shape pat, the cell size _d in pixels, the angle
    // deg in degrees, the coverage per (clamped to 0..100) and the soft edge ba.  The geometry
    // is redone when the cell size or the angle changed, the values when the geometry or the
    // shape changed, the levels always.  False, the maker left exactly as it was, for a cell
    // that is refused (outside 3..128 pixels once realised, or not a finite number), an angle
    // or a percent that is not a finite number, or a tile or value array that cannot be had.
    bool buildTone(eTonePatType pat, float _d, float deg, float per, int32_t ba);
    // The tone value 0..255 at pixel (x, y) of the plane; 255 while no tile is built.
    uint32_t getTone(int32_t x, int32_t y) const;
    // Every pixel (i, j) of ch becomes getTone(dx + i, dy + j).  Whole images go over their
    // rows on every core.  False for an empty channel.
    bool fill(TChannel& ch, int32_t dx, int32_t dy) const;

    // Whether a tile is built.
    bool hasTile() const { return tileCH != nullptr && tileCH->isEnable(); }
    // The tile; nullptr while none is built.
    const TChannel* tile() const { return tileCH.get(); }
    const std::vector<float>& values() const { return valAry; }
    const std::array<SToneMapEntry, 101>& mapTable() const { return mapTbl; }

    // ---- the fields beside the lattice ----
    eTonePatType patType = tptRound;
    float percent = 0;
    int32_t band = 0;
    float limitL = 0;
    float limitR = 0;
    float range = 0;

  private:
    // The cell size asked for (d holds the realised one).
    float reqD = 0;

    // Sets every tile pixel from its value through the window of percent and band.
    void applyLevels();

    std::unique_ptr<TChannel> tileCH;
    // One spot value per tile pixel, row 0 first.
    std::vector<float> valAry;
    std::array<SToneMapEntry, 101> mapTbl{};
};

// The spot function of shape pat at (P, Q) in -1..1 (values above tptRhomboid use its
// function).
float toneSpot(int32_t pat, float P, float Q);
