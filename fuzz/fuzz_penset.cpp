// The reader of pen-tip set files.  Whatever the input, the header is refused or read, the
// chunks after it are read or passed over, and every tip that was read is written as a tip
// chunk (with its image) that reads back the same.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/bytebuffer.h"
#include "fuzz/fuzzcheck.h"
#include "paint/pensetfile.h"
#include "platform/textconv.h"

namespace {

bool sameImage(const TChannel* x, const TChannel* y) {
    if (x == nullptr || y == nullptr) return x == y;
    if (x->m_dwWidth != y->m_dwWidth || x->m_dwHeight != y->m_dwHeight) return false;
    for (int32_t j = 0; j < x->m_dwHeight; ++j)
        for (int32_t i = 0; i < x->m_dwWidth; ++i)
            if (x->getColor(i, j) != y->getColor(i, j)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietWarnings();
    ByteReader r(data, size);
    SPenSetHeader head;
    // Without a valid header the bytes are taken as chunks from the start.
    int32_t wanted = 0xFFFF;
    if (readPenSetHeader(r, {'P', 'S', 'S', 'T'}, head) == cGsOK) {
        wanted = head.count;
    } else {
        r = ByteReader(data, size);
    }
    std::vector<std::unique_ptr<CPenShapeObj>> tips;
    readPenShapeItems(r, wanted, tips);
    fuzzing::check(tips.size() <= size_t(wanted), "no more tips than asked for");
    for (const auto& t : tips) {
        fuzzing::check(t->Enable(), "a tip read is enabled");
        if (t->ShapeType() == pstImage) {
            const TChannel* ch = t->Image();
            fuzzing::check(ch != nullptr && ch->isEnable(), "an image tip has an image");
            fuzzing::check(ch->m_dwWidth >= 1 && ch->m_dwWidth <= 10000 && ch->m_dwHeight >= 1 &&
                               ch->m_dwHeight <= 10000,
                           "image sides lie in 1..10000");
        }
        ByteWriter w;
        fuzzing::check(writePenShapeItem(w, *t) == cGsOK, "a tip read is written");
        ByteReader back(w.data().data(), w.size());
        std::unique_ptr<CPenShapeObj> again;
        uint64_t imageLength = 0;
        fuzzing::check(readPenShapeItem(back, again, imageLength) == cGsOK, "the tip reads back");
        fuzzing::check(back.remaining() == 0, "the whole tip is read");
        fuzzing::check(again->ShapeType() == t->ShapeType() &&
                           again->GradeMap().mapType == t->GradeMap().mapType &&
                           again->GradeMap().flatRate == t->GradeMap().flatRate &&
                           again->GradeMap().addRate == t->GradeMap().addRate &&
                           again->PenParam().radius == t->PenParam().radius &&
                           again->PenParam().radiusMin == t->PenParam().radiusMin &&
                           again->PenParam().flatRate == t->PenParam().flatRate &&
                           again->PenParam().degree == t->PenParam().degree &&
                           again->PenAttr().antiOff == t->PenAttr().antiOff &&
                           again->ZoomRate() == t->ZoomRate(),
                       "the same record comes back");
        if (platform::utf8ToUtf16(t->Name()).size() <= 0x7FFF)
            fuzzing::check(again->Name() == t->Name(), "the same name comes back");
        fuzzing::check(sameImage(again->Image(), t->Image()), "the same image comes back");
    }
    return 0;
}
