/*
 * Finds how many body bytes follow a packet header, so that a reader can step from packet to
 * packet. getEventBodyRule picks a rule by group and then by code; readEventBodyField takes the
 * length field from the body's first bytes if the rule has one; eventBodyLength combines the two.
 * The rules hold no state, and a kind that no rule names comes out as invalid rather than as
 * length 0.
 */
#include "events/eventbodylen.h"

#include <initializer_list>

namespace {

// Width 0 marks the body as fixed, so the offset and factor are not used.
SEventBodyRule fixedLen(int32_t n) {
    return {n, 0, 0, 0};
}

// The field must lie inside the base part, ofs + width <= base, because base already counts its
// bytes. With varLen(4, 2, 2, 8), a field of 3 gives 4 + 3 * 8 = 28 bytes.
SEventBodyRule varLen(int32_t base, uint8_t width, uint8_t ofs, uint8_t factor = 1) {
    return {base, width, ofs, factor};
}

// The default base of -1 is what makes isValid() false.
const SEventBodyRule kInvalid{};

bool in(uint8_t code, std::initializer_list<int> codes) {
    for (int c : codes)
        if (c == code) return true;
    return false;
}

// Both ends are included.
bool between(uint8_t code, int lo, int hi) {
    return code >= lo && code <= hi;
}

SEventBodyRule statusRule(uint8_t c) {
    if (in(c, {12, 13})) return fixedLen(2);
    if (in(c, {2, 3, 8, 58, 70})) return fixedLen(4);
    if (in(c, {16, 17, 48, 50, 56, 64, 65, 68})) return fixedLen(8);
    if (in(c, {0, 5, 52, 53, 66, 67})) return fixedLen(12);
    if (in(c, {4, 57, 60, 69})) return fixedLen(16);
    if (c == 37) return fixedLen(20);
    if (c == 18) return fixedLen(22);
    if (in(c, {45, 75})) return fixedLen(24);
    if (c == 71) return fixedLen(32);
    if (c == 32) return fixedLen(68);
    if (c == 34) return fixedLen(100);
    // Kinds with a variable part: text, tone object, gradient ramp, pen shape objects,
    // texture images and colour-range data.
    if (c == 33) return varLen(2, 2, 0);
    // The field is the last four bytes of the 160-byte fixed part, so all 160 must be at hand
    // before the length is known; a field of 20 gives 180.
    if (c == 36) return varLen(160, 4, 156);
    if (c == 40) return varLen(12, 2, 6);
    if (in(c, {44, 74})) return varLen(40, 4, 36);
    if (in(c, {128, 129})) return varLen(22, 4, 12);
    if (c == 136) return varLen(4, 4, 0);
    return kInvalid;
}

SEventBodyRule paperRule(uint8_t c) {
    // Length 0 is a valid packet that is only a header, unlike the -1 of an unknown kind.
    if (in(c, {4, 5, 7, 254, 255}) || between(c, 16, 19) || between(c, 32, 35)) return fixedLen(0);
    if (c == 1 || between(c, 24, 26)) return fixedLen(4);
    if (in(c, {2, 3, 9, 12})) return fixedLen(10);
    if (c == 10) return fixedLen(12);
    if (c == 0) return fixedLen(16);
    if (c == 6) return fixedLen(18);
    if (c == 11) return fixedLen(20);
    if (c == 8) return fixedLen(28);
    return kInvalid;
}

SEventBodyRule layerRule(uint8_t c) {
    if (between(c, 1, 5) || in(c, {8, 9, 24, 25}) || between(c, 32, 37)) return fixedLen(4);
    if (in(c, {16, 17, 18, 20, 52, 53})) return fixedLen(6);
    if (in(c, {6, 7, 10, 54, 55}) || between(c, 38, 41) || between(c, 48, 51)) return fixedLen(12);
    if (c == 0) return fixedLen(14);
    if (c == 21) return fixedLen(18);
    if (in(c, {12, 13})) return fixedLen(20);
    if (in(c, {56, 57})) return fixedLen(34);
    if (in(c, {11, 14})) return varLen(42, 2, 40);  // the layer name
    if (in(c, {19, 26})) return varLen(4, 2, 2);    // a name
    return kInvalid;
}

SEventBodyRule groupRule(uint8_t c) {
    if (in(c, {8, 11, 12, 13, 16})) return fixedLen(12);
    if (in(c, {9, 10})) return fixedLen(20);
    // With factor 1 the field counts the bytes of the tables, not their entries.
    if (in(c, {0, 1})) return varLen(24, 4, 12);  // two index tables
    return kInvalid;
}

SEventBodyRule fillRule(uint8_t c) {
    if (between(c, 0, 3) || in(c, {5, 6})) return fixedLen(22);
    if (c == 4) return varLen(4, 2, 2, 8);  // polygon points of 8 bytes
    return kInvalid;
}

SEventBodyRule selectRule(uint8_t c) {
    if (between(c, 0, 6) || in(c, {11, 20, 21})) return fixedLen(4);
    if (between(c, 7, 10) || in(c, {13, 14, 22}) || between(c, 24, 26)) return fixedLen(12);
    if (in(c, {16, 17, 19})) return fixedLen(22);
    if (c == 32) return fixedLen(34);
    if (in(c, {12, 15})) return varLen(4, 2, 2);  // a name
    if (c == 18) return varLen(8, 2, 6, 8);       // polygon points of 8 bytes
    return kInvalid;
}

// The four fixed-length filter groups differ in body length, and a code is valid only in the group
// that lists it: code 2 has 12 bytes in group 33 and is invalid in group 32.
SEventBodyRule filter0Rule(uint8_t c) {
    if (in(c, {0, 1, 8, 9, 12, 13, 20, 52, 53, 56, 64, 65, 87}) || between(c, 81, 84))
        return fixedLen(4);
    return kInvalid;
}

SEventBodyRule filter2Rule(uint8_t c) {
    if (in(c, {2, 4, 10, 14, 18, 26, 27, 32, 34, 49, 55, 58, 63, 80, 85, 86, 97, 98}) ||
        between(c, 21, 23) || between(c, 66, 69))
        return fixedLen(12);
    return kInvalid;
}

SEventBodyRule filter4Rule(uint8_t c) {
    if (in(c, {3, 17, 19, 24, 25, 33, 36, 48, 50, 57, 59, 61, 62, 70, 71, 73, 96}))
        return fixedLen(20);
    return kInvalid;
}

SEventBodyRule filter6Rule(uint8_t c) {
    if (in(c, {16, 35, 37, 38, 60, 72})) return fixedLen(28);
    return kInvalid;
}

}  // namespace

