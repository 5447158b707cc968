// The in-line puts of the level-5 dabs: the same bytes as the put chain's routines, and runs
// of one value.

#include "document/pen/dabputs5.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "foundation/channel.h"

namespace {

// The wide forms on or off for the life of the object, then on again.
struct SWide {
    explicit SWide(bool on) { useWideDab5(on); }
    ~SWide() { useWideDab5(true); }
    SWide(const SWide&) = delete;
    SWide& operator=(const SWide&) = delete;
};

// Every coverage into every alpha, over a few colours under and over the pixel's: the same
// bytes as the put chain's routine.
TEST(DabPuts5, AlphaOverAsOneWordKeepsTheBytes) {
    const uint32_t colours[] = {0x00336699, 0x00FFFFFF, 0x00000000, 0x7F10E0F0};
    const uint8_t under[][3] = {{0, 0, 0}, {255, 255, 255}, {12, 200, 97}};
    for (const uint32_t col : colours)
        for (const auto& u : under)
            for (uint32_t alpha = 0; alpha < 256; ++alpha)
                for (uint32_t a = 0; a < 512; a += 1 + a / 256) {
                    sBGRA want{u[0], u[1], u[2], uint8_t(alpha)};
                    sBGRA got = want;
                    putAlphaOver(&want, col, a);
                    putAlphaOverWord(reinterpret_cast<uint8_t*>(&got), col, a);
                    ASSERT_EQ(got.word(), want.word())
                        << std::hex << col << " alpha " << std::dec << alpha << " coverage " << a;
                }
}

// Runs of values from the left and from the right, of odd and even lengths, over pixels of
// every alpha: pixel for pixel what putAlphaOver makes.
TEST(DabPuts5, AlphaOverValuesAsTheSinglePut) {
    for (const bool wide : {true, false}) {
        const SWide form(wide);
        constexpr int32_t kW = 256;
        const uint32_t col = 0x00C0407F;
        for (const int32_t n : {1, 2, 7, 64}) {
            for (const int32_t step : {1, -1}) {
                for (int32_t shift = 0; shift < 256; shift += 17) {
                    TMTC tc(kW, 1);
                    std::vector<sBGRA> want(kW);
                    std::vector<uint32_t> values(size_t(n), 0);
                    for (int32_t x = 0; x < kW; ++x) {
                        const sBGRA px{uint8_t(x * 7), uint8_t(x * 13 + shift), uint8_t(255 - x),
                                       uint8_t((x + shift) & 255)};
                        want[size_t(x)] = px;
                        *reinterpret_cast<sBGRA*>(tc.seek(x, 0)) = px;
                    }
                    const int32_t at = step > 0 ? 100 : 100 + n - 1;
                    for (int32_t q = 0; q < n; ++q) {
                        values[size_t(q)] = uint32_t(q * 37 + shift) % 256;
                        putAlphaOver(&want[size_t(at + q * step)], col, values[size_t(q)]);
                    }
                    putValues(SDabPutOver32{tc.FTCDS(), col}, at, step, 0, values.data(), n);
                    for (int32_t x = 0; x < kW; ++x)
                        ASSERT_EQ(reinterpret_cast<const sBGRA*>(tc.seek(x, 0))->word(),
                                  want[size_t(x)].word())
                            << "n " << n << " step " << step << " shift " << shift << " x " << x
                            << " wide " << wide;
                }
            }
        }
    }
}

// Every coverage into every alpha through runs of 256 values from each end: pixel x has alpha x
// and coverage x + shift (mod 256), so that over the shifts every pair comes at every place of
// a run; pixel for pixel what putAlphaOver makes.
TEST(DabPuts5, AlphaOverValuesEveryAlphaAndCoverage) {
    for (const bool wide : {true, false}) {
        const SWide form(wide);
        constexpr int32_t kN = 256;
        for (const uint32_t col : {0x00C0407Fu, 0x7F10E0F0u}) {
            for (const int32_t step : {1, -1}) {
                for (int32_t shift = 0; shift < 256; ++shift) {
                    TMTC tc(kN, 1);
                    std::vector<sBGRA> want(kN);
                    std::vector<uint32_t> values(kN);
                    for (int32_t x = 0; x < kN; ++x) {
                        const sBGRA px{uint8_t(x * 29 + shift), uint8_t(255 - x), uint8_t(x * 3),
                                       uint8_t(x)};
                        want[size_t(x)] = px;
                        *reinterpret_cast<sBGRA*>(tc.seek(x, 0)) = px;
                        putAlphaOver(&want[size_t(x)], col, uint32_t(x + shift) % 256);
                    }
                    const int32_t at = step > 0 ? 0 : kN - 1;
                    for (int32_t q = 0; q < kN; ++q)
                        values[size_t(q)] = uint32_t(at + q * step + shift) % 256;
                    putValues(SDabPutOver32{tc.FTCDS(), col}, at, step, 0, values.data(), kN);
                    for (int32_t x = 0; x < kN; ++x)
                        ASSERT_EQ(reinterpret_cast<const sBGRA*>(tc.seek(x, 0))->word(),
                                  want[size_t(x)].word())
                            << std::hex << col << std::dec << " step " << step << " shift " << shift
                            << " x " << x << " wide " << wide;
                }
            }
        }
    }
}

// Runs of every length 0..9 from each end, at every start within a few pixels and ending at the
// image's last pixel, over a row of transparent, opaque and part-covered pixels: the run's pixels
// as putAlphaOver makes them, the pixels beside it untouched (also a value's bits above the low
// byte count for nothing).
TEST(DabPuts5, AlphaOverShortRunsTouchOnlyTheirPixels) {
    for (const bool wide : {true, false}) {
        const SWide form(wide);
        constexpr int32_t kW = 24;
        const uint32_t col = 0x00336699;
        const uint8_t alphas[] = {0, 255, 128, 0, 255, 1, 254, 0, 255, 64, 255, 0};
        for (int32_t n = 0; n <= 9; ++n) {
            for (const int32_t step : {1, -1}) {
                for (const int32_t start : {4, 5, 6, 7, kW - n}) {
                    TMTC tc(kW, 1);
                    std::vector<sBGRA> want(kW);
                    for (int32_t x = 0; x < kW; ++x) {
                        const sBGRA px{uint8_t(x * 41), uint8_t(x * 11 + 5), uint8_t(200 - x),
                                       alphas[size_t(x) % std::size(alphas)]};
                        want[size_t(x)] = px;
                        *reinterpret_cast<sBGRA*>(tc.seek(x, 0)) = px;
                    }
                    const int32_t at = step > 0 ? start : start + n - 1;
                    std::vector<uint32_t> values(size_t(n) + 1);
                    for (int32_t q = 0; q < n; ++q) {
                        values[size_t(q)] = uint32_t(q * 53 + start * 7) % 256 + 0x300;
                        putAlphaOver(&want[size_t(at + q * step)], col, values[size_t(q)]);
                    }
                    putValues(SDabPutOver32{tc.FTCDS(), col}, at, step, 0, values.data(), n);
                    for (int32_t x = 0; x < kW; ++x)
                        ASSERT_EQ(reinterpret_cast<const sBGRA*>(tc.seek(x, 0))->word(),
                                  want[size_t(x)].word())
                            << "n " << n << " step " << step << " start " << start << " x " << x
                            << " wide " << wide;
                }
            }
        }
    }
}

// A run at full coverage stores the colour with alpha 255; any other value goes pixel by pixel.
TEST(DabPuts5, OverRuns) {
    TMTC tc(6, 2);
    for (int32_t x = 0; x < 6; ++x) {
        *reinterpret_cast<uint32_t*>(tc.seek(x, 0)) = 0;
        *reinterpret_cast<uint32_t*>(tc.seek(x, 1)) = 0x80102030;
    }
    const SDabPutOver32 put{tc.FTCDS(), 0x00336699};
    put.run(1, 4, 1, 255);
    put.run(5, 5, 1, 0x100 + 255);  // only the low byte counts
    put.run(3, 2, 0, 255);          // empty
    const uint32_t want[6] = {0x80102030, 0xFF336699, 0xFF336699,
                              0xFF336699, 0xFF336699, 0xFF336699};
    for (int32_t x = 0; x < 6; ++x) {
        EXPECT_EQ(*reinterpret_cast<const uint32_t*>(tc.seek(x, 1)), want[x]) << x;
        EXPECT_EQ(*reinterpret_cast<const uint32_t*>(tc.seek(x, 0)), 0u) << x;
    }
    sBGRA half{0x30, 0x20, 0x10, 0x80};
    putAlphaOver(&half, 0x00336699, 100);
    put.run(0, 0, 1, 100);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(tc.seek(0, 1)), half.word());
}

}  // namespace

