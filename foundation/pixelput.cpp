#include "foundation/pixelput.h"

#include "foundation/random.h"

namespace {

constexpr TByteTable256 buildMulTable() {
    TByteTable256 t{};
    for (uint32_t i = 0; i < 256; ++i)
        for (uint32_t j = 0; j < 256; ++j) t[i][j] = uint8_t(i * j / 255);
    return t;
}

constexpr TByteTable256 buildInvMulTable() {
    TByteTable256 t{};
    for (uint32_t i = 0; i < 256; ++i)
        for (uint32_t j = 0; j < 256; ++j) t[i][j] = uint8_t((i * (255 - j) / 255) ^ 255);
    return t;
}

constexpr TByteTable256 buildHalfDeltaTable() {
    TByteTable256 t{};
    for (int32_t a = 0; a < 256; ++a) {
        // Non-negative differences 0..127 in entries 0..127.
        for (int32_t d = 0; d < 128; ++d) t[a][d] = uint8_t(uint32_t(2 * a * d / 255) & 255);
        // Negative differences -1..-128 in entries 255..128; C++ division truncates toward
        // zero, and the value is kept modulo 256 (two's complement).
        for (int32_t d = -1; d >= -128; --d)
            t[a][d + 256] = uint8_t(uint32_t(2 * a * d / 255) & 255);
    }
    return t;
}

// The base put, random state and density of the dithering put: one slot per thread, so that
// compositions on different threads never share or advance each other's random sequence.
struct SRandomPutState {
    fptrPixelPut4core fn = nullptr;
    SRand rand;
    uint32_t density = 0;
};
thread_local SRandomPutState randomPut;

inline uint8_t halfDeltaChannel(uint32_t s, uint32_t d, uint32_t a) {
    // Difference of the two 7-bit halves, -127..127, as its low byte.
    const int32_t h = int32_t((s >> 1) & 127) - int32_t((d >> 1) & 127);
    return uint8_t(d + halfDeltaTable[a][uint32_t(h) & 255]);
}

inline uint8_t addSat(uint32_t d, uint32_t v) {
    const uint32_t r = d + v;
    return uint8_t(r > 255 ? 255 : r);
}

inline uint8_t subSat(uint32_t d, uint32_t v) {
    return uint8_t(d > v ? d - v : 0);
}

// col's B, G and R scaled by alpha a (mulTable) and put into dst through rule(d, scaled); the
// alpha byte kept.
template <auto rule>
inline void putScaled(psBGRA dst, uint32_t col, uint32_t a) {
    a &= 255;
    const sBGRA c = sBGRA::fromWord(col);
    const auto& mul = mulTable[a];
    dst->B = rule(dst->B, mul[c.B]);
    dst->G = rule(dst->G, mul[c.G]);
    dst->R = rule(dst->R, mul[c.R]);
}

}  // namespace

constinit const TByteTable256 mulTable = buildMulTable();
constinit const TByteTable256 invMulTable = buildInvMulTable();
constinit const TByteTable256 halfDeltaTable = buildHalfDeltaTable();

void blendByte(uint8_t* dst, uint32_t v, uint32_t a) {
    *dst = uint8_t(blend255(v & 255, *dst, a & 255));
}

void pixelPutBlend(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutBlendAt(dst, col, a);
}

void pixelPutHalfDelta(psBGRA dst, uint32_t col, uint32_t a) {
    putAtAlpha<halfDeltaChannel>(dst, col, a);
}

void pixelPutMultiply(psBGRA dst, uint32_t col, uint32_t a) {
    a &= 255;
    const sBGRA c = sBGRA::fromWord(col);
    const auto& inv = invMulTable[a];
    dst->B = mulTable[dst->B][inv[c.B]];
    dst->G = mulTable[dst->G][inv[c.G]];
    dst->R = mulTable[dst->R][inv[c.R]];
}

void pixelPutAdd(psBGRA dst, uint32_t col, uint32_t a) {
    putScaled<addSat>(dst, col, a);
}

void pixelPutSub(psBGRA dst, uint32_t col, uint32_t a) {
    putScaled<subSat>(dst, col, a);
}

void pixelPutCopy(psBGRA dst, uint32_t col, uint32_t /*a*/) {
    *dst = sBGRA::fromWord(col);
}

void pixelPutHalfDelta8(uint8_t* dst, uint32_t v, uint32_t a) {
    a &= 255;
    v &= 255;
    if (a == 0) return;
    if (a == 255) {
        *dst = uint8_t(v);
        return;
    }
    const int32_t h = int32_t(v / 2) - int32_t(*dst / 2);
    *dst = uint8_t(*dst + halfDeltaTable[a][uint32_t(h) & 255]);
}

void mixPixelCopy(uint8_t* dst, uint8_t a) {
    *dst = a;
}

void mixPixelMax(uint8_t* dst, uint8_t a) {
    if (a > *dst) *dst = a;
}

void mixPixelMul(uint8_t* dst, uint8_t a) {
    *dst = (a != 0 && *dst != 0) ? uint8_t(mulDiv255(a, *dst)) : 0;
}

void setRandomPut(fptrPixelPut4core fn, const SRand& rand, uint32_t density) {
    randomPut.fn = fn;
    randomPut.rand = rand;
    randomPut.density = density & 255;
}

void pixelPutRandom(psBGRA dst, uint32_t col, uint32_t a) {
    const uint32_t threshold = mulDiv255(randomPut.density, col >> 24);
    // Drawn even when nothing is put, so the pattern follows the order of the visited pixels.
    const int32_t r = nextRand(randomPut.rand);
    if (int64_t(r) < int64_t(threshold) && randomPut.fn != nullptr) randomPut.fn(dst, col, a);
}

void getRandomPut(fptrPixelPut4core& fn, SRand& rand, uint32_t& density) {
    fn = randomPut.fn;
    rand = randomPut.rand;
    density = randomPut.density;
}
