#pragma once

// What every fuzz target shares: a check that turns a broken promise of a reader into a crash
// libFuzzer reports, a warning presenter that keeps quiet, and the checks of a decoded image,
// of an image's sides and of a name read back.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "base/warningbox.h"
#include "foundation/channel.h"
#include "platform/gdllerr.h"
#include "platform/imagedecode.h"
#include "platform/textconv.h"

namespace fuzzing {

// Aborts with what was expected: libFuzzer keeps the input that did it.
inline void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The bytes a record writes through write(writer, rec).
template <class T, class Write>
std::vector<uint8_t> written(const T& rec, Write write) {
    ByteWriter w;
    write(w, rec);
    return w.data();
}

// Two 8-bit images of one size with the same pixels; two missing images count as the same.
inline bool sameChannel(const TChannel* x, const TChannel* y) {
    if (x == nullptr || y == nullptr) return x == y;
    if (x->m_dwWidth != y->m_dwWidth || x->m_dwHeight != y->m_dwHeight) return false;
    for (int32_t j = 0; j < x->m_dwHeight; ++j)
        for (int32_t i = 0; i < x->m_dwWidth; ++i)
            if (x->getColor(i, j) != y->getColor(i, j)) return false;
    return true;
}

// A reader's promise for an image it made: sides in 1..10000.
inline void checkImageSides(const TChannel& ch) {
    check(
        ch.m_dwWidth >= 1 && ch.m_dwWidth <= 10000 && ch.m_dwHeight >= 1 && ch.m_dwHeight <= 10000,
        "image sides lie in 1..10000");
}

// A name written and read back is the same, unless it is longer than a record holds (0x7FFF
// UTF-16 units), when the writer cuts it.
inline void checkNameBack(const std::string& written, const std::string& back) {
    if (platform::utf8ToUtf16(written).size() <= 0x7FFF)
        check(back == written, "the same name comes back");
}

// The items a set reader is asked for: the header's count once readHeader(r) answers 0 with
// it, else every item the format can announce, read from the first byte on.
template <class ReadHeader>
int32_t wantedItems(ByteReader& r, const uint8_t* data, size_t size, ReadHeader&& readHeader) {
    int32_t count = 0;
    if (readHeader(r, count) == 0) return count;
    r = ByteReader(data, size);
    return 0xFFFF;
}

// The warning box of a reader that meets a damaged stream: counted, not shown.
class QuietWarnings : public IWarningPresenter {
  public:
    void presentWarning(const std::string&, TWindowHandle*, const std::string&) override {
        ++count;
    }
    int count = 0;
};

// Installs the quiet presenter once for the life of the process.
inline QuietWarnings& quietWarnings() {
    static QuietWarnings quiet;
    static const bool installed = (setWarningPresenter(&quiet), true);
    (void)installed;
    return quiet;
}

// A decoder's promise: on success a 40-byte header of a 32-bit bottom-up block of sides
// 1..kMaxDecodeSide that the block fills exactly, and that bmpConv32 turns into top-down
// pixels; on failure nothing at all.
inline void checkDecoded(GDllErr err, const platform::DecodedImage& img) {
    if (err != GDLLERR_NOTHING) {
        check(img.bits.empty(), "a failed decode leaves no pixels");
        check(img.info.biWidth == 0 && img.info.biHeight == 0, "a failed decode leaves no sides");
        return;
    }
    const sBitmapInfoHeader& h = img.info;
    check(h.biSize == 40 && h.biPlanes == 1 && h.biBitCount == 32 && h.biCompression == 0,
          "a decoded header describes a plain 32-bit block");
    check(h.biWidth >= 1 && h.biWidth <= platform::kMaxDecodeSide && h.biHeight >= 1 &&
              h.biHeight <= platform::kMaxDecodeSide,
          "decoded sides lie in 1..kMaxDecodeSide");
    const uint64_t bytes = uint64_t(h.biWidth) * uint64_t(h.biHeight) * 4;
    check(img.bits.size() == bytes && h.biSizeImage == bytes, "the block holds every pixel");
    std::vector<uint8_t> top(img.bits.size());
    check(platform::bmpConv32(h, img.bits.data(), img.bits.size(), sSize{h.biWidth, h.biHeight},
                              top.data()) == GDLLERR_NOTHING,
          "a decoded block converts");
}

}  // namespace fuzzing
