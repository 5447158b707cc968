#include "platform/deflatejoin.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace platform {

namespace {

constexpr int kMaxCodeBits = 15;
constexpr uint32_t kTableSize = 1u << kMaxCodeBits;
constexpr int kLitLenCodes = 288;
constexpr int kDistCodes = 32;
constexpr uint16_t kEndOfBlock = 256;

// The extra bits of the length codes 257..285 and of the distance codes 0..29.
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code lengths of the code-length code are stored.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

// Bits of the stream read from the lowest bit of each byte up, as deflate stores them.
class BitReader {
  public:
    BitReader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    // The next 56 bits (zeros past the end), without moving on.
    uint64_t peek() const {
        const size_t at = size_t(m_pos >> 3);
        uint64_t v = 0;
        if (at + 8 <= m_n) {
            std::memcpy(&v, m_p + at, 8);
        } else {
            for (size_t i = at; i < m_n; ++i) v |= uint64_t(m_p[i]) << (8 * (i - at));
        }
        return v >> (m_pos & 7);
    }
    uint32_t take(int n) {
        const uint32_t v = uint32_t(peek() & ((uint64_t(1) << n) - 1));
        m_pos += uint64_t(n);
        return v;
    }
    void skip(uint64_t n) { m_pos += n; }
    void alignToByte() { m_pos = (m_pos + 7) & ~uint64_t(7); }
    uint64_t pos() const { return m_pos; }
    // True while no bit past the end has been read.
    bool inside() const { return m_pos <= uint64_t(m_n) * 8; }

  private:
    const uint8_t* m_p;
    size_t m_n;
    uint64_t m_pos = 0;
};

// A prefix code looked up by its next 15 bits: each entry holds the symbol and its length
// (length 0: no code starts with these bits).
class Code {
  public:
    // False when the lengths over-subscribe the code.
    bool build(const uint8_t* lengths, int count) {
        int perLength[kMaxCodeBits + 1] = {};
        for (int s = 0; s < count; ++s) ++perLength[lengths[s]];
        perLength[0] = 0;
        int left = 1;
        uint32_t next[kMaxCodeBits + 1] = {};
        uint32_t code = 0;
        for (int len = 1; len <= kMaxCodeBits; ++len) {
            left = left * 2 - perLength[len];
            if (left < 0) return false;
            code = (code + uint32_t(perLength[len - 1])) << 1;
            next[len] = code;
        }
        std::fill(m_entries.begin(), m_entries.end(), uint16_t(0));
        for (int s = 0; s < count; ++s) {
            const int len = lengths[s];
            if (len == 0) continue;
            const uint32_t c = next[len]++;
            uint32_t reversed = 0;
            for (int i = 0; i < len; ++i) reversed |= ((c >> i) & 1u) << (len - 1 - i);
            const uint16_t entry = uint16_t((s << 4) | len);
            for (uint32_t i = reversed; i < kTableSize; i += 1u << len) m_entries[i] = entry;
        }
        return true;
    }
    // The next symbol, or -1 when no code matches.
    int decode(BitReader& in) const {
        const uint16_t entry = m_entries[uint32_t(in.peek()) & (kTableSize - 1)];
        if ((entry & 15) == 0) return -1;
        in.skip(entry & 15);
        return entry >> 4;
    }

  private:
    std::vector<uint16_t> m_entries = std::vector<uint16_t>(kTableSize);
};

struct Codes {
    Code litLen;
    Code dist;
};

bool buildFixed(Codes& c) {
    uint8_t lengths[kLitLenCodes];
    for (int s = 0; s < kLitLenCodes; ++s) {
        lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    }
    uint8_t dist[kDistCodes];
    std::memset(dist, 5, sizeof dist);
    return c.litLen.build(lengths, kLitLenCodes) && c.dist.build(dist, kDistCodes);
}

bool readDynamic(BitReader& in, Codes& c) {
    const int litLens = int(in.take(5)) + 257;
    const int dists = int(in.take(5)) + 1;
    const int codeLens = int(in.take(4)) + 4;
    if (litLens > 286 || dists > 30) return false;
    uint8_t clLengths[19] = {};
    for (int i = 0; i < codeLens; ++i) clLengths[kCodeLengthOrder[i]] = uint8_t(in.take(3));
    Code cl;
    if (!cl.build(clLengths, 19)) return false;
    uint8_t lengths[kLitLenCodes + kDistCodes] = {};
    const int total = litLens + dists;
    for (int i = 0; i < total;) {
        const int sym = cl.decode(in);
        if (sym < 0 || !in.inside()) return false;
        if (sym < 16) {
            lengths[i++] = uint8_t(sym);
            continue;
        }
        uint8_t value = 0;
        int repeat = 0;
        if (sym == 16) {
            if (i == 0) return false;
            value = lengths[i - 1];
            repeat = 3 + int(in.take(2));
        } else if (sym == 17) {
            repeat = 3 + int(in.take(3));
        } else {
            repeat = 11 + int(in.take(7));
        }
        if (i + repeat > total) return false;
        while (repeat-- > 0) lengths[i++] = value;
    }
    if (lengths[kEndOfBlock] == 0) return false;
    return c.litLen.build(lengths, litLens) && c.dist.build(lengths + litLens, dists);
}

// Walks the codes of one block up to and with its end-of-block code.
bool walkCodes(BitReader& in, const Codes& c) {
    for (;;) {
        const int sym = c.litLen.decode(in);
        if (sym < 0 || !in.inside()) return false;
        if (sym < 256) continue;
        if (sym == kEndOfBlock) return true;
        if (sym > 285) return false;
        in.skip(kLengthExtra[sym - 257]);
        const int d = c.dist.decode(in);
        if (d < 0 || d >= 30) return false;
        in.skip(kDistExtra[d]);
    }
}

}  // namespace

bool makeDeflateJoinable(std::vector<uint8_t>& stream) {
    BitReader in(stream.data(), stream.size());
    static const Codes* const fixed = [] {
        auto* c = new Codes;
        buildFixed(*c);
        return c;
    }();
    const auto dynamic = std::make_unique<Codes>();
    uint64_t finalHead = 0;
    for (;;) {
        const uint64_t head = in.pos();
        const bool last = in.take(1) != 0;
        const uint32_t type = in.take(2);
        if (type == 0) {
            in.alignToByte();
            const uint32_t len = in.take(16);
            const uint32_t nlen = in.take(16);
            if ((len ^ nlen) != 0xFFFF) return false;
            in.skip(uint64_t(len) * 8);
        } else if (type == 1) {
            if (!walkCodes(in, *fixed)) return false;
        } else if (type == 2) {
            if (!readDynamic(in, *dynamic) || !walkCodes(in, *dynamic)) return false;
        } else {
            return false;
        }
        if (!in.inside()) return false;
        if (last) {
            finalHead = head;
            break;
        }
    }
    const uint64_t end = in.pos();
    if ((end + 7) / 8 != stream.size()) return false;
    stream[size_t(finalHead >> 3)] &= uint8_t(~(1u << (finalHead & 7)));
    // The padding after the final block's last code cleared, then an empty stored block: three
    // zero header bits, zero bits to the byte's end, and its lengths 0 and 0xFFFF.
    if ((end & 7) != 0) stream.back() &= uint8_t((1u << (end & 7)) - 1);
    stream.resize(size_t((end + 3 + 7) / 8), 0);
    const uint8_t storedLengths[4] = {0x00, 0x00, 0xFF, 0xFF};
    stream.insert(stream.end(), storedLengths, storedLengths + 4);
    return true;
}

}  // namespace platform