namespace {

// Values put at scattered pixels of a 16 x 16 image, every alpha against every coverage in
// turn, the list's length not a multiple of four (nor of eight, for the wide form): pixel for pixel
// what putAlphaOver makes, and the pixels off the list untouched.
TEST(DabPuts5, AlphaOverScatteredAsTheSinglePut) {
    constexpr int32_t kSide = 16;
    const uint32_t col = 0x00C0407F;
    for (const bool wide : {false, true}) {
        if (wide && !dabWide5()) continue;
        for (const int32_t n : {1, 3, 4, 8, 13, 37}) {
            TMTC tc(kSide, kSide);
            std::vector<sBGRA> want(size_t(kSide) * kSide);
            for (int32_t i = 0; i < kSide * kSide; ++i) {
                const sBGRA px{uint8_t(i * 7), uint8_t(i * 13), uint8_t(255 - i), uint8_t(i * 29)};
                want[size_t(i)] = px;
                *reinterpret_cast<sBGRA*>(tc.seek(i % kSide, i / kSide)) = px;
            }
            std::vector<int32_t> xs, ys;
            alignas(16) uint32_t values[40];
            for (int32_t k = 0; k < n; ++k) {
                const int32_t i = (k * 97 + 11) % (kSide * kSide);  // apart: 97 is prime to 256
                xs.push_back(i % kSide);
                ys.push_back(i / kSide);
                values[k] = uint32_t(k * 53 % 256);
                putAlphaOver(&want[size_t(i)], col, values[k]);
            }
            if (wide)
                putScatteredWide(SDabPutOver32{tc.FTCDS(), col}, xs.data(), ys.data(), values, n);
            else
                putScattered(SDabPutOver32{tc.FTCDS(), col}, xs.data(), ys.data(), values, n);
            for (int32_t i = 0; i < kSide * kSide; ++i)
                ASSERT_EQ(reinterpret_cast<sBGRA*>(tc.seek(i % kSide, i / kSide))->word(),
                          want[size_t(i)].word())
                    << wide << " " << n << " " << i;
        }
    }
}

}  // namespace

