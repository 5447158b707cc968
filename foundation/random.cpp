#include "foundation/random.h"

void initRand(SRand& r, uint32_t seed, int32_t min, int32_t max) {
    r.seed = seed;
    r.range = sRange{min, max};
    r.cnt = 0;
    r.val = seed;
}

uint32_t nextRandSeed(uint32_t v) {
    return v * 134775813u + 1u;
}

uint32_t mulHigh32(uint32_t a, uint32_t b) {
    return static_cast<uint32_t>((uint64_t(a) * uint64_t(b)) >> 32);
}

int32_t nextRand(SRand& r) {
    r.cnt += 1;
    r.val = nextRandSeed(r.val);
    const uint32_t span = static_cast<uint32_t>(r.range.max) - static_cast<uint32_t>(r.range.min);
    return static_cast<int32_t>(static_cast<uint32_t>(r.range.min) + mulHigh32(span, r.val));
}

void skipRand(SRand& r, uint64_t n) {
    r.cnt += static_cast<uint32_t>(n);
    // x' = a x + c stepped n times is x' = A x + C; A and C are built from the doubled steps
    // (a, c), (a^2, (a + 1) c), ... of the binary digits of n.
    uint32_t mulAcc = 1, addAcc = 0;
    uint32_t mul = 134775813u, add = 1u;
    for (; n != 0; n >>= 1) {
        if (n & 1) {
            mulAcc *= mul;
            addAcc = addAcc * mul + add;
        }
        add = (mul + 1u) * add;
        mul *= mul;
    }
    r.val = mulAcc * r.val + addAcc;
}
