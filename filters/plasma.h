#pragma once

// The plasma fields of the clouds and plasma kernels: a midpoint-displacement fractal of the
// diamond-square kind in 8-bit channels.  The working size is the requested size rounded up
// to powers of two, and the field tiles seamlessly in both directions (every neighbour is
// taken with wrap-around).  The caller reads the top-left part of the requested size.
//
// The steps: the channel is filled with 128 and four seed points (0, 0), (w / 2, 0),
// (0, h / 2), (w / 2, h / 2) get 128 + a draw (its low byte).  Then, with the square side
// halved each time until it is 2, the centre of every square gets a draw plus the rounded
// mean of its four corners (the diamond step), and then the top and the left midpoint of
// every square a draw plus the rounded mean of its two corners and the two centres beside it
// (the square step); each result is held to 0..255.  The draws come from SRand in
// -R .. R - 1, restarted from the same seed before every step, with R = trunc(amplitude x
// side / sqrt 2 + 0.5) for the diamond step and trunc(that R / sqrt 2 + 0.5) for the square
// step (trunc(amplitude + 0.5) for the seed points).  TPlasma3 fills three channels from one
// sequence: every point draws once per channel, channels 1, 2, 3 in turn, and the square step
// finishes the top midpoint in all three before the left one.
//
// The same request, seed and amplitude always give the same field, on any number of threads:
// each step's rows of squares go out to every core, each piece taking up the random sequence
// where one pass would have it (the points of one step never read each other).

#include <array>
#include <cstdint>
#include <vector>

#include "base/records.h"
#include "foundation/channel.h"

class TPlasma {
  public:
    TPlasma();
    virtual ~TPlasma();
    TPlasma(const TPlasma&) = delete;
    TPlasma& operator=(const TPlasma&) = delete;

    // Builds the field of a request of AWidth x AHeight and returns channel 1 (still owned by
    // the generator).  nullptr, and no field, when a side lies outside 1..10000, when the
    // larger side is 1 (no step could run), when RandValue is not a number in 0..65536, or
    // when a channel could not get memory.
    const TChannel* Generate(int32_t AWidth, int32_t AHeight, int32_t Seed, float RandValue);

    const TChannel& Channel1() const { return FChannel[0]; }
    // The working size of the last field (powers of two).
    sSize Size() const { return FSize; }

  protected:
    // A generator of planes channels (1 or 3).
    explicit TPlasma(int32_t planes);
    const TChannel& channel(int32_t k) const { return FChannel[size_t(k)]; }

  private:
    // The working size, the channels sized and filled with 128, the random source and the four
    // seed points; false when a channel could not get memory.
    bool InitCorners(int32_t AWidth, int32_t AHeight, int32_t Seed, float RandValue);
    // The diamond step and the square step at the current FSkip and FHalf.
    void SquareCenters();
    void EdgeMidpoints();
    // body(rb, re, rand) over the rows of squares of the current step, rand taken up at row
    // rb for drawsPerSquare draws per square.
    template <class F>
    void forSquareRows(int32_t drawsPerSquare, F&& body);
    uint8_t& P(int32_t k, int32_t x, int32_t y) const { return FRows[size_t(k)][size_t(y)][x]; }

    int32_t FPlanes = 1;
    std::array<TChannel, 3> FChannel;
    // The channels' rows, top to bottom.
    std::array<std::vector<uint8_t*>, 3> FRows;
    SRand FRand;
    int32_t FSkip = 0;
    int32_t FHalf = 0;
    TPoint FMask;
    sSize FSize;
    int32_t FRandValue = 0;
};

// Three channels from one random sequence: blue, green and red of the plasma kernel.
class TPlasma3 : public TPlasma {
  public:
    TPlasma3();
    const TChannel& Channel2() const { return channel(1); }
    const TChannel& Channel3() const { return channel(2); }
};