SEventBodyRule getEventBodyRule(uint8_t group, uint8_t code) {
    switch (group) {
        case 0:
            return statusRule(code);
        case 1:
            // The code is not checked, so every code of this group is valid.
            return varLen(4, 4, 0);  // info records: u32 length, then that many bytes
        case 2:
            return paperRule(code);
        case 4:
            return layerRule(code);
        case 5:
            return groupRule(code);
        case 6:
            return fillRule(code);
        case 10:
            return selectRule(code);
        case 12:
            // The pixels follow the 22-byte head: codes 0 and 3 paste into a layer, 1 and 4 as
            // a new layer, 2 and 5 open an image.
            return code <= 5 ? varLen(22, 4, 12) : kInvalid;
        // The field at offset 42 or 60 is followed by more head bytes, so it is not the end of the
        // fixed part: code 16 with a field of 1000 has 1054 bytes.
        case 13:
            // The packed coverage image follows the head.
            if (in(code, {0, 1, 4, 16, 17, 32})) return varLen(54, 4, 42);
            if (in(code, {2, 3, 5})) return varLen(72, 4, 60);
            return kInvalid;
        case 16:
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
        case 48:
        case 49:
        case 80:
        case 81:
            // Stroke starts carry the stroke target only.
            return code == 0 ? fixedLen(4) : kInvalid;
        // The length comes from the header alone: code 3 gives 36 bytes, code 255 gives 3060, and
        // code 0 is valid with an empty body.
        case 17:
        case 18:
            // The code is the number of 12-byte points.
            return fixedLen(int32_t(code) * 12);
        case 32:
            return filter0Rule(code);
        case 33:
            return filter2Rule(code);
        case 34:
            return filter4Rule(code);
        case 35:
            return filter6Rule(code);
        case 38:
            return varLen(50, 2, 4);  // the parameter block
        default:
            return kInvalid;
    }
}

// Callers must test for a negative result before casting to an unsigned type. The factor applies
// only to the field: selection code 18 with 65535 points gives 8 + 8 * 65535 = 524288.
int64_t eventBodyLength(const SEventBodyRule& rule, uint32_t fieldValue) {
    if (!rule.isValid()) return -1;
    if (!rule.hasVariablePart()) return rule.base;
    return int64_t(rule.base) + int64_t(rule.factor) * int64_t(fieldValue);
}

bool readEventBodyField(const SEventBodyRule& rule, const uint8_t* body, uint32_t avail,
                        uint32_t& fieldValue) {
    if (!rule.hasVariablePart()) {
        fieldValue = 0;
        return true;
    }
    // This comes after the fixed-length return, so a null body is accepted for kinds without a
    // field. On failure fieldValue is left as it was.
    if (body == nullptr || uint64_t(rule.fieldOfs) + rule.fieldWidth > avail) return false;
    const uint8_t* p = body + rule.fieldOfs;
    // Building the value byte by byte works at any alignment and on any host byte order; bytes 10
    // 27 00 00 (hex) give 10000. Each byte is widened to unsigned first, as shifting a promoted
    // int by 24 could reach the sign bit.
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    if (rule.fieldWidth == 4) v |= (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    fieldValue = v;
    return true;
}
