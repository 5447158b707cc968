#pragma once

// Field lists: a record of a stream or file lists its fields once, in stream order, and that
// one list drives its writer, its reader and its byte count, so they cannot drift apart.
//
// A record type R lists its fields in a static member
//     template <class S, class F> static auto fields(S& s, F&& f) { return f(s.a, s.b); }
// that hands every field of s (R or const R) to f in stream order.  A record declared where
// no list can be added gets one from a specialization of SFieldList.
//
// Each field is written and read by its type, little-endian:
// - bool: one byte, 1 or 0 (read: not 0);
// - other integers by their size (uint8_t, int8_t, uint16_t, int16_t, char16_t, uint32_t,
//   int32_t, uint64_t, int64_t), float, double;
// - a fixed array: its elements in turn;
// - a record with a field list: its fields in turn;
// - the markers below for the odd ones: reserved zero bytes (SZeros), a constant (SConst), a
//   character area of fixed size whose used length stands in another field (fixedChars), a list
//   whose byte count stands in an earlier field (countedList), and UTF-16 text led by its byte
//   count (text16z).  A marker has cBytes (its size, or cVarFieldBytes) and put/get members.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "base/bytebuffer.h"
#include "base/records.h"

// The field list of a record type: by default its own static member fields.
template <class R>
struct SFieldList {
    template <class S, class F>
    static auto fields(S& s, F&& f) -> decltype(R::fields(s, std::forward<F>(f))) {
        return R::fields(s, std::forward<F>(f));
    }
};

template <>
struct SFieldList<sPos> {
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.X, s.Y);
    }
};

template <>
struct SFieldList<sSize> {
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.x, s.y);
    }
};

// One 32-bit value slot, as its int32_t.
template <>
struct SFieldList<LDATA> {
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.all);
    }
};

// Bytes B, G, R, A: the pixel word 0xAARRGGBB.
template <>
struct SFieldList<sBGRA> {
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.B, s.G, s.R, s.A);
    }
};

// The byte count of a field whose size depends on its value.
inline constexpr size_t cVarFieldBytes = SIZE_MAX;

template <class T>
concept FieldMarker = requires {
    T::cBytes;
};

template <class T>
constexpr size_t fieldBytes();
template <class T>
void putField(ByteWriter& w, const T& v);
template <class T>
bool getField(ByteReader& r, T& v);

// ---- markers ----

// N reserved bytes: written as zeros, passed over when read.
template <size_t N>
struct SZeros {
    static constexpr size_t cBytes = N;
    void put(ByteWriter& w) const { w.zeros(N); }
    bool get(ByteReader& r) const { return r.skip(N); }
};

// A value the record always holds: written as it is; a record that holds another is refused.
template <class T>
struct SConst {
    static constexpr size_t cBytes = sizeof(T);
    T value;
    void put(ByteWriter& w) const { putField(w, value); }
    bool get(ByteReader& r) const {
        T v{};
        return getField(r, v) && v == value;
    }
};

// N bytes holding a string, not terminated, zero-filled behind it: at most N bytes of text are
// written; reading takes the first length bytes (at most N), length being read before.
template <size_t N, class Str, class Len>
struct SFixedChars {
    static constexpr size_t cBytes = N;
    Str& text;
    Len& length;
    void put(ByteWriter& w) const {
        const size_t n = std::min<size_t>(text.size(), N);
        w.bytes(text.data(), n);
        w.zeros(N - n);
    }
    bool get(ByteReader& r) const {
        char raw[N] = {};
        const bool ok = r.bytes(raw, N);
        text.assign(raw, std::min<size_t>(length, N));
        return ok;
    }
};
template <size_t N, class Str, class Len>
SFixedChars<N, Str, Len> fixedChars(Str& text, Len& length) {
    return {text, length};
}

// The items of a list whose byte count stands in an earlier field.  Writing trusts that count
// to match the list; reading refuses a count that is not a whole number of items.
template <class Vec, class Count>
struct SCountedList {
    using Item = typename std::remove_cv_t<Vec>::value_type;
    static constexpr size_t cBytes = cVarFieldBytes;
    Vec& items;
    Count& bytes;
    void put(ByteWriter& w) const {
        for (const Item& e : items) putField(w, e);
    }
    bool get(ByteReader& r) const {
        constexpr size_t itemBytes = fieldBytes<Item>();
        static_assert(itemBytes != cVarFieldBytes && itemBytes > 0);
        const size_t n = size_t(bytes);
        if (n % itemBytes != 0 || n > r.remaining()) {
            r.skip(n);
            return false;
        }
        items.assign(n / itemBytes, Item{});
        bool ok = true;
        for (Item& e : items) ok = getField(r, e) && ok;
        return ok;
    }
};
template <class Vec, class Count>
SCountedList<Vec, Count> countedList(Vec& items, Count& bytes) {
    return {items, bytes};
}

