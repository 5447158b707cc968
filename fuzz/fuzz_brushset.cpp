// The reader of brush set files.  Whatever the input, the header is refused or read, the
// chunks after it are read or passed over, and every brush that was read is written as a brush
// chunk (with its icon and tip) that reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/bytebuffer.h"
#include "foundation/tmtc.h"
#include "fuzz/fuzzcheck.h"
#include "paint/brushsetfile.h"
#include "paint/pensetfile.h"

namespace {

// Two missing icons count as equal, and one missing icon does not match a present one. The sides
// are compared before the pixels because the byte count comes from x alone; with unequal sides
// memcmp could run past the end of y's buffer.
bool sameIcon(const TMTC* x, const TMTC* y) {
    if (x == nullptr || y == nullptr) return x == y;
    return x->m_dwWidth == y->m_dwWidth && x->m_dwHeight == y->m_dwHeight &&
           std::memcmp(x->m_pBuffer, y->m_pBuffer, x->getImageDataBytes()) == 0;
}

// Compares field by field, so padding bytes cannot make equal records differ. A field not listed
// here can change in the round trip unnoticed, so a field added to the brush chunk needs its own
// term.
bool sameData(const SPenMethodData& a, const SPenMethodData& b) {
    const SPenRenderAttr& x = a.renderAttr;
    const SPenRenderAttr& y = b.renderAttr;
    const SStrokeParam& s = a.strokeParam;
    const SStrokeParam& t = b.strokeParam;
    return x.renderMode == y.renderMode && x.subRenderMode == y.subRenderMode &&
           x.shapeMode == y.shapeMode && x.renderType == y.renderType &&
           x.param1.all == y.param1.all && x.param2.all == y.param2.all &&
           x.param3.all == y.param3.all && a.renderOpt.enbGrad == b.renderOpt.enbGrad &&
           a.renderOpt.enbTone == b.renderOpt.enbTone && s.enbPrsRadius == t.enbPrsRadius &&
           s.enbPrsOpaque == t.enbPrsOpaque && s.opaque == t.opaque && s.prsGamma == t.prsGamma &&
           s.spacing == t.spacing && s.everyFreqR == t.everyFreqR &&
           s.highDensityR == t.highDensityR && s.smooth == t.smooth &&
           s.interpolateType == t.interpolateType;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietWarnings();
    ByteReader r(data, size);
    // The callback reads the header through at, so the items are read from where it stops, and
    // passes the stated brush count out through n.
    const int32_t wanted = fuzzing::wantedItems(r, data, size, [](ByteReader& at, int32_t& n) {
        SPenSetHeader head;
        const int32_t code = readPenSetHeader(at, {'P', 'M', 'S', 'T'}, head);
        n = head.count;
        return code;
    });
    std::vector<std::unique_ptr<CPenMethodObj>> brushes;
    // How the read ended is not looked at here; whatever brushes it left in the list go through
    // the checks below.
    readPenMethodItems(r, wanted, brushes);
    fuzzing::check(brushes.size() <= size_t(wanted), "no more brushes than asked for");
    for (const auto& b : brushes) {
        SPenMethodData d;
        fuzzing::check(b->getData(d), "a brush read is enabled");
        // A fresh writer for each brush keeps one chunk per buffer, which lets the remaining()
        // test below show that the reader consumed exactly what was written.
        ByteWriter w;
        fuzzing::check(writePenMethodItem(w, *b) == cGsOK, "a brush read is written");
        ByteReader back(w.data().data(), w.size());
        std::unique_ptr<CPenMethodObj> again;
        uint64_t extra = 0;
        fuzzing::check(readPenMethodItem(back, again, extra) == cGsOK, "the brush reads back");
        fuzzing::check(back.remaining() == 0, "the whole brush is read");
        SPenMethodData e;
        again->getData(e);
        fuzzing::check(sameData(d, e), "the same record comes back");
        fuzzing::checkNameBack(b->Name(), again->Name());
        fuzzing::check(sameIcon(again->OrgIconTC(), b->OrgIconTC()), "the same icon comes back");
        fuzzing::check(again->hasShape() == b->hasShape(), "the tip comes back");
        // The tips are reached only when b has one; the equality checked just above makes this
        // test stand for again too. Of the tip, only zoom rate and radius are compared.
        if (b->hasShape()) {
            fuzzing::check(
                again->ShapeObj()->ZoomRate() == b->ShapeObj()->ZoomRate() &&
                    again->ShapeObj()->PenParam().radius == b->ShapeObj()->PenParam().radius,
                "the same tip comes back");
        }
    }
    return 0;
}
