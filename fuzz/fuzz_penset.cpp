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

// Reads the header and chunks through one ByteReader, then sends each resulting tip through a
// write and a second read. The lambda handed to wantedItems reads the header, and the count that
// comes back bounds readPenShapeItems, which goes on with the same reader. Each tip gets its own
// writer and reader, so one round trip cannot affect the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietWarnings();
    ByteReader r(data, size);
    const int32_t wanted = fuzzing::wantedItems(r, data, size, [](ByteReader& at, int32_t& n) {
        SPenSetHeader head;
        const int32_t code = readPenSetHeader(at, {'P', 'S', 'S', 'T'}, head);
        n = head.count;
        return code;
    });
    std::vector<std::unique_ptr<CPenShapeObj>> tips;
    readPenShapeItems(r, wanted, tips);
    fuzzing::check(tips.size() <= size_t(wanted), "no more tips than asked for");
    for (const auto& t : tips) {
        fuzzing::check(t->Enable(), "a tip read is enabled");
        // Only image tips must have a channel here. The pointer is checked before checkImageSides
        // because that call dereferences it.
        if (t->ShapeType() == pstImage) {
            const TChannel* ch = t->Image();
            fuzzing::check(ch != nullptr && ch->isEnable(), "an image tip has an image");
            fuzzing::checkImageSides(*ch);
        }
        ByteWriter w;
        fuzzing::check(writePenShapeItem(w, *t) == cGsOK, "a tip read is written");
        ByteReader back(w.data().data(), w.size());
        // Starts out null and is filled by the read below, so that read must succeed before again
        // is dereferenced in the comparisons.
        std::unique_ptr<CPenShapeObj> again;
        uint64_t imageLength = 0;
        fuzzing::check(readPenShapeItem(back, again, imageLength) == cGsOK, "the tip reads back");
        // A byte left over would mean that the writer and the reader disagree about the chunk's
        // length.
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
        fuzzing::checkNameBack(t->Name(), again->Name());
        // Runs for every shape type, so sameChannel takes pointers and not references.
        fuzzing::check(fuzzing::sameChannel(again->Image(), t->Image()),
                       "the same image comes back");
    }
    return 0;
}