namespace {

// The largest coverage: every value over every byte of the channel, from either end and as a
// run of one value, as putMaxScaledAt makes them pixel by pixel (the value's bits above the low
// byte count for nothing), for a few colours.
TEST(DabPuts5, MaxValuesAndRunsAsTheSinglePut) {
    constexpr int32_t kW = 256;
    for (const uint32_t col : {0u, 1u, 128u, 200u, 0x1FFu}) {
        for (const int32_t step : {1, -1}) {
            for (int32_t y = 0; y < 16; ++y) {
                TChannel ch(kW, 1);
                std::vector<uint8_t> want(kW);
                std::vector<uint32_t> values(kW);
                for (int32_t x = 0; x < kW; ++x) {
                    want[size_t(x)] = uint8_t(x * 7 + y * 31);
                    *ch.seek(x, 0) = want[size_t(x)];
                }
                // The values, as putValues takes them from pixel at on in the direction step.
                const int32_t at = step > 0 ? 0 : kW - 1;
                for (int32_t q = 0; q < kW; ++q) {
                    values[size_t(q)] = uint32_t(q * 16 + y) % 256 + 0x100 * uint32_t(q % 3);
                    putMaxScaledAt(&want[size_t(at + q * step)], col, values[size_t(q)]);
                }
                putValues(SDabPutMax8{ch.FTCDS(), col}, at, step, 0, values.data(), kW);
                for (int32_t x = 0; x < kW; ++x)
                    ASSERT_EQ(ch.getColor(x, 0), want[size_t(x)])
                        << col << " " << step << " " << y << " " << x;
                // A run of one value over part of the row.
                const uint32_t value = uint32_t(y * 17 + 3);
                for (int32_t x = 5; x <= 200; ++x) putMaxScaledAt(&want[size_t(x)], col, value);
                SDabPutMax8{ch.FTCDS(), col}.run(5, 200, 0, value);
                for (int32_t x = 0; x < kW; ++x)
                    ASSERT_EQ(ch.getColor(x, 0), want[size_t(x)]) << col << " run " << x;
            }
        }
    }
}

}  // namespace