// UTF-16 text with its terminating zero, led by a Count of its bytes (the terminator's
// included).  Writing trusts the count to hold them.  Reading takes the count's bytes only,
// whatever they hold: it refuses an odd count, one without room for the terminator, one past
// the bytes left, and units whose last is not the terminating zero (their bytes are passed
// over then); the text is the units before the first zero.
template <class Count, class Str>
struct SText16Z {
    static constexpr size_t cBytes = cVarFieldBytes;
    Str& text;
    void put(ByteWriter& w) const {
        putField(w, Count((text.size() + 1) * 2));
        for (char16_t c : text) putField(w, c);
        putField(w, char16_t(0));
    }
    bool get(ByteReader& r) const {
        Count n = 0;
        if (!getField(r, n)) return false;
        if (n < 2 || n % 2 != 0 || n > r.remaining()) {
            r.skip(n);
            return false;
        }
        std::u16string units(n / 2, u'\0');
        bool ok = true;
        for (char16_t& c : units) ok = getField(r, c) && ok;
        if (!ok || units.back() != u'\0') return false;
        text = units.substr(0, units.find(u'\0'));
        return true;
    }
};
template <class Count, class Str>
SText16Z<Count, Str> text16z(Str& text) {
    return {text};
}

// ---- byte counts ----

constexpr size_t addFieldBytes(size_t a, size_t b) {
    return a == cVarFieldBytes || b == cVarFieldBytes ? cVarFieldBytes : a + b;
}

template <class... T>
constexpr size_t sumFieldBytes() {
    size_t n = 0;
    ((n = addFieldBytes(n, fieldBytes<T>())), ...);
    return n;
}

// Answers the byte count of the fields handed to it, as a type.
struct SFieldSizer {
    template <class... T>
    auto operator()(T&&...) const {
        return std::integral_constant<size_t, sumFieldBytes<std::remove_cvref_t<T>...>()>{};
    }
};

template <class T>
constexpr size_t fieldBytes() {
    if constexpr (FieldMarker<T>) {
        return T::cBytes;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return sizeof(T);
    } else if constexpr (std::is_array_v<T>) {
        constexpr size_t item = fieldBytes<std::remove_extent_t<T>>();
        return item == cVarFieldBytes ? item : item * std::extent_v<T>;
    } else {
        return decltype(SFieldList<T>::fields(std::declval<T&>(), SFieldSizer{}))::value;
    }
}

// The bytes a record takes in the stream; cVarFieldBytes when they depend on its values.
template <class R>
inline constexpr size_t cRecordBytes = fieldBytes<R>();

// ---- writing and reading ----

template <class T>
void putField(ByteWriter& w, const T& v) {
    if constexpr (FieldMarker<T>) {
        v.put(w);
    } else if constexpr (std::is_same_v<T, bool>) {
        w.boolean(v);
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
        w.u8(uint8_t(v));
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 2) {
        w.u16(uint16_t(v));
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 4) {
        w.u32(uint32_t(v));
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
        w.u64(uint64_t(v));
    } else if constexpr (std::is_same_v<T, float>) {
        w.f32(v);
    } else if constexpr (std::is_same_v<T, double>) {
        w.f64(v);
    } else if constexpr (std::is_array_v<T>) {
        for (const auto& e : v) putField(w, e);
    } else {
        SFieldList<T>::fields(v, [&w](const auto&... f) { (putField(w, f), ...); });
    }
}

// Reads an integer of the stream's width U into v.
template <class U, class T>
bool getFieldAs(ByteReader& r, T& v, bool (ByteReader::*read)(U&)) {
    U u{};
    if (!(r.*read)(u)) return false;
    v = T(u);
    return true;
}

// Reads every field, also behind one that failed, so the reader ends behind the record.
template <class T>
bool getField(ByteReader& r, T& v) {
    if constexpr (FieldMarker<T>) {
        return v.get(r);
    } else if constexpr (std::is_same_v<T, bool>) {
        return r.boolean(v);
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
        return getFieldAs(r, v, &ByteReader::u8);
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 2) {
        return getFieldAs(r, v, &ByteReader::u16);
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 4) {
        return getFieldAs(r, v, &ByteReader::u32);
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
        return getFieldAs(r, v, &ByteReader::u64);
    } else if constexpr (std::is_same_v<T, float>) {
        return r.f32(v);
    } else if constexpr (std::is_same_v<T, double>) {
        return r.f64(v);
    } else if constexpr (std::is_array_v<T>) {
        bool ok = true;
        for (auto& e : v) ok = getField(r, e) && ok;
        return ok;
    } else {
        return SFieldList<T>::fields(v, [&r](auto&&... f) {
            bool ok = true;
            ((ok = getField(r, f) && ok), ...);
            return ok;
        });
    }
}

// Writes rec field by field.
template <class R>
void putRecord(ByteWriter& w, const R& rec) {
    putField(w, rec);
}

// Reads rec whole or not at all: a record of fixed size that is not there whole leaves the
// reader failed and unmoved; any failed or refused field leaves rec untouched.
template <class R>
bool getRecord(ByteReader& r, R& rec) {
    if constexpr (cRecordBytes<R> != cVarFieldBytes) {
        if (r.remaining() < cRecordBytes<R>) {
            r.skip(cRecordBytes<R>);  // marks the reader failed
            return false;
        }
    }
    R tmp = rec;
    if (!getField(r, tmp) || !r.ok()) return false;
    rec = std::move(tmp);
    return true;
}

// put and get members for a record type R (derived from SFieldRecord<R>) from its field list.
template <class R>
struct SFieldRecord {
    void put(ByteWriter& w) const { putRecord(w, static_cast<const R&>(*this)); }
    bool get(ByteReader& r) { return getRecord(r, static_cast<R&>(*this)); }
};
